// Test support: a whole run inside the test process, on sources written to a fresh directory,
// with the documentation read back as bytes and the alerts collected.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "run_program.h"
#include "shell/context.h"
#include "shell/processing.h"
#include "shell/startup.h"

namespace scrivlox::testing {

struct InProcessRun {
  TempDir dir;
  Context ctx;
  std::string alerts;

  InProcessRun() {
    ctx.program_dir = dir.path.string() + "/";
    ctx.start_dir = dir.path.string() + "/";
    set_defaults(ctx);
    ctx.opt.output_name = (dir.path / "OUT").string();
    ctx.opt.doc_output = kOn;
  }
  void source(const std::string& name, const std::string& text) {
    write_file(dir.path / name, text);
  }
  // Runs in batch mode from the directory; returns the documentation.
  std::string run(const std::string& input) {
    ctx.opt.input_name = input.empty() || input[0] == '/' ? input : (dir.path / input).string();
    std::string err_name =
        (dir.path.parent_path() / (dir.path.filename().string() + ".err")).string();
    std::FILE* err = std::fopen(err_name.c_str(), "w");
    HeadlessKit kit(err);
    ctx.kit = &kit;
    fs::path old = fs::current_path();
    fs::current_path(dir.path);
    run_processing(ctx, RunMode::kBatch);
    fs::current_path(old);
    std::fclose(err);
    alerts = read_file(err_name);
    fs::remove(err_name);
    ctx.kit = nullptr;
    return read_file(dir.path / "OUT");
  }
};

// The listing lines of a documentation: every line that begins with a line-number field,
// without the field and the CR LF.
inline std::vector<std::string> listing_lines(const std::string& doc) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < doc.size()) {
    std::size_t end = doc.find("\r\n", start);
    if (end == std::string::npos) end = doc.size();
    std::string line = doc.substr(start, end - start);
    if (line.size() >= 9 && line.substr(0, 2) == "  " && line.substr(6, 3) == "   " &&
        std::isdigit(static_cast<unsigned char>(line[5])))
      out.push_back(line.substr(9));
    start = end + 2;
  }
  return out;
}

}  // namespace scrivlox::testing
