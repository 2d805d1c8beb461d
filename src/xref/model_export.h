// The model of a run as one SQLite database, for questions a report does not answer. Tables:
//   files        id, path, source (the top-level file it belongs to), included_from,
//                included_at (the line of its INCLUDE; 0 for a top-level file)
//   lines        file, number, role ('code', 'comment', 'text', 'blank', 'continuation'), text
//   routines     id, file, source, name, kind ('main', 'procedure', 'function'), first_line,
//                last_line, lines
//   calls        id, file, source, line, column, caller (a routine), target (as written),
//                in_file, kind ('do', 'do-in', 'function', 'on-key', 'on-error', 'on-escape',
//                'set-procedure', 'do-file', 'on-event'), resolution ('resolved', 'ambiguous',
//                'unresolved', 'not-resolvable'), routine (the one reached; NULL unless
//                resolved), to_file (1 when reached as a program file), text
//   call_targets call, routine: every candidate of a call, an ambiguous one's too
//   names        id, name (as first written; names are one case-blind), keyword (0 or 1)
//   uses         name, file, line, column, routine
//   run          key, value: 'sources' (the extensions read), 'significant', 'statements'
// Source text is decoded from code page 437 to UTF-8; paths are kept as the system holds them.
// Lines and columns count from 1, as an editor counts them.
//
// The database is written beside its name and renamed when complete: a failed export leaves
// whatever was there before.
#pragma once

#include <string>
#include <vector>

#include "model/program_index.h"
#include "run/report_paths.h"

namespace scrivlox {

// False with `error` (why) when the database could not be written. Files are named as `paths`
// shows them.
bool export_model(const ProgramIndex& index, const std::string& path, std::string& error,
                  const ReportPaths& paths = {});

}  // namespace scrivlox
