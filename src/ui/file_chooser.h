// The file chooser: a file specification typed, checked, looked up and taken, or picked from
// the list of matching names; an existing output file needs confirmation.
#pragma once

#include <string>

#include "platform/window_kit.h"
#include "run/options.h"

namespace scrivlox {

constexpr int kChooseOutput = 0;
constexpr int kChooseInput = 1;

// Runs the chooser (a name without a directory is looked for in opt.source_path); name
// changes only when a file is taken.
void choose_file(WindowKit& kit, const Options& opt, int mode, std::string& name);

// The same, telling whether a file was taken (a taken name may equal the old one).
bool pick_file(WindowKit& kit, const Options& opt, int mode, std::string& name);

}  // namespace scrivlox
