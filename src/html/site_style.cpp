// The style sheet of the site. Every colour is a variable of :root, given again for the dark
// scheme; each text colour reaches a contrast of at least 4.5:1 on every background it is
// shown on (the style test measures them).
#include "html/site_style.h"

namespace scrivlox {

// Lays out and colours the pages, above all the listings, where each .b block holds one p per
// source line. The line numbers are generated: .b resets counter n, each p adds one, and ::before
// shows it through the ln style followed by the mark in data-m. Short tags inside a line carry the
// syntax colours, and links inherit their colour unless a class gives one. Rules of equal weight
// are settled by order, so the hover colour must follow .b a.call, and the print block must stay
// last to undo the screen rules.
const char* const kSiteStyle = R"(@counter-style ln { system: extends decimal; pad: 6 " "; }
:root {
  --bg: #ffffff; --fg: #1d2330; --alt: #f1f4f8; --target: #fff1a8; --rule: #c8d0de;
  --muted: #596273; --link: #1f4fa8; --mark: #7a4f00; --keyword: #6b2c91; --comment: #3b6b35;
  --string: #8a3a0f; --call: #0b6b2e; --routine: #9c1f66; --macro: #b0001e; --unresolved: #b0001e;
  --msg: #8f0000; --msg-bg: #ffecec; --note: #5f4200; --note-bg: #fff4d6;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #14171c; --fg: #e2e6ed; --alt: #1c2129; --target: #3a3413; --rule: #3a4252;
    --muted: #a2abba; --link: #8ab4f8; --mark: #e3c07a; --keyword: #d5a6ff; --comment: #8fcf86;
    --string: #f3b782; --call: #72dc8e; --routine: #ff9ccf; --macro: #ff9a9a; --unresolved: #ff9a9a;
    --msg: #ffb8b8; --msg-bg: #3b1d1f; --note: #f0d28a; --note-bg: #33291a;
  }
}
body { font-family: sans-serif; margin: 1em 2em; color: var(--fg); background: var(--bg); }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 1.5em; } h3 { font-size: 1.05em; }
a { color: var(--link); text-decoration: none; } a:hover { text-decoration: underline; }
nav { margin: .5em 0; } nav a { margin-right: 1em; }
table { border-collapse: collapse; } th, td { text-align: left; vertical-align: top; padding: 2px 8px; }
tr:nth-child(even) { background: var(--alt); }
tr.folder th { padding-top: .6em; color: var(--muted); font-weight: normal; }
dl.about { display: grid; grid-template-columns: max-content auto; gap: 2px 1em; }
dl.about dt { color: var(--muted); } dl.about dd { margin: 0; }
.legend { color: var(--muted); font-family: sans-serif; font-size: 12px; }
.legend b { color: var(--mark); font-family: monospace; font-size: 13px; }
.listing { font-family: monospace; font-size: 13px; line-height: 1.35; overflow-x: auto; }
.listing h2, .listing .legend { position: sticky; left: 0; }
.listing h2 { font-family: sans-serif; font-size: 1.2em; }
.b { content-visibility: auto; contain-intrinsic-size: auto 60em auto 135em; counter-reset: n; }
.b p { margin: 0; white-space: pre; counter-increment: n; }
.b p::before { content: counter(n, ln) " " attr(data-m); color: var(--muted); }
.b p[data-m]::before { color: var(--mark); }
.b p:target { background: var(--target); }
.b a { color: inherit; } .b a.call { color: var(--call); font-weight: bold; }
.b a.k, .b b { color: var(--keyword); font-weight: inherit; } .mac, .b a.mac { color: var(--macro); }
.b a:hover { color: var(--link); }
.b i { color: var(--comment); } .b u { color: var(--string); text-decoration: none; }
.b dfn { color: var(--routine); font-weight: bold; font-style: normal; }
.b .unres { color: var(--unresolved); text-decoration: underline wavy; }
.msg { white-space: pre-wrap; color: var(--msg); background: var(--msg-bg); border-left: 4px solid var(--msg);
  padding: 1px 6px; margin: 2px 0 2px 7ch; font-family: sans-serif; }
.msg::before { content: "\26A0  "; }
.inc { border-left: 3px solid var(--rule); margin-left: 7ch; padding-left: 4px; }
.inc-name { font-family: sans-serif; font-size: 12px; color: var(--muted); }
.routine-start { font-family: sans-serif; font-size: 12px; color: var(--muted); margin: 6px 0 0 7ch;
  border-top: 1px solid var(--rule); }
.note { color: var(--note); background: var(--note-bg); padding: 4px 8px; }
.xref td a { margin-right: .6em; } .xref th { font-family: monospace; font-weight: normal; }
.uses .where, .where { color: var(--muted); margin-right: .4em; }
.uses .in { font-size: 12px; font-weight: bold; margin-top: 2px; }
.tree details { margin-left: 1.5em; } .tree > details { margin-left: 0; } .tree .leaf { margin-left: 1.5em; }
form.search { float: right; position: relative; margin: .3em 0 0 1em; }
form.search input { width: 18em; padding: 3px 6px; color: var(--fg); background: var(--bg);
  border: 1px solid var(--rule); }
#hits { position: absolute; right: 0; z-index: 1; margin: 0; padding: 0; list-style: none;
  background: var(--bg); max-height: 24em; overflow-y: auto; min-width: 18em; }
#hits:not(:empty) { border: 1px solid var(--rule); } #hits li { padding: 2px 6px; white-space: nowrap; }
details > summary { cursor: pointer; color: var(--link); }
object.graph { max-width: 100%; }
details.graph { margin: .5em 0; } details.graph object { border: 1px solid var(--rule); max-width: 100%; }
@media print {
  :root { --bg: #ffffff; --fg: #000000; --alt: #ffffff; --target: #ffffff; }
  nav, .graph, form.search { display: none; }
  body { margin: 0; } .listing { overflow: visible; } .b p { white-space: pre-wrap; }
  .b { content-visibility: visible; }
  a { color: inherit; } .msg { border-left-width: 2px; }
}
)";

}  // namespace scrivlox
