"""Scripted sessions with the editor server, grouped by what they check. Each group is a table
of requests (or raw bytes) and the replies expected, written by hand.

usage: sessions.py PROGRAM [GROUP ...]"""

import json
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
    # Each goes on: an unknown method, an unknown notification (no reply), params of the wrong
    # type, a document nobody knows.
    subset({"error": {"code": -32601}}, c.request("scrivlox/nothing", {}))
    c.notify("scrivlox/nothing", {})
    c.notify("$/setTrace", {"value": "off"})
    subset({"error": {"code": -32602}},
           c.request("textDocument/documentSymbol", {"textDocument": 5}))
    subset({"error": {"code": -32602}},
           c.request("textDocument/hover", {"textDocument": {"uri": "file:///x"}, "position": 1}))
    for missing in ["file:///no/such.prg", "file:///dev/zero", "http://example.com/a.prg"]:
        subset({"error": {"code": -32803}},
               c.request("textDocument/foldingRange", {"textDocument": {"uri": missing}}), missing)
    # A change to a document never opened is logged and ignored.
    c.notify("textDocument/didChange", {"textDocument": {"uri": "file:///nowhere.prg",
                                                         "version": 2},
                                        "contentChanges": [{"text": "x"}]})
    log = c.notification("window/logMessage", lambda p: "nowhere.prg" in p["message"])
    assert log["type"] in (2, 3), log
    # A cancelled request gets one reply, its result or "cancelled", and the next is answered.
    rid = c.request_id("workspace/symbol", {"query": ""})
    c.notify("$/cancelRequest", {"id": rid})
    reply = c.reply(rid)
    assert "result" in reply or reply["error"]["code"] == -32800, reply
    subset({"result": None}, c.request("shutdown"))
    c.notify("exit")
    assert c.finish() == 0


def workspace_session(files, encodings=None, options=None, capabilities=None):
    """A server on a scratch workspace of `files`, its indexing done."""
    scratch = Scratch(files)
    c = Client(PROGRAM)
    initialized(c, encodings, [scratch.uri()], options, capabilities)
    c.notification("window/logMessage", lambda p: p["message"].endswith(" files indexed"))
    return c, scratch


def open_doc(c, scratch, name, text=None):
    uri = scratch.uri(name)
    if text is None:
        with open(scratch.path(name), "rb") as f:
            text = f.read().decode("cp437")
    c.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "foxpro",
                                                       "version": 1, "text": text}})
    return c.notification("textDocument/publishDiagnostics", lambda p: p["uri"] == uri)


def at(uri, line, character):
    return {"textDocument": {"uri": uri}, "position": {"line": line, "character": character}}


def rng(l1, c1, l2, c2):
    return {"start": {"line": l1, "character": c1}, "end": {"line": l2, "character": c2}}


def loc(uri, l1, c1, l2, c2):
    return {"uri": uri, "range": rng(l1, c1, l2, c2)}


# A small program: a main file calling a routine of its own, one of a SET PROCEDURE file and one
# of another file; a line with a TAB and bytes above 127 (cp437 0x82 is "é") before a name.
PROGRAM_FILES = {
    "main.prg": ("SET PROCEDURE TO util\n"
                 "* the main program\n"
                 "DO Greet WITH \"x\"\n"
                 "nSum = Add(1, 2)\n"
                 "DO Report\n"
                 "RETURN\n"
                 "\n"
                 "* Greets the user.\n"
                 "PROCEDURE Greet\n"
                 "PARAMETERS cWho\n"
                 "PRIVATE cVar\n"
                 "cVar = cWho\n"
                 "\t? \"\x82\x82\", cVar\n"
                 "RETURN\n"),
    "util.prg": ("FUNCTION Add\n"
                 "PARAMETERS a, b\n"
                 "RETURN a + b\n"),
    "lib/report.prg": ("PROCEDURE Report\n"
                       "? \"report\"\n"
                       "RETURN\n"),
}


