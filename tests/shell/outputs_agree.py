"""One run of the fixture tests/fixtures/agree with every output, under both statement rules,
and what each output says about the same things compared: each routine (name, file, line) in
the tags, the etags, the JSON of --calls, the pages and the listing's contents; each problem
(file, line, column, message) in the gcc form, the JSON, the SARIF and on the pages; each name's
spelling and lines in the listing's reports and the pages' cross-references.

The fixture: two files, one with CR LF line ends, long names that differ after their 20th
character, spelt otherwise in the second file, a routine name defined in both files, an INCLUDE
file with a call, every file named without a folder.

usage: outputs_agree.py SCRIVLOX FIXTURE"""
import html
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

FAILURES = []


def expect(what, got, want):
    if got != want:
        FAILURES.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def run(scrivlox, cwd, args):
    return subprocess.run([scrivlox] + args, cwd=cwd, capture_output=True)


def rel(cwd, path):
    return os.path.relpath(path, cwd) if os.path.isabs(path) else path


def tags_routines(path):
    out = set()
    for line in open(path, encoding="latin-1"):
        if line.startswith("!_TAG"):
            continue
        name, file, rest = line.rstrip("\n").split("\t", 2)
        out.add((name, file, int(rest.split(";")[0])))
    return out


def etags_routines(path):
    out, file = set(), None
    for line in open(path, encoding="latin-1").read().split("\n"):
        if line == "\f":
            file = None
        elif file is None and "," in line:
            file = line.rsplit(",", 1)[0]
        else:
            m = re.search(r"\x7f(.*)\x01(\d+),\d+$", line)
            if m:
                out.add((m.group(1), file, int(m.group(2))))
    return out


def page_of(site, path):
    return open(os.path.join(site, path + ".html"), encoding="latin-1").read()


def page_routines(site, files):
    out = set()
    for f in files:
        for m in re.finditer(r'<a href="#about-r-[^"]*">([^<]*)</a></td><td><a href="#r-[^"]*">(\d+)<',
                             page_of(site, f)):
            out.add((html.unescape(m.group(1)), f, int(m.group(2))))
    return out


def page_messages(site, files):
    out = set()
    for f in files:
        for m in re.finditer(r'<li><a href="#L(\d+)">Line \d+</a>: ([^<]*)</li>', page_of(site, f)):
            out.add((f, int(m.group(1)), html.unescape(m.group(2))))
    return out


def page_tables(site, files):
    """{(file, routine, 'variable'|'keyword'): {name: number of lines}}"""
    out = {}
    for f in files:
        for sec in re.finditer(r'<section class="routine" id="[^"]*">\n<h3>([^<]*)</h3>(.*?)</section>',
                               page_of(site, f), re.S):
            for t in re.finditer(r'(?:<caption>|<summary>)Local (variable|keyword)[^<]*'
                                 r'(?:</caption>|</summary>)(.*?)</table>', sec.group(2), re.S):
                rows = out.setdefault((f, html.unescape(sec.group(1)), t.group(1)), {})
                for row in re.finditer(r'<tr id=[^>]*><th>(?:<a [^>]*>)?([^<]*)(?:</a>)?<td>(.*)',
                                       t.group(2)):
                    rows[html.unescape(row.group(1))] = len(re.findall("<a ", row.group(2)))
    return out


def page_globals(site):
    """The names of the program-wide lists, variables and keywords."""
    names = []
    for page in os.listdir(site):
        text = open(os.path.join(site, page), encoding="latin-1").read() if page.endswith(
            ".html") else ""
        names += [html.unescape(m) for m in re.findall(r'<tr id="[vk]-[^"]*">\n?<th>([^<]*)</th>',
                                                       text)]
    return names


def cut(names):
    """Names as the listing's reports print them: cut to 20 characters, each entry kept."""
    return sorted(n[:20] for n in names)


