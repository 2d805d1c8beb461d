#!/usr/bin/env python3
"""Times scrivlox against the usual Unix tools on generated xBase programs.

For each size a program of that many lines is generated once (gen_xbase.py, fixed seed) and
kept beside the executable under bench/<lines>/big.prg. Then, round after round, each command
runs as a whole process on that file, the order rotating from round to round so that no command
always runs first on a cold or a warm cache:

  listing     scrivlox /Fbig.prg /Oout.lst /G                          listing only
  everything  scrivlox /Fbig.prg /Oout.lst /VB /KB /B1 /SSRC /G        every report, indented copy
  lang-list   the listing under --statements=language                  the language's rules
  lang-all    everything under --statements=language
  pr          pr -n -l 61 big.prg > /dev/null                          paged, numbered listing
  ptx         ptx big.prg > /dev/null                                  concordance of every word
  cat         cat big.prg > /dev/null                                  the floor

Each time is the wall time of one process from start to exit. Its peak resident memory comes
from /usr/bin/time -f %M when that is installed, which reads the getrusage figures of the child
it starts itself. Otherwise it is the ru_maxrss the kernel reports when this script reaps the
child (wait4); Linux counts the launching process's own memory in that figure, so the table
then also shows the floor that cat reaches. The table quotes the median time and the largest
peak of all rounds.

Usage: run.py --exe PATH [--sizes N,N,...] [--full] [--runs R] [--seed S]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SIZES = [100_000, 1_000_000]
FULL_SIZE = 4_000_000
PROGRAM = "big.prg"

# The targets the figures are read against.
TARGET_LISTING_PR = 1.0
TARGET_ALL_PR_PTX = 1.0
TARGET_ALL_PR = 3.0  # the aim, not the limit
TARGET_PEAK_MB_1M = 100.0
TARGET_PEAK_GROWTH = 1.5
TARGET_TIME_GROWTH = 4.4
TARGET_LANGUAGE = 1.15  # the language's rules against the lines', same settings


def commands(exe):
    return [
        ("listing", [exe, "/F" + PROGRAM, "/Oout.lst", "/G"]),
        ("everything", [exe, "/F" + PROGRAM, "/Oout.lst", "/VB", "/KB", "/B1", "/SSRC", "/G"]),
        ("lang-list", [exe, "--statements=language", "-g", "-o", "out.lst", PROGRAM]),
        ("lang-all", [exe, "--statements=language", "-g", "-o", "out.lst", "--vars=both",
                      "--keys=both", "-b", "1", "--indented=SRC", PROGRAM]),
        ("pr", ["pr", "-n", "-l", "61", PROGRAM]),
        ("ptx", ["ptx", PROGRAM]),
        ("cat", ["cat", PROGRAM]),
    ]


def generate(directory, lines, seed):
    """Writes big.prg for this size and seed unless the one there is already it."""
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, PROGRAM)
    stamp = os.path.join(directory, "big.stamp")
    generator = os.path.join(HERE, "gen_xbase.py")
    want = "%d %d %d\n" % (lines, seed, os.stat(generator).st_mtime_ns)
    try:
        with open(stamp) as f:
            if f.read() == want and os.path.exists(path):
                return path
    except OSError:
        pass
    print("generating %d lines ..." % lines, file=sys.stderr, flush=True)
    subprocess.run([sys.executable, generator, "--lines", str(lines), "--seed", str(seed),
                    "--out", path], check=True)
    with open(stamp, "w") as f:
        f.write(want)
    return path


TIME = "/usr/bin/time"


def time_works():
    try:
        probe = subprocess.run([TIME, "-f", "%M", "true"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, check=True)
        return probe.stderr.strip().isdigit()
    except (OSError, subprocess.CalledProcessError):
        return False


def run_once(argv, directory, use_time):
    """Runs one command in directory; returns (seconds, peak KB, exit status, error text)."""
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
    child.returncode = os.waitstatus_to_exitcode(status)
    peak_kb = usage.ru_maxrss
    if use_time:
        with open(mem_path) as f:
            # A child that fails makes time write a status line before the figure.
            peak_kb = int(f.read().split()[-1])
    with open(err_path, "rb") as f:
        error = f.read().decode("latin-1").strip()
    return seconds, peak_kb, child.returncode, error


def measure(exe, lines, seed, runs, base, use_time):
    directory = os.path.join(base, str(lines))
    generate(directory, lines, seed)
    cmds = commands(exe)
    times = {name: [] for name, _ in cmds}
    peaks = {name: 0 for name, _ in cmds}
    failures = []
    for round_no in range(runs):
        shift = round_no % len(cmds)
        for name, argv in cmds[shift:] + cmds[:shift]:
            seconds, peak_kb, status, error = run_once(argv, directory, use_time)
            times[name].append(seconds)
            peaks[name] = max(peaks[name], peak_kb)
            if status != 0 or (error and name not in ("pr", "ptx", "cat")):
                failures.append("%s at %d lines: exit status %d%s" % (
                    name, lines, status, (": " + error.splitlines()[0]) if error else ""))
    medians = {name: statistics.median(t) for name, t in times.items()}
    return medians, peaks, failures


def verdict(value, limit):
    return "ok" if value <= limit else "MISSED"


def main():
    ap = argparse.ArgumentParser(description="Benchmark scrivlox beside pr, ptx and cat.")
    ap.add_argument("--exe", required=True, help="the scrivlox executable")
    ap.add_argument("--sizes", help="comma-separated line counts (default 100000,1000000)")
    ap.add_argument("--full", action="store_true", help="add %d lines, the scaling check"
                    % FULL_SIZE)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()

    exe = os.path.abspath(a.exe)
    sizes = [int(s) for s in a.sizes.split(",")] if a.sizes else list(DEFAULT_SIZES)
    if a.full and FULL_SIZE not in sizes:
        sizes.append(FULL_SIZE)
    base = os.path.join(os.path.dirname(exe), "bench")

    use_time = time_works()
    results = {}
    failures = []
    for lines in sizes:
        medians, peaks, failed = measure(exe, lines, a.seed, max(1, a.runs), base, use_time)
        results[lines] = (medians, peaks)
        failures += failed

    print("scrivlox benchmark: seed %d, %d run(s) per command, median wall time, %d cores"
          % (a.seed, a.runs, os.cpu_count() or 1))
    print("peak memory from " + (TIME + " -f %M" if use_time else
          "wait4, launcher included (compare cat)"))
    print()
    print("%10s  %-11s %10s %12s %10s" % ("lines", "command", "seconds", "lines/s", "peak MB"))
    for lines in sizes:
        medians, peaks = results[lines]
        for name, _ in commands(exe):
            t = medians[name]
            print("%10d  %-11s %10.3f %12.0f %10.1f" % (
                lines, name, t, lines / t if t > 0 else 0.0, peaks[name] / 1024.0))
        print()

    print("%10s  %12s %14s %10s   (listing = 1, everything = 2)" % (
        "lines", "1/pr", "2/(pr+ptx)", "2/1"))
    for lines in sizes:
        m, _ = results[lines]
        r1 = m["listing"] / m["pr"]
        r2 = m["everything"] / (m["pr"] + m["ptx"])
        r3 = m["everything"] / m["listing"]
        print("%10d  %6.2f %-5s %8.2f %-5s %10.2f   2/pr %.2f (aim %.0f)" % (
            lines, r1, verdict(r1, TARGET_LISTING_PR), r2, verdict(r2, TARGET_ALL_PR_PTX), r3,
            m["everything"] / m["pr"], TARGET_ALL_PR))
    print()

    print("%10s  %16s %16s   (the language's rules / the lines', at most %.2f)" % (
        "lines", "lang-list/1", "lang-all/2", TARGET_LANGUAGE))
    for lines in sizes:
        m, _ = results[lines]
        r4 = m["lang-list"] / m["listing"]
        r5 = m["lang-all"] / m["everything"]
        print("%10d  %10.2f %-5s %10.2f %-5s" % (
            lines, r4, verdict(r4, TARGET_LANGUAGE), r5, verdict(r5, TARGET_LANGUAGE)))
    print()

    if 1_000_000 in results:
        peak = results[1_000_000][1]["everything"] / 1024.0
        print("peak memory, everything on, 1,000,000 lines: %.1f MB (at most %.0f: %s)" % (
            peak, TARGET_PEAK_MB_1M, verdict(peak, TARGET_PEAK_MB_1M)))
    if 1_000_000 in results and FULL_SIZE in results:
        small, big = results[1_000_000], results[FULL_SIZE]
        for name in ("listing", "everything"):
            growth = big[0][name] / small[0][name]
            print("time %s, %d / 1,000,000 lines: %.2f (at most %.1f: %s)" % (
                name, FULL_SIZE, growth, TARGET_TIME_GROWTH, verdict(growth, TARGET_TIME_GROWTH)))
        growth = big[1]["everything"] / max(1, small[1]["everything"])
        print("peak memory everything, %d / 1,000,000 lines: %.2f (at most %.1f: %s)" % (
            FULL_SIZE, growth, TARGET_PEAK_GROWTH, verdict(growth, TARGET_PEAK_GROWTH)))

    for f in failures:
        print("warning: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
