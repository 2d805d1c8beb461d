#include "shell/context.h"

#include "platform/headless_kit.h"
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
  if (!kit) return 0;
  // Without a screen the problem hook's line already stands on standard error; the kit
  // would only print the alert a second time.
  if (on_problem && kit->headless()) return esc_answer(b1, b2, b3);
  return kit->show_alert(mode, text, top, left, bottom, right, b1, b2, b3);
}

}  // namespace scrivlox