def listing_reports(text, cwd):
    """The local reports {(file, routine, kind): {name: lines}} (two names cut alike get
    trailing blanks to stay apart), the program-wide names, and the contents (name, file)."""
    local, global_names, contents = {}, [], set()
    table = None
    section, file, last = None, None, None
    for line in text.split("\n"):
        head = re.match(r"^(\S+)  .*  \d\d-\d\d-\d{4} ", line)
        if head:
            file = rel(cwd, head.group(1))
            continue
        m = re.match(r"^Local (Variable|Keyword) Cross Reference for Subroutine: (.*)$", line)
        if m:
            table = local.setdefault((file, m.group(2).rstrip(), m.group(1).lower()), {})
            section = "local"
            continue
        if line.startswith("Global Variable Cross Reference") or line.startswith(
                "Global Keyword Cross Reference"):
            section = "global"
            continue
        if line.startswith("Table of Contents"):
            section = "contents"
            continue
        if re.match(r"^(Call Tree|  Subroutine)", line) or not line.strip():
            if not line.startswith("  Subroutine") and line.strip():
                section = None
            continue
        if section == "local":
            if re.match(r"^ {20,}[\d ]+$", line):
                table[last] += len(set(line.split()))
                continue
            m = re.match(r"^(.{1,20}?)\s+([\d ]+)$", line.rstrip())
            if not m:
                section = None
                continue
            last = m.group(1)
            while last in table:
                last += " "
            table[last] = len(set(m.group(2).split()))
        elif section == "global" and not line.startswith(" "):
            global_names.append(line[:20].rstrip())
        elif section == "contents":
            m = re.match(r"^(\S+)\s+(\S+)\s+\d+\s*$", line)
            if m:
                contents.add((m.group(1), m.group(2)))
    # A routine without names has a report heading in the listing and no table on the pages.
    local = {key: rows for key, rows in local.items() if rows}
    return local, global_names, contents


def keyed_cut(rows):
    out = {}
    for name, count in rows.items():
        key = name[:20]
        while key in out:
            key += " "
        out[key] = count
    return out


def check_mode(scrivlox, fixture, rules, want_problems):
    scratch = tempfile.mkdtemp(prefix="agree-")
    try:
        cwd = os.path.join(scratch, "run")
        shutil.copytree(fixture, cwd)
        common = ["-m", "-i", "-b", "foxpro", f"--statements={rules}", "app.mak"]
        r = run(scrivlox, cwd, ["-g", "-o", "app.lst", "--vars=both", "--keys=both", "--html=site",
                                "--tags=tags", "--etags=TAGS", "--calls"] + common)
        # The database of a run without a listing: the same names, INCLUDE files followed.
        export = run(scrivlox, cwd, ["--export=app.sqlite"] + common)
        expect(f"{rules}: the export's status", (export.returncode, export.stderr), (0, b""))
        expect(f"{rules}: the run's status", (r.returncode, r.stderr), (0, b""))
        gcc = run(scrivlox, cwd, ["--check"] + common)
        js = run(scrivlox, cwd, ["--check", "--format=json"] + common)
        sarif = run(scrivlox, cwd, ["--check", "--format=sarif"] + common)
        calls = run(scrivlox, cwd, ["--calls", "--format=json"] + common)
        site = os.path.join(cwd, "site")

        # Routines.
        graph = json.loads(calls.stdout)
        # The MAK entries and the INCLUDE file, all named without a folder, are named from the
        # run's directory, as SARIF, the tags and the pages name them.
        files = [f["path"] for f in graph["files"]]
        expect(f"{rules}: the files of --calls", files, ["alpha.prg", "beta.prg"])
        expect(f"{rules}: the files of the calls in --calls",
               sorted(set(c["path"] for c in graph["calls"])), ["alpha.prg", "beta.prg", "common.h"])
        from_calls = set((r["name"], r["path"], r["line"])
                         for r in graph["routines"] if r["kind"] != "main")
        from_tags = tags_routines(os.path.join(cwd, "tags"))
        expect(f"{rules}: routines, tags against --calls", from_tags, from_calls)
        expect(f"{rules}: routines, etags against --calls", etags_routines(os.path.join(cwd, "TAGS")),
               from_calls)
        expect(f"{rules}: routines, pages against --calls", page_routines(site, files), from_calls)
        local, global_names, contents = listing_reports(
            open(os.path.join(cwd, "app.lst"), encoding="latin-1").read(), cwd)
        # The contents show a file as the run names it, cut to 25 characters.
        expect(f"{rules}: routines, the listing's contents against --calls", contents,
               set((r["name"], os.path.join(cwd, r["path"])[:25]) for r in graph["routines"]))

        # Problems: the same in every format, at their columns, naming the file's own lines.
        problems = []
        for line in gcc.stderr.decode("latin-1").splitlines():
            m = re.match(r"^(.+):(\d+):(\d+): (.*)$", line)
            if m:
                problems.append((m.group(1), int(m.group(2)), int(m.group(3)), m.group(4)))
        expect(f"{rules}: problems in the gcc form", problems, want_problems)
        records = [json.loads(l) for l in js.stdout.decode().splitlines()]
        expect(f"{rules}: problems in the JSON", [(o["file"], o["line"], o["column"],
                                                   o["message"]) for o in records], problems)
        results = json.loads(sarif.stdout)["runs"][0]["results"]
        expect(f"{rules}: problems in the SARIF",
               [(p["artifactLocation"]["uri"], p["region"]["startLine"], p["region"]["startColumn"],
                 r["message"]["text"]) for r in results
                for p in [r["locations"][0]["physicalLocation"]]],
               problems)
        shown = set(o["kind"] for o in records) & {"structure", "unpaired-quote", "open-structure"}
        expect(f"{rules}: problems on the pages", page_messages(site, files),
               set((o["file"], o["line"], o["message"]) for o in records
                   if o["kind"] in shown))

        # Names: one entry and one spelling per name, the same lines, in the listing and the pages.
        tables = page_tables(site, files)
        expect(f"{rules}: the routines with tables", sorted(tables), sorted(local))
        for key in sorted(set(tables) & set(local)):
            expect(f"{rules}: names and their lines in {key}", keyed_cut(tables[key]), local[key])
        expect(f"{rules}: the program-wide names", cut(page_globals(site)), sorted(global_names))
        # Without the program-wide lists the pages' tables are the same.
        run(scrivlox, cwd, ["--vars=local", "--keys=local", "--html=local-site"] + common)
        expect(f"{rules}: the tables without the program-wide lists",
               page_tables(os.path.join(cwd, "local-site"), files), tables)
        db = sqlite3.connect(os.path.join(cwd, "app.sqlite"))
        expect(f"{rules}: the export's names", cut(n for (n,) in db.execute("SELECT name FROM names")),
               sorted(global_names))
        db.close()
        return tables
    finally:
        shutil.rmtree(scratch)


