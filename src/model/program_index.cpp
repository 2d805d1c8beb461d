// The program-wide index: resolution of every call, the call trees and the checks of names the
// language reads as one. See program_index.h for the rules.
#include "model/program_index.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace scrivlox {
namespace {

// Works on plain ASCII letters, whatever the locale, and leaves other bytes and the length as they
// are. Names compared anywhere below go through it first, since the language ignores case.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The directory part of `path` without its final separator, "" for a bare name.
std::string directory_of(const std::string& path) {
  // The first loop cuts the base name, the second the separators before it, but stops at one
  // character so that a root stays a root. "src/a.prg" goes from 9 to 4 to 3 and gives "src";
  // "/a.prg" stops at 1 and gives "/"; "a.prg" ends at 0 and gives "".
  size_t end = path.size();
  while (end > 0 && !is_separator(path[end - 1])) --end;
  while (end > 1 && is_separator(path[end - 1])) --end;
  if (end == 1 && is_separator(path[0])) return "/";
  return end == 0 ? "" : path.substr(0, end);
}

// A path that ends in a separator has an empty base, which program_files() takes as naming no
// file.
std::string base_of(const std::string& path) {
  size_t start = path.size();
  while (start > 0 && !is_separator(path[start - 1])) --start;
  return path.substr(start);
}

// A dot in first place begins the name and not an extension, so ".prg" comes back whole. Only the
// last dot counts: "a.b.prg" gives "a.b".
std::string strip_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Keeps the same rule for a leading dot as strip_extension(), so a name for which this is false is
// its own stem.
bool has_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0;
}

// The argument must be in upper case already, as the comparison is exact.
bool program_extension(const std::string& base_upper) {
  const size_t dot = base_upper.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(base_upper).substr(dot + 1);
  return ext == "PRG" || ext == "SPR" || ext == "MPR";
}

// A statement's first word as one of Visual FoxPro's own, whole or shortened to four letters.
// `rest` is the text after the word, as written.
bool visual_foxpro_word(std::string_view word, std::string_view rest) {
  static constexpr std::string_view kWords[] = {
      "LOCAL", "LPARAMETERS", "TRY", "CATCH", "FINALLY", "ENDTRY", "WITH", "ENDWITH", "ENDDEFINE"};
  // A shortened form needs four letters or more and must be a true beginning of the keyword: LPAR
  // stands for LPARAMETERS, LPA does not. TRY has three letters, so only the whole word matches.
  auto matches = [&](std::string_view keyword) {
    if (word == keyword) return true;
    return word.size() >= 4 && word.size() < keyword.size() &&
           keyword.substr(0, word.size()) == word;
  };
  for (std::string_view keyword : kWords) {
    if (matches(keyword)) return true;
  }
  // Only whole: ENDP and ENDF shorten ENDPRINTJOB and ENDFOR as well.
  if (word == "ENDPROC" || word == "ENDFUNC") return true;
  // The upper-case word of rest from i on, after its blanks; i moves past it.
  auto word_from = [&](size_t& i) {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    // Takes letters only and ends at the first other character, so "each" is read from " each
    // oItem" and an empty word comes back where a digit or a quote follows.
    std::string next;
    for (; i < rest.size(); ++i) {
      const char c =
          rest[i] >= 'a' && rest[i] <= 'z' ? static_cast<char>(rest[i] - 'a' + 'A') : rest[i];
      if (c < 'A' || c > 'Z') break;
      next += c;
    }
    return next;
  };
  // Starts from the beginning of `rest` on each call. The DO branch needs two words in a row and
  // so keeps its own position instead.
  auto next_word = [&] {
    size_t i = 0;
    return word_from(i);
  };
  // FOR EACH belongs to Visual FoxPro; a counted FOR i = 1 TO 10 gives "I" here and proves
  // nothing.
  if (word == "FOR") return next_word() == "EACH";
  // DO FORM, READ EVENTS, CLEAR EVENTS, TEXT TO and NODEFAULT: a form's program.
  if (word == "DO") {
    // This position is shared by both word_from() calls, so the second one reads on after FORM.
    size_t i = 0;
    if (word_from(i) != "FORM") return false;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    // Remembers where the second word starts before word_from() moves i. For "DO FORM customer"
    // text remains and the word is not WITH, so it is a form; for "DO form WITH 1" it is WITH, so
    // a program is meant.
    const size_t name = i;
    // DO FORM alone, or DO form WITH 1, runs a program FORM.
    return name < rest.size() && word_from(i) != "WITH";
  }
  // The verbs may be shortened, as in CLEA, but EVENTS has to be written whole. A plain READ or
  // CLEAR is older than Visual FoxPro and does not count.
  if (matches("READ") || matches("CLEAR")) return next_word() == "EVENTS";
  if (word == "TEXT") return next_word() == "TO";
  if (word == "NODEFAULT") return true;
  // Both words may be shortened to four letters, so DEFI CLAS counts. DEFINE WINDOW and its like
  // do not, because CLASS does not start with their second word.
  if (matches("DEFINE")) {
    const std::string next = next_word();
    return next == "CLASS" || (next.size() >= 4 && std::string_view("CLASS").starts_with(next));
  }
  return false;
}

}  // namespace

