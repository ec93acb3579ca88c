// The register options of the current bank or brokerage account, kept in the register options
// file. Only what the register row needs is declared here so far; the options module itself
// (reading and writing the options file, the options window) is built with the register options.
#pragma once

#include <string>

namespace KVTrnOptBas {

// Option SecNameQual: the account qualifier put after built security names ("" for none).
std::string GetSecNameQual();

}  // namespace KVTrnOptBas
