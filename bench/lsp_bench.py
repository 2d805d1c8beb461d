#!/usr/bin/env python3
"""The editor server's rows of the benchmark, measured by a scripted client.

  index tree     initialize to "files indexed" on the 1,200-file tree (wall; peak memory of
                 the server after it)
  edit diag      a one-character edit in a 5,000-line file to its published diagnostics
                 (median and 99th percentile over the edits)
  definition, references, workspace symbols, call hierarchy
                 each request to its reply, 99th percentile

Usage: lsp_bench.py --exe PATH [--out DIR] [--seed S] [--requests N]"""

import argparse
import json
import os
import queue
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE_FILES, TREE_DIRS = 1200, 12
EDIT_LINES = 5000
TARGET_INDEX_S, TARGET_INDEX_MB = 1.5, 300
TARGET_EDIT_MEDIAN_MS, TARGET_EDIT_P99_MS, TARGET_QUERY_P99_MS = 20, 50, 50


class Server:
    def __init__(self, exe):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.inbox = queue.Queue()
        self.next_id = 1
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        out = self.proc.stdout
        while True:
            length = None
            while True:
                line = out.readline()
                if not line:
                    self.inbox.put(None)
                    return
                line = line.strip()
                if not line:
                    break
                if line.lower().startswith(b"content-length:"):
                    length = int(line.split(b":")[1])
            self.inbox.put(json.loads(out.read(length)))

    def send(self, m):
        m["jsonrpc"] = "2.0"
        body = json.dumps(m).encode()
        self.proc.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.proc.stdin.flush()

    def wait(self, accept):
        while True:
            m = self.inbox.get(timeout=120)
            if m is None:
                raise SystemExit("the server ended")
            if accept(m):
                return m

    def request(self, method, params):
        rid = self.next_id
        self.next_id += 1
        self.send({"id": rid, "method": method, "params": params})
        return self.wait(lambda m: m.get("id") == rid and "method" not in m)

    def notify(self, method, params):
        self.send({"method": method, "params": params})

    def peak_mb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100.0 * (len(s) - 1))))]


def verdict(value, limit):
    return "ok" if value <= limit else "OVER"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--out", default=os.path.join(os.getcwd(), "bench-lsp"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--requests", type=int, default=200)
    a = ap.parse_args()
    tree = os.path.join(os.path.abspath(a.out), "tree")
    gen = os.path.join(HERE, "gen_xbase.py")
    if not os.path.exists(os.path.join(tree, "app.mak")):
        subprocess.run([sys.executable, gen, "--files", str(TREE_FILES), "--dirs", str(TREE_DIRS),
                        "--seed", str(a.seed), "--out", tree], check=True)
    big = os.path.join(tree, "edit5000.prg")
    if not os.path.exists(big):
        subprocess.run([sys.executable, gen, "--lines", str(EDIT_LINES), "--seed", str(a.seed),
                        "--out", big], check=True)
    rows = []
    s = Server(a.exe)
    start = time.perf_counter()
    s.request("initialize", {"capabilities": {"general": {"positionEncodings": ["utf-16"]}},
                             "workspaceFolders": [{"uri": "file://" + tree, "name": "tree"}]})
    s.notify("initialized", {})
    done = s.wait(lambda m: m.get("method") == "window/logMessage"
                  and m["params"]["message"].endswith(" files indexed"))
    seconds = time.perf_counter() - start
    peak = s.peak_mb()
    rows.append(("index tree", "%.2f s" % seconds, TARGET_INDEX_S, seconds,
                 done["params"]["message"]))
    rows.append(("index memory", "%.0f MB" % peak, TARGET_INDEX_MB, peak, ""))

    uri = "file://" + big
    with open(big, "rb") as f:
        text = f.read().decode("cp437")
    s.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "foxpro",
                                                       "version": 1, "text": text}})
    s.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics")
    times = []
    line = EDIT_LINES // 2
    for version in range(2, 2 + a.requests):
        # Type a blank at the start of a line, then take it away.
        change = ({"range": {"start": {"line": line, "character": 0},
                             "end": {"line": line, "character": 0}}, "text": " "}
                  if version % 2 == 0 else
                  {"range": {"start": {"line": line, "character": 0},
                             "end": {"line": line, "character": 1}}, "text": ""})
        t0 = time.perf_counter()
        s.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": version},
                                            "contentChanges": [change]})
        s.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics"
               and m["params"].get("version") == version)
        times.append((time.perf_counter() - t0) * 1000)
    med, p99 = percentile(times, 50), percentile(times, 99)
    rows.append(("edit diag median", "%.1f ms" % med, TARGET_EDIT_MEDIAN_MS, med, ""))
    rows.append(("edit diag p99", "%.1f ms" % p99, TARGET_EDIT_P99_MS, p99, ""))

    # Call sites of the 5,000-line file: the places to ask about.
    symbols = s.request("workspace/symbol", {"query": ""})["result"]
    places = [(x["location"]["uri"], x["location"]["range"]["start"]) for x in symbols]
    places = places[:: max(1, len(places) // a.requests)][: a.requests]
    queries = [
        ("definition", lambda u, p: ("textDocument/definition",
                                     {"textDocument": {"uri": u}, "position": p})),
        ("references", lambda u, p: ("textDocument/references",
                                     {"textDocument": {"uri": u}, "position": p,
                                      "context": {"includeDeclaration": True}})),
        ("workspace symbols", lambda u, p: ("workspace/symbol", {"query": "prt"})),
        ("call hierarchy", lambda u, p: ("textDocument/prepareCallHierarchy",
                                         {"textDocument": {"uri": u}, "position": p})),
    ]
    for name, make in queries:
        times = []
        for u, p in places:
            method, params = make(u, p)
            t0 = time.perf_counter()
            reply = s.request(method, params)
            if name == "call hierarchy" and reply.get("result"):
                s.request("callHierarchy/incomingCalls", {"item": reply["result"][0]})
            times.append((time.perf_counter() - t0) * 1000)
        p99 = percentile(times, 99)
        rows.append((name + " p99", "%.1f ms" % p99, TARGET_QUERY_P99_MS, p99, ""))
    s.request("shutdown", None)
    s.notify("exit", {})
    s.proc.wait(timeout=30)

    print("editor server (%d files, %d requests each)" % (TREE_FILES, a.requests))
    for name, shown, limit, value, note in rows:
        print("  %-22s %12s  target %-6s %s  %s" % (name, shown, limit, verdict(value, limit), note))
    return 0 if all(v <= l for _, _, l, v, _ in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