// One telling statement is enough to decide for the whole model. build_program_index() uses the
// answer to choose between whole names and the default significant length, so a wrong yes or no
// changes how each name in the file is matched.
bool uses_visual_foxpro(const FileModel& model) {
  for (const Statement& statement : model.statements) {
    // The words of a comment or of output text are prose, and "with" or "try" there would pass for
    // a keyword.
    if (statement.kind == StatementKind::kComment || statement.kind == StatementKind::kOutput) {
      continue;
    }
    std::string_view word = statement.first_word;
    // A cheap way out: DO is the one keyword tested that has fewer than three letters.
    if (word.size() < 3 && word != "DO") continue;
    // Stays empty when the span does not fit the model's lines. Words that tell by themselves,
    // such as LOCAL, still match then, while those that need a second word, such as FOR, do not.
    std::string_view rest;
    const Span& span = statement.first_word_span;
    if (span.file < model.files.size() && span.line >= 1 &&
        static_cast<size_t>(span.line) <= model.files[span.file].lines.size()) {
      const std::string_view text = model.files[span.file].lines[span.line - 1].text;
      // Columns count from 1, so DO at column 1 with length 2 gives 1 - 1 + 2 = 2, the index of
      // the first character after the word. The floor of 0 keeps a negative sum from turning into
      // a huge size_t.
      const size_t after = static_cast<size_t>(std::max(0, span.column - 1 + span.length));
      // 64 characters are enough for the one or two words looked at, and bound the work on long
      // lines.
      if (after < text.size()) rest = std::string_view(text).substr(after, 64);
    }
    if (visual_foxpro_word(word, rest)) return true;
  }
  return false;
}

namespace {

// Lookup tables from upper-case names to file and routine numbers. It keeps a reference to the
// index and copies no names from it later than needed, so the index must outlive it, and its files
// and routines must be complete and stay unchanged while it is in use.
class Resolver {
 public:
  explicit Resolver(ProgramIndex& index) : index_(index) {
    for (size_t f = 0; f < index_.files.size(); ++f) {
      const IndexedFile& file = index_.files[f];
      if (file.program) {
        by_stem_[file.stem_upper].push_back(static_cast<int32_t>(f));
        by_base_[file.base_upper].push_back(static_cast<int32_t>(f));
      } else {
        // A file that is not a program is entered under its full name only. A call without an
        // extension therefore cannot land on a header, while an include that writes the extension
        // finds it.
        by_base_[file.base_upper].push_back(static_cast<int32_t>(f));
      }
    }
  }

  // The program files that a call from `from` names with `name` (an extension given or not).
  std::vector<int32_t> program_files(int32_t from, const std::string& name) const {
    // Separators are made alike first, since in_directory() compares the named directory with
    // forward slashes.
    std::string plain = name;
    for (char& c : plain) {
      if (c == '\\') c = '/';
    }
    const std::string base = upper(base_of(plain));
    if (base.empty()) return {};
    // "sub/clean" looks up the stem CLEAN and may meet CLEAN.PRG and CLEAN.SPR; "clean.prg" looks
    // up exactly that base name.
    const auto& table = has_extension(base) ? by_base_ : by_stem_;
    const auto found = table.find(base);
    if (found == table.end()) return {};
    const std::vector<int32_t>& all = found->second;
    // Nearest directory first: the caller's, its parents', then anywhere.
    std::string dir = index_.files[from].directory;
    const std::string wanted_dir = directory_of(plain);
    // For a caller in app/src the rounds try "app/src", "app" and "". With a call of sub/clean
    // they try app/src/sub, app/sub and sub. directory_of() shortens the path on each round, so
    // the loop ends at "" or at the root, after that last one has been tried too.
    while (true) {
      std::vector<int32_t> here;
      for (int32_t f : all) {
        if (in_directory(f, dir, wanted_dir)) here.push_back(f);
      }
      // The nearest level with a match wins and farther files are not considered. Several files at
      // that level are all returned, and settle() then makes the call ambiguous.
      if (!here.empty()) return prefer_prg(here, has_extension(base));
      if (dir.empty() || dir == "/") break;
      dir = directory_of(dir);
    }
    // No level matched, so each file of that name in the program is a candidate, even where the
    // call wrote a directory.
    return prefer_prg(all, has_extension(base));
  }

  // Routines (not main programs) whose significant part is that of `target_upper`.
  std::vector<int32_t> routines_named(const std::string& target_upper, int significant) {
    // One table for each significant length, as files of one program can differ in it. It is
    // filled at the first question for that length, so all routines must be in the index by then.
    auto& table = by_key_[significant];
    if (table.empty()) {
      for (const IndexedFile& file : index_.files) {
        // Starts at 1 because routine 0 of a file is its main program, which is reached by file
        // name instead. Ids go in by file and then by definition, an order languages_pick() relies
        // on for equal names.
        for (int32_t r = 1; r < file.routine_count; ++r) {
          const int32_t id = file.first_routine + r;
          table[significant_part(index_.routines[id].name_upper, significant)].push_back(id);
        }
      }
    }
    const auto found = table.find(significant_part(target_upper, significant));
    return found == table.end() ? std::vector<int32_t>() : found->second;
  }

