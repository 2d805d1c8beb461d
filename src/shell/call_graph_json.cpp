/*
 * Builds the call graph document from a ProgramIndex one JSON array at a time and joins the arrays
 * into a single object at the end. Files, routines and calls are walked in index order, so the id
 * written for an entry is also its position, and callers, callees and candidates refer to it by
 * that number. Small helpers turn enum values into the document's words and choose the path an
 * entry is shown by. No state is kept between calls.
 */
#include "shell/call_graph_json.h"

#include <nlohmann/json.hpp>

namespace scrivlox {

namespace {

using Json = nlohmann::ordered_json;

// The enum's value is the position in the table and is not range checked, so the words must stay
// in the order of CallKind and a new kind needs its word here.
const char* kind_id(CallKind kind) {
  static const char* const kKinds[] = {"do",       "do-in",     "function",      "on-key",
                                       "on-error", "on-escape", "set-procedure", "do-file",
                                       "include",  "on-event"};
  return kKinds[static_cast<int>(kind)];
}

const char* resolution_id(CallResolution resolution) {
  static const char* const kResolutions[] = {"resolved", "ambiguous", "unresolved",
                                             "not-resolvable"};
  return kResolutions[static_cast<int>(resolution)];
}

const char* routine_kind_id(RoutineKind kind) {
  static const char* const kKinds[] = {"main", "procedure", "function"};
  return kKinds[static_cast<int>(kind)];
}

// A model can span several files. With three entries in model.files, a model_file of 2 gives the
// third entry's path and counts as included; 0, or a number past the end such as 3, falls back to
// the path of the indexed file itself.
std::string path_of(const ProgramIndex& index, int32_t file, uint16_t model_file,
                    const ReportPaths& paths) {
  const FileModel& model = index.model(file);
  const bool included = model_file > 0 && model_file < model.files.size();
  return paths.shown(included ? model.files[model_file].path : index.files[file].path, included);
}

}  // namespace

std::string call_graph_json(const ProgramIndex& index, const ReportPaths& paths) {
  Json extensions = Json::array();
  for (const ExtensionCount& e : extensions_read(index))
    extensions.push_back({{"extension", e.extension}, {"files", e.files}});
  Json files = Json::array();
  for (size_t f = 0; f < index.files.size(); ++f) {
    const IndexedFile& file = index.files[f];
    files.push_back({{"id", f},
                     {"path", paths.shown(file.path, false)},
                     {"significant", file.significant},
                     {"main_program", file.first_routine}});
  }
  Json routines = Json::array();
  for (size_t r = 0; r < index.routines.size(); ++r) {
    const IndexedRoutine& ir = index.routines[r];
    const Routine& routine = index.routine(static_cast<int32_t>(r));
    routines.push_back({{"id", r},
                        {"name", routine.name},
                        {"kind", routine_kind_id(routine.kind)},
                        {"file", ir.file},
                        {"path", path_of(index, ir.file, routine.file, paths)},
                        {"line", routine.first_line},
                        {"end_line", routine.last_line},
                        {"callers", ir.callers},
                        {"callees", ir.callees}});
  }
  Json calls = Json::array();
  for (size_t c = 0; c < index.calls.size(); ++c) {
    const IndexedCall& ic = index.calls[c];
    const Call& call = index.call(static_cast<int32_t>(c));
    Json j{{"id", c},
           {"file", ic.file},
           {"path", path_of(index, ic.file, call.span.file, paths)},
           {"line", call.span.line},
           {"column", call.span.column},
           {"caller", ic.caller},
           {"kind", kind_id(call.kind)},
           {"target", call.target}};
    // The keys come out in the order they are added, so these two stand between target and
    // resolution. A reader must expect them to be absent: in_file comes only with a do-in call,
    // text only with a call that is not resolvable.
    if (call.kind == CallKind::kDoIn) j["in_file"] = call.in_file;
    if (!call.resolvable) j["text"] = call.text;
    j["resolution"] = resolution_id(ic.resolution);
    j["candidates"] = ic.candidates;
    j["to_file"] = ic.to_file;
    calls.push_back(std::move(j));
  }
  Json unresolved = Json::array();
  for (const UnresolvedTarget& group : unresolved_targets(index))
    unresolved.push_back({{"target", group.target}, {"calls", group.calls}});
  Json doc{{"sources", {{"files", index.files.size()}, {"extensions", extensions}}},
           {"files", files},
           {"routines", routines},
           {"calls", calls},
           {"main_programs", index.main_programs},
           {"uncalled", uncalled_routines(index)},
           {"unresolved", unresolved},
           {"not_resolvable", not_resolvable_calls(index)}};
  // The replace handler matters because names and paths come from source bytes; the library's
  // default handler throws on invalid UTF-8.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace scrivlox
