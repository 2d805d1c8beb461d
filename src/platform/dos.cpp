#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace scrivlox {

namespace {

std::string slashes(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// lstat looks at the entry itself, so a symbolic link that leads nowhere still counts as existing.
// A failed lstat for another reason, such as a directory that may not be searched, reads as
// absent.
bool exists_exact(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> directory_names(const std::string& dir) {
  std::vector<std::string> names;
  // An empty prefix means the current directory, which opendir knows only as ".". A directory that
  // cannot be opened gives an empty list, the same as one without entries.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  // readdir gives entries in no set order; the sort makes the results of find_files repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

// Joins a directory prefix ("" or ending in "/") and one component, matching the component
// without regard to case when it does not exist as written.
std::string join_component(const std::string& prefix, const std::string& comp) {
  std::string exact = prefix + comp;
  // An empty component comes from a doubled or trailing slash and is kept, as are the two dot
  // names. An exact hit ends here too, before the directory has to be read.
  if (comp.empty() || comp == "." || comp == ".." || exists_exact(exact)) return exact;
  // The first case variant in byte order, found in one pass without sorting the directory.
  std::string first;
  bool found = false;
  if (DIR* d = opendir(prefix.empty() ? "." : prefix.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string_view n = e->d_name;
      if (n.size() != comp.size() || n == "." || n == "..") continue;
      if (!equal_ignoring_case(n, comp)) continue;
      // n is a view into the entry, which the next readdir may overwrite, so the name is copied.
      // With README.TXT and Readme.txt both present, a search for readme.txt gives README.TXT,
      // because "E" sorts before "e" in bytes.
      if (!found || n < first) first.assign(n);
      found = true;
    }
    closedir(d);
  }
  return found ? prefix + first : exact;
}

// Splits a resolved name into directory prefix (ending in "/" or empty) and last component.
void split_last(const std::string& path, std::string& dir, std::string& file) {
  // The two parts joined again always give the path: "a/b.txt" becomes "a/" and "b.txt", "/b"
  // becomes "/" and "b", and "b.txt" has an empty directory.
  std::size_t p = path.rfind('/');
  if (p == std::string::npos) {
    dir.clear();
    file = path;
  } else {
    dir = path.substr(0, p + 1);
    file = path.substr(p + 1);
  }
}

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

std::string command_tail_from(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string program_directory(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path;
  if (n > 0) {
    // readlink writes no terminating null, so the count it returned sets the length.
    path.assign(buf, n);
  } else if (argv0 && realpath(argv0, buf)) {
    path = buf;
  }
  std::size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string current_directory() {
  char buf[PATH_MAX];
  // When getcwd fails the result is "./", which still works as a prefix. The root directory
  // already ends in a slash and gets no second one.
  std::string dir = getcwd(buf, sizeof buf) ? buf : ".";
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string user_config_home() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    std::string dir = xdg;
    return dir.back() == '/' ? dir : dir + "/";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested. The strings in pw lie in buf, so the directory is copied into home before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
      home = pw.pw_dir;
  }
  if (home.empty()) return "";
  if (home.back() != '/') home += '/';
  return home + ".config/";
}

int terminal_columns(int fd) {
  constexpr int kUsualColumns = 80;
  if (!isatty(fd)) return 0;
  winsize ws{};
  // A terminal that reports zero columns is given 80, since a result of 0 tells the caller that
  // the descriptor is no terminal.
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return kUsualColumns;
  return ws.ws_col;
}

// Works from the far end back: for "a/b/c" with only "a" present, the call for "a/b" finds "a" and
// makes "b", then this one makes "c". Parents already made stay when a later step fails.
bool make_directories(const std::string& path, unsigned mode) {
  std::string p = slashes(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  struct stat st;
  if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t sep = p.rfind('/');
  // The test sep > 0 stops at a directory directly under the root: "/x" has the parent "", which
  // the recursive call would refuse.
  if (sep != std::string::npos && sep > 0 && !make_directories(p.substr(0, sep), mode))
    return false;
  // EEXIST means that something else made the entry after the stat above; that is a success only
  // if it is a directory.
  return mkdir(p.c_str(), static_cast<mode_t>(mode)) == 0 || (errno == EEXIST && is_directory(p));
}

std::size_t last_separator(const std::string& name) { return name.find_last_of("\\/"); }

namespace {
// The names that stand for the bytes of standard input and of pipes, and where those bytes
// are. Set before a run reads its sources and ended after, so the threads that read them only
// look.
struct StandIn {
  std::string name, path;
};
std::vector<StandIn>& stand_ins() {
  static std::vector<StandIn> s;
  return s;
}
// The pointer leads into the vector, so add_stand_in and clear_stand_ins make it invalid. Of two
// entries with the same name, the first added wins.
const StandIn* find_stand_in(const std::string& name) {
  for (const StandIn& s : stand_ins())
    if (s.name == name) return &s;
  return nullptr;
}
}  // namespace

void add_stand_in(const std::string& name, const std::string& path) {
  stand_ins().push_back(StandIn{name, path});
}

bool has_stand_in(const std::string& name) { return find_stand_in(name) != nullptr; }

void clear_stand_ins() { stand_ins().clear(); }

std::string resolve_name(const std::string& name) {
  if (const StandIn* s = find_stand_in(name)) return s->path;
  // A name that exists as written is that file, a backslash in it too (a\b.prg, as an archive
  // from DOS may unpack it); only a name that does not is read with DOS's separators.
  if (!name.empty() && exists_exact(name)) return name;
  std::string path = slashes(name);
  if (path.empty() || exists_exact(path)) return path;
  std::string out;
  std::size_t start = 0;
  if (path[0] == '/') {
    out = "/";
    start = 1;
  }
  // For "DOCS\Readme.txt" with docs/README.TXT on disk, out grows from "docs" to "docs/" to
  // "docs/README.TXT". Once a component matches nothing, the ones after it find no directory to
  // read and are kept as written too.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string comp =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out = join_component(out, comp);
    if (end == std::string::npos) break;
    out += '/';
    start = end + 1;
  }
  return out;
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
  // "*.*" matches every name, names without a "." included.
  if (pattern == "*.*") return true;
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || to_upper(pattern[p]) == to_upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // star remembers the last "*" and mark where in the name its match ends. The star first
      // takes nothing.
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last star takes one more character and matching starts again behind it.
      // "*.TXT" against "a.b.txt" fails at the first dot when "T" meets "b", moves mark on to 3,
      // and matches from the second dot. Earlier stars need no second try, because the last one
      // can take whatever they would have.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "NAME.*" also matches "NAME", as on DOS.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

bool file_exists(const std::string& name) {
  if (name.empty() || is_separator(name.back())) return false;
  // Asked before the wildcard test, so a file whose own name holds "*" or "?" is found under that
  // name.
  if (exists_exact(name)) return true;
  std::string path = slashes(name);
  std::string dir, file;
  split_last(path, dir, file);
  if (!has_wildcards(file)) return exists_exact(resolve_name(path));
  // resolve_name gets the directory without its slash, which is then put back. For "/" that leaves
  // an empty name, which resolves to itself, and the result is "/" again.
  std::string rdir = dir.empty() ? dir : resolve_name(dir.substr(0, dir.size() - 1)) + "/";
  for (const std::string& n : directory_names(rdir))
    if (wildcard_match(file, n)) return true;
  return false;
}

// A specification without wildcards can still give several names: with a.txt and A.TXT in the
// directory, "a.txt" lists both. The names come back without their directory.
std::vector<std::string> find_files(const std::string& spec) {
  std::vector<std::string> out;
  if (spec.empty() || is_separator(spec.back())) return out;
  std::string path = slashes(spec);
  std::string dir, file;
  split_last(path, dir, file);
  std::string rdir = dir.empty() ? dir : resolve_name(dir.substr(0, dir.size() - 1)) + "/";
  for (const std::string& n : directory_names(rdir)) {
    if (n[0] == '.') continue;
    if (!wildcard_match(file, n)) continue;
    if (!has_wildcards(file) && !equal_ignoring_case(file, n)) continue;
    struct stat st;
    // stat follows links, so a link to a plain file is listed and a link to a directory is not.
    if (stat((rdir + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(n);
  }
  return out;
}

std::optional<FileId> file_id(const std::string& name) {
  return file_id_as_written(resolve_name(name));
}

std::optional<FileId> file_id_as_written(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// A name that leads to no file equals nothing, not even itself.
bool same_file(const std::string& a, const std::string& b) {
  std::optional<FileId> ia = file_id(a);
  if (!ia) return false;
  std::optional<FileId> ib = file_id(b);
  return ib && *ia == *ib;
}

bool exists_as_written(const std::string& name) { return !name.empty() && exists_exact(name); }

bool is_directory(const std::string& name) {
  struct stat st;
  return stat(resolve_name(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_directory_as_written(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool delete_file(const std::string& name) { return unlink(resolve_name(name).c_str()) == 0; }

bool delete_file_as_written(const std::string& path) { return unlink(path.c_str()) == 0; }

// The name stays in the same directory because rename cannot cross file systems. In process 412,
// "out.txt" gives "out.txt.tmp412", then "out.txt.tmp412.1" if that is taken.
std::string temporary_name_beside(const std::string& path) {
  std::string base = path + ".tmp" + std::to_string(getpid());
  std::string candidate = base;
  for (int i = 1; exists_exact(candidate); ++i) candidate = base + "." + std::to_string(i);
  return candidate;
}

bool rename_file(const std::string& from, const std::string& to) {
  return rename_as_written(resolve_name(from), resolve_name(to));
}

bool rename_as_written(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string replacement_target(const std::string& path) {
  if (path.empty() || path.back() == '/') return "";
  struct stat st;
  // Only a missing entry lets a new file take the path; after another error nothing is known about
  // what is there.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : "";
  // Renaming onto a link would replace the link itself and leave the file behind it unchanged, so
  // the file at the end of the chain becomes the target.
  if (S_ISLNK(st.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";  // a link that leads nowhere is written through, in place
    std::string target = real;
    std::free(real);
    return stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? target : "";
  }
  return S_ISREG(st.st_mode) ? path : "";
}

bool dangling_link(const std::string& path) {
  struct stat st;
  // The link test has to come before stat, which overwrites st. A chain of links that runs in a
  // circle counts as leading nowhere as well.
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0;
}

bool put_in_place(const std::string& temporary, const std::string& target, std::string& error) {
  struct stat st;
  // The mode is set before the rename, so the target's name does not show the new file with the
  // temporary's permissions in between. The mask 07777 keeps the permission, set-id and sticky
  // bits and drops the file type.
  if (stat(target.c_str(), &st) == 0) chmod(temporary.c_str(), st.st_mode & 07777);
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  // The reason is taken before unlink, which may change errno.
  error = std::strerror(errno);
  unlink(temporary.c_str());
  return false;
}

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return current_directory() + path;
}

// "lpt2:" becomes "LPT2" with unit 1, so it leads to /dev/lp1, and COM1 leads to /dev/ttyS0. The
// variable looked up is SCRIVLOX_LPT2, without the colon; root goes only in front of the system's
// own node.
DeviceNode device_node(const std::string& name, const std::string& root) {
  std::string n = upper(name);
  if (n.size() == 5 && n[4] == ':') n.pop_back();
  if (n.size() != 4 || n[3] < '1' || n[3] > '4') return {};
  int unit = n[3] - '1';
  std::string base = n.substr(0, 3);
  if (base != "LPT" && base != "COM") return {};
  if (const char* env = std::getenv(("SCRIVLOX_" + n).c_str()); env && *env) return {env, false};
  return {root + (base == "LPT" ? "/dev/lp" : "/dev/ttyS") + std::to_string(unit), true};
}

std::string device_path(const std::string& name) { return device_node(name).path; }

std::string device_refusal(const DeviceNode& node) {
  if (!node.default_node) return "";
  struct stat st;
  if (stat(node.path.c_str(), &st) != 0) return "there is no device " + node.path;
  if (!S_ISCHR(st.st_mode)) return node.path + " is not a device";
  return "";
}

// ---- WrittenNames

WrittenNames::Directory& WrittenNames::directory(const std::string& prefix) {
  auto it = directories_.find(prefix);
  if (it != directories_.end()) return it->second;
  // The entry is made before the directory is opened, so one that cannot be read is remembered as
  // empty and not tried again. References to the map's elements stay valid when it grows, which
  // lets the caller hold the result.
  Directory& d = directories_[prefix];
  if (DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      // An empty string marks a key just inserted, since no entry has an empty name. Otherwise the
      // lowest name in byte order stays, the same choice join_component makes.
      std::string& first = d.first_variant[upper(n)];
      if (first.empty() || n < first) first = n;
    }
    closedir(dir);
  }
  return d;
}

std::string WrittenNames::resolve(const std::string& name) {
  if (!name.empty() && exists_exact(name)) return name;
  std::string path = slashes(name);
  if (path.empty() || exists_exact(path)) return path;
  std::string dir, file;
  split_last(path, dir, file);
  // The directory part is looked up as always, once; the last component asks what was read.
  if (!dir.empty() && dir != "/") {
    // The key is the spelling given, so "DOCS/" and "docs/" may have an entry each while both lead
    // to one listing in directories_.
    auto known = resolved_dirs_.find(dir);
    if (known == resolved_dirs_.end())
      known = resolved_dirs_.emplace(dir, resolve_name(dir.substr(0, dir.size() - 1)) + "/").first;
    dir = known->second;
  }
  const std::string exact = dir + file;
  // The exact name is asked of the file system at each call; only case variants come from the
  // remembered listing.
  if (file.empty() || file == "." || file == ".." || exists_exact(exact)) return exact;
  const Directory& d = directory(dir);
  auto hit = d.first_variant.find(upper(file));
  return hit == d.first_variant.end() ? exact : dir + hit->second;
}

void WrittenNames::created(const std::string& path) {
  std::string dir, file;
  split_last(path, dir, file);
  auto it = directories_.find(dir);
  // A directory not read yet needs no entry: its first reading will find the new file on disk.
  if (it == directories_.end() || file.empty()) return;
  std::string& first = it->second.first_variant[upper(file)];
  if (first.empty() || file < first) first = file;
}

namespace {

// The instant SOURCE_DATE_EPOCH gives, when it holds a number.
bool epoch_instant(std::time_t& t) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long e = epoch ? std::strtoll(epoch, &end, 10) : 0;
  // The number must run to the end of the text: "12x" leaves end at the "x" and is refused, as is
  // an empty value.
  if (!(epoch && *epoch && end && *end == '\0')) return false;
  t = static_cast<std::time_t>(e);
  return true;
}

}  // namespace

bool source_date_epoch_valid() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (!epoch || !*epoch) return true;
  for (const char* c = epoch; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  std::time_t t = 0;
  std::tm tm{};
  // At most 18 digits always fit a long long, so strtoll cannot overflow. gmtime_r then refuses
  // instants whose year does not fit an int, as with eighteen nines.
  return std::strlen(epoch) <= 18 && epoch_instant(t) && gmtime_r(&t, &tm) != nullptr;
}

namespace {

ClockTime clock_time(const std::tm& tm) {
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

ClockTime HeadingClock::now() {
  if (!started_) {
    started_ = true;
    // On success last_ holds the fixed instant; otherwise it is left alone and set from the
    // current time below.
    fixed_ = epoch_instant(last_);
    std::tm tm{};
    if (fixed_) {
      gmtime_r(&last_, &tm);
    } else {
      last_ = std::time(nullptr);
      localtime_r(&last_, &tm);
    }
    reading_ = clock_time(tm);
    return reading_;
  }
  if (fixed_) return reading_;
  const std::time_t t = std::time(nullptr);
  // Tested for a difference rather than for a later time, so a clock that is set back gives a new
  // reading too.
  if (t != last_) {
    std::tm tm{};
    localtime_r(&t, &tm);
    last_ = t;
    reading_ = clock_time(tm);
  }
  return reading_;
}

}  // namespace scrivlox