 private:
  // DO name with no extension runs name.prg where a screen or menu of that name stands beside it.
  std::vector<int32_t> prefer_prg(const std::vector<int32_t>& files, bool extension_given) const {
    // With an extension written the caller has said which kind of file is meant, so nothing is
    // filtered.
    if (extension_given || files.size() < 2) return files;
    std::vector<int32_t> prg;
    for (int32_t f : files) {
      if (index_.files[f].base_upper.ends_with(".PRG")) prg.push_back(f);
    }
    // With no .PRG among them the screens and menus stay as they are, possibly several.
    return prg.empty() ? files : prg;
  }

  // Whether file `f` stands in directory `dir` (with the subdirectory the call named, if any).
  bool in_directory(int32_t f, const std::string& dir, const std::string& wanted) const {
    const std::string& actual = index_.files[f].directory;
    // Without a directory in the call both sides come from stored paths and are compared as they
    // stand. A directory written in a call can differ in case and separators, so both sides are
    // levelled below.
    if (wanted.empty()) return actual == dir;
    std::string joined = dir.empty() ? wanted : dir + "/" + wanted;
    std::string a = upper(actual), j = upper(joined);
    for (char& c : a) {
      if (c == '\\') c = '/';
    }
    return a == j;
  }

  ProgramIndex& index_;
  // Stem to files, as CLEAN to CLEAN.PRG and CLEAN.SPR; program files only.
  std::unordered_map<std::string, std::vector<int32_t>> by_stem_;
  // Base name with extension to files, for programs and other files alike. Equal names in
  // different directories share an entry.
  std::unordered_map<std::string, std::vector<int32_t>> by_base_;
  // Significant length to a table from cut name to routine ids; length 0 holds whole names.
  std::map<int, std::unordered_map<std::string, std::vector<int32_t>>> by_key_;
};

// Among candidates of one file, the one the language runs: the first in alphabetical order,
// for equal names the first defined.
int32_t languages_pick(const ProgramIndex& index, const std::vector<int32_t>& candidates) {
  // The list must not be empty. The strict comparison keeps the earlier id among equal names. With
  // 10 characters CALCULATE_B and CALCULATE_A are one name, and CALCULATE_A is picked even if it
  // is defined second.
  int32_t best = candidates.front();
  for (int32_t id : candidates) {
    if (index.routines[id].name_upper < index.routines[best].name_upper) best = id;
  }
  return best;
}

// Turns the candidates into the call's final state. None leaves it unresolved; several in one file
// are reduced to one, because the language has a rule for that; several across files remain as an
// ambiguous call with the full list kept.
void settle(const ProgramIndex& index, IndexedCall& call, std::vector<int32_t> candidates) {
  if (candidates.empty()) {
    call.resolution = CallResolution::kUnresolved;
    return;
  }
  bool one_file = true;
  for (int32_t id : candidates) {
    // Comparing each with the first is enough to learn whether they all share one file.
    if (index.routines[id].file != index.routines[candidates.front()].file) one_file = false;
  }
  if (one_file && candidates.size() > 1) candidates = {languages_pick(index, candidates)};
  call.resolution = candidates.size() == 1 ? CallResolution::kResolved : CallResolution::kAmbiguous;
  call.candidates = std::move(candidates);
}

// Relies on the first routine of each file being its main program, which build_program_index()
// ensures even for a model without routines. The order of the files is kept.
std::vector<int32_t> main_programs_of(const ProgramIndex& index,
                                      const std::vector<int32_t>& files) {
  std::vector<int32_t> out;
  for (int32_t f : files) out.push_back(index.files[f].first_routine);
  return out;
}

}  // namespace

// A length of 0 or less means the whole name counts. With 10, "calculate_total" becomes
// CALCULATE_; a shorter name is only put in upper case.
std::string significant_part(const std::string& name, int significant) {
  if (significant > 0 && name.size() > static_cast<size_t>(significant)) {
    return upper(std::string_view(name).substr(0, static_cast<size_t>(significant)));
  }
  return upper(name);
}

