/*
 * Writes a ProgramIndex into a new SQLite database: tables first, then the rows, then the indexes,
 * and a commit only if all of that succeeded. Row ids are computed from positions in the index,
 * not read back from the database, which lets one table refer to another without a query.
 * write_files has to run before the other row writers that name a file, because it fills the table
 * of first file ids they use. Source text goes through one shared decoding buffer.
 */
#include "xref/model_export.h"

#include <unordered_map>

#include "platform/code_page.h"
#include "platform/sql_file.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

// The INSERT statements below name no columns, so their values depend on the column order here.
// "column" is quoted because it is an SQL keyword.
constexpr const char* kSchema = R"(
CREATE TABLE files (id INTEGER PRIMARY KEY, path TEXT NOT NULL, source INTEGER NOT NULL,
  included_from INTEGER, included_at INTEGER NOT NULL);
CREATE TABLE lines (file INTEGER NOT NULL, number INTEGER NOT NULL, role TEXT NOT NULL,
  text TEXT NOT NULL, PRIMARY KEY (file, number)) WITHOUT ROWID;
CREATE TABLE routines (id INTEGER PRIMARY KEY, file INTEGER NOT NULL, source INTEGER NOT NULL,
  name TEXT NOT NULL, kind TEXT NOT NULL, first_line INTEGER NOT NULL,
  last_line INTEGER NOT NULL, lines INTEGER NOT NULL);
CREATE TABLE calls (id INTEGER PRIMARY KEY, file INTEGER NOT NULL, source INTEGER NOT NULL,
  line INTEGER NOT NULL, "column" INTEGER NOT NULL, caller INTEGER NOT NULL, target TEXT NOT NULL,
  in_file TEXT, kind TEXT NOT NULL, resolution TEXT NOT NULL, routine INTEGER,
  to_file INTEGER NOT NULL, text TEXT);
CREATE TABLE call_targets (call INTEGER NOT NULL, routine INTEGER NOT NULL);
CREATE TABLE names (id INTEGER PRIMARY KEY, name TEXT NOT NULL, keyword INTEGER NOT NULL);
CREATE TABLE uses (name INTEGER NOT NULL, file INTEGER NOT NULL, line INTEGER NOT NULL,
  "column" INTEGER NOT NULL, routine INTEGER NOT NULL);
CREATE TABLE run (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// Created after the rows, so each index is built once instead of being updated at every insert.
// NOCASE on the names lets a look-up that ignores the case of ASCII letters use the index.
constexpr const char* kIndexes = R"(
CREATE INDEX routines_by_name ON routines (name COLLATE NOCASE);
CREATE INDEX calls_by_caller ON calls (caller);
CREATE INDEX calls_by_routine ON calls (routine);
CREATE INDEX calls_by_target ON calls (target COLLATE NOCASE);
CREATE INDEX call_targets_by_routine ON call_targets (routine);
CREATE INDEX call_targets_by_call ON call_targets (call);
CREATE INDEX names_by_name ON names (name COLLATE NOCASE);
CREATE INDEX uses_by_name ON uses (name);
CREATE INDEX uses_by_place ON uses (file, line);
)";

// These words are stored in the database, so changing one changes what queries have to ask for.
const char* role_text(LineRole role) {
  switch (role) {
    case LineRole::kCode:
      return "code";
    case LineRole::kComment:
      return "comment";
    case LineRole::kText:
      return "text";
    case LineRole::kBlank:
      return "blank";
    case LineRole::kContinuation:
      return "continuation";
  }
  return "";
}

const char* routine_kind_text(RoutineKind kind) {
  switch (kind) {
    case RoutineKind::kMain:
      return "main";
    case RoutineKind::kProcedure:
      return "procedure";
    case RoutineKind::kFunction:
      return "function";
  }
  return "";
}

const char* resolution_text(CallResolution resolution) {
  switch (resolution) {
    case CallResolution::kResolved:
      return "resolved";
    case CallResolution::kAmbiguous:
      return "ambiguous";
    case CallResolution::kUnresolved:
      return "unresolved";
    case CallResolution::kNotResolvable:
      return "not-resolvable";
  }
  return "";
}

