// The DOS form of the command line, tokens applied in order. A configuration file lies in the
// current directory for /Ca.cfg to read.
#include <cstdint>

#include "fuzz_support.h"
#include "shell/command_line.h"

using namespace scrivlox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::QuietContext q;
  static bool once = [] {
    fuzz::write_file(
        fuzz::scratch_dir() + "a.cfg",
        "\"LOCVAR\"      \"1\"\r\n\"LINLEN\"      \" 100\"\r\n\"HEADER\"      \"x\"\r\n");
    return true;
  }();
  (void)once;
  q.reset();
  q.ctx.command_tail.assign(reinterpret_cast<const char*>(data), size);
  parse_command_line(q.ctx);
  return 0;
}
