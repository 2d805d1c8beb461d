#include "model/file_model.h"

namespace scrivlox {

std::string_view FileModel::keep(std::string bytes) {
  storage.push_back(std::make_shared<const std::string>(std::move(bytes)));
  return *storage.back();
}

int64_t line_start_offset(const FileModel& model, uint16_t file, int64_t start) {
  if (file != 0 || model.dropped_probe == 0 || start == 0) return start;
  // The line end before the line, placed among the bytes of the file, and the line after it.
  int64_t end = start - 1;
  for (int64_t p = 0; p < 2; ++p)
    if ((model.dropped_probe >> p & 1) && p <= end) ++end;
  return end + 1;
}

const char* structure_kind_label(StructureKind kind) {
  switch (kind) {
    case StructureKind::kFor:
      return "FOR..ENDFOR";
    case StructureKind::kDoWhile:
      return "DO..ENDDO";
    case StructureKind::kDoCase:
      return "DO CASE";
    case StructureKind::kIf:
      return "IF..ENDIF";
    case StructureKind::kScan:
      return "SCAN..ENDSCAN";
    case StructureKind::kText:
      return "TEXT..ENDTEXT";
  }
  return "";
}

}  // namespace scrivlox