// Only a to z are raised. Bytes above 127 stay as they are, so accented letters of the code page
// still differ by case.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Holds references to the index, the database and the paths, which must outlive it. write() is
// meant for one run per object, as first_file_ is only ever appended to.
class Exporter {
 public:
  Exporter(const ProgramIndex& index, SqlFile& db, const ReportPaths& paths)
      : index_(index), db_(db), paths_(paths) {
    code_page_.open("CP437");
  }

  bool write() {
    if (!db_.exec(kSchema)) return false;
    write_files();
    write_routines();
    write_calls();
    write_names();
    write_run();
    // The row writers do not look at the result of each insert; a failure among them is picked up
    // here through failed(), before the indexes are made.
    return !db_.failed() && db_.exec(kIndexes);
  }

 private:
  // A model's file `f` as a row id of the files table.
  int64_t file_row(size_t model, size_t f) const { return first_file_[model] + int64_t(f); }
  // Routines are numbered from 0 in the index and from 1 in the table, so routine 7 is row 8.
  int64_t routine_row(int32_t id) const { return int64_t(id) + 1; }

  // The result points into buffer_ and holds only until the next call. A row that needs two
  // decoded texts must copy the first.
  std::string_view utf8(std::string_view bytes) {
    buffer_.clear();
    code_page_.decode(bytes, buffer_);
    return buffer_;
  }

  void write_files() {
    SqlStatement file = db_.prepare("INSERT INTO files VALUES (?, ?, ?, ?, ?)");
    SqlStatement line = db_.prepare("INSERT INTO lines VALUES (?, ?, ?, ?)");
    int64_t next = 1;
    for (size_t m = 0; m < index_.files.size(); ++m) {
      // Ids run on across models. If the first model has 3 files they get 1 to 3, the second model
      // starts at 4, and its file 2 is row 4 + 2 = 6.
      first_file_.push_back(next);
      const FileModel& model = index_.model(static_cast<int32_t>(m));
      for (size_t f = 0; f < model.files.size(); ++f) {
        const ModelFile& mf = model.files[f];
        const int64_t id = next++;
        // File 0 of a model is the top-level one: it has NULL for included_from and is its own
        // source. For an included file, `included_from` is a position within the same model and is
        // turned into a row id.
        file.run({id, paths_.shown(mf.path, f > 0), first_file_[m],
                  f == 0 ? SqlValue() : SqlValue(file_row(m, mf.included_from)),
                  int64_t(mf.included_at)});
        for (size_t k = 0; k < mf.lines.size(); ++k) {
          const ModelLine& l = mf.lines[k];
          line.run({id, int64_t(k + 1), role_text(l.role), utf8(l.text)});
        }
      }
    }
  }

  void write_routines() {
    SqlStatement routine = db_.prepare("INSERT INTO routines VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t r = 0; r < index_.routines.size(); ++r) {
      const IndexedRoutine& ir = index_.routines[r];
      const Routine& rt = index_.routine(static_cast<int32_t>(r));
      routine.run({routine_row(int32_t(r)), file_row(size_t(ir.file), rt.file),
                   first_file_[size_t(ir.file)], utf8(rt.name), routine_kind_text(rt.kind),
                   int64_t(rt.first_line), int64_t(rt.last_line),
                   int64_t(rt.last_line - rt.first_line + 1)});
    }
  }