def group_positions():
    # The use of cVar after a TAB and two "é": UTF-16 counts each "é" as one unit, UTF-8 as
    # two bytes; a file the editor has open and one read from disk agree.
    for encoding, start in [("utf-16", 9), ("utf-8", 11)]:
        for opened in (True, False):
            c, ws = workspace_session(PROGRAM_FILES, [encoding])
            main = ws.uri("main.prg")
            if opened:
                open_doc(c, ws, "main.prg")
            what = "%s, %s" % (encoding, "open" if opened else "from disk")
            subset({"result": [loc(main, 10, 8, 10, 12)]},
                   c.request("textDocument/definition", at(main, 12, start + 2)), what)
            subset({"result": [loc(main, 11, 0, 11, 4), loc(main, 12, start, 12, start + 4)]},
                   c.request("textDocument/references",
                             dict(at(main, 12, start), context={"includeDeclaration": False})),
                   what)
            # Inside the string before it: no name.
            subset({"result": None}, c.request("textDocument/hover", at(main, 12, 5)), what)
            assert c.end() == 0
            ws.remove()
    # The code page of the files: 0x80 is "Ç" in cp437 (2 UTF-8 bytes), "€" in cp1252 (3).
    files = {"a.prg": "x = 1\n? \"\x80\", x\n"}
    for options, start in [(None, 8), ({"encoding": "cp1252"}, 9)]:
        c, ws = workspace_session(files, ["utf-8"], options)
        subset({"result": [loc(ws.uri("a.prg"), 0, 0, 0, 1)]},
               c.request("textDocument/definition", at(ws.uri("a.prg"), 1, start)),
               "encoding %r" % options)
        assert c.end() == 0
        ws.remove()


def group_navigation():
    c, ws = workspace_session(PROGRAM_FILES, capabilities={
        "textDocument": {"documentSymbol": {"hierarchicalDocumentSymbolSupport": True},
                         "hover": {"contentFormat": ["markdown"]}}})
    main, util, report = ws.uri("main.prg"), ws.uri("util.prg"), ws.uri("lib/report.prg")
    open_doc(c, ws, "main.prg")
    cases = [
        # (what, method, params, expected result)
        ("a call to a routine of the file", "textDocument/definition", at(main, 2, 4),
         [loc(main, 8, 10, 8, 15)]),
        ("a call to a SET PROCEDURE file's routine", "textDocument/definition", at(main, 3, 8),
         [loc(util, 0, 9, 0, 12)]),
        # DO Report finds the program file report.prg before a routine of that name.
        ("a call to a program file", "textDocument/definition", at(main, 4, 4),
         [loc(report, 0, 0, 0, 0)]),
        ("SET PROCEDURE TO the file", "textDocument/definition", at(main, 0, 18),
         [loc(util, 0, 0, 0, 0)]),
        ("a parameter to its PARAMETERS", "textDocument/definition", at(main, 11, 8),
         [loc(main, 9, 11, 9, 15)]),
        ("a name in a comment is none", "textDocument/definition", at(main, 1, 4), []),
        ("the callers of a routine of another file", "textDocument/references",
         dict(at(util, 0, 10), context={"includeDeclaration": True}),
         [loc(util, 0, 9, 0, 12), loc(main, 3, 7, 3, 10)]),
        ("the uses of a name in its routine", "textDocument/documentHighlight", at(main, 11, 1),
         [{"range": rng(10, 8, 10, 12), "kind": 3}, {"range": rng(11, 0, 11, 4), "kind": 3},
          {"range": rng(12, 9, 12, 13), "kind": 2}]),
        ("the routine's symbols, nested in the main program", "textDocument/documentSymbol",
         {"textDocument": {"uri": main}},
         [{"name": "main", "kind": 2, "range": rng(0, 0, 13, 6),
           "children": [{"name": "Greet", "kind": 12, "range": rng(8, 0, 13, 6),
                         "selectionRange": rng(8, 10, 8, 15)}]}]),
        ("workspace symbols by subsequence, case-blind", "workspace/symbol", {"query": "rpt"},
         [{"name": "Report", "location": loc(report, 0, 10, 0, 16)}]),
        ("a call's links to files", "textDocument/documentLink", {"textDocument": {"uri": main}},
         [{"range": rng(0, 17, 0, 21), "target": util}]),
        ("the callers count above each routine", "textDocument/codeLens",
         {"textDocument": {"uri": main}},
         [{"range": rng(8, 10, 8, 15), "command": {"title": "1 caller"}}]),
        ("signature help from PARAMETERS", "textDocument/signatureHelp", at(main, 3, 14),
         {"signatures": [{"label": "Add(a, b)"}], "activeParameter": 1}),
    ]
    for what, method, params, expected in cases:
        subset({"result": expected}, c.request(method, params), what)
    hover = c.request("textDocument/hover", at(main, 2, 4))["result"]["contents"]["value"]
    for part in ["PROCEDURE Greet", "PARAMETERS cWho", "* Greets the user.", "1 caller"]:
        assert part in hover, "hover %r lacks %r" % (hover, part)
    # The call hierarchy: Add's caller is the main program; Greet calls nothing.
    item = c.request("textDocument/prepareCallHierarchy", at(util, 0, 10))["result"]
    subset([{"name": "Add", "uri": util}], item)
    subset({"result": [{"from": {"name": "main", "uri": main}, "fromRanges": [rng(3, 7, 3, 10)]}]},
           c.request("callHierarchy/incomingCalls", {"item": item[0]}))
    main_item = c.request("textDocument/prepareCallHierarchy", at(main, 5, 0))["result"][0]
    outgoing = c.request("callHierarchy/outgoingCalls", {"item": main_item})["result"]
    assert sorted(o["to"]["name"] for o in outgoing) == ["Add", "Greet", "report"], outgoing
    assert c.end() == 0
    ws.remove()


