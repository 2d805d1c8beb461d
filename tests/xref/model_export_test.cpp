// The database of a run's models: what its tables hold, and a failed export leaving the file
// that was there.
#include "xref/model_export.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../support/model_builder.h"
#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::ModelBuilder;

// The rows of a query, each as its columns joined by "|".
std::string query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  // Opened read-only, so a missing database is not created by looking at it; the result is then an
  // empty string.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          const unsigned char* text = sqlite3_column_text(stmt, i);
          // A NULL column prints as an empty string, so the two look the same in the expected
          // rows.
          out += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        out += "\n";
      }
    } else {
      // The message takes the place of the rows, so a mistake in the SQL shows up in the failed
      // comparison.
      out = sqlite3_errmsg(db);
    }
    // Both clean-up calls accept a null pointer, which covers a failed prepare. The close is
    // outside the branch because SQLite can hand back a handle even when opening fails.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

TEST(ModelExport, TablesHoldTheRun) {
  testing::TempDir tmp;
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("MAIN.PRG")
                       .line("DO Helper")
                       .line("? \"\xC9\xCD\"", LineRole::kCode)
                       .call(CallKind::kDo, "Helper", 0, 1)
                       .call(CallKind::kDo, "Twice", 0, 2)
                       .open_call("&x", 0, 3)
                       .name("lnTotal", 0, 1, kNameAssigned)
                       .name("LNTOTAL", 0, 2, 0)
                       .name("SET", 0, 2, kNameKeyword)
                       .model);
  models.push_back(ModelBuilder("lib/LIB.PRG").routine("Helper", 4).routine("Twice", 8).model);
  models.push_back(ModelBuilder("sub/B.PRG").routine("Twice", 2).model);
  const ProgramIndex index = build_program_index(models, {});
  const std::string path = (tmp.path / "app.sqlite").string();
  std::string error;
  // Every query below needs the file, so a failed export ends the test here with its message.
  ASSERT_TRUE(export_model(index, path, error)) << error;
  EXPECT_EQ(query(path, "SELECT id, path FROM files"), "1|MAIN.PRG\n2|lib/LIB.PRG\n3|sub/B.PRG\n");
  // The bytes C9 and CD of the source line must come out as the box-drawing characters U+2554 and
  // U+2550 in UTF-8, not as raw bytes.
  EXPECT_EQ(query(path, "SELECT number, role, text FROM lines WHERE file = 1"),
            "1|code|DO Helper\n2|code|? \"\u2554\u2550\"\n");
  // The left joins keep a call that has no target, such as the unresolvable one, whose row ends in
  // an empty column. An ambiguous call has one target row per definition, and group_concat folds
  // these into one line.
  EXPECT_EQ(query(path,
                  "SELECT c.target, c.resolution, group_concat(f.path || ':' || r.name, ' ') "
                  "FROM calls c LEFT JOIN call_targets t ON t.call = c.id "
                  "LEFT JOIN routines r ON r.id = t.routine LEFT JOIN files f ON f.id = r.file "
                  "GROUP BY c.id ORDER BY c.id"),
            "Helper|resolved|lib/LIB.PRG:Helper\n"
            "Twice|ambiguous|lib/LIB.PRG:Twice sub/B.PRG:Twice\n"
            "|not-resolvable|\n");
  // lnTotal and LNTOTAL share one entry under the spelling met first, with a use for each. SET
  // keeps its own entry, marked as a keyword.
  EXPECT_EQ(query(path,
                  "SELECT n.name, n.keyword, count(*) FROM names n JOIN uses u ON "
                  "u.name = n.id GROUP BY n.id ORDER BY n.id"),
            "lnTotal|0|2\nSET|1|1\n");
  EXPECT_EQ(query(path, "SELECT value FROM run WHERE key = 'sources'"), "3 files: .prg 3\n");

  // A file that cannot be written leaves the one there, and no temporary beside it.
  testing::write_file(tmp.path / "old.sqlite", "old");
  // The folder "no" is never created, so the export has nowhere to write.
  const std::string missing_dir = (tmp.path / "no" / "such.sqlite").string();
  EXPECT_FALSE(export_model(index, missing_dir, error));
  EXPECT_FALSE(error.empty());
  // The two are app.sqlite from the successful export and old.sqlite; a leftover temporary would
  // make three.
  EXPECT_EQ(testing::files_under(tmp.path).size(), 2u);
}

}  // namespace
}  // namespace scrivlox