  void write_calls() {
    // Indexed by the numeric value of CallKind, so the order must follow that enumeration and a
    // new kind needs an entry here.
    static const char* const kKinds[] = {"do",       "do-in",     "function",      "on-key",
                                         "on-error", "on-escape", "set-procedure", "do-file",
                                         "include",  "on-event"};
    SqlStatement call =
        db_.prepare("INSERT INTO calls VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SqlStatement target = db_.prepare("INSERT INTO call_targets VALUES (?, ?)");
    for (size_t c = 0; c < index_.calls.size(); ++c) {
      const IndexedCall& ic = index_.calls[c];
      const Call& source = index_.call(static_cast<int32_t>(c));
      const int64_t id = int64_t(c) + 1;
      // Copied into strings because the next utf8 call overwrites the buffer; the call's text,
      // decoded last, can be passed directly.
      const std::string target_text(utf8(source.target));
      const std::string in_file(utf8(source.in_file));
      // Several columns are filled only where they apply: in_file for a DO ... IN call, text for a
      // call that is not resolvable, and NULL otherwise.
      call.run({id, file_row(size_t(ic.file), source.span.file), first_file_[size_t(ic.file)],
                int64_t(source.span.line), int64_t(source.span.column), routine_row(ic.caller),
                target_text,
                source.kind == CallKind::kDoIn ? SqlValue(std::string_view(in_file)) : SqlValue(),
                kKinds[static_cast<int>(source.kind)], resolution_text(ic.resolution),
                ic.resolution == CallResolution::kResolved ? SqlValue(routine_row(ic.candidates[0]))
                                                           : SqlValue(),
                int64_t(ic.to_file ? 1 : 0),
                source.resolvable ? SqlValue() : SqlValue(utf8(source.text))});
      // Candidates of resolved calls are stored too, so call_targets alone answers which calls may
      // reach a routine.
      for (int32_t r : ic.candidates) target.run({id, routine_row(r)});
    }
  }

  void write_names() {
    SqlStatement name = db_.prepare("INSERT INTO names VALUES (?, ?, ?)");
    SqlStatement keyword = db_.prepare("UPDATE names SET keyword = 1 WHERE id = ?");
    SqlStatement use = db_.prepare("INSERT INTO uses VALUES (?, ?, ?, ?, ?)");
    std::unordered_map<std::string, int64_t> ids;
    std::vector<bool> keywords;
    // One name as the listing's reports have it: under the lines' rules the first 20 bytes as
    // written, under the language's the whole name in any letter case.
    const bool lines = !index_.files.empty() && index_.model(0).rules == ModelRules::kLines;
    // Under the lines' rules "Total" and "TOTAL" become two names; under the language's they share
    // one row, which keeps the spelling met first.
    auto key = [lines](std::string_view n) {
      return lines ? std::string(n.substr(0, kSymbolWidth)) : upper(n);
    };
    for (size_t m = 0; m < index_.files.size(); ++m) {
      const FileModel& model = index_.model(static_cast<int32_t>(m));
      const int32_t first_routine = index_.files[m].first_routine;
      for (const NameUse& u : model.names) {
        // The new id is worked out before the insertion, so the first name gets 1. An id already
        // present is kept, and `keywords` holds its flag at id - 1.
        const auto [it, fresh] = ids.try_emplace(key(u.name()), int64_t(ids.size()) + 1);
        const bool is_keyword = (u.flags & kNameKeyword) != 0;
        if (fresh) {
          name.run({it->second, utf8(u.name()), int64_t(is_keyword ? 1 : 0)});
          keywords.push_back(is_keyword);
        } else if (is_keyword && !keywords[size_t(it->second - 1)]) {
          // A name may be flagged as a keyword only at a later use, after its row was written with
          // 0. The row is then raised to 1, once per name, and never set back.
          keyword.run({it->second});
          keywords[size_t(it->second - 1)] = true;
        }
        // `u.routine` counts within its own file: with a first routine of 5, routine 2 is index 7
        // and row 8.
        use.run({it->second, file_row(m, u.span.file), int64_t(u.span.line), int64_t(u.span.column),
                 routine_row(first_routine + u.routine)});
      }
    }
  }

  void write_run() {
    SqlStatement row = db_.prepare("INSERT INTO run VALUES (?, ?)");
    row.run({"sources", extensions_text(index_)});
    // -1 means no file seen yet. Each file is compared with the one before it, so 10, 10, 4 ends
    // as "by file", and so does an index without files.
    int significant = -1;
    bool same = true;
    for (const IndexedFile& f : index_.files) {
      if (significant >= 0 && f.significant != significant) same = false;
      significant = f.significant;
    }
    row.run({"significant", same && significant >= 0 ? std::to_string(significant) : "by file"});
    // The first model decides for the whole run.
    const bool lines = !index_.files.empty() && index_.model(0).rules == ModelRules::kLines;
    row.run({"statements", lines ? "lines" : "language"});
  }

  const ProgramIndex& index_;
  SqlFile& db_;
  const ReportPaths& paths_;
  CodePage code_page_;
  std::string buffer_;
  std::vector<int64_t> first_file_;
};

}  // namespace

bool export_model(const ProgramIndex& index, const std::string& path, std::string& error,
                  const ReportPaths& paths) {
  SqlFile db;
  bool ok = db.create(path);
  if (ok) {
    Exporter exporter(index, db, paths);
    ok = exporter.write();
  }
  // A failed create or write skips the commit, and the reason is then taken from the database
  // object.
  ok = ok && db.commit();
  if (!ok) error = db.error();
  return ok;
}

}  // namespace scrivlox
