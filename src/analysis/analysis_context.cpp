// The analysis context owns the keyword list from the start; the store comes with each run.
#include "analysis/analysis_context.h"

#include "xref/keywords.h"
#include "xref/xref_store.h"

namespace scrivlox {

AnalysisContext::AnalysisContext() : keywords(std::make_unique<KeywordTable>()) {}

AnalysisContext::~AnalysisContext() = default;

}  // namespace scrivlox
