// The configuration file: one "KEY"      "value" line per setting, CR LF line ends. STMRUL,
// the statement rules (LINES or LANGUAGE), came last; a file without it leaves the rules alone.
// Also the item reader it shares with MAK lists: quoted items run to the closing quote, others to
// the next comma or line end.
#pragma once

#include <string>

#include "platform/dos.h"
#include "shell/context.h"

namespace scrivlox {

constexpr int kConfigWrite = 1;
constexpr int kConfigRead = 2;
inline constexpr const char* kConfigName = "SCRIVLOX.CFG";

// Mode 1 writes the named file; any other mode reads it.
void config_file(Context& ctx, int mode, const std::string& name);

// The text of the file that config_file writes for the options.
std::string config_text(const Options& o);

// Reads the next item; false when the file was at its end before any item began.
bool read_item(InputFile& in, std::string& item);

}  // namespace scrivlox