def group_structures():
    # Structure words shortened to four letters are the words; a stray ENDIF is marked at its
    # column; a change fixes it and the new diagnostics come.
    text = ("IF .T.\n"
            "  DO WHIL .F.\n"
            "  ENDD\n"
            "ENDI\n"
            "\t  ENDIF\n")
    c, ws = workspace_session({"s.prg": text}, capabilities={"textDocument": {"diagnostic": {}}})
    uri = ws.uri("s.prg")
    d = open_doc(c, ws, "s.prg", text)
    subset([{"range": rng(4, 3, 4, 8), "code": "structure", "severity": 1}], d["diagnostics"])
    subset({"result": {"kind": "full", "items": [{"range": rng(4, 3, 4, 8)}]}},
           c.request("textDocument/diagnostic", {"textDocument": {"uri": uri}}))
    subset({"result": [{"range": rng(0, 0, 0, 2)}, {"range": rng(3, 0, 3, 4)}]},
           c.request("textDocument/documentHighlight", at(uri, 3, 2)), "ENDI's partner")
    folds = c.request("textDocument/foldingRange", {"textDocument": {"uri": uri}})["result"]
    subset([{"startLine": 0, "endLine": 2}], folds, "folds")
    # An incremental change deletes the stray line.
    c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                        "contentChanges": [{"range": rng(4, 0, 5, 0), "text": ""}]})
    d = c.notification("textDocument/publishDiagnostics", lambda p: p.get("version") == 2)
    assert d["diagnostics"] == [], d
    # A structure left open: the quick fix closes it where its routine ends.
    c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 3},
                                        "contentChanges": [{"text": "IF .T.\n  ? 1\nRETURN\n"}]})
    d = c.notification("textDocument/publishDiagnostics", lambda p: p.get("version") == 3)
    subset([{"code": "open-structure", "range": rng(0, 0, 0, 2)}], d["diagnostics"])
    actions = c.request("textDocument/codeAction", {"textDocument": {"uri": uri},
                                                    "range": rng(0, 0, 0, 0),
                                                    "context": {"diagnostics": []}})["result"]
    subset([{"kind": "quickfix", "edit": {"changes": {uri: [
        {"range": rng(2, 0, 2, 0), "newText": "ENDIF\n"}]}}}], actions)
    # Completion: the keyword list's words, found by a shortening.
    c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 4},
                                        "contentChanges": [{"text": "REPL"}]})
    c.notification("textDocument/publishDiagnostics", lambda p: p.get("version") == 4)
    items = c.request("textDocument/completion", at(uri, 0, 4))["result"]["items"]
    assert "REPLACE" in [i["label"] for i in items], items
    assert c.end() == 0
    ws.remove()


