// The configuration reader. Whatever a file held, writing the options it gave and reading that
// back must give the same options again (a header holding a double quote or a Ctrl-Z cannot
// survive the file format and is left out of the comparison).
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "shell/config_file.h"

using namespace scrivlox;

namespace {

bool same(const Options& a, const Options& b) {
  return a.local_vars == b.local_vars && a.global_vars == b.global_vars &&
         a.local_keys == b.local_keys && a.global_keys == b.global_keys &&
         a.language == b.language && a.indent_width == b.indent_width &&
         a.line_length == b.line_length && a.page_length == b.page_length &&
         a.page_header == b.page_header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::QuietContext q;
  const std::string name = fuzz::scratch_dir() + "in.cfg";
  q.reset();
  fuzz::write_file(name, data, size);
  config_file(q.ctx, kConfigRead, name);
  const Options first = q.ctx.opt;
  if (first.page_header.find_first_of("\"\x1a") != std::string::npos) return 0;

  config_file(q.ctx, kConfigWrite, name);
  q.reset();
  config_file(q.ctx, kConfigRead, name);
  if (!same(first, q.ctx.opt)) std::abort();
  return 0;
}
