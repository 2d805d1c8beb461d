// The walk that turns a directory into its source files.
#include "platform/source_tree.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Puts the files in the order the walk gave them, then the unreadable directories, so one string
// comparison checks the order as well as the names.
std::string listed(const TreeWalk& w) {
  std::string out;
  for (const std::string& f : w.files) out += f + "\n";
  for (const auto& u : w.unreadable) out += "unreadable " + u.path + ": " + u.error + "\n";
  return out;
}

// The walk as a user without special rights sees it: root reads every directory whatever its
// mode, so a test run as root walks in a child that has given its rights up.
std::string walk_unprivileged(const std::string& dir, const std::vector<std::string>& exts) {
  if (geteuid() != 0) return listed(walk_tree(dir, exts));
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    constexpr uid_t kNobody = 65534;
    // The group goes first: once the user id is given up, the process no longer has the right to
    // change its group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    std::string out = listed(walk_tree(dir, exts));
    ssize_t n = write(fds[1], out.data(), out.size());
    _exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  // The parent's own write end must go, or the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  std::string out;
  char buf[4096];
  // Reads to the end before waiting for the child: a listing larger than the pipe holds would
  // block the child's write, and waiting first would then never return.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  return out;
}

TEST(WalkTree, SourcesInByteOrderWithoutHiddenOrLinkedDirectories) {
  TempDir tmp;
  fs::path t = tmp.path / "app";
  // In byte order "-" (0x2D) comes before "/" (0x2F), so "sub-x/d.prg" is expected ahead of
  // everything under "sub/". The file "prg" has no extension and must not match, while the hidden
  // file "sub/.x.prg" is listed although the hidden directory ".git" is not entered.
  for (const char* f : {"main.PRG", "b.prg", "B.prg", "sub/c.prg", "sub-x/d.prg", "sub/deep/e.Prg",
                        ".git/objects/f.prg", "notes.txt", "menu.spr", "prg", "sub/.x.prg"})
    write_file(t / f, "x");
  // Following this link would list the files of "sub" a second time. Of the two file links below,
  // the one with a target is expected in the listing and the dangling one is not.
  fs::create_directory_symlink(t / "sub", t / "linked-dir");
  fs::create_symlink(t / "b.prg", t / "linked-file.prg");
  fs::create_symlink(t / "missing.prg", t / "dangling.prg");
  fs::create_directories(t / "empty");
  const std::string a = t.string();
  struct Case {
    const char* name;
    std::string dir;
    std::vector<std::string> exts;
    std::string want;
  } cases[] = {
      {"prg files, any case, sorted as bytes",
       a,
       {"prg"},
       a + "/B.prg\n" + a + "/b.prg\n" + a + "/linked-file.prg\n" + a + "/main.PRG\n" + a +
           "/sub-x/d.prg\n" + a + "/sub/.x.prg\n" + a + "/sub/c.prg\n" + a + "/sub/deep/e.Prg\n"},
      {"a trailing separator is not doubled",
       a + "/sub/",
       {"prg"},
       a + "/sub/.x.prg\n" + a + "/sub/c.prg\n" + a + "/sub/deep/e.Prg\n"},
      {"other extensions", a, {"spr", "txt"}, a + "/menu.spr\n" + a + "/notes.txt\n"},
      {"no sources", a + "/empty", {"prg"}, ""},
      {"not a directory",
       a + "/notes.txt",
       {"prg"},
       "unreadable " + a + "/notes.txt: Not a directory\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(walk_tree(c.dir, c.exts)), c.want) << c.name;
}

TEST(WalkTree, ReportsAnUnreadableDirectoryAndGoesOn) {
  TempDir tmp;
  fs::path t = tmp.path / "app";
  write_file(t / "a" / "one.prg", "x");
  write_file(t / "locked" / "two.prg", "x");
  write_file(t / "z" / "three.prg", "x");
  // The unprivileged child needs search permission on each of these directories to reach the
  // sources, whatever mode they were created with.
  for (const fs::path& p : {tmp.path, t, t / "a", t / "z"})
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // Locked only now, after "two.prg" has been written into it.
  fs::permissions(t / "locked", fs::perms::none);
  const std::string a = t.string();
  // "locked" sorts between "a" and "z", so finding "three.prg" shows the walk went on past the
  // failure.
  EXPECT_EQ(walk_unprivileged(a, {"prg"}), a + "/a/one.prg\n" + a + "/z/three.prg\n" +
                                               "unreadable " + a + "/locked: Permission denied\n");
  // Gives the owner access again, so that the directory can be listed and emptied.
  fs::permissions(t / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace scrivlox