ProgramIndex build_program_index(const std::vector<FileModel>& models,
                                 const IndexSettings& settings) {
  ProgramIndex index;
  // The index keeps a pointer to the caller's models and no copy, so they must stay alive and in
  // place as long as the index is used.
  index.models = &models;
  index.files.resize(models.size());
  // First pass: number all files and routines. Calls wait for the second pass, since a call may
  // name a file or routine that comes later.
  for (size_t f = 0; f < models.size(); ++f) {
    const FileModel& model = models[f];
    IndexedFile& file = index.files[f];
    // A model may hold several source files; the first one gives it its path and name.
    file.path = model.files.empty() ? std::string() : model.files[0].path;
    file.directory = directory_of(file.path);
    file.base_upper = upper(base_of(file.path));
    file.stem_upper = strip_extension(file.base_upper);
    file.program = program_extension(file.base_upper);
    file.visual_foxpro = uses_visual_foxpro(model);
    // A setting of 0 or more applies to all files. A negative one leaves the choice to each file,
    // where 0 means whole names.
    if (settings.significant >= 0) {
      file.significant = settings.significant;
    } else {
      file.significant = file.visual_foxpro ? 0 : kDefaultSignificantLength;
    }
    // The routines of a file have consecutive ids, so the id is first_routine plus the number
    // within the file: with first_routine 5 and three routines they are 5, 6 and 7.
    file.first_routine = static_cast<int32_t>(index.routines.size());
    file.routine_count = static_cast<int32_t>(model.routines.size());
    for (size_t r = 0; r < model.routines.size(); ++r) {
      IndexedRoutine routine;
      routine.file = static_cast<int32_t>(f);
      routine.routine = static_cast<int32_t>(r);
      routine.name_upper = upper(model.routines[r].name);
      index.routines.push_back(std::move(routine));
    }
    if (model.routines.empty()) {
      // A model always has its main program; a hand-made one may not.
      IndexedRoutine routine;
      routine.file = static_cast<int32_t>(f);
      routine.name_upper = file.stem_upper;
      index.routines.push_back(std::move(routine));
      file.routine_count = 1;
    }
  }

  Resolver resolver(index);
  std::vector<int32_t> procedure_files;  // named by SET PROCEDURE TO so far, in the run's order
  std::vector<bool> named(models.size(), false);  // by SET PROCEDURE TO or DO ... IN
  // Second pass: settle the calls in the order of files and calls. The order matters, because a
  // SET PROCEDURE TO serves only the calls met after it, including those of later files.
  for (size_t f = 0; f < models.size(); ++f) {
    const FileModel& model = models[f];
    const IndexedFile& file = index.files[f];
    // The caller's length is used for its lookups, also where the routine stands in a file with
    // another length.
    const int n = file.significant;
    for (size_t c = 0; c < model.calls.size(); ++c) {
      const Call& source = model.calls[c];
      if (source.kind == CallKind::kInclude) {
        // No call, but a file another one includes is no main program of its own.
        if (source.resolvable) {
          for (int32_t p : resolver.program_files(static_cast<int32_t>(f), source.target)) {
            // A file that includes itself is not thereby ruled out as a main program.
            if (p != static_cast<int32_t>(f)) named[p] = true;
          }
        }
        continue;
      }
      IndexedCall call;
      call.file = static_cast<int32_t>(f);
      call.call = static_cast<int32_t>(c);
      // A routine number that does not fit the file is charged to the main program, so that each
      // call has a valid caller.
      const int32_t local =
          source.routine >= 0 && source.routine < file.routine_count ? source.routine : 0;
      call.caller = file.first_routine + local;
      // The id is the place the call is about to take in index.calls. Includes and dropped keyword
      // calls take no place, so it can differ from the number in the model; call.call leads back
      // there.
      const int32_t id = static_cast<int32_t>(index.calls.size());
      // A target that cannot be known is still recorded under its caller. The call tree shows it,
      // and it counts as a call when libraries are told from programs below.
      if (!source.resolvable || source.target.empty()) {
        call.resolution = CallResolution::kNotResolvable;
        index.calls.push_back(std::move(call));
        // The call has been moved from, so its caller is read from the stored copy.
        index.routines[index.calls.back().caller].callees.push_back(id);
        continue;
      }
      const std::string target = upper(source.target);
      if (source.kind == CallKind::kSetProcedure || source.kind == CallKind::kDoFile) {
        std::string name = source.target;
        // A procedure file is a .PRG by default. Adding the extension makes the search go by full
        // name, so a screen LIB.SPR is not taken for LIB.
        if (source.kind == CallKind::kSetProcedure && !has_extension(upper(base_of(name)))) {
          name += ".PRG";
        }
        const std::vector<int32_t> found = resolver.program_files(call.file, name);
        call.to_file = true;
        call.set_procedure = source.kind == CallKind::kSetProcedure;
        if (call.set_procedure) {
          for (int32_t p : found) {
            named[p] = true;
            // A file keeps the place where it was first named and is entered once. Entered twice,
            // its routines would be found twice in step 3 below.
            if (std::find(procedure_files.begin(), procedure_files.end(), p) ==
                procedure_files.end()) {
              procedure_files.push_back(p);
            }
          }
        }
        // A file name leads to the file's main program. Two files of that name give two
        // candidates, and so an ambiguous call.
        settle(index, call, main_programs_of(index, found));
      } else if (source.kind == CallKind::kDoIn) {
        const std::vector<int32_t> in = resolver.program_files(call.file, source.in_file);
        call.in_files = in;
        std::vector<int32_t> found;
        for (int32_t p : in) {
          named[p] = true;
          const IndexedFile& other = index.files[p];
          // Starts at 0, so DO name IN file may name the main program of that file as well.
          for (int32_t r = 0; r < other.routine_count; ++r) {
            const int32_t rid = other.first_routine + r;
            if (significant_part(index.routines[rid].name_upper, n) ==
                significant_part(target, n)) {
              found.push_back(rid);
            }
          }
        }
        // Nothing outside the named files is tried: a routine of that name elsewhere leaves the
        // call unresolved.
        settle(index, call, found);
      } else {
        // The steps below filter this one list, and each runs only if those before it found
        // nothing. So a routine of the calling file hides one of the same name in a procedure
        // file, and that one hides a program file.
        const std::vector<int32_t> named_routines = resolver.routines_named(target, n);
        std::vector<int32_t> found;
        // 1. the calling file
        for (int32_t rid : named_routines) {
          if (index.routines[rid].file == call.file) found.push_back(rid);
        }
        // 3. SET PROCEDURE TO files met so far (this file's earlier ones among them)
        if (found.empty()) {
          // Matches from all opened files are gathered, so two procedure files with the same
          // routine make the call ambiguous.
          for (int32_t p : procedure_files) {
            for (int32_t rid : named_routines) {
              if (index.routines[rid].file == p) found.push_back(rid);
            }
          }
        }
        // 4. a program file of that name
        if (found.empty()) {
          found = main_programs_of(index, resolver.program_files(call.file, source.target));
          // Marks a call answered by a file's name. Such names are compared whole, so the check
          // for cut calls leaves them out.
          call.to_file = !found.empty();
        }
        // 5. a routine of another file, the caller's directory first
        if (found.empty()) {
          for (int32_t rid : named_routines) {
            if (index.files[index.routines[rid].file].directory == file.directory) {
              found.push_back(rid);
            }
          }
          // No match in the caller's directory: each routine of that name in the program becomes a
          // candidate.
          if (found.empty()) found = named_routines;
        }
        // A shortened keyword that no routine answers is the language's own function.
        if (found.empty() && source.shortens_keyword) continue;
        // An empty list here is a plain call that nothing answers, and is recorded as unresolved.
        settle(index, call, found);
      }
      index.calls.push_back(std::move(call));
      index.routines[index.calls.back().caller].callees.push_back(id);
    }
  }

  std::vector<bool> reached(index.routines.size(), false);
  for (size_t c = 0; c < index.calls.size(); ++c) {
    const IndexedCall& call = index.calls[c];
    // Opening a procedure file runs none of its routines, so it makes nobody a caller.
    if (call.set_procedure) continue;
    // An ambiguous call counts as a caller of each candidate, so none of them is listed as
    // uncalled on its account.
    for (int32_t rid : call.candidates) {
      index.routines[rid].callers.push_back(static_cast<int32_t>(c));
      // A main program counts as reached only from another file.
      if (index.routines[rid].file != call.file) reached[rid] = true;
    }
  }
  for (size_t f = 0; f < index.files.size(); ++f) {
    const IndexedFile& file = index.files[f];
    const int32_t main = file.first_routine;
    // A file of routines whose own code calls nothing is a library, not a program.
    const bool library = file.routine_count > 1 && index.routines[main].callees.empty();
    // A main program is a file's own code that no other file calls, opens or includes, and that is
    // not just the head of a library.
    if (!reached[main] && !named[f] && !library) index.main_programs.push_back(main);
  }
  // Programs that call each other in a ring are all reached, which would leave no start. The first
  // file's main program is taken then, so an index with files has at least one.
  if (index.main_programs.empty() && !index.files.empty()) index.main_programs.push_back(0);
  return index;
}

