#!/usr/bin/env python3
"""Writes xBase programs of a given number of lines, the same programs for the same seed.

Two shapes. The "legacy" shape looks like a business application grown over the years: a main
program, then procedures and functions of a few dozen to a few hundred lines, separated by
comment boxes and blank lines; IF/ELSE, DO WHILE, DO CASE with CASE and OTHERWISE, FOR, SCAN
and TEXT blocks nested up to five deep; screen and report statements, table commands,
assignments, strings in both kinds of quotes, inline && comments and ";" continuation lines;
the usual four-letter abbreviations now and then; and, rarely, the mistakes real programs
carry (an IF left open, an ENDIF too many, a lone quote). The "deep" shape is the same
language written otherwise: procedures of 20 to 80 lines without comment boxes, structures
nested up to six deep, few comments, and a TAB in about half the lines (as indentation, or
after the first word). Lines end in CR LF.

With --files N the generator writes a MAK list instead: N small legacy-shaped programs of 100
to 500 lines in --dirs directories (one directory: the list names them without one) and the
list app.mak naming them, all under the directory given by --out.

Usage: gen_xbase.py --lines N [--seed S] [--shape legacy|deep] [--out FILE]
       gen_xbase.py --files N [--dirs D] [--seed S] --out DIR
"""

import argparse
import os
import random
import sys

NOUNS = ["Cust", "Invoice", "Order", "Item", "Stock", "Ledger", "Account", "Vendor", "Payment",
         "Batch", "Price", "Tax", "Branch", "Staff", "Payroll", "Budget", "Contract", "Quote",
         "Shipment", "Return", "Credit", "Report", "Label", "Period", "Journal"]
VERBS = ["Add", "Edit", "Delete", "Post", "Print", "Check", "Calc", "Find", "List", "Update",
         "Close", "Open", "Load", "Save", "Show", "Build", "Merge", "Purge", "Export", "Import"]
TABLES = ["customer", "invoice", "invline", "items", "stock", "ledger", "vendor", "payments",
          "staff", "payroll", "budget", "orders", "branch", "taxcodes", "periods"]
FIELDS = ["cust_id", "name", "street", "town", "zip", "phone", "credit", "balance", "inv_no",
          "inv_date", "due_date", "item_no", "descr", "qty", "price", "cost", "net", "vat",
          "status", "branch", "period", "amount", "acct_no", "memo", "notes", "rate", "paid"]
VARS = ["nTotal", "nCount", "nRow", "nCol", "nPage", "nLine", "nQty", "nPrice", "nNet", "nVat",
        "nRate", "nDays", "nRec", "nSel", "nKey", "nChoice", "nYear", "nMonth", "nLeft",
        "cName", "cKey", "cCust", "cItem", "cFile", "cTitle", "cMsg", "cCode", "cFilter",
        "dFrom", "dTo", "dDue", "lOk", "lMore", "lFound", "lPrint", "mTemp", "x", "y", "i", "j",
        "total", "count", "answer", "choice", "tmp", "done"]
WORDS = ["the", "customer", "invoice", "number", "please", "enter", "press", "any", "key",
         "record", "total", "balance", "period", "stock", "item", "report", "printer", "ready",
         "file", "not", "found", "date", "from", "to", "amount", "due", "paid", "overdue", "of"]
FUNCS = ["STR", "LTRIM", "TRIM", "UPPER", "SUBSTR", "LEFT", "RIGHT", "VAL", "DTOC", "CTOD",
         "ROUND", "INT", "MAX", "MIN", "LEN", "SPACE", "PADR", "ALLTRIM", "IIF", "EMPTY"]
SETS = ["SET TALK OFF", "SET EXACT ON", "SET EXACT OFF", "SET DELETED ON", "SET SAFETY OFF",
        "SET CONFIRM ON", "SET BELL OFF", "SET CENTURY ON", "SET DEVICE TO SCREEN",
        "SET DEVICE TO PRINTER", "SET PRINTER ON", "SET PRINTER OFF", "SET CONSOLE OFF",
        "SET CONSOLE ON", "SET ESCAPE OFF"]
INDENT = "   "
MAX_OPEN_IFS = 5
MISTAKE_RATE = 0.004  # per procedure and kind: a few per hundred thousand lines
MAK_LINES = (100, 500)  # lines of one program of a generated MAK list


