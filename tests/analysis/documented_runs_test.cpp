// Each folder under tests/fixtures/runs/ is one batch run: "command" holds the tail
// ("tail: ..."), input/ the files of the current directory, program/ the keyword files that
// stand beside the executable, expected/ every file the run creates or changes, byte for byte.
#include <gtest/gtest.h>

#include "../support/run_program.h"

namespace scrivlox::testing {
namespace {

// Takes the first line that starts with "tail: " and cuts those 6 characters, so "tail: M.PRG"
// gives "M.PRG"; a file with no such line gives an empty tail.
std::string tail_of(const fs::path& command) {
  std::istringstream in(read_file(command));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("tail: ", 0) == 0) return line.substr(6);
  return "";
}

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(SCRIVLOX_FIXTURES) / "runs"))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  // A directory iterator promises no order, so sorting keeps the tests in the same sequence on
  // every machine.
  std::sort(names.begin(), names.end());
  return names;
}

class DocumentedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(DocumentedRun, WritesExactlyTheExpectedFiles) {
  fs::path fixture = fs::path(SCRIVLOX_FIXTURES) / "runs" / GetParam();
  TempDir root;
  fs::path work = root.path / "work", bin = root.path / "bin";
  fs::create_directories(work);
  fs::create_directories(bin);
  // The run works on a copy, so what it changes or deletes never reaches the fixture.
  if (fs::exists(fixture / "input")) fs::copy(fixture / "input", work, fs::copy_options::recursive);
  if (fs::exists(fixture / "program"))
    fs::copy(fixture / "program", bin, fs::copy_options::recursive);
  fs::path exe = bin / "scrivlox";
  fs::copy_file(SCRIVLOX_BINARY, exe);
  // Taken after the input is copied and before the program starts, so a later difference is the
  // run's own doing; bin lies outside work and is not compared.
  auto before = files_under(work);

  RunResult r = run_in(work, exe.string(), split_blanks(tail_of(fixture / "command")));
  EXPECT_EQ(r.status, 0) << r.err;

  auto after = files_under(work);
  auto expected = files_under(fixture / "expected");
  for (const auto& [name, want] : expected) {
    auto it = after.find(name);
    if (it == after.end()) {
      ADD_FAILURE() << name << ": not written";
      continue;
    }
    std::string diff = first_difference(want, it->second);
    EXPECT_EQ(diff, "") << name << " differs at " << diff;
  }
  // An input file left byte for byte as it was needs no copy in expected/; a new or changed one
  // does.
  for (const auto& [name, data] : after) {
    auto b = before.find(name);
    if (!expected.count(name) && (b == before.end() || b->second != data))
      ADD_FAILURE() << name << ": written but not expected";
  }
  // Only tavrel.var may disappear during a run.
  for (const auto& [name, data] : before)
    if (!after.count(name) && name != "tavrel.var") ADD_FAILURE() << name << ": removed";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DocumentedRun, ::testing::ValuesIn(fixture_names()),
                         [](const auto& info) {
                           std::string n = "run" + info.param;
                           // GoogleTest takes only letters, digits and underscores here and needs
                           // distinct names: "a-b" becomes "runa_b", and a folder "a_b" beside it
                           // would clash.
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace scrivlox::testing