// Gives the lines in reading order, each routine before what it calls. A routine is opened out
// once only, so the tree stays finite on cycles and does not repeat large branches. A root out of
// range gives no lines.
std::vector<TreeLine> call_tree(const ProgramIndex& index, int32_t root) {
  std::vector<TreeLine> lines;
  if (root < 0 || static_cast<size_t>(root) >= index.routines.size()) return lines;
  std::vector<bool> expanded(index.routines.size(), false);
  // Only the routines whose frames are on the stack now, while `expanded` keeps each one that has
  // had its turn.
  std::vector<bool> on_path(index.routines.size(), false);

  // An explicit stack: real call chains are deep enough to matter.
  struct Frame {
    int32_t routine;
    // Where to go on in the callee list once the lines of the last callee are done.
    size_t next_callee;
    std::set<std::string> shown;  // targets already shown under this routine
  };
  std::vector<Frame> stack;
  // Adds one line, and pushes a frame only when something is to be shown under it. The main loop
  // then writes the callees, so this does not recurse.
  auto enter = [&](int32_t routine, int32_t call, int32_t depth) {
    TreeLine line{depth, routine, call, TreeMark::kLeaf};
    // Tested before `expanded`, because a routine on the path is marked there as well. With A
    // calling B and B calling A, the second A is a cycle; if a routine C called earlier comes
    // again after its return, it is a repeat.
    if (on_path[routine]) {
      line.mark = TreeMark::kCycle;
    } else if (expanded[routine]) {
      line.mark = TreeMark::kRepeat;
    } else {
      bool calls_any = false;
      for (int32_t c : index.routines[routine].callees) {
        // A routine that only opens procedure files shows as a leaf, as those calls get no line.
        if (!index.calls[c].set_procedure) calls_any = true;
      }
      line.mark = calls_any ? TreeMark::kExpanded : TreeMark::kLeaf;
      expanded[routine] = true;
      if (calls_any) {
        on_path[routine] = true;
        stack.push_back({routine, 0, {}});
      }
    }
    lines.push_back(line);
  };
  enter(root, -1, 0);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::vector<int32_t>& callees = index.routines[frame.routine].callees;
    if (frame.next_callee >= callees.size()) {
      // The routine leaves the path here, so meeting it again later is a repeat and not a cycle.
      on_path[frame.routine] = false;
      stack.pop_back();
      continue;
    }
    // Moves on before enter() is called, as the reference to the frame may no longer hold after
    // it.
    const int32_t c = callees[frame.next_callee++];
    const IndexedCall& call = index.calls[c];
    if (call.set_procedure) continue;
    std::string key;
    // Resolved calls are told apart by the routine they reach, so two spellings of one routine
    // give one line. The others have only their text to go by.
    if (call.resolution == CallResolution::kResolved) {
      key = "#" + std::to_string(call.candidates.front());
    } else {
      const Call& source = index.call(c);
      key = upper(source.resolvable ? source.target + " IN " + source.in_file : source.text);
    }
    if (!frame.shown.insert(key).second) continue;
    // With only the root's frame on the stack this is 1, the depth of what the root calls.
    const int32_t depth = static_cast<int32_t>(stack.size());
    switch (call.resolution) {
      case CallResolution::kResolved:
        enter(call.candidates.front(), c, depth);  // may grow the stack: `frame` is spent
        break;
      case CallResolution::kAmbiguous:
        lines.push_back({depth, -1, c, TreeMark::kAmbiguous});
        break;
      case CallResolution::kUnresolved:
        lines.push_back({depth, -1, c, TreeMark::kUnresolved});
        break;
      case CallResolution::kNotResolvable:
        lines.push_back({depth, -1, c, TreeMark::kNotResolvable});
        break;
    }
  }
  return lines;
}

