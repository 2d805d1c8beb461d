#!/usr/bin/env python3
"""The weight and the speed of the HTML site, against the targets of the pages.

On the 1,200-file tree of the benchmark (gen_xbase.py --files 1200 --dirs 12, fixed seed),
in the conventional form under the language's rules with every cross-reference, but where said:

  site / sources   the bytes of the site without pictures, made with the pages' own defaults
                   (no cross-reference asked), over the bytes of its sources (<= 4)
  xref / sources   the same for the site with every cross-reference, for information: every
                   use of a name is a link there, in a local and a program-wide table, and
                   the text documentation of that run is itself over 4 times its sources
  xref / text      that site's bytes over the bytes of the run's text documentation
  site / text      the wall time of the run that writes the site without pictures over that of
                   the run that writes the text documentation, read pair by pair (<= 3)
  pictures / text  the same for the site with its pictures, drawn by Graphviz where it is
                   installed (<= 6)
  site peak        the peak resident memory of the site's run (<= 150 MB)

and on one generated program of 20,000 lines:

  page open        headless Chromium loading the program's page and dumping its DOM, less the
                   same for an empty page, so that the browser's start is not counted (<= 2 s)

Each figure is the median of --runs rounds. The peak comes from os.wait4's ru_maxrss of the
run itself. Chromium, and the pictures' row, are skipped where Chromium or Graphviz is not
installed.

Usage: site.py --exe PATH [--runs R] [--seed S]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET_BYTES = 4.0
TARGET_TIME = 3.0
TARGET_PICTURES_TIME = 6.0
TARGET_PEAK_MB = 150.0
TARGET_OPEN_S = 2.0
PAGE_LINES = 20000


def run(argv, cwd):
    """Wall time and peak resident memory (MB) of one process."""
    start = time.monotonic()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, status


def tree_bytes(top, skip=None):
    total = 0
    for folder, _, files in os.walk(top):
        if skip and os.path.abspath(folder).startswith(skip):
            continue
        for f in files:
            total += os.path.getsize(os.path.join(folder, f))
    return total


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    exe = os.path.abspath(a.exe)
    work = os.path.join(os.path.dirname(exe), "bench", "site")
    tree = os.path.join(work, "tree")
    if not os.path.isdir(tree):
        os.makedirs(work, exist_ok=True)
        subprocess.check_call([sys.executable, os.path.join(HERE, "gen_xbase.py"), "--files",
                               "1200", "--dirs", "12", "--seed", str(a.seed), "--out", tree])
    common = ["--vars=both", "--keys=both", "-b", "foxpro", "--statements=language"]
    site_dir = os.path.join(work, "site")
    text_out = os.path.join(work, "out.lst")
    ratios, picture_ratios, peaks, site_sizes, plain_sizes = [], [], [], [], []
    pictures = shutil.which("dot") is not None
    for r in range(a.runs):
        shutil.rmtree(site_dir, ignore_errors=True)
        site_cmd = [exe, "-g", "-m"] + common + ["--no-pictures", "--html=" + site_dir, "app.mak"]
        text_cmd = [exe, "-g", "-m"] + common + ["-o", text_out, "app.mak"]
        pictures_cmd = [exe, "-g", "-m"] + common + ["--html=" + site_dir + "-pictures", "app.mak"]
        plain_cmd = [exe, "-g", "-m", "-b", "foxpro", "--statements=language", "--no-pictures",
                     "--html=" + site_dir + "-plain", "app.mak"]
        shutil.rmtree(site_dir + "-plain", ignore_errors=True)
        run(plain_cmd, tree)
        plain_sizes.append(tree_bytes(site_dir + "-plain"))
        order = [("site", site_cmd), ("text", text_cmd)]
        if pictures:
            shutil.rmtree(site_dir + "-pictures", ignore_errors=True)
            order.append(("pictures", pictures_cmd))
        if r % 2:
            order.reverse()
        times = {}
        for what, cmd in order:
            t, peak, _ = run(cmd, tree)
            times[what] = t
            if what == "site":
                peaks.append(peak)
        ratios.append(times["site"] / times["text"])
        if pictures:
            picture_ratios.append(times["pictures"] / times["text"])
        site_sizes.append(tree_bytes(site_dir))
    sources = tree_bytes(tree)
    text_bytes = os.path.getsize(text_out)
    rows = [("site / sources", statistics.median(plain_sizes) / sources, TARGET_BYTES, "x"),
            ("xref / sources", statistics.median(site_sizes) / sources, None, "x"),
            ("xref / text", statistics.median(site_sizes) / text_bytes, None, "x"),
            ("site / text", statistics.median(ratios), TARGET_TIME, "x"),
            ("site peak", max(peaks), TARGET_PEAK_MB, "MB")]
    if pictures:
        rows.insert(4, ("pictures / text", statistics.median(picture_ratios),
                        TARGET_PICTURES_TIME, "x"))
    browser = chromium()
    if browser:
        page_dir = os.path.join(work, "page")
        os.makedirs(page_dir, exist_ok=True)
        prog = os.path.join(page_dir, "big.prg")
        if not os.path.exists(prog):
            subprocess.check_call([sys.executable, os.path.join(HERE, "gen_xbase.py"), "--lines",
                                   str(PAGE_LINES), "--seed", str(a.seed), "--out", prog])
        shutil.rmtree(os.path.join(page_dir, "site"), ignore_errors=True)
        run([exe, "-g"] + common + ["--html=site", "big.prg"], page_dir)
        with open(os.path.join(page_dir, "empty.html"), "w") as f:
            f.write("<!DOCTYPE html><title>empty</title>\n")
        profile = tempfile.mkdtemp(dir=work)
        flags = ["--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        opens = []
        for _ in range(a.runs):
            t_page, _, _ = run([browser] + flags + ["--dump-dom", "file://" +
                               os.path.join(page_dir, "site", "big.prg.html")], page_dir)
            t_empty, _, _ = run([browser] + flags + ["--dump-dom", "file://" +
                                os.path.join(page_dir, "empty.html")], page_dir)
            opens.append(max(0.0, t_page - t_empty))
        shutil.rmtree(profile, ignore_errors=True)
        rows.append(("page open", statistics.median(opens), TARGET_OPEN_S, "s"))
    print("%-16s %10s %10s  %s" % ("site", "figure", "target", ""))
    for name, value, target, unit in rows:
        if target is None:
            print("%-16s %9.2f%-2s %10s  %s" % (name, value, unit[:2], "", "information"))
            continue
        print("%-16s %9.2f%-2s %8.2f%-2s  %s" % (name, value, unit[:2], target, unit[:2],
                                                 "met" if value <= target else "MISSED"))


if __name__ == "__main__":
    main()
