/*
 * Creates real store files in temporary directories and checks the order in which KeyedStore hands
 * records back and how create_file answers. A table is opened on channel 1 and filled, then read
 * in one of two ways. Indexed reading needs set_index and then seek_key, after which walk runs to
 * the end; range reading uses handles from open_range, which keep separate places in the same
 * table. The last test sets two stores against one file name to see who may hold it. Stores that
 * created a file drop it with delete_file.
 */
#include "platform/keyed_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::TempDir;

// Starts wherever the last seek left the channel, so the caller must set the index and seek first.
// A record comes out as "Alpha:1".
std::vector<std::string> walk(KeyedStore& s, int channel) {
  std::vector<std::string> out;
  Record r;
  while (!s.at_end(channel)) {
    s.retrieve_record(channel, r);
    // Cutting at the first blank drops any padding of the name; without a blank, find gives npos
    // and the whole text stays.
    out.push_back(r[0].text.substr(0, r[0].text.find(' ')) + ":" + std::to_string(r[1].number));
    s.move_next(channel);
  }
  return out;
}

TEST(KeyedStore, SeeksAndWalksInIndexOrder) {
  TempDir dir;
  KeyedStore s;
  ASSERT_EQ(s.create_file((dir.path / "w.var").string()), StoreOpen::kOk);
  ASSERT_TRUE(s.open_table("T", {{"NAME", 8}, {"NUM", 0}}, 1));
  ASSERT_TRUE(s.create_index(1, "byname", {"name"}));
  ASSERT_TRUE(s.create_index(1, "bynum", {"NUM", "name"}));
  for (auto [name, num] : std::vector<std::pair<const char*, int>>{
           {"beta", 2}, {"Alpha", 1}, {"9lives", 3}, {"alpha", 1}, {"Alpha", 4}, {"gamma", 2}})
    ASSERT_TRUE(s.insert_record(1, {Value::of(name), Value::of(int64_t(num))}));

  s.set_index(1, "byname");
  s.seek_key(1, SeekOp::kGreaterOrEqual, {Value::of("A")});
  // Equal keys stay in insertion order; case variants stand together, upper case first.
  EXPECT_EQ(walk(s, 1),
            (std::vector<std::string>{"Alpha:1", "Alpha:4", "alpha:1", "beta:2", "gamma:2"}));
  // A blank sorts before digits, so this start includes "9lives", which the seek from "A" passed
  // over.
  s.seek_key(1, SeekOp::kGreaterOrEqual, {Value::of(" ")});
  EXPECT_EQ(walk(s, 1).front(), "9lives:3");

  s.set_index(1, "bynum");
  // The key gives just the first of the index's two columns. The walk must end after the records
  // with 2, although records with 3 and 4 follow.
  s.seek_key(1, SeekOp::kEqual, {Value::of(int64_t{2})});
  EXPECT_EQ(walk(s, 1), (std::vector<std::string>{"beta:2", "gamma:2"}));
  // A key without a match is an ordinary result: the channel is at its end and no failure is
  // recorded.
  s.seek_key(1, SeekOp::kEqual, {Value::of(int64_t{7})});
  EXPECT_TRUE(s.at_end(1));
  EXPECT_FALSE(s.failed());
  s.delete_file();
  EXPECT_FALSE(testing::fs::exists(dir.path / "w.var"));
}

// Two stretches of one table read side by side, each in insertion order; a finished walk stays
// finished instead of starting over.
TEST(KeyedStore, RangesWalkStretchesSideBySide) {
  TempDir dir;
  KeyedStore s;
  ASSERT_EQ(s.create_file((dir.path / "w.var").string()), StoreOpen::kOk);
  ASSERT_TRUE(s.open_table("T", {{"NAME", 8}, {"NUM", 0}}, 1));
  EXPECT_EQ(s.last_record_number(), 0);
  for (int i = 1; i <= 5; ++i)
    ASSERT_TRUE(s.insert_record(1, {Value::of("n" + std::to_string(i)), Value::of(int64_t(i))}));
  EXPECT_EQ(s.last_record_number(), 5);
  const int a = s.open_range(1, 1, 2), b = s.open_range(1, 3, 5);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  std::vector<int64_t> got;
  Record r;
  for (bool more_a = true, more_b = true; more_a || more_b;) {
    // The && keeps a finished range from being asked again inside the loop. The turns give 1, 3,
    // 2, 4, then a ends and b gives 5.
    if ((more_a = more_a && s.range_next(a, r))) got.push_back(r[1].number);
    if ((more_b = more_b && s.range_next(b, r))) got.push_back(r[1].number);
  }
  EXPECT_EQ(got, (std::vector<int64_t>{1, 3, 2, 4, 5}));
  EXPECT_FALSE(s.range_next(a, r));
  EXPECT_FALSE(s.range_next(-1, r));
  EXPECT_FALSE(s.failed());
  s.delete_file();
}

TEST(KeyedStore, OneRunAtATimeAndClearFailures) {
  TempDir dir;
  std::string name = (dir.path / "w.var").string();
  KeyedStore first, second;
  ASSERT_EQ(first.create_file(name), StoreOpen::kOk);
  EXPECT_EQ(second.create_file(name), StoreOpen::kInUse);
  first.delete_file();
  // A left-over file that nobody holds is replaced.
  testing::write_file(name, "left over");
  EXPECT_EQ(second.create_file(name), StoreOpen::kOk);
  second.delete_file();
  if (geteuid() != 0) {  // root writes anywhere
    // Without write permission on the directory no file can be made in it; the mode is put back
    // before dir goes out of scope.
    chmod(dir.path.c_str(), 0555);
    EXPECT_EQ(second.create_file(name), StoreOpen::kCannotCreate);
    chmod(dir.path.c_str(), 0755);
  }
}

}  // namespace
}  // namespace scrivlox
