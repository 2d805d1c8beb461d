#include "shell/context.h"

#include "ui/help_viewer.h"
#include "xref/keywords.h"
#include "xref/xref_store.h"

namespace scrivlox {

Context::Context()
    : keywords(std::make_unique<KeywordTable>()), help(std::make_unique<HelpTopics>()) {}

Context::~Context() = default;

int Context::alert(int mode, const std::string& text, int top, int left, int bottom, int right,
                   const std::string& b1, const std::string& b2, const std::string& b3) {
  report_problem("", 0, text);
  return kit ? kit->show_alert(mode, text, top, left, bottom, right, b1, b2, b3) : 0;
}

}  // namespace scrivlox