std::vector<int32_t> uncalled_routines(const ProgramIndex& index) {
  std::vector<int32_t> out;
  for (size_t r = 0; r < index.routines.size(); ++r) {
    const IndexedRoutine& routine = index.routines[r];
    // Main programs are not judged here; build_program_index() has decided which of them are
    // starts.
    if (routine.routine == 0) continue;
    bool called = false;
    for (int32_t c : routine.callers) {
      // A routine that calls only itself still counts as uncalled. Two that call each other count
      // as called, since each has a caller other than itself.
      if (index.calls[c].caller != static_cast<int32_t>(r)) called = true;
    }
    if (!called) out.push_back(static_cast<int32_t>(r));
  }
  return out;
}

std::vector<UnresolvedTarget> unresolved_targets(const ProgramIndex& index) {
  // The map puts the groups in the order of their upper-case keys, and gathers spellings that
  // differ only in case.
  std::map<std::string, UnresolvedTarget> groups;
  for (size_t c = 0; c < index.calls.size(); ++c) {
    if (index.calls[c].resolution != CallResolution::kUnresolved) continue;
    const Call& source = index.call(static_cast<int32_t>(c));
    std::string key = upper(source.target);
    // The same name sought in two files is two missing targets, so the file is part of the key.
    if (source.kind == CallKind::kDoIn) key += " IN " + upper(source.in_file);
    UnresolvedTarget& group = groups[key];
    // The group is shown in the spelling of its first call.
    if (group.calls.empty()) {
      group.target = source.target;
      if (source.kind == CallKind::kDoIn) group.target += " IN " + source.in_file;
    }
    group.calls.push_back(static_cast<int32_t>(c));
  }
  std::vector<UnresolvedTarget> out;
  for (auto& [key, group] : groups) out.push_back(std::move(group));
  return out;
}

std::vector<int32_t> not_resolvable_calls(const ProgramIndex& index) {
  std::vector<int32_t> out;
  for (size_t c = 0; c < index.calls.size(); ++c) {
    if (index.calls[c].resolution == CallResolution::kNotResolvable) {
      out.push_back(static_cast<int32_t>(c));
    }
  }
  return out;
}

// Counts in the order the extensions are first met. There are few different ones, so a plain
// search through the list does.
std::vector<ExtensionCount> extensions_read(const ProgramIndex& index) {
  std::vector<ExtensionCount> out;
  for (const IndexedFile& file : index.files) {
    std::string ext;
    const size_t dot = file.base_upper.rfind('.');
    if (dot != std::string::npos && dot != 0) {
      // The dot is kept, giving ".prg"; a name without an extension, or with only a leading dot,
      // is counted under the empty text.
      ext = file.base_upper.substr(dot);
      for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const ExtensionCount& e) { return e.extension == ext; });
    if (it == out.end()) {
      out.push_back({ext, 1});
    } else {
      ++it->files;
    }
  }
  return out;
}

std::string extensions_text(const ProgramIndex& index) {
  std::string out =
      std::to_string(index.files.size()) + (index.files.size() == 1 ? " file" : " files");
  // Changes to a comma after the first entry, giving for example "3 files: .prg 2, .h 1". Without
  // files the text is just "0 files".
  const char* separator = ": ";
  for (const ExtensionCount& e : extensions_read(index)) {
    out += separator + (e.extension.empty() ? std::string("no extension") : e.extension) + " " +
           std::to_string(e.files);
    separator = ", ";
  }
  return out;
}

