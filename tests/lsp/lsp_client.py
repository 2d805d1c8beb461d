"""A scripted client for the editor server: starts the real program, frames messages, and waits
for the replies and notifications a step leads to. A reply that never comes fails the step after
a generous guard time; nothing ever waits for a fixed time."""

import atexit
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading

GUARD_SECONDS = 30


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Client:
    def __init__(self, program, cwd=None):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd)
        self.inbox = queue.Queue()
        self.held = []  # messages read while waiting for another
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
                line = line.rstrip(b"\r\n")
                if not line:
                    break
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            self.inbox.put(json.loads(out.read(length)))

    def write(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        message = dict(message)
        message.setdefault("jsonrpc", "2.0")
        self.write(frame(message))

    def notify(self, method, params=None):
        self.send({"method": method, "params": params if params is not None else {}})

    def request_id(self, method, params=None):
        rid = self.next_id
        self.next_id += 1
        message = {"id": rid, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return rid

    def wait(self, accept, what):
        for i, m in enumerate(self.held):
            if accept(m):
                return self.held.pop(i)
        while True:
            try:
                m = self.inbox.get(timeout=GUARD_SECONDS)
            except queue.Empty:
                raise AssertionError("no " + what + " came")
            if m is None:
                raise AssertionError("the server ended before " + what)
            if accept(m):
                return m
            self.held.append(m)

    def reply(self, rid):
        return self.wait(lambda m: m.get("id") == rid and "method" not in m, "reply %r" % rid)

    def request(self, method, params=None):
        return self.reply(self.request_id(method, params))

    def notification(self, method, accept=lambda p: True):
        return self.wait(lambda m: m.get("method") == method and "id" not in m
                         and accept(m.get("params")), method)["params"]

    def server_request(self, method):
        return self.wait(lambda m: m.get("method") == method and "id" in m, method)

    def answer(self, message, result):
        self.send({"id": message["id"], "result": result})

    def end(self):
        """Shuts down and exits; the exit status."""
        assert self.request("shutdown")["result"] is None
        self.notify("exit")
        return self.finish()

    def finish(self):
        self.proc.stdin.close()
        try:
            return self.proc.wait(timeout=GUARD_SECONDS)
        finally:
            self.proc.stdout.close()
            self.proc.stderr.close()


def subset(expected, actual, where="reply"):
    """Every key of `expected` is in `actual` with the same value (lists element by element)."""
    if isinstance(expected, dict):
        assert isinstance(actual, dict), "%s: %r is not an object" % (where, actual)
        for key, value in expected.items():
            assert key in actual, "%s: no %r in %r" % (where, key, actual)
            subset(value, actual[key], where + "." + key)
    elif isinstance(expected, list):
        assert isinstance(actual, list) and len(actual) == len(expected), \
            "%s: %r is not %r" % (where, actual, expected)
        for i, (e, a) in enumerate(zip(expected, actual)):
            subset(e, a, "%s[%d]" % (where, i))
    else:
        assert expected == actual, "%s: %r is not %r" % (where, actual, expected)


class Scratch:
    """A workspace folder of its own, removed at the end."""

    def __init__(self, files=None):
        self.root = tempfile.mkdtemp(prefix="scrivlox-lsp-")
        # A failed step leaves no folder behind either.
        atexit.register(self.remove)
        for name, data in (files or {}).items():
            self.write(name, data)

    def path(self, name):
        return os.path.join(self.root, name)

    def uri(self, name=""):
        return "file://" + (self.path(name) if name else self.root)

    def write(self, name, data):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            # A text's characters are the file's bytes ("\x82" is the byte 0x82).
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
