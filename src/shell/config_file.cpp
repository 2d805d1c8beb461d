#include "shell/config_file.h"

#include "platform/text.h"
#include "run/numeric.h"

namespace scrivlox {

namespace {

constexpr int kKeyColumnWidth = 14;  // the key item is padded to the next 14-column boundary

std::string config_line(const std::string& key, const std::string& value) {
  std::string item = "\"" + key + "\"";
  item.resize(kKeyColumnWidth, ' ');
  return item + "\"" + value + "\"\r\n";
}

// Consumes one line end (CR, with the LF after it, or a lone LF).
void consume_line_end(InputFile& in) {
  int c = in.get();
  if (c == '\r' && in.peek() == '\n') in.get();
}

}  // namespace

std::string config_text(const Options& o) {
  std::string out;
  if (o.local_vars) out += config_line("LOCVAR", "1");
  if (o.global_vars) out += config_line("GBLVAR", "1");
  if (o.local_keys) out += config_line("LOCKEY", "1");
  if (o.global_keys) out += config_line("GBLKEY", "1");
  out += config_line("DEFLNG", signed_number(o.language));
  out += config_line("INDENT", signed_number(o.indent_width));
  out += config_line("LINLEN", signed_number(o.line_length));
  out += config_line("PAGLNG", signed_number(o.page_length));
  out += config_line("HEADER", o.page_header);
  out += config_line("STMRUL", o.statements == StatementRules::kLanguage ? "LANGUAGE" : "LINES");
  return out;
}

bool read_item(InputFile& in, std::string& item) {
  item.clear();
  while (in.peek() == ' ') in.get();
  int c = in.peek();
  if (c < 0) return false;
  if (c == '"') {
    in.get();
    for (;;) {
      c = in.get();
      if (c < 0 || c == '"') break;
      item += static_cast<char>(c);
    }
    while (in.peek() == ' ') in.get();
    c = in.peek();
    if (c == ',') {
      in.get();
    } else if (c == '\r' || c == '\n') {
      consume_line_end(in);
    }
    return true;
  }
  for (;;) {
    c = in.peek();
    if (c < 0) break;
    if (c == ',') {
      in.get();
      break;
    }
    if (c == '\r' || c == '\n') {
      consume_line_end(in);
      break;
    }
    item += static_cast<char>(in.get());
  }
  item = trim_right(item);
  return true;
}

void config_file(Context& ctx, int mode, const std::string& name) {
  Options& o = ctx.opt;
  if (mode == kConfigWrite) {
    OutputFile out;
    bool ok = out.open(name);
    if (ok) {
      out.write(config_text(o));
      ok = out.close();
    }
    if (!ok)
      ctx.alert(PrintMode::kWrap, "Cannot write configuration file " + name + ".",
                {.top = 10, .left = 10, .bottom = 15, .right = 70}, "OK");
    return;
  }
  InputFile in;
  if (!in.open(name)) return;
  std::string key, value;
  while (!in.at_end()) {
    read_item(in, key);
    // A key at the very end of the file has no value: nothing to set.
    if (!read_item(in, value)) break;
    std::string k = upper(trim(key));
    if (k == "LOCVAR") {
      o.local_vars = kOn;
    } else if (k == "GBLVAR") {
      o.global_vars = kOn;
    } else if (k == "LOCKEY") {
      o.local_keys = kOn;
    } else if (k == "GBLKEY") {
      o.global_keys = kOn;
    } else if (k == "DEFLNG") {
      o.language = numeric_value(value);
    } else if (k == "INDENT") {
      o.indent_width = numeric_value(value);
    } else if (k == "LINLEN") {
      o.line_length = numeric_value(value);
    } else if (k == "PAGLNG") {
      o.page_length = numeric_value(value);
    } else if (k == "HEADER") {
      o.page_header = value;
    } else if (k == "STMRUL") {
      // Files written before the rules could be chosen have no such line and read as they
      // always did; a value other than the two leaves the rules as they were.
      std::string v = upper(trim(value));
      if (v == "LANGUAGE") o.statements = StatementRules::kLanguage;
      if (v == "LINES") o.statements = StatementRules::kLines;
    }
  }
}

}  // namespace scrivlox