def group_significance():
    # A call that reaches its routine only by the first ten letters is marked, and its fix
    # writes the routine's whole name; after an edit the file's own problems come at once and
    # the program-wide ones again after a pause.
    text = "DO PrintInvoices\nRETURN\nPROCEDURE PrintInvoiceLines\nRETURN\n"
    c, ws = workspace_session({"p.prg": text})
    uri = ws.uri("p.prg")
    d = open_doc(c, ws, "p.prg", text)
    subset([{"code": "cut-call", "range": rng(0, 3, 0, 16), "severity": 2}],
           [x for x in d["diagnostics"] if x["code"] == "cut-call"])
    actions = c.request("textDocument/codeAction", {"textDocument": {"uri": uri},
                                                    "range": rng(0, 5, 0, 5),
                                                    "context": {"diagnostics": []}})["result"]
    subset([{"edit": {"changes": {uri: [{"range": rng(0, 3, 0, 16),
                                         "newText": "PrintInvoiceLines"}]}}}],
           [a for a in actions if "whole name" in a["title"]])
    c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                        "contentChanges": [{"range": rng(1, 0, 1, 0),
                                                            "text": "* x\n"}]})
    quick = c.notification("textDocument/publishDiagnostics", lambda p: p.get("version") == 2)
    full = c.notification("textDocument/publishDiagnostics",
                          lambda p: p.get("version") == 2 and p["diagnostics"])
    assert not quick["diagnostics"], quick
    subset([{"code": "cut-call"}], full["diagnostics"])
    assert c.end() == 0
    ws.remove()


def group_rename():
    files = {"r.prg": ("cName = \"x\"\n"
                       "DO Show\n"
                       "RETURN\n"
                       "PROCEDURE Show\n"
                       "LOCAL nLen\n"
                       "nLen = 1\n"
                       "* nLen in a comment\n"
                       "TEXT\n"
                       "nLen in a TEXT block\n"
                       "ENDTEXT\n"
                       "? nLen, cName\n"
                       "cProg = \"Show\"\n"
                       "DO &cProg\n"
                       "RETURN\n"
                       "PROCEDURE Keys\n"                   # 14
                       "LOCAL cKey, nMerged, nShown\n"
                       "? [cKey], \"nSpare\"\n"
                       "TEXT\n"
                       "<<nMerged>>\n"
                       "ENDTEXT\n"
                       "\\ nShown is printed as written\n"
                       "? nShown\n"
                       "RETURN\n"
                       "PROCEDURE Outer\n"                  # 23
                       "PRIVATE nTemp\n"
                       "DO Inner\n"
                       "RETURN\n"
                       "PROCEDURE Inner\n"
                       "? nLevel\n"
                       "RETURN\n")}
    c, ws = workspace_session(files)
    uri = ws.uri("r.prg")
    # A LOCAL variable: its three uses, none in the comment or the TEXT block.
    subset({"result": {"range": rng(5, 0, 5, 4), "placeholder": "nLen"}},
           c.request("textDocument/prepareRename", at(uri, 5, 1)))
    subset({"result": {"changes": {uri: [
        {"range": rng(4, 6, 4, 10), "newText": "nSize"}, {"range": rng(5, 0, 5, 4), "newText": "nSize"},
        {"range": rng(10, 2, 10, 6), "newText": "nSize"}]}}},
        c.request("textDocument/rename", dict(at(uri, 5, 1), newName="nSize")))
    refusals = [
        ("a keyword", at(uri, 1, 1), "keyword"),
        ("a statement's word the keyword list lacks", at(uri, 4, 1), "keyword"),
        ("a routine a macro may call", at(uri, 3, 11), "macro"),
        ("a variable used as a macro", at(uri, 12, 5), "macro"),
        ("a private variable the called routine uses", at(uri, 0, 1), "Show"),
        ("a name in a [ ] string", at(uri, 15, 7), "string"),
        ("a name a TEXT block merges", at(uri, 15, 13), "string"),
    ]
    for what, params, reason in refusals:
        reply = c.request("textDocument/prepareRename", params)
        assert "error" in reply and reason in reply["error"]["message"], (what, reply)
    # A \\ line prints the name as written: no refusal and no edit there.
    subset({"result": {"changes": {uri: [{"range": rng(15, 21, 15, 27)},
                                         {"range": rng(21, 2, 21, 8)}]}}},
           c.request("textDocument/rename", dict(at(uri, 21, 3), newName="nSeen")))
    # The new name must meet nothing already there.
    taken = [
        ("a variable of the routine", at(uri, 5, 1), "cName", "already a name of Show"),
        ("a string of the routine", at(uri, 21, 3), "nSpare", "string may reach"),
        ("a variable the routine's callee uses", at(uri, 24, 9), "nLevel", "Inner"),
        ("another routine", at(uri, 14, 11), "Inner", "routine Inner"),
        ("a string of the workspace", at(uri, 14, 11), "x", "string may reach"),
        ("no name", at(uri, 5, 1), "2bad", "not a name"),
    ]
    for what, where, new_name, reason in taken:
        reply = c.request("textDocument/rename", dict(where, newName=new_name))
        assert "error" in reply and reason in reply["error"]["message"], (what, reply)
    assert c.end() == 0
    ws.remove()


