"""The database of the sample application: the README's example queries run with Python's
sqlite3 on what --export wrote, each compared with the call graph that --calls --format=json
gives for the same run, and the database left whole beside nothing else.

usage: export_queries.py SCRIVLOX SAMPLES README"""
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SOURCES = ["INVOICE.PRG", "CUSTOMER.PRG", "ITEMS.PRG", "REPORTS.PRG"]


def readme_queries(readme):
    """The SQL block after the export's description, as {title: query}."""
    text = open(readme, encoding="utf-8").read()
    block = re.search(r"`--export=FILE`.*?```sql\n(.*?)```", text, re.S).group(1)
    queries = {}
    for part in re.split(r"^-- ", block, flags=re.M)[1:]:
        title, _, sql = part.partition("\n")
        queries[title.strip()] = sql.strip()
    return queries


def main():
    scrivlox, samples, readme = sys.argv[1:4]
    queries = readme_queries(readme)
    assert set(queries) == {"who calls a routine", "what a routine calls", "routines nothing calls",
                            "where a table or field is used", "the longest routines"}, queries
    work = tempfile.mkdtemp(prefix="scrivlox-export-")
    try:
        for name in SOURCES + ["COMMON.PRG"]:
            shutil.copy(os.path.join(samples, name), work)
        run = lambda *args: subprocess.run([scrivlox, *args], cwd=work, capture_output=True,
                                           stdin=subprocess.DEVNULL)
        exported = run("-i", "--export=app.sqlite", *SOURCES)
        assert exported.returncode == 0, exported.stderr
        assert sorted(os.listdir(work)) == sorted(SOURCES + ["COMMON.PRG", "app.sqlite"]), \
            os.listdir(work)
        graph_run = run("-i", "--calls", "--format=json", *SOURCES)
        assert graph_run.returncode == 0, graph_run.stderr
        graph = json.loads(graph_run.stdout)
        routines, calls = graph["routines"], graph["calls"]

        db = sqlite3.connect(os.path.join(work, "app.sqlite"))
        ask = lambda title, **values: db.execute(queries[title], values).fetchall()
        checked = 0
        for routine in routines:
            if routine["kind"] == "main":
                continue
            callers = sorted((routines[calls[c]["caller"]]["name"], calls[c]["path"],
                              calls[c]["line"]) for c in routine["callers"])
            assert ask("who calls a routine", routine=routine["name"]) == callers, routine
            callees = [(calls[c]["target"], calls[c]["resolution"], calls[c]["path"],
                        calls[c]["line"]) for c in routine["callees"]
                       if calls[c]["kind"] != "set-procedure"]
            assert ask("what a routine calls", routine=routine["name"]) == callees, routine
            checked += 1
        assert checked >= 10, checked
        assert ask("who calls a routine", routine="custmenu") == [("INVOICE", "INVOICE.PRG", 25)]

        uncalled = [(routines[r]["name"], routines[r]["path"], routines[r]["line"])
                    for r in graph["uncalled"]]
        assert ask("routines nothing calls") == uncalled, uncalled

        uses = ask("where a table or field is used", name="CCOMPANY")
        assert uses, "cCompany is used in the samples"
        for path, line, column, _ in uses:
            text = db.execute("SELECT l.text FROM lines l JOIN files f ON f.id = l.file "
                              "WHERE f.path = ? AND l.number = ?", (path, line)).fetchone()[0]
            assert text[column - 1:column - 1 + len("cCompany")].upper() == "CCOMPANY", text

        longest = sorted(routines, key=lambda r: (-(r["end_line"] - r["line"] + 1), r["id"]))[:10]
        assert ask("the longest routines") == [
            (r["name"], r["path"], r["end_line"] - r["line"] + 1) for r in longest]

        # A database over one of the sources is refused and the source stays as it was.
        before = open(os.path.join(work, "ITEMS.PRG"), "rb").read()
        refused = run("--export=ITEMS.PRG", *SOURCES)
        assert refused.returncode == 3, refused
        assert open(os.path.join(work, "ITEMS.PRG"), "rb").read() == before
    finally:
        shutil.rmtree(work)
    print("export queries: ok")


if __name__ == "__main__":
    main()
