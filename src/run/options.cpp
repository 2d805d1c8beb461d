// A fresh run state from the settings.
#include "run/options.h"

namespace scrivlox {

RunState::RunState(const Options& o)
    : concordance_on(o.local_vars || o.global_vars || o.local_keys || o.global_keys),
      include_channel(kMaxIncludeLevel, nullptr),
      include_name(kMaxIncludeLevel),
      include_line(kMaxIncludeLevel, 0) {
  indent_width = o.indent_width;
  // A negative width would turn into a huge size_t, so it counts as 0 here, while indent_width
  // keeps the value as set.
  structures.width = o.indent_width > 0 ? std::size_t(o.indent_width) : 0;
  line_length = o.line_length;
  page_length = o.page_length;
}

}  // namespace scrivlox