def main():
    scrivlox, fixture = sys.argv[1:3]
    scrivlox = os.path.abspath(scrivlox)
    common = [("beta.prg", 9, 1, "END IF statement encountered without corresponding IF statement")]
    quote = ("alpha.prg", 26, 6, "Mismatched double quotation marks in line 26")
    open_if = ("alpha.prg", 31, 4, "Open IF..ENDIF from line 31")
    language = check_mode(scrivlox, fixture, "language", [quote, open_if] + common)
    # The lines' rules read DO WHIL as no loop: its ENDD closes nothing.
    lines = check_mode(scrivlox, fixture, "lines", [
        ("alpha.prg", 25, 4, "ENDDO statement encountered without corresponding DO statement"),
        quote, open_if] + common)

    # The long names: two entries under the language's rules, spelt as first written in the run.
    expect("language: beta's long names",
           sorted(n for n in language[("beta.prg", "beta", "variable")] if len(n) > 20),
           ["CUSTOMER_ADDRESS_LINE_1", "CUSTOMER_ADDRESS_LINE_2"])
    expect("language: the second definition's own name as first written",
           "Shared_Routine" in language[("beta.prg", "Shared_ROUTINE", "variable")], True)
    # One entry under the lines' rules, where letter case counts.
    expect("lines: alpha's long names (the second spelling in its TEXT block)",
           sorted(n for n in lines[("alpha.prg", "alpha", "variable")] if len(n) > 20),
           ["CUSTOMER_ADDRESS_LINE_1", "Customer_Address_Line_1"])
    expect("lines: beta's long names",
           sorted(n for n in lines[("beta.prg", "beta", "variable")] if len(n) > 20),
           ["Customer_Address_Line_1", "customer_address_line_2"])
    for f in FAILURES:
        print(f)
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
