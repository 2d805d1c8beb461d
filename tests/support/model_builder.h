// Test support: models made by hand, as the reader would give them, for the program-wide index
// and what is made from it.
#pragma once

#include <string>

#include "model/file_model.h"

namespace scrivlox::testing {

// A model with the given routines (after its main program) and calls, each call made by the
// routine of that index on a line of its own.
struct ModelBuilder {
  FileModel model;

  explicit ModelBuilder(const std::string& path) {
    model.files.push_back({});
    model.files[0].path = path;
    Routine main;
    main.name = path;
    model.routines.push_back(main);
  }
  ModelBuilder& routine(const std::string& name, int32_t line) {
    Routine r;
    r.name = name;
    r.kind = RoutineKind::kProcedure;
    r.name_span = {0, line, 11, static_cast<int32_t>(name.size())};
    r.first_line = line;
    r.last_line = line + 5;
    model.routines.push_back(r);
    return *this;
  }
  ModelBuilder& call(CallKind kind, const std::string& target, int32_t from, int32_t line,
                     const std::string& in_file = "") {
    Call c;
    c.kind = kind;
    c.target = target;
    c.in_file = in_file;
    c.routine = from;
    c.span = {0, line, 4, static_cast<int32_t>(target.size())};
    c.statement = line;
    model.calls.push_back(c);
    return *this;
  }
  ModelBuilder& open_call(const std::string& text, int32_t from, int32_t line) {
    call(CallKind::kDo, "", from, line);
    model.calls.back().resolvable = false;
    model.calls.back().text = text;
    return *this;
  }
  ModelBuilder& name(const std::string& name, int32_t routine, int32_t line, uint8_t flags) {
    NameUse use;
    use.text = model.keep(name).data();
    use.routine = routine;
    use.flags = flags;
    use.span = {0, line, 1, static_cast<int32_t>(name.size())};
    model.names.push_back(use);
    return *this;
  }
  ModelBuilder& line(const std::string& text, LineRole role = LineRole::kCode) {
    ModelLine l;
    l.text = model.keep(text);
    l.role = role;
    model.files[0].lines.push_back(l);
    return *this;
  }
  ModelBuilder& statement(const std::string& first_word, const std::string& line_text) {
    Statement s;
    s.first_word = model.keep(first_word);
    s.first_line = s.last_line = static_cast<int32_t>(model.files[0].lines.size()) + 1;
    s.first_word_span = {0, s.first_line, 1, static_cast<int32_t>(first_word.size())};
    ModelLine line;
    line.text = model.keep(line_text);
    model.files[0].lines.push_back(line);
    model.statements.push_back(s);
    return *this;
  }
};

}  // namespace scrivlox::testing
