#include "lsp/variable_reach.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "analysis/statement_rules.h"
#include "lsp/model_lookup.h"

namespace scrivlox::lsp {

namespace {

enum class Scope : uint8_t {
  kNone,    // the routine does not name it
  kLocal,   // LOCAL or LPARAMETERS: its own, seen by nobody else
  kOwn,     // PRIVATE, PARAMETERS or PUBLIC (or PRIVATE ALL): a new one for it and its callees
  kShared,  // used without a declaration: its caller's, or its own for its callees
};

// The uses of one name in each routine of a file, and the routines that hide every name with
// PRIVATE ALL.
struct FileUses {
  std::vector<std::vector<int32_t>> by_routine;
  std::vector<bool> private_all;
};

bool variable(const FileModel& m, const NameUse& n) {
  return n.span.file == 0 && is_variable(m, n);
}

class Reach {
 public:
  Reach(Workspace& ws, std::string key) : ws_(ws), index_(ws.index()), key_(std::move(key)) {}

  const std::vector<int32_t>& uses(int32_t routine_id) {
    const IndexedRoutine& r = index_.routines[routine_id];
    return of_file(r.file).by_routine[r.routine];
  }

  Scope scope(int32_t routine_id) {
    const IndexedRoutine& r = index_.routines[routine_id];
    const FileUses& f = of_file(r.file);
    if (f.private_all[r.routine]) return Scope::kOwn;
    const FileModel& m = ws_.model(r.file);
    const std::vector<int32_t>& list = f.by_routine[r.routine];
    bool local = false;
    for (int32_t u : list) {
      const NameUse& n = m.names[u];
      if (!(n.flags & kNameDeclared) || n.statement < 0) continue;
      std::string_view w = m.statements[n.statement].first_word;
      if (is_shortening(w, "PRIVATE") || is_shortening(w, "PARAMETERS") ||
          is_shortening(w, "PUBLIC"))
        return Scope::kOwn;
      if (is_shortening(w, "LOCAL") || is_shortening(w, "LPARAMETERS")) local = true;
    }
    if (local) return Scope::kLocal;
    return list.empty() ? Scope::kNone : Scope::kShared;
  }

 private:
  const FileUses& of_file(int32_t file) {
    auto [it, fresh] = files_.try_emplace(file);
    if (!fresh) return it->second;
    const FileModel& m = ws_.model(file);
    FileUses& f = it->second;
    f.by_routine.resize(std::max<std::size_t>(m.routines.size(), 1));
    f.private_all.resize(f.by_routine.size());
    for (std::size_t i = 0; i < m.names.size(); ++i) {
      const NameUse& n = m.names[i];
      if (n.routine < 0 || std::size_t(n.routine) >= f.by_routine.size()) continue;
      if (n.name().size() == 3 && (n.flags & kNameDeclared) && n.statement >= 0 &&
          upper_ascii(n.name()) == "ALL" &&
          is_shortening(m.statements[n.statement].first_word, "PRIVATE"))
        f.private_all[n.routine] = true;
      if (variable(m, n) && n.name().size() == key_.size() && upper_ascii(n.name()) == key_)
        f.by_routine[n.routine].push_back(int32_t(i));
    }
    return f;
  }

  Workspace& ws_;
  const ProgramIndex& index_;
  std::string key_;
  std::unordered_map<int32_t, FileUses> files_;
};

// The one routine a call reaches, or -1 where it reaches none or several.
int32_t only_target(const IndexedCall& c) {
  return !c.set_procedure && c.candidates.size() == 1 ? c.candidates[0] : -1;
}

}  // namespace

std::vector<SharedUse> shared_variable_uses(Workspace& ws, int32_t file, int32_t name,
                                            const std::function<bool()>& stop) {
  const FileModel& m = ws.model(file);
  const NameUse& of = m.names[name];
  if (!variable(m, of)) return {{file, name}};
  return shared_variable_uses(ws, file, of.routine, std::string(of.name()), true, stop);
}

std::vector<SharedUse> shared_variable_uses(Workspace& ws, int32_t file, int32_t routine,
                                            const std::string& name, bool callers,
                                            const std::function<bool()>& stop) {
  const ProgramIndex& index = ws.index();
  Reach reach(ws, upper_ascii(name));
  const int32_t origin = index_routine(index, file, routine);
  std::vector<SharedUse> out;
  for (int32_t u : reach.uses(origin)) out.push_back({file, u});
  const Scope own = reach.scope(origin);
  if (own == Scope::kLocal) return out;
  int steps = 0;
  auto stopped = [&] { return stop && (++steps & 255) == 0 && stop(); };

  // Upwards: a routine that uses the name without declaring it shares its callers' variable,
  // up to the routine that declares it.
  std::vector<int32_t> roots{origin};
  std::set<int32_t> seen_up{origin};
  std::vector<int32_t> todo;
  if (own != Scope::kOwn && callers) todo.push_back(origin);
  while (!todo.empty()) {
    int32_t r = todo.back();
    todo.pop_back();
    for (int32_t c : index.routines[r].callers) {
      if (stopped()) return out;
      if (only_target(index.calls[c]) != r) continue;
      int32_t caller = index.calls[c].caller;
      if (!seen_up.insert(caller).second) continue;
      Scope s = reach.scope(caller);
      if (s == Scope::kOwn || s == Scope::kShared) roots.push_back(caller);
      if (s != Scope::kOwn) todo.push_back(caller);
    }
  }
  // Downwards from each routine that holds it, through the routines that do not make their own.
  std::vector<int32_t> shared(roots.begin() + 1, roots.end());
  std::set<int32_t> seen_down(roots.begin(), roots.end());
  todo = roots;
  while (!todo.empty()) {
    int32_t r = todo.back();
    todo.pop_back();
    for (int32_t c : index.routines[r].callees) {
      if (stopped()) return out;
      int32_t callee = only_target(index.calls[c]);
      if (callee < 0 || !seen_down.insert(callee).second) continue;
      Scope s = reach.scope(callee);
      if (s == Scope::kOwn) continue;
      if (s == Scope::kShared) shared.push_back(callee);
      todo.push_back(callee);
    }
  }
  std::sort(shared.begin(), shared.end());
  for (int32_t r : shared)
    for (int32_t u : reach.uses(r)) out.push_back({index.routines[r].file, u});
  return out;
}

}  // namespace scrivlox::lsp
