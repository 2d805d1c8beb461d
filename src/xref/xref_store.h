// The cross-reference work store of one run.
#pragma once

namespace scrivlox {

class XrefStore {
 public:
  virtual ~XrefStore() = default;
};

}  // namespace scrivlox