namespace {

const char* routine_word(RoutineKind kind) {
  return kind == RoutineKind::kFunction ? "Function" : "Procedure";
}

// "line 12", or "COMMON.PRG line 12" where the place is in another file than `here`.
std::string place_text(const ProgramIndex& index, int32_t here_file, int32_t file,
                       const Span& span) {
  std::string out;
  // A span's file number counts within the model, so a value other than 0 is a place outside the
  // model's first file and needs its path even when the model is the same one.
  const FileModel& model = index.model(file);
  if (file != here_file || span.file != 0) {
    if (span.file < model.files.size()) out = model.files[span.file].path + " ";
  }
  return out + "line " + std::to_string(span.line);
}

// Routines of one group that share their significant part: all but the one the language runs.
void report_shadowed(const ProgramIndex& index, const std::vector<int32_t>& group, int n,
                     std::vector<IndexProblem>& out, std::set<int32_t>& reported) {
  // Ids in the group ascend, so for equal names the earliest definition is the one that runs. The
  // group must not be empty.
  const int32_t runs = languages_pick(index, group);
  const Routine& winner = index.routine(runs);
  for (int32_t id : group) {
    // `reported` is shared by all calls of one check, so a routine that loses in its own file and
    // again among procedure files is reported once.
    if (id == runs || reported.count(id)) continue;
    reported.insert(id);
    const Routine& loser = index.routine(id);
    IndexProblem problem;
    problem.kind = IndexProblemKind::kShadowedRoutine;
    problem.file = index.routines[id].file;
    problem.span = loser.name_span;
    // Tells a second definition of the same name from a longer name that is cut to the same
    // characters; the message gives a different reason for each.
    const bool same_name = index.routines[id].name_upper == index.routines[runs].name_upper;
    problem.message = std::string(routine_word(loser.kind)) + " " + loser.name + " never runs: " +
                      (same_name ? std::string("the name is defined before, at ")
                                 : "to the language its name is " + winner.name + "'s (the first " +
                                       std::to_string(n) + " characters), at ") +
                      place_text(index, problem.file, index.routines[runs].file, winner.name_span);
    out.push_back(std::move(problem));
  }
}

}  // namespace

