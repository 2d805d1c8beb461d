// The batch run's watcher: what it prints in each format, that an alert is shown once, and
// the exit status that what it saw gives.
#include "shell/batch_run.h"

#include <gtest/gtest.h>

#include "platform/headless_kit.h"

namespace scrivlox {
namespace {

const Problem kQuote{"main.prg", 4, "Mismatched single quotation marks in line     4",
                     ProblemKind::kQuote};
const Problem kBinary{"data.prg", 0, "File data.prg appears to be a binary file.",
                      ProblemKind::kBinaryFile};
const Problem kAlert{"", 0, "File gone.prg does not exist.", ProblemKind::kAlert};

struct Watched {
  std::string err, out;
  int status;
};

Watched watch(bool check, CheckFormat format, const std::vector<Problem>& problems) {
  Watched w;
  BatchWatcher::Settings s;
  s.check = check;
  s.format = format;
  s.sarif = {"1.0.0", "/w/", true};
  BatchWatcher watcher(
      s, [&](const std::string& t) { w.err += t; }, [&](const std::string& t) { w.out += t; });
  watcher.source_started("main.prg", 1, 2);
  for (const Problem& p : problems) watcher.problem(p);
  watcher.finish();
  w.status = watcher.exit_status();
  return w;
}

TEST(BatchWatcher, ExitStatusFromWhatTheRunFound) {
  struct Case {
    const char* name;
    bool check;
    std::vector<Problem> problems;
    int status;
  } cases[] = {
      {"nothing found", true, {}, 0},
      {"a problem", true, {kQuote}, 1},
      // A binary file is passed by: the run could not read all it was given.
      {"a binary file", true, {kBinary}, 3},
      {"an alert: the run could not do its job", true, {kAlert}, 3},
      {"an alert wins over problems", true, {kQuote, kAlert}, 3},
      {"problems do not count without --check", false, {kQuote}, 0},
      {"alerts do", false, {kAlert}, 3},
      {"binary files do", false, {kBinary}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(watch(c.check, CheckFormat::kGcc, c.problems).status, c.status) << c.name;
}

TEST(BatchWatcher, EachFormatOnItsStream) {
  Watched gcc = watch(true, CheckFormat::kGcc, {kQuote, kAlert});
  EXPECT_EQ(gcc.err,
            "main.prg:4: Mismatched single quotation marks in line     4\n"
            "scrivlox: File gone.prg does not exist.\n");
  EXPECT_EQ(gcc.out, "");
  Watched json = watch(true, CheckFormat::kJson, {kQuote, kAlert});
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2) << json.out;
  Watched sarif = watch(true, CheckFormat::kSarif, {kQuote, kAlert});
  EXPECT_EQ(sarif.err, "");
  EXPECT_NE(sarif.out.find("\"executionSuccessful\": false"), std::string::npos) << sarif.out;
  // Without --check the alerts alone are printed, in the same form.
  Watched plain = watch(false, CheckFormat::kGcc, {kQuote, kAlert});
  EXPECT_EQ(plain.err, "scrivlox: File gone.prg does not exist.\n");
  EXPECT_EQ(plain.out, "");
}

// An alert goes through the watcher alone, with or without --check; the kit stays silent.
TEST(BatchWatcher, AlertShownOnce) {
  for (bool check : {true, false}) {
    Context ctx;
    HeadlessKit kit;
    ctx.kit = &kit;
    std::string err;
    BatchWatcher::Settings s;
    s.check = check;
    BatchWatcher watcher(
        s, [&](const std::string& t) { err += t; }, [](const std::string&) {});
    ctx.set_observer(&watcher);
    ctx.observer_prints_alerts = true;
    ::testing::internal::CaptureStderr();
    int answer = ctx.alert(PrintMode::kWrap, "File main.prg appears to be missing.",
                           {.top = 10, .left = 10, .bottom = 15, .right = 70},
                           "Continue Processing", "Cancel");
    err += ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 2);  // Esc, as the headless kit answers
    EXPECT_EQ(err, "scrivlox: File main.prg appears to be missing.\n");
    EXPECT_EQ(watcher.exit_status(), 3);
    ctx.set_observer(&ctx);
  }
}

}  // namespace
}  // namespace scrivlox
