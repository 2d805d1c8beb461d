// The pool of temporary files an interruption deletes: several writers each hold one, and a
// writer that finds every slot taken waits for one instead of going unguarded.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(TemporaryFilePool, AnInterruptionDeletesEveryHeldFileAndNoOther) {
  const fs::path dir = scratch("scrivlox-pool");
  std::vector<fs::path> held, kept;
  for (int i = 0; i < 5; ++i) {
    held.push_back(dir / ("held" + std::to_string(i)));
    kept.push_back(dir / ("kept" + std::to_string(i)));
    std::ofstream(held.back()) << "x";
    std::ofstream(kept.back()) << "x";
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    install_signal_handlers();
    std::vector<std::unique_ptr<DeleteTemporaryOnInterrupt>> guards;
    for (const fs::path& p : held)
      guards.push_back(std::make_unique<DeleteTemporaryOnInterrupt>(p));
    // A guard that has gone no longer deletes its file.
    { DeleteTemporaryOnInterrupt gone(kept[0]); }
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (const fs::path& p : held) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  fs::remove_all(dir);
}

TEST(TemporaryFilePool, AWriterWaitsForAFreeSlot) {
  std::vector<std::unique_ptr<DeleteTemporaryOnInterrupt>> all;
  for (int i = 0; i < kTemporaryFileSlots; ++i)
    all.push_back(
        std::make_unique<DeleteTemporaryOnInterrupt>("/nonexistent/" + std::to_string(i)));
  std::atomic<bool> got{false};
  std::thread late([&] {
    DeleteTemporaryOnInterrupt one("/nonexistent/late");
    got = true;
  });
  // Every slot is taken, so the late writer can only finish once one is given back.
  EXPECT_FALSE(got);
  all.pop_back();
  late.join();
  EXPECT_TRUE(got);
}

}  // namespace
}  // namespace scrivlox