class Shape:
    """What sets one kind of program apart from the other; the rest is the same language."""

    def __init__(self, max_depth, comment_below, structure_below, continued_below, box_rate,
                 tab_rate, bodies):
        self.max_depth = max_depth
        # Cumulative thresholds of one draw in a block: a comment, a structure, a continued line.
        self.comment_below = comment_below
        self.structure_below = structure_below
        self.continued_below = continued_below
        self.box_rate = box_rate
        self.tab_rate = tab_rate
        self.bodies = bodies  # draws the body size of one subroutine


SHAPES = {
    "legacy": Shape(5, 0.06, 0.30, 0.32, 0.5, 0.0,
                    lambda r: r.choice([8, 15, 25, 40, 60, 90, 150, 250])),
    # A subroutine adds four lines to its body: its header, PRIVATE, RETURN and a blank line.
    "deep": Shape(6, 0.01, 0.42, 0.45, 0.0, 0.55, lambda r: r.randint(16, 76)),
}


class Program:
    def __init__(self, seed, shape="legacy"):
        self.r = random.Random(seed)
        self.serial = 0
        self.shape = SHAPES[shape]

    # ---- small pieces -------------------------------------------------------------------
    def pick(self, seq):
        return seq[self.r.randrange(len(seq))]

    def var(self):
        return self.pick(VARS)

    def field(self):
        return self.pick(FIELDS)

    def words(self, lo, hi):
        return " ".join(self.pick(WORDS) for _ in range(self.r.randint(lo, hi)))

    def string(self):
        text = self.words(1, 5).capitalize()
        if self.r.random() < 0.6:
            return '"' + text + '"'
        return "'" + text + "'"

    def expr(self):
        k = self.r.random()
        if k < 0.3:
            return "%s + %d" % (self.var(), self.r.randint(1, 100))
        if k < 0.5:
            return "%s(%s)" % (self.pick(FUNCS), self.field())
        if k < 0.7:
            return "%s * %s" % (self.field(), self.var())
        if k < 0.85:
            return self.string()
        return str(self.r.randint(0, 9999))

    def cond(self):
        k = self.r.random()
        if k < 0.25:
            return "%s > %d" % (self.var(), self.r.randint(0, 500))
        if k < 0.4:
            return ".NOT. EOF()"
        if k < 0.55:
            return "EMPTY(%s)" % self.field()
        if k < 0.7:
            return "%s = %s .AND. %s <> 0" % (self.field(), self.var(), self.var())
        if k < 0.8:
            return "FOUND()"
        if k < 0.9:
            return "LASTKEY() = 27"
        return "%s $ %s" % (self.string(), self.field())

    def kw(self, full, short):
        """A keyword as written: now and then the four-letter abbreviation."""
        return short if self.r.random() < 0.05 else full

    def statement(self, in_loop):
        r = self.r
        k = r.random()
        if k < 0.22:
            return "%s = %s" % (self.var(), self.expr())
        if k < 0.34:
            return "@ %d, %d SAY %s" % (r.randint(0, 24), r.randint(0, 70), self.expr())
        if k < 0.42:
            return "@ %d, %d SAY %s GET %s PICTURE %s" % (
                r.randint(0, 24), r.randint(0, 60), self.string(), self.field(),
                self.pick(['"@!"', "'999999'", '"99,999.99"', "'@K'"]))
        if k < 0.50:
            return "%s %s WITH %s" % (self.kw("REPLACE", "REPL"), self.field(), self.expr())
        if k < 0.56:
            return "? %s + %s" % (self.string(), self.expr())
        if k < 0.60:
            return "SELECT %s" % self.pick(TABLES)
        if k < 0.63:
            return "USE %s ORDER TAG %s" % (self.pick(TABLES), self.field())
        if k < 0.67:
            return "SEEK %s" % self.var()
        if k < 0.70:
            return "SKIP"
        if k < 0.72:
            return "GO TOP"
        if k < 0.74:
            return "READ"
        if k < 0.77:
            return self.pick(SETS)
        if k < 0.80:
            return "DO %s%s WITH %s" % (self.pick(VERBS), self.pick(NOUNS), self.var())
        if k < 0.83:
            return "%s = %s  && %s" % (self.var(), self.expr(), self.words(2, 6))
        if k < 0.86:
            return "WAIT WINDOW %s NOWAIT" % self.string()
        if k < 0.88:
            return "APPEND BLANK"
        if k < 0.90:
            return "STORE %s TO %s, %s" % (self.expr(), self.var(), self.var())
        if k < 0.92:
            return "LOCATE FOR %s" % self.cond()
        if k < 0.94:
            return "CLEAR"
        if k < 0.96:
            if not in_loop:
                return "CLEAR"
            return "EXIT" if self.r.random() < 0.3 else "LOOP"
        return "=%s(%s)" % (self.pick(FUNCS), self.var())

    # ---- blocks -------------------------------------------------------------------------
    def block(self, out, depth, budget, mistakes, in_loop=False):
        """Appends statements at this depth until about budget lines are written."""
        start = len(out)
        pad = INDENT * depth
        while len(out) - start < budget:
            left = budget - (len(out) - start)
            k = self.r.random()
            if k < self.shape.comment_below:
                out.append(pad + "* " + self.words(3, 9))
            elif depth < self.shape.max_depth and left > 4 and k < self.shape.structure_below:
                self.structure(out, depth, min(left - 2, self.r.randint(3, 24)), mistakes,
                               in_loop)
            elif k < self.shape.continued_below and left > 2:
                # A statement continued on the next line with ";".
                out.append(pad + "%s %s WITH %s, ;" % (self.kw("REPLACE", "REPL"), self.field(),
                                                        self.expr()))
                out.append(pad + INDENT + "%s WITH %s" % (self.field(), self.expr()))
            else:
                out.append(pad + self.statement(in_loop))

    def structure(self, out, depth, budget, mistakes, in_loop):
        pad = INDENT * depth
        r = self.r
        k = r.random()
        inner = max(1, budget - 2)
        if k < 0.36:
            out.append(pad + "IF " + self.cond())
            if r.random() < 0.45:
                self.block(out, depth + 1, max(1, inner // 2), mistakes, in_loop)
                out.append(pad + "ELSE")
                self.block(out, depth + 1, max(1, inner // 2), mistakes, in_loop)
            else:
                self.block(out, depth + 1, inner, mistakes, in_loop)
            if mistakes.get("open_if"):
                mistakes["open_if"] = False  # this IF is left open
            else:
                out.append(pad + self.kw("ENDIF", "ENDI"))
        elif k < 0.52:
            out.append(pad + "DO WHILE " + self.cond())
            self.block(out, depth + 1, inner, mistakes, True)
            out.append(pad + self.kw("ENDDO", "ENDD"))
        elif k < 0.68:
            out.append(pad + "DO CASE")
            branches = r.randint(2, 5)
            for n in range(branches):
                out.append(pad + INDENT + "CASE " + self.cond())
                self.block(out, depth + 2, max(1, inner // (branches + 1)), mistakes, in_loop)
            if r.random() < 0.6:
                out.append(pad + INDENT + self.kw("OTHERWISE", "OTHE"))
                self.block(out, depth + 2, max(1, inner // (branches + 1)), mistakes, in_loop)
            out.append(pad + "ENDCASE")
        elif k < 0.82:
            v = self.pick(["i", "j", "nRow", "nLine", "nMonth"])
            out.append(pad + "FOR %s = 1 TO %s" % (v, self.pick(["12", "nCount", "ALEN(aList)",
                                                                 "LEN(cName)", "10"])))
            self.block(out, depth + 1, inner, mistakes, True)
            out.append(pad + "ENDFOR")
        elif k < 0.96:
            out.append(pad + "SCAN FOR " + self.cond())
            self.block(out, depth + 1, inner, mistakes, True)
            out.append(pad + "ENDSCAN")
        else:
            out.append(pad + "TEXT")
            for _ in range(r.randint(2, 6)):
                out.append(pad + INDENT + self.words(4, 10).capitalize())
            out.append(pad + "ENDTEXT")

    def add_tabs(self, lines):
        """Puts a TAB into about tab_rate of the lines: indentation, else the first blank."""
        for n, line in enumerate(lines):
            if self.r.random() >= self.shape.tab_rate:
                continue
            body = line.lstrip(" ")
            levels = (len(line) - len(body)) // len(INDENT)
            if levels:
                lines[n] = "\t" * levels + line[levels * len(INDENT):]
            elif " " in line:
                lines[n] = line.replace(" ", "\t", 1)

    def subroutine(self, out, mistakes):
        r = self.r
        self.serial += 1
        first = len(out)
        name = "%s%s%d" % (self.pick(VERBS), self.pick(NOUNS), self.serial)
        if r.random() < self.shape.box_rate:
            out.append("*" * 65)
            out.append("* %s - %s" % (name, self.words(4, 10)))
            out.append("*" * 65)
        is_function = r.random() < 0.3
        if is_function and r.random() < 0.5:
            out.append("FUNCTION %s(%s, %s)" % (name, self.var(), self.var()))
        else:
            out.append("%s %s" % ("FUNCTION" if is_function else "PROCEDURE", name))
            if r.random() < 0.4:
                out.append("PARAMETERS %s, %s" % (self.var(), self.var()))
        out.append(INDENT + "PRIVATE %s, %s, %s" % (self.var(), self.var(), self.var()))
        self.block(out, 1, self.shape.bodies(r), mistakes)
        if mistakes.pop("extra_endif", False):
            out.append(INDENT + "ENDIF")
        if mistakes.pop("lone_quote", False):
            out.append(INDENT + '? "%s: + STR(%s)' % (self.words(1, 3), self.var()))
        out.append("RETURN" + (" " + self.expr() if is_function else ""))
        out.append("")
        if self.shape.tab_rate:
            tail = out[first:]
            self.add_tabs(tail)
            out[first:] = tail

    def write(self, lines, stream):
        out = ["*" * 65, "* Generated xBase application, %d lines" % lines, "*" * 65,
               "SET TALK OFF"]
        self.block(out, 0, 40, {})  # the main program
        out += ["RETURN", ""]
        written = 0
        chunk = []
        # An IF left open before a PROCEDURE shifts the rest of the file's indented copy
        # for good, so one file carries only a few of them, as a real source file would.
        open_ifs_left = MAX_OPEN_IFS
        while written < lines:
            mistakes = {}
            for kind in ("open_if", "extra_endif", "lone_quote"):
                if self.r.random() < MISTAKE_RATE:
                    mistakes[kind] = True
            if mistakes.get("open_if"):
                if open_ifs_left == 0:
                    del mistakes["open_if"]
                else:
                    open_ifs_left -= 1
            self.subroutine(out, mistakes)
            take = min(len(out), lines - written)
            chunk.extend(out[:take])
            written += take
            out = []
            if len(chunk) > 50000:
                stream.write("\r\n".join(chunk) + "\r\n")
                chunk = []
        if chunk:
            stream.write("\r\n".join(chunk) + "\r\n")


def write_mak(files, dirs, seed, base):
    """Writes files programs over dirs directories below base, and base/app.mak naming them."""
    r = random.Random(seed)
    entries = []
    for n in range(files):
        folder = "" if dirs <= 1 else "d%02d" % (n % dirs + 1)
        name = "prog%04d.prg" % (n + 1)
        os.makedirs(os.path.join(base, folder), exist_ok=True)
        with open(os.path.join(base, folder, name), "w", encoding="ascii", newline="") as f:
            Program(seed * 100003 + n).write(r.randint(*MAK_LINES), f)
        entries.append(folder + "/" + name if folder else name)
    with open(os.path.join(base, "app.mak"), "w", encoding="ascii", newline="") as f:
        f.write("".join(e + "\r\n" for e in entries))


def main():
    ap = argparse.ArgumentParser(description="Generate realistic xBase programs.")
    ap.add_argument("--lines", type=int)
    ap.add_argument("--files", type=int, help="write a MAK list of this many programs")
    ap.add_argument("--dirs", type=int, default=1)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shape", choices=sorted(SHAPES), default="legacy")
    ap.add_argument("--out", default="-")
    a = ap.parse_args()
    if a.files:
        if a.out == "-":
            ap.error("--files needs --out DIR")
        write_mak(a.files, a.dirs, a.seed, a.out)
        return
    if not a.lines:
        ap.error("--lines or --files is needed")
    if a.out == "-":
        stream = open(sys.stdout.fileno(), "w", encoding="ascii", newline="", closefd=False)
    else:
        stream = open(a.out, "w", encoding="ascii", newline="")
    with stream:
        Program(a.seed, a.shape).write(a.lines, stream)


if __name__ == "__main__":
    main()
