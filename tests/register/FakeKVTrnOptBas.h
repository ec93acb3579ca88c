// Stands in for the register options module until it is built: the options the register row
// reads are plain values the tests set. Rules: every option starts empty; reset() empties it.
#pragma once

#include <string>

namespace kvtest::fakeoptions {

std::string& SecNameQual();
void reset();

}  // namespace kvtest::fakeoptions
