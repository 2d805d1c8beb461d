#!/usr/bin/env python3
"""Times scrivlox against pr and cat on generated xBase programs, and prints one table.

Workloads, each generated once (gen_xbase.py, fixed seed) and kept beside the executable under
bench/<workload>/:

  legacy <lines>   one program of the legacy shape (comment boxes, procedures of up to 250
                   lines, nesting to five levels), 100,000 and 1,000,000 lines
  deep <lines>     one program of the deep shape (procedures of 20-80 lines, a TAB in half the
                   lines, nesting to six levels, few comments), the same sizes
  mak 300          a MAK list of 300 small programs in one directory
  mak 1200         a MAK list of 1,200 small programs over 12 directories

--full adds 4,000,000 lines to both single-program shapes, for the scaling figures.

In one workload, round after round, each command runs as a whole process. The commands whose
times make a ratio run one right after the other, in a group (listing, pr -n, everything; the
lines' rules and the language's, once for the listing and once for everything; the MAK runs
without and with copies); the groups take turns at starting a round, and a group runs its
commands the other way round every other round, so that no command always runs first on a cold
or a warm cache:

  listing      scrivlox /F... /Oout.lst /G                          listing only
  everything   scrivlox /F... /Oout.lst /VB /KB /B1 /SSRC /G        every report, indented copies
  lines list   the listing in the conventional form, --statements=lines   (when the option
  lines all    everything in that form and under those rules                 exists)
  lang list    the listing under --statements=language, read against lines list
  lang all     everything under --statements=language, read against lines all
  reports      scrivlox /Fapp.mak /M /Oout.lst /VB /KB /B1 /G       MAK runs: reports, no copies
  + copies     the same with /SSRC                                  MAK runs: with indented copies
  tree copies  scrivlox -g -sSRC -o none over the 1,200-file tree's directories: copies only
  fmt place    scrivlox --reindent --in-place -n 2 over the same tree, every file changing
  fmt again    the same over the tree formatted already: nothing changes, nothing is written
  fmt check    scrivlox --reindent --check -n 2 over the formatted tree
  check 1      scrivlox --check --format=json -j 1 over the 1,200-file tree's directories
  check        the same on every processor (the default number of threads)
  site 1 cpu   scrivlox -g -m --no-pictures --html=site app.mak with every cross-reference,
               held to one processor (taskset -c 0), where taskset is installed
  site         the same on every processor
  pr -n        pr -n -l 61 over the same sources > /dev/null        paged, numbered listing
  cat          cat of the same sources > /dev/null                  the floor

The listing and the indented copies of a run are removed before the next, so that every run
meets the same directories and writes new files (pr and cat write to /dev/null). Each time is the wall time of one process from start to exit, beside the
processor time (user and system) it took; the scaling figures are read in processor time,
since at 4,000,000 lines the outputs reach hundreds of megabytes and the wall time then also
holds the waits for the kernel's write-back. Its peak resident
memory comes from /usr/bin/time -f %M when that is installed, which reads the getrusage figures
of the child it starts itself. Otherwise it is the ru_maxrss the kernel reports when this script
reaps the child (wait4); Linux counts the launching process's own memory in that figure, so
compare it with the floor that cat reaches. The table quotes the median time and the largest
peak of all rounds. A ratio of two commands (to pr -n, of the language's rules to the lines',
of a run with copies to one without) is read pair by pair: in each round the one's time over
the other's, which ran in the same round, and the median of those, so that the machine's drift
from round to round cancels.

Usage: run.py --exe PATH [--sizes N,N,...] [--full] [--runs R] [--seed S] [--only W,W]
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SIZES = [100_000, 1_000_000]
FULL_SIZE = 4_000_000
PROGRAM = "big.prg"
MAK_LIST = "app.mak"
SHAPES = ("legacy", "deep")
MAK_SETS = [(300, 1), (1200, 12)]  # (files, directories)

# The targets the figures are read against.
TARGET_LISTING_PR = 0.5
TARGET_ALL_PR = 1.5
TARGET_LANGUAGE = 1.15  # the language's statement rules against the lines', same settings
TARGET_COPIES = 2.0  # a MAK run with copies / the same without
TARGET_PEAK_MB_1M = 100.0
TARGET_PEAK_GROWTH = 1.5
TARGET_LINEAR = 1.1  # time per line (or per file) at the larger size / at the smaller
TARGET_FORMAT = 2.0  # formatting a tree in place / writing its copies
# Formatting in place where nothing changes / the formatter's check: the same reading, nothing
# written; the paired runs' own spread is allowed.
TARGET_FORMAT_AGAIN = 1.05
# A check of the 1,200-file tree on every processor / on one thread, and the HTML site without
# pictures on every processor / on one; read where there are 8 processors or more.
TARGET_CHECK_THREADS = 0.4
TARGET_SITE_THREADS = 0.5
THREADS_FOR_TARGET = 8
SITE_ARGS = ["-g", "-m", "--vars=both", "--keys=both", "-b", "foxpro", "--statements=language",
             "--no-pictures", "--html=site", MAK_LIST]
FORMAT_TREE_FILES = 1200
PRISTINE = "pristine"  # the tree's sources as generated, beside it

EVERYTHING_DOS = ["/VB", "/KB", "/B1", "/SSRC"]
EVERYTHING_CONVENTIONAL = ["--vars=both", "--keys=both", "-b", "1", "--indented=SRC"]


class Workload:
    def __init__(self, name, kind, lines, files=1, dirs=1, shape="legacy"):
        self.name, self.kind, self.lines, self.files, self.dirs = name, kind, lines, files, dirs
        self.shape = shape
        self.sources = [PROGRAM]  # relative to the workload's directory
        self.directory = ""


def has_language_option(exe):
    try:
        text = subprocess.run([exe, "--help"], capture_output=True, check=False).stdout
    except OSError:
        return False
    return b"--statements" in text


def commands(exe, w, language):
    """Groups of (name, argv, writes copies) for the commands of one workload; pr -n is always
    there. The commands of a ratio are in one group, so that they run one right after the
    other: listing and everything each beside pr -n, each rule beside the other."""
    pr = ("pr -n", ["pr", "-n", "-l", "61"] + w.sources, False)
    cat = ("cat", ["cat"] + w.sources, False)
    if w.kind == "mak":
        base = [exe, "/F" + MAK_LIST, "/M", "/Oout.lst", "/VB", "/KB", "/B1"]
        groups = [[("reports", base + ["/G"], False), ("+ copies", base + ["/SSRC", "/G"], True)],
                  [pr], [cat]]
        if w.files == FORMAT_TREE_FILES and language:
            dirs = sorted({s.split("/")[0] for s in w.sources})
            fmt = [exe, "--reindent", "-n", "2"]
            groups.append([("tree copies", [exe, "-g", "-sSRC", "-o", "none"] + dirs, True),
                           ("fmt place", fmt + ["--in-place"] + dirs, False)])
            groups.append([("fmt again", fmt + ["--in-place"] + dirs, False),
                           ("fmt check", fmt + ["--check"] + dirs, False)])
            check = [exe, "--check", "--format=json"]
            groups.append([("check 1", check + ["-j", "1"] + dirs, False),
                           ("check", check + dirs, False)])
            if shutil.which("taskset"):
                groups.append([("site 1 cpu", ["taskset", "-c", "0", exe] + SITE_ARGS, False),
                               ("site", [exe] + SITE_ARGS, False)])
        return groups
    groups = [[("listing", [exe, "/F" + PROGRAM, "/Oout.lst", "/G"], False), pr,
               ("everything", [exe, "/F" + PROGRAM, "/Oout.lst"] + EVERYTHING_DOS + ["/G"],
                False)]]
    if language:
        # Each rule read against the other in the same command-line form and settings.
        for names, extra in ((("lines list", "lang list"), []),
                             (("lines all", "lang all"), EVERYTHING_CONVENTIONAL)):
            group = []
            for name, rule in zip(names, ("lines", "language")):
                argv = [exe, "--statements=" + rule, "-g", "-o", "out.lst"]
                group.append((name, argv + extra + [PROGRAM], False))
            groups.append(group)
    return groups + [[cat]]


def generate(w, base, seed):
    """Writes the workload's sources for this seed unless the ones there are already them."""
    w.directory = os.path.join(base, w.name.replace(" ", "-").replace(",", ""))
    os.makedirs(w.directory, exist_ok=True)
    stamp = os.path.join(w.directory, "sources.stamp")
    generator = os.path.join(HERE, "gen_xbase.py")
    if w.kind == "mak":
        args = ["--files", str(w.files), "--dirs", str(w.dirs), "--out", w.directory]
        want = "mak %d %d" % (w.files, w.dirs)
    else:
        args = ["--lines", str(w.lines), "--shape", w.shape,
                "--out", os.path.join(w.directory, PROGRAM)]
        want = "%s %d" % (w.shape, w.lines)
    want += " %d %d\n" % (seed, os.stat(generator).st_mtime_ns)
    try:
        with open(stamp) as f:
            fresh = f.read() == want
    except OSError:
        fresh = False
    if not fresh:
        print("generating %s ..." % w.name, file=sys.stderr, flush=True)
        shutil.rmtree(os.path.join(w.directory, PRISTINE), ignore_errors=True)
        subprocess.run([sys.executable, generator, "--seed", str(seed)] + args, check=True)
        with open(stamp, "w") as f:
            f.write(want)
    if w.kind == "mak":
        with open(os.path.join(w.directory, MAK_LIST), "rb") as f:
            w.sources = [e.decode("ascii") for e in f.read().split(b"\r\n") if e]
        w.lines = 0
        for s in w.sources:
            with open(os.path.join(w.directory, s), "rb") as f:
                w.lines += f.read().count(b"\n")