def group_workspace():
    files = dict(PROGRAM_FILES)
    files["bin.prg"] = b"\x00\x01\x02binary\x00" * 10
    c, ws = workspace_session(files, capabilities={
        "workspace": {"didChangeWatchedFiles": {"dynamicRegistration": True}}})
    # The watched files are registered; a damaged file did not stop the others.
    subset({"result": [{"name": "Add"}]}, c.request("workspace/symbol", {"query": "add"}))
    # A file created on disk comes in; one deleted leaves.
    ws.write("new.prg", "PROCEDURE Brandnew\nRETURN\n")
    c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": ws.uri("new.prg"), "type": 1}]})
    subset({"result": [{"name": "Brandnew"}]}, c.request("workspace/symbol", {"query": "brandn"}))
    import os
    os.remove(ws.path("new.prg"))
    c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": ws.uri("new.prg"), "type": 3}]})
    subset({"result": []}, c.request("workspace/symbol", {"query": "brandn"}))
    # An open document wins over the disk.
    open_doc(c, ws, "util.prg", "FUNCTION Plus\nRETURN 0\n")
    c.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": ws.uri("util.prg"), "type": 2}]})
    subset({"result": []}, c.request("workspace/symbol", {"query": "Add"}))
    # A folder removed takes its files; added again, they come back (with progress).
    c.notify("workspace/didChangeWorkspaceFolders",
             {"event": {"removed": [{"uri": ws.uri(), "name": "w"}], "added": []}})
    subset({"result": []}, c.request("workspace/symbol", {"query": "Report"}))
    c.notify("workspace/didChangeWorkspaceFolders",
             {"event": {"added": [{"uri": ws.uri(), "name": "w"}], "removed": []}})
    c.notification("window/logMessage", lambda p: p["message"].endswith(" files indexed"))
    subset({"result": [{"name": "Report"}]}, c.request("workspace/symbol", {"query": "Report"}))
    registration = c.server_request("client/registerCapability")
    subset({"registrations": [{"method": "workspace/didChangeWatchedFiles"}]},
           registration["params"])
    assert c.end() == 0
    ws.remove()
    # Progress while indexing, and the settings of workspace/configuration.
    scratch = Scratch(PROGRAM_FILES)
    c = Client(PROGRAM)
    initialized(c, None, [scratch.uri()], None,
                {"window": {"workDoneProgress": True}, "workspace": {"configuration": True}})
    config = c.server_request("workspace/configuration")
    subset({"items": [{"section": "scrivlox"}]}, config["params"])
    c.answer(config, [{"extensions": ["xyz"], "significantLength": "bad"}])
    c.notification("window/logMessage", lambda p: "significantLength" in p["message"])
    create = c.server_request("window/workDoneProgress/create")
    c.answer(create, None)
    token = create["params"]["token"]
    end = c.notification("$/progress", lambda p: p["token"] == token and p["value"]["kind"] == "end")
    assert end["value"]["message"] == "0 files indexed", end
    assert c.end() == 0
    scratch.remove()


def decoded(data):
    """The relative quintuples of semantic tokens as (line, character, length, type)."""
    out, line, character = [], 0, 0
    for i in range(0, len(data), 5):
        dl, dc, length, kind = data[i:i + 4]
        line, character = line + dl, (character + dc if dl == 0 else dc)
        out.append((line, character, length, kind))
    return out


