#include "model/file_model.h"

namespace scrivlox {

std::string_view FileModel::keep(std::string bytes) {
  storage.push_back(std::make_shared<const std::string>(std::move(bytes)));
  return *storage.back();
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
