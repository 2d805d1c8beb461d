"""Scripted sessions with the editor server, grouped by what they check. Each group is a table
of requests (or raw bytes) and the replies expected, written by hand.

usage: sessions.py PROGRAM [GROUP ...]"""

import sys
import traceback

from lsp_client import Client, Scratch, frame, subset

PROGRAM = None


def initialized(client, encodings=None, folders=None, options=None, capabilities=None):
    caps = dict(capabilities or {})
    if encodings is not None:
        caps["general"] = {"positionEncodings": encodings}
    params = {"processId": None, "capabilities": caps,
              "workspaceFolders": [{"uri": f, "name": f} for f in (folders or [])]}
    if options is not None:
        params["initializationOptions"] = options
    reply = client.request("initialize", params)
    client.notify("initialized")
    return reply["result"]


def group_lifecycle():
    # The position encoding: utf-8 when offered, else UTF-16 units.
    for offered, agreed in [(["utf-16", "utf-8"], "utf-8"), (["utf-32", "utf-16"], "utf-16"),
                            (None, "utf-16")]:
        c = Client(PROGRAM)
        result = initialized(c, offered)
        subset({"capabilities": {"positionEncoding": agreed}}, result, "encoding %r" % offered)
        assert c.end() == 0
    # Before initialize a request is refused and a notification dropped; a second initialize
    # is an error; after shutdown requests are refused; exit without shutdown is status 1.
    c = Client(PROGRAM)
    subset({"error": {"code": -32002}}, c.request("textDocument/hover", {}))
    c.notify("initialized")
    initialized(c)
    subset({"error": {"code": -32600}}, c.request("initialize", {"capabilities": {}}))
    subset({"result": None}, c.request("shutdown"))
    subset({"error": {"code": -32600}}, c.request("workspace/symbol", {"query": ""}))
    c.notify("exit")
    assert c.finish() == 0
    c = Client(PROGRAM)
    initialized(c)
    c.notify("exit")
    assert c.finish() == 1
    # The stream's end without exit ends the server too, with status 1.
    c = Client(PROGRAM)
    initialized(c)
    assert c.finish() == 1


def group_robustness():
    c = Client(PROGRAM)
    initialized(c)
    huge = 65 * 1024 * 1024
    cases = [
        # (what, bytes sent, expected error code)
        ("a body that is not JSON", b"Content-Length: 5\r\n\r\n{oops", -32700),
        ("a header without Content-Length", b"Content-Type: x\r\n\r\n", -32700),
        ("a Content-Length that is no number", b"Content-Length: 1x\r\n\r\n", -32700),
        ("a body that is no object", frame([1, 2]), -32600),
        ("a request id of the wrong type", frame({"jsonrpc": "2.0", "id": {}, "method": "x"}),
         -32600),
        ("a message over 64 MB", b"Content-Length: %d\r\n\r\n" % huge + b" " * huge, -32600),
    ]
    for what, data, code in cases:
        c.write(data)
        reply = c.wait(lambda m: "error" in m and m.get("id") is None, what)
        assert reply["error"]["code"] == code, "%s: %r" % (what, reply)
    # Each goes on: an unknown method, an unknown notification (no reply).
    subset({"error": {"code": -32601}}, c.request("scrivlox/nothing", {}))
    c.notify("scrivlox/nothing", {})
    c.notify("$/setTrace", {"value": "off"})
    # A change to a document never opened is logged and ignored.
    c.notify("textDocument/didChange", {"textDocument": {"uri": "file:///nowhere.prg",
                                                         "version": 2},
                                        "contentChanges": [{"text": "x"}]})
    log = c.notification("window/logMessage", lambda p: "nowhere.prg" in p["message"])
    assert log["type"] in (2, 3), log
    # A request cancelled after its reply: nothing more is sent, and the next one is answered.
    rid = c.request_id("shutdown")
    c.notify("$/cancelRequest", {"id": rid})
    subset({"result": None}, c.reply(rid))
    c.notify("exit")
    assert c.finish() == 0


GROUPS = {name[6:]: f for name, f in globals().items() if name.startswith("group_")}


def main():
    global PROGRAM
    PROGRAM = sys.argv[1]
    wanted = sys.argv[2:] or list(GROUPS)
    failed = 0
    for name in wanted:
        try:
            GROUPS[name]()
            print("ok      " + name)
        except Exception:
            failed += 1
            print("FAILED  " + name)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