def group_tokens():
    # Strings and comments of code lines as well as whole comment lines and TEXT blocks, on
    # CR LF lines with "é" (0x82): one unit in UTF-16, two bytes in UTF-8.
    text = ("x = \"\x82\" + [ab] && note \x82\r\n"
            "* whole comment\r\n"
            "IF x   && why\r\n"
            "TEXT\r\n"
            "body \x82\r\n"
            "ENDTEXT\r\n"
            "? 'q' ;\r\n"
            "  + \"r\"\r\n"
            "ENDIF && done\r\n")
    KEYWORD, COMMENT, STRING, VARIABLE = 0, 1, 2, 3
    for encoding, wide in [("utf-16", 0), ("utf-8", 1)]:
        c, ws = workspace_session({"t.prg": text}, [encoding])
        legend = c.request("initialize", {"capabilities": {}})  # refused: the legend came before
        assert "error" in legend, legend
        uri = ws.uri("t.prg")
        open_doc(c, ws, "t.prg")
        expected = [
            (0, 0, 1, VARIABLE), (0, 4, 3 + wide, STRING), (0, 10 + wide, 4, STRING),
            (0, 15 + wide, 9 + wide, COMMENT),
            (1, 0, 15, COMMENT),
            (2, 0, 2, KEYWORD), (2, 3, 1, VARIABLE), (2, 7, 6, COMMENT),
            (3, 0, 4, KEYWORD), (4, 0, 6 + wide, STRING), (5, 0, 7, KEYWORD),
            (6, 2, 3, STRING), (7, 4, 3, STRING),
            (8, 0, 5, KEYWORD), (8, 6, 7, COMMENT),
        ]
        full = decoded(c.request("textDocument/semanticTokens/full",
                                 {"textDocument": {"uri": uri}})["result"]["data"])
        assert full == expected, "%s: %r" % (encoding, full)
        # A range ending at a line's start leaves that line out.
        part = decoded(c.request("textDocument/semanticTokens/range",
                                 {"textDocument": {"uri": uri}, "range": rng(2, 0, 4, 0)})
                       ["result"]["data"])
        assert part == expected[5:9], "%s: %r" % (encoding, part)
        assert c.end() == 0
        ws.remove()
    c = Client(PROGRAM)
    legend = initialized(c)["capabilities"]["semanticTokensProvider"]["legend"]["tokenTypes"]
    assert [legend[k] for k in (KEYWORD, COMMENT, STRING, VARIABLE)] == \
        ["keyword", "comment", "string", "variable"], legend
    assert c.end() == 0


# Routines sharing a private variable: main's nCount is seen by Bump and through Bump by Show
# of another file (DO ... IN), and through Loner (whose LOCAL hides it there alone) by Deeper;
# Fresh makes a private one of its own.
SHARED_FILES = {
    "main.prg": ("PRIVATE nCount\n"        # 0
                 "nCount = 0\n"            # 1
                 "DO Bump\n"               # 2
                 "DO Fresh\n"              # 3
                 "DO Loner\n"              # 4
                 "? nCount\n"              # 5
                 "RETURN\n"                # 6
                 "PROCEDURE Bump\n"        # 7
                 "nCount = nCount + 1\n"   # 8
                 "DO Show IN other\n"      # 9
                 "RETURN\n"                # 10
                 "PROCEDURE Fresh\n"       # 11
                 "PRIVATE nCount\n"        # 12
                 "nCount = 5\n"            # 13
                 "RETURN\n"                # 14
                 "PROCEDURE Loner\n"       # 15
                 "LOCAL nCount\n"          # 16
                 "nCount = 9\n"            # 17
                 "DO Deeper\n"             # 18
                 "RETURN\n"                # 19
                 "PROCEDURE Deeper\n"      # 20
                 "? nCount\n"              # 21
                 "RETURN\n"),              # 22
    "other.prg": ("PROCEDURE Show\n"
                  "? nCount\n"
                  "RETURN\n"),
}


def group_do_in():
    # DO name IN file: the name leads to the routine in that file, the file part to the file.
    c, ws = workspace_session(SHARED_FILES)
    main, other = ws.uri("main.prg"), ws.uri("other.prg")
    cases = [
        ("the name", "textDocument/definition", at(main, 9, 4), [loc(other, 0, 10, 0, 14)]),
        ("the file", "textDocument/definition", at(main, 9, 12), [loc(other, 0, 0, 0, 0)]),
        # DO (keyword), Show (function), IN (keyword); the file is no name.
        ("the tokens", "textDocument/semanticTokens/range",
         {"textDocument": {"uri": main}, "range": rng(9, 0, 10, 0)},
         {"data": [9, 0, 2, 0, 0, 0, 3, 4, 4, 0, 0, 5, 2, 0, 0]}),
        ("the links", "textDocument/documentLink", {"textDocument": {"uri": main}},
         [{"range": rng(9, 11, 9, 16), "target": other}]),
        ("renaming the name", "textDocument/rename", dict(at(main, 9, 4), newName="ShowCount"),
         {"changes": {other: [{"range": rng(0, 10, 0, 14), "newText": "ShowCount"}],
                      main: [{"range": rng(9, 3, 9, 7), "newText": "ShowCount"}]}}),
    ]
    for what, method, params, expected in cases:
        subset({"result": expected}, c.request(method, params), what)
    reply = c.request("textDocument/prepareRename", at(main, 9, 12))
    assert "file name" in reply["error"]["message"], reply
    assert c.end() == 0
    ws.remove()


