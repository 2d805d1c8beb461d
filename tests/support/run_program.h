// Test support: runs the real program in a directory of its own and compares the files it
// leaves with expected ones, showing the first differing line with CR, LF and form feed made
// visible.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace scrivlox::testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << data;
}

inline std::string visible(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>";
    else if (c == '\f')
      out += "<FF>";
    else
      out += c;
  }
  return out;
}

// "" when equal, otherwise the first differing line of both.
inline std::string first_difference(const std::string& want, const std::string& got) {
  if (want == got) return "";
  auto lines = [](const std::string& s) {
    std::vector<std::string> v;
    std::size_t start = 0;
    for (;;) {
      std::size_t nl = s.find('\n', start);
      if (nl == std::string::npos) {
        v.push_back(s.substr(start));
        return v;
      }
      v.push_back(s.substr(start, nl + 1 - start));
      start = nl + 1;
    }
  };
  std::vector<std::string> w = lines(want), g = lines(got);
  for (std::size_t i = 0; i < std::max(w.size(), g.size()); ++i) {
    std::string a = i < w.size() ? w[i] : "(end of file)";
    std::string b = i < g.size() ? g[i] : "(end of file)";
    if (a != b)
      return "line " + std::to_string(i + 1) + "\n  want: " + visible(a) +
             "\n  got:  " + visible(b);
  }
  return "same lines, different bytes";
}

inline std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = read_file(e.path());
  return out;
}

struct RunResult {
  int status = -1;  // exit status, or -signal
  std::string err;  // standard error
  std::string out;  // standard output
};

// Runs exe with args in dir, standard input from /dev/null (or the file given), the clock fixed.
inline RunResult run_in(const fs::path& dir, const std::string& exe,
                        const std::vector<std::string>& args,
                        const std::vector<std::string>& env_extra = {},
                        const fs::path& stdin_from = "/dev/null") {
  fs::path err_file = dir.parent_path() / (dir.filename().string() + ".stderr");
  fs::path out_file = dir.parent_path() / (dir.filename().string() + ".stdout");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open(stdin_from.c_str(), O_RDONLY);
    int er = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int ou = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(ou, 1);
    dup2(er, 2);
    setenv("SOURCE_DATE_EPOCH", "1041480306", 1);
    setenv("TZ", "UTC", 1);
    unsetenv("TERM");
    for (const std::string& e : env_extra) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  RunResult r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
  r.err = read_file(err_file);
  r.out = read_file(out_file);
  fs::remove(err_file);
  fs::remove(out_file);
  return r;
}

inline std::vector<std::string> split_blanks(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// A fresh directory under the system's temporary directory, removed by the destructor.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "scrivlox-test-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace scrivlox::testing
