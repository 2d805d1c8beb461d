// Shared by the fuzz targets: a scratch directory that the process works in, small file
// helpers, a context whose alerts go nowhere, and a builder for tables in the dBase layout
// (keyword files and the help topic table) so that a target can make its own data files.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "shell/context.h"

namespace scrivlox::fuzz {

// Creates a scratch directory once (in memory when /dev/shm is there), makes it the current
// directory and removes it when the process ends.
inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string base = access("/dev/shm", W_OK) == 0
                           ? std::string("/dev/shm")
                           : std::filesystem::temp_directory_path().string();
    if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
    std::string tmpl = base + "/scrivlox-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    if (chdir(tmpl.c_str()) != 0) std::abort();
    static std::string remove_me;
    remove_me = tmpl;
    std::atexit([] {
      std::string cmd = "rm -rf '" + remove_me + "'";
      if (std::system(cmd.c_str()) != 0) return;
    });
    return tmpl + "/";
  }();
  return dir;
}

inline void write_file(const std::string& name, const uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline void write_file(const std::string& name, const std::string& data) {
  write_file(name, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

// Alerts are written to /dev/null and answered as Esc.
struct QuietContext {
  FILE* sink = std::fopen("/dev/null", "w");
  HeadlessKit kit{sink};
  Context ctx;
  QuietContext() {
    if (!sink) std::abort();
    ctx.kit = &kit;
    ctx.program_dir = ctx.start_dir = scratch_dir();
    reset();
  }
  ~QuietContext() { std::fclose(sink); }
  // The defaults of start-up, with every path in the scratch directory.
  void reset() {
    ctx.opt = Options{};
    ctx.opt.indent_ext = "SRC";
    ctx.opt.config_path = ctx.opt.keyword_path = ctx.opt.help_path = ctx.opt.source_path =
        scratch_dir();
  }
};

// An in-memory file that a name reaches ("/proc/self/fd/N"), so the program can write its
// output there and the target can read it back.
struct MemoryFile {
  int fd = memfd_create("scrivlox-fuzz", 0);
  MemoryFile() {
    if (fd < 0) std::abort();
  }
  ~MemoryFile() { close(fd); }
  std::string name() const { return "/proc/self/fd/" + std::to_string(fd); }
  // Empties the file, so that a run that writes nothing leaves nothing of an earlier run.
  void clear() const {
    if (ftruncate(fd, 0) != 0) std::abort();
  }
  std::string contents() const {
    std::string out;
    char buf[1 << 16];
    off_t at = 0;
    for (;;) {
      ssize_t n = pread(fd, buf, sizeof buf, at);
      if (n <= 0) return out;
      out.append(buf, std::size_t(n));
      at += n;
    }
  }
};

// The four cross-reference reports (local and program-wide variables, then keywords), each on
// when its bit of the low four bits of flags is set.
inline void set_reports(Options& o, uint8_t flags) {
  o.local_vars = (flags & 0x01) ? kOn : kOff;
  o.global_vars = (flags & 0x02) ? kOn : kOff;
  o.local_keys = (flags & 0x04) ? kOn : kOff;
  o.global_keys = (flags & 0x08) ? kOn : kOff;
}

inline void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = char(v & 0xff);
  s[at + 1] = char((v >> 8) & 0xff);
}

// A table in the dBase layout with character fields of the given lengths, one record per row.
inline std::string dbf_table(const std::vector<int>& field_lengths,
                             const std::vector<std::vector<std::string>>& rows) {
  const std::size_t header = 32 + 32 * field_lengths.size() + 1;
  std::size_t record = 1;
  for (int l : field_lengths) record += std::size_t(l);
  std::string out(header, '\0');
  out[0] = 0x03;
  put16(out, 4, unsigned(rows.size()));
  put16(out, 8, unsigned(header));
  put16(out, 10, unsigned(record));
  std::size_t displacement = 1;
  for (std::size_t f = 0; f < field_lengths.size(); ++f) {
    std::size_t d = 32 + 32 * f;
    out[d] = char('A' + f);
    out[d + 11] = 'C';
    put16(out, d + 12, unsigned(displacement));
    out[d + 16] = char(field_lengths[f]);
    displacement += std::size_t(field_lengths[f]);
  }
  out[header - 1] = 0x0d;
  for (const auto& row : rows) {
    out += ' ';
    for (std::size_t f = 0; f < field_lengths.size(); ++f) {
      std::string v = f < row.size() ? row[f] : "";
      v.resize(std::size_t(field_lengths[f]), ' ');
      out += v;
    }
  }
  out += '\x1a';
  return out;
}

}  // namespace scrivlox::fuzz