def canonical(value):
    return json.dumps(value, sort_keys=True)


def group_private_variables():
    c, ws = workspace_session(SHARED_FILES)
    main, other = ws.uri("main.prg"), ws.uri("other.prg")
    shared = sorted([loc(main, 0, 8, 0, 14), loc(main, 1, 0, 1, 6), loc(main, 5, 2, 5, 8),
                     loc(main, 8, 0, 8, 6), loc(main, 8, 9, 8, 15), loc(main, 21, 2, 21, 8),
                     loc(other, 1, 2, 1, 8)], key=canonical)
    cases = [
        # (what, where, expected locations)
        ("from its declaration", at(main, 0, 9), shared),
        ("from a called routine", at(main, 8, 1), shared),
        ("from another file", at(other, 1, 3), shared),
        ("from below a LOCAL of the name", at(main, 21, 3), shared),
        ("a private one of its own", at(main, 13, 1), [loc(main, 12, 8, 12, 14),
                                                      loc(main, 13, 0, 13, 6)]),
        ("a LOCAL one", at(main, 17, 1), [loc(main, 16, 6, 16, 12), loc(main, 17, 0, 17, 6)]),
    ]
    for what, where, expected in cases:
        reply = c.request("textDocument/references",
                          dict(where, context={"includeDeclaration": True}))
        assert sorted(reply["result"], key=canonical) == sorted(expected, key=canonical), \
            (what, reply)
    # Definition: in a routine that shares the variable, the caller's PRIVATE.
    subset({"result": [loc(main, 0, 8, 0, 14)]},
           c.request("textDocument/definition", at(other, 1, 3)))
    # Rename: refused where another routine shares the variable, done where it does not.
    reply = c.request("textDocument/prepareRename", at(main, 8, 1))
    assert "error" in reply and "main" in reply["error"]["message"], reply
    for where, lines in [(at(main, 13, 1), [12, 13]), (at(main, 17, 1), [16, 17])]:
        edits = c.request("textDocument/rename", dict(where, newName="nOwn"))["result"]
        assert [e["range"]["start"]["line"] for e in edits["changes"][main]] == lines, edits
    assert c.end() == 0
    ws.remove()


def group_formatting():
    # Only leading blanks change, by the editor's tab size and choice of TABs; a range formats
    # its lines alone; the text is never written.
    text = ("IF x\n"
            "? 1\n"
            "        IF y\n"
            "? \"\x82\"\n"
            "ENDIF\n"
            "ENDIF\n")
    c, ws = workspace_session({"f.prg": text})
    uri = ws.uri("f.prg")
    open_doc(c, ws, "f.prg")
    cases = [
        ("spaces", {"tabSize": 2, "insertSpaces": True}, None,
         [{"range": rng(1, 0, 1, 0), "newText": "  "}, {"range": rng(2, 0, 2, 8), "newText": "  "},
          {"range": rng(3, 0, 3, 0), "newText": "    "}, {"range": rng(4, 0, 4, 0), "newText": "  "}]),
        ("TABs", {"tabSize": 4, "insertSpaces": False}, None,
         [{"range": rng(1, 0, 1, 0), "newText": "\t"}, {"range": rng(2, 0, 2, 8), "newText": "\t"},
          {"range": rng(3, 0, 3, 0), "newText": "\t\t"}, {"range": rng(4, 0, 4, 0), "newText": "\t"}]),
        ("a range of lines", {"tabSize": 2, "insertSpaces": True}, rng(3, 0, 3, 3),
         [{"range": rng(3, 0, 3, 0), "newText": "    "}]),
    ]
    for what, options, lines, expected in cases:
        params = {"textDocument": {"uri": uri}, "options": options}
        method = "textDocument/formatting"
        if lines:
            params["range"] = lines
            method = "textDocument/rangeFormatting"
        subset({"result": expected}, c.request(method, params), what)
    assert c.end() == 0
    with open(ws.path("f.prg"), "rb") as f:
        assert f.read() == text.encode("latin-1")
    ws.remove()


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
