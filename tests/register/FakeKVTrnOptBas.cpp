/*
 * Keeps the fake option in a function-local static, and reset() clears it. GetSecNameQual returns
 * a copy of that value.
 */
#include "register/FakeKVTrnOptBas.h"

#include "register/KVTrnOptBas.h"

namespace kvtest::fakeoptions {

std::string& SecNameQual() {
  static std::string value;
  return value;
}

void reset() { SecNameQual().clear(); }

}  // namespace kvtest::fakeoptions

namespace KVTrnOptBas {
std::string GetSecNameQual() { return kvtest::fakeoptions::SecNameQual(); }
}  // namespace KVTrnOptBas