// The variables of one file's routines (names declared, assigned, counted by a FOR or taken as
// parameters there) that the language reads as one, in the order the model meets them.
void merged_variables(const ProgramIndex& index, size_t f, std::vector<IndexProblem>& out) {
  // Two passes over the names follow: the first learns which ones are variables, the second
  // compares their cut forms. One pass would not do, as a variable may be read before the place
  // that assigns it.
  const int n = index.files[f].significant;
  if (n <= 0) return;
  const FileModel& model = index.model(static_cast<int32_t>(f));
  // Keyed by the routine's number (four bytes) and the upper-case name: one flat set each,
  // with no order wanted, since the names are met in the model's order.
  std::unordered_set<std::string> variables;
  // The number takes a fixed count of bytes, so it cannot run into the name, and equal names in
  // different routines get different keys. `cut` limits the name only; kWhole leaves it as long as
  // it is.
  auto key_of = [](int32_t routine, std::string_view name, size_t cut) {
    std::string key(sizeof routine + std::min(name.size(), cut), '\0');
    std::memcpy(key.data(), &routine, sizeof routine);
    for (size_t k = sizeof routine; k < key.size(); ++k) {
      const char c = name[k - sizeof routine];
      key[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
  };
  constexpr size_t kWhole = std::string::npos;
  // Parameters are entered from the routine itself, since their uses need not be marked as
  // declared or assigned.
  for (size_t r = 0; r < model.routines.size(); ++r) {
    for (const std::string& p : model.routines[r].parameters) {
      variables.insert(key_of(static_cast<int32_t>(r), p, kWhole));
    }
  }
  int32_t for_statement = -1;  // a FOR statement whose counter is still to come
  for (const NameUse& use : model.names) {
    bool counter = false;
    if (use.statement >= 0 && static_cast<size_t>(use.statement) < model.statements.size()) {
      const Statement& statement = model.statements[use.statement];
      const bool first_word = use.span.line == statement.first_word_span.line &&
                              use.span.column == statement.first_word_span.column;
      if (first_word) {
        // In FOR i = 1 TO n the word FOR sets this, i is taken as the counter and clears it, and n
        // is then an ordinary name. Another statement's first word clears it too, so the counter
        // is not sought beyond its statement.
        for_statement = statement.first_word == "FOR" ? use.statement : -1;
      } else if (use.statement == for_statement) {
        counter = true;  // FOR counter = ...: the first name after the word
        for_statement = -1;
      }
    }
    // Stands after the tracking of FOR, which must also see first words that are marked as
    // keywords.
    if (use.flags & (kNameKeyword | kNameMacro | kNameRoutineName)) continue;
    // A name that is only read may be a table field, so it does not make a variable.
    if (counter || (use.flags & (kNameDeclared | kNameAssigned)))
      variables.insert(key_of(use.routine, use.name(), kWhole));
  }
  // The first use of each variable, in the order met.
  struct First {
    std::string name;
    Span span;
  };
  std::unordered_map<std::string, First> first_of_key;  // (routine, significant part)
  std::unordered_set<std::string> seen;                 // (routine, upper name)
  for (const NameUse& use : model.names) {
    if (use.flags & (kNameKeyword | kNameMacro | kNameRoutineName)) continue;
    std::string whole = key_of(use.routine, use.name(), kWhole);
    if (!variables.count(whole)) continue;
    // Later uses of the same name are passed over, so a variable is compared once and gives at
    // most one problem.
    if (!seen.insert(std::move(whole)).second) continue;
    // A failed insert means that a different name with the same beginning came first, because the
    // same name was stopped above. With 10 characters CUSTOMER_NAME and CUSTOMER_CITY stay apart,
    // while CUSTOMER_NAME2 falls together with CUSTOMER_NAME.
    const auto [it, inserted] =
        first_of_key.insert({key_of(use.routine, use.name(), static_cast<size_t>(n)),
                             {std::string(use.name()), use.span}});
    if (inserted) continue;
    IndexProblem problem;
    problem.kind = IndexProblemKind::kMergedVariables;
    problem.file = static_cast<int32_t>(f);
    problem.span = use.span;
    problem.message = "Variable " + std::string(use.name()) + " is " + it->second.name +
                      " to the language (the first " + std::to_string(n) +
                      " characters), first met at " +
                      place_text(index, problem.file, problem.file, it->second.span);
    out.push_back(std::move(problem));
  }
}

std::vector<IndexProblem> significance_problems(const ProgramIndex& index, int threads) {
  std::vector<IndexProblem> out;
  std::set<int32_t> reported;
  // The resolved SET PROCEDURE TO calls of each file, found in one pass over the calls.
  std::vector<std::vector<size_t>> set_procedures(index.files.size());
  for (size_t c = 0; c < index.calls.size(); ++c) {
    const IndexedCall& call = index.calls[c];
    // An ambiguous one does not say which file is opened, so its files are not compared.
    if (call.set_procedure && call.resolution == CallResolution::kResolved)
      set_procedures[static_cast<size_t>(call.file)].push_back(c);
  }
  // Routines of one file, and of the files one SET PROCEDURE TO statement names.
  for (size_t f = 0; f < index.files.size(); ++f) {
    const IndexedFile& file = index.files[f];
    const int n = file.significant;
    if (n <= 0) continue;
    std::map<std::string, std::vector<int32_t>> groups;
    // Main programs are left out, as they are called by file name and do not compete with the
    // routines.
    for (int32_t r = 1; r < file.routine_count; ++r) {
      const int32_t id = file.first_routine + r;
      groups[significant_part(index.routines[id].name_upper, n)].push_back(id);
    }
    for (const auto& [key, group] : groups) {
      if (group.size() > 1) report_shadowed(index, group, n, out, reported);
    }
    // SET PROCEDURE TO a, b: the calls of one statement name the files opened together.
    const FileModel& model = index.model(static_cast<int32_t>(f));
    // The calls that stem from one statement carry the same statement number, which brings a and b
    // together again.
    std::map<int32_t, std::vector<int32_t>> statements;
    for (size_t c : set_procedures[f]) {
      const IndexedCall& call = index.calls[c];
      const int32_t statement = model.calls[call.call].statement;
      statements[statement].push_back(index.routines[call.candidates.front()].file);
    }
    for (const auto& [statement, files] : statements) {
      // A file named twice in the statement counts once; otherwise its routines would seem to
      // clash with themselves.
      std::set<int32_t> distinct(files.begin(), files.end());
      if (distinct.size() < 2) continue;
      std::map<std::string, std::vector<int32_t>> across;
      for (int32_t p : distinct) {
        const IndexedFile& other = index.files[p];
        for (int32_t r = 1; r < other.routine_count; ++r) {
          const int32_t id = other.first_routine + r;
          across[significant_part(index.routines[id].name_upper, n)].push_back(id);
        }
      }
      for (const auto& [key, group] : across) {
        std::set<int32_t> group_files;
        for (int32_t id : group) group_files.insert(index.routines[id].file);
        // Clashes within a single file are left to that file's own turn above.
        if (group_files.size() > 1) report_shadowed(index, group, n, out, reported);
      }
    }
  }

  // Variables of one routine, file by file: the files share nothing, so they are taken on
  // several threads, and their problems joined in the files' order.
  std::vector<std::vector<IndexProblem>> by_file(index.files.size());
  const size_t workers =
      std::min<size_t>(static_cast<size_t>(std::max(1, threads)), index.files.size());
  if (workers <= 1) {
    for (size_t f = 0; f < index.files.size(); ++f) merged_variables(index, f, by_file[f]);
  } else {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (size_t t = 0; t < workers; ++t) {
      pool.emplace_back([&] {
        for (size_t f; (f = next.fetch_add(1)) < index.files.size();)
          merged_variables(index, f, by_file[f]);
      });
    }
    for (std::thread& t : pool) t.join();
  }
  for (std::vector<IndexProblem>& problems : by_file)
    for (IndexProblem& p : problems) out.push_back(std::move(p));

  // Calls that reach their routine only by the first N characters.
  for (size_t c = 0; c < index.calls.size(); ++c) {
    const IndexedCall& call = index.calls[c];
    const int n = index.files[call.file].significant;
    if (n <= 0 || call.candidates.empty() || call.to_file) continue;
    const Call& source = index.call(static_cast<int32_t>(c));
    const std::string target = upper(source.target);
    bool exact = false;
    for (int32_t id : call.candidates) {
      if (index.routines[id].name_upper == target) exact = true;
    }
    if (exact) continue;
    const int32_t id = call.candidates.front();
    const Routine& routine = index.routine(id);
    IndexProblem problem;
    problem.kind = IndexProblemKind::kCutCall;
    problem.file = call.file;
    problem.span = source.span;
    problem.message = "Call of " + source.target + " reaches " + routine.name +
                      " only by the first " + std::to_string(n) + " characters, at " +
                      place_text(index, call.file, index.routines[id].file, routine.name_span);
    out.push_back(std::move(problem));
  }

  std::stable_sort(out.begin(), out.end(), [](const IndexProblem& a, const IndexProblem& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.span.file != b.span.file) return a.span.file < b.span.file;
    if (a.span.line != b.span.line) return a.span.line < b.span.line;
    return a.span.column < b.span.column;
  });
  return out;
}

}  // namespace scrivlox
