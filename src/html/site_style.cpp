// The style sheet of the site.
#include "html/site_style.h"

namespace scrivlox {

const char* const kSiteStyle = R"(body { font-family: sans-serif; margin: 1em 2em; color: #1d2330; }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 1.5em; } h3 { font-size: 1.05em; }
a { color: #1f4fa8; text-decoration: none; } a:hover { text-decoration: underline; }
nav { margin: .5em 0; } nav a { margin-right: 1em; }
table { border-collapse: collapse; } th, td { text-align: left; vertical-align: top; padding: 2px 8px; }
tr:nth-child(even) { background: #f3f5f9; }
.listing { font-family: monospace; font-size: 13px; line-height: 1.35; }
.listing h2 { font-family: sans-serif; font-size: 1.2em; }
.l { white-space: pre; } .l:target { background: #fff3b0; }
.n { display: inline-block; width: 6ch; text-align: right; margin-right: 1ch; color: #7b8496; }
.m { color: #8a5a00; } .code { color: #101010; }
.code a { color: inherit; } .code a.call { color: #0b6b2e; font-weight: bold; }
.code a:hover { color: #1f4fa8; }
.msg { white-space: pre-wrap; color: #a40000; background: #ffecec; border-left: 4px solid #d00000;
  padding: 1px 6px; margin: 2px 0 2px 7ch; font-family: sans-serif; }
.msg::before { content: "\26A0  "; }
.inc { border-left: 3px solid #9db3d6; margin-left: 7ch; padding-left: 4px; }
.inc-name { font-family: sans-serif; font-size: 12px; color: #4a5a75; }
.routine-start { font-family: sans-serif; font-size: 12px; color: #4a5a75; margin: 6px 0 0 7ch;
  border-top: 1px solid #c8d0de; }
.note { color: #6b4a00; background: #fff7e0; padding: 4px 8px; }
.xref td a { margin-right: .6em; } .xref th { font-family: monospace; font-weight: normal; }
.uses .where { color: #4a5a75; margin-right: .4em; }
object.graph { max-width: 100%; }
)";

}  // namespace scrivlox