TIME = "/usr/bin/time"


def time_works():
    try:
        probe = subprocess.run([TIME, "-f", "%M", "true"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, check=True)
        return probe.stderr.strip().isdigit()
    except (OSError, subprocess.CalledProcessError):
        return False


def run_once(argv, directory, use_time):
    """Runs one command in directory; returns (seconds, processor seconds, peak KB, exit status,
    error text). The processor time (user and system) counts the command's own process also
    when /usr/bin/time starts it: the kernel adds a reaped child's time to its parent's."""
    err_path = os.path.join(directory, "stderr.txt")
    mem_path = os.path.join(directory, "peak.txt")
    if use_time:
        argv = [TIME, "-f", "%M", "-o", mem_path] + argv
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out, \
            open(err_path, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen(argv, cwd=directory, stdin=null_in, stdout=null_out, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    cpu = usage.ru_utime + usage.ru_stime
    peak_kb = usage.ru_maxrss
    if use_time:
        with open(mem_path) as f:
            # A child that fails makes time write a status line before the figure.
            peak_kb = int(f.read().split()[-1])
    with open(err_path, "rb") as f:
        error = f.read().decode("latin-1").strip()
    return seconds, cpu, peak_kb, code, error


def remove_outputs(directory):
    """Removes the listing and the indented copies a run wrote, so that the next run writes new
    files, as pr and cat write to /dev/null: a file system may treat the rewriting of an existing
    file of hundreds of megabytes differently (freeing its pages, starting its write-back)."""
    paths = glob.glob(os.path.join(directory, "**", "*.SRC"), recursive=True)
    paths.append(os.path.join(directory, "out.lst"))
    for path in paths:
        if os.path.exists(path):
            os.remove(path)
    shutil.rmtree(os.path.join(directory, "site"), ignore_errors=True)


def restore_tree(w):
    """Puts the tree's sources back as generated (kept once beside it), so that formatting in
    place meets files that all change."""
    pristine = os.path.join(w.directory, PRISTINE)
    for s in w.sources:
        kept, live = os.path.join(pristine, s), os.path.join(w.directory, s)
        if not os.path.exists(kept):
            os.makedirs(os.path.dirname(kept), exist_ok=True)
            shutil.copy2(live, kept)
        else:
            shutil.copy2(kept, live)


def prepare(exe, w, name):
    """The state a command of the formatter's rows starts from, made before it is timed: the
    sources as generated, or for the runs that find nothing to change, already formatted."""
    if w.kind != "mak" or w.files != FORMAT_TREE_FILES:
        return
    restore_tree(w)
    if name in ("fmt again", "fmt check"):
        dirs = sorted({s.split("/")[0] for s in w.sources})
        subprocess.run([exe, "--reindent", "-n", "2", "--in-place"] + dirs, cwd=w.directory,
                       check=True)


def measure(exe, w, runs, use_time, language):
    groups = commands(exe, w, language)
    # The table lists the commands in this order, whatever order they ran in.
    shown = ["listing", "everything", "lines list", "lines all", "lang list", "lang all",
             "reports", "+ copies", "tree copies", "fmt place", "fmt again", "fmt check",
             "check 1", "check", "site 1 cpu", "site", "pr -n", "cat"]
    cmds = sorted((c for group in groups for c in group), key=lambda c: shown.index(c[0]))
    times = {name: [] for name, _, _ in cmds}
    cpus = {name: [] for name, _, _ in cmds}
    peaks = {name: 0 for name, _, _ in cmds}
    failures = []
    for round_no in range(runs):
        # The groups take turns at starting a round, and a group's commands run the other way
        # round every other round.
        shift = round_no % len(groups)
        order = [c for group in groups[shift:] + groups[:shift]
                 for c in (group if round_no % 2 == 0 else group[::-1])]
        for name, argv, _ in order:
            remove_outputs(w.directory)
            prepare(exe, w, name)
            seconds, cpu, peak_kb, status, error = run_once(argv, w.directory, use_time)
            times[name].append(seconds)
            cpus[name].append(cpu)
            peaks[name] = max(peaks[name], peak_kb)
            # The formatter's check finds nothing to change: status 0 as well. The check of
            # the tree finds problems: status 1, its report on standard output.
            ok = (0, 1) if name.startswith("check") else (0,)
            if status not in ok or (error and not name.startswith(("pr", "cat"))):
                failures.append("%s, %s: exit status %d%s" % (
                    w.name, name, status, (": " + error.splitlines()[0]) if error else ""))
    medians = {name: statistics.median(t) for name, t in times.items()}
    cpu_medians = {name: statistics.median(t) for name, t in cpus.items()}
    return medians, cpu_medians, peaks, failures, times


def paired(times, a, b):
    """The median of a's time over b's, round by round: both ran in the same round, close
    together, so the machine's drift over the rounds cancels."""
    return statistics.median(x / y for x, y in zip(times[a], times[b]) if y > 0)


def verdict(value, limit):
    return "ok" if value <= limit else "MISSED"


class Table:
    """One row per command run, and one per figure derived from two of them."""

    HEAD = "%-16s %-10s %10s %6s %8s %8s %10s %7s %8s  %-32s %s"

    def __init__(self):
        self.rows = [self.HEAD % ("workload", "command", "lines", "files", "seconds", "cpu s",
                                  "lines/s", "x pr -n", "peak MB", "figure, target", "")]
        self.missed = 0

    def run(self, w, name, seconds, cpu, to_pr, peak_kb, figure="", value=None, limit=None):
        check = ""
        if value is not None:
            check = verdict(value, limit)
            self.missed += check != "ok"
        self.rows.append(self.HEAD % (
            w.name, name, "{:,}".format(w.lines), "{:,}".format(w.files), "%.3f" % seconds,
            "%.3f" % cpu, "{:,.0f}".format(w.lines / seconds if seconds > 0 else 0),
            "%.2f" % to_pr, "%.1f" % (peak_kb / 1024.0), figure, check))

    def figure(self, workload, name, text, value, limit):
        check = verdict(value, limit) if value is not None else "n/a"
        self.missed += check == "MISSED"
        shown = "%.2f" % value if value is not None else "n/a"
        self.rows.append(self.HEAD % (workload, name, "", "", "", "", "", "", "",
                                      "%s %s (<= %.2f)" % (text, shown, limit), check))

    def gap(self):
        self.rows.append("")

    def print(self):
        for row in self.rows:
            print(row.rstrip())


def main():
    ap = argparse.ArgumentParser(description="Benchmark scrivlox beside pr and cat.")
    ap.add_argument("--exe", required=True, help="the scrivlox executable")
    ap.add_argument("--sizes", help="comma-separated line counts (default 100000,1000000)")
    ap.add_argument("--full", action="store_true", help="add %d lines, the scaling check"
                    % FULL_SIZE)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", help="comma-separated workload kinds: legacy, deep, mak")
    a = ap.parse_args()

    exe = os.path.abspath(a.exe)
    sizes = [int(s) for s in a.sizes.split(",")] if a.sizes else list(DEFAULT_SIZES)
    if a.full and FULL_SIZE not in sizes:
        sizes.append(FULL_SIZE)
    kinds = a.only.split(",") if a.only else list(SHAPES) + ["mak"]
    base = os.path.join(os.path.dirname(exe), "bench")
    use_time = time_works()
    language = has_language_option(exe)

    workloads = []
    for shape in SHAPES:
        if shape in kinds:
            workloads += [Workload("%s %s" % (shape, "{:,}".format(n)), "one", n, shape=shape)
                          for n in sizes]
    if "mak" in kinds:
        workloads += [Workload("mak %d" % files, "mak", 0, files, dirs)
                      for files, dirs in MAK_SETS]

    results, failures = {}, []
    for w in workloads:
        generate(w, base, a.seed)
        medians, cpus, peaks, failed, times = measure(exe, w, max(1, a.runs), use_time,
                                                      language)
        results[w.name] = (w, medians, peaks, cpus, times)
        failures += failed

    print("scrivlox benchmark: seed %d, %d run(s) per command, median wall time, %d cores"
          % (a.seed, a.runs, os.cpu_count() or 1))
    print("peak memory from " + (TIME + " -f %M" if use_time else
                                 "wait4, launcher included (compare cat)"))
    print()
    table = Table()
    targets = {"listing": TARGET_LISTING_PR, "everything": TARGET_ALL_PR}
    for name, (w, m, p, c, t) in results.items():
        for command in m:
            limit = targets.get(command)
            to_pr = paired(t, command, "pr -n")
            table.run(w, command, m[command], c[command], to_pr, p[command],
                      "x pr -n <= %.2f" % limit if limit else "", to_pr if limit else None,
                      limit)
        if w.kind == "one":
            for rules, lines_rules in (("lang list", "lines list"), ("lang all", "lines all")):
                ratio = paired(t, rules, lines_rules) if rules in m else None
                table.figure(name, rules, "/ " + lines_rules, ratio, TARGET_LANGUAGE)
        else:
            table.figure(name, "+ copies", "/ reports", paired(t, "+ copies", "reports"),
                         TARGET_COPIES)
            if "fmt place" in m:
                table.figure(name, "fmt place", "/ tree copies",
                             paired(t, "fmt place", "tree copies"), TARGET_FORMAT)
                table.figure(name, "fmt again", "/ fmt check", paired(t, "fmt again", "fmt check"),
                             TARGET_FORMAT_AGAIN)
            enough = (os.cpu_count() or 1) >= THREADS_FOR_TARGET
            for many, one, limit in (("check", "check 1", TARGET_CHECK_THREADS),
                                     ("site", "site 1 cpu", TARGET_SITE_THREADS)):
                if many in m:
                    table.figure(name, many, "/ " + one + (" (%d cores)" % os.cpu_count()),
                                 paired(t, many, one) if enough else None, limit)
        if w.kind == "one" and w.lines == 1_000_000:
            table.figure(name, "everything", "peak MB", p["everything"] / 1024.0,
                         TARGET_PEAK_MB_1M)
        table.gap()

    # Time linear in lines (1,000,000 against 4,000,000) and in files (300 against 1,200), in
    # processor time: at 4,000,000 lines the outputs reach hundreds of megabytes, and the wall
    # time then also holds the waits of the kernel's write-back.
    for shape in SHAPES:
        small = results.get("%s 1,000,000" % shape)
        big = results.get("%s 4,000,000" % shape)
        if not small or not big:
            continue
        for command in ("listing", "everything"):
            per_line = (big[3][command] / big[0].lines) / (small[3][command] / small[0].lines)
            table.figure(shape, command, "cpu/line 4M / 1M", per_line, TARGET_LINEAR)
            per_line = (big[1][command] / big[0].lines) / (small[1][command] / small[0].lines)
            table.figure(shape, command, "wall/line 4M / 1M", per_line, TARGET_LINEAR)
        table.figure(shape, "everything", "peak 4M / 1M",
                     big[2]["everything"] / max(1, small[2]["everything"]), TARGET_PEAK_GROWTH)
    few, many = results.get("mak 300"), results.get("mak 1200")
    if few and many:
        for command in ("reports", "+ copies"):
            per_file = (many[3][command] / many[0].files) / (few[3][command] / few[0].files)
            table.figure("mak", command, "cpu/file 1200 / 300", per_file, TARGET_LINEAR)
    table.print()

    for f in failures:
        print("warning: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
