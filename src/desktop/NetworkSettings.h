// The network settings of HVWIN.INI section "Network": the extra certificate authorities to trust
// (CAFile), the time limit of an exchange (Timeout, seconds, 60 when unset), the largest answer
// taken (MaxAnswerMB, 64 when unset), and the maker's web host with the update script, the
// help-desk page and the support address. An empty WebHost means no request goes to the maker at
// all. Read afresh on each use; owns nothing.
#pragma once

#include <string>

#include "platform/net/HttpClient.h"

namespace NetworkSettings {

inline constexpr const char* kSection = "Network";

// CAFile, Timeout and MaxAnswerMB. A Timeout that is not a number from 1 to 3600 reads as 60; a
// MaxAnswerMB that is not a number from 1 to 4096 reads as 64.
kv::net::TlsOptions Tls();
// "host" or "host:port"; "" when none is set.
std::string WebHost();
std::string UpdateScript();  // "/web/product/updates2.pl" when unset
std::string HelpDeskPath();  // "/support/helpdesk.html" when unset
std::string SupportEmail();  // "" when unset

}  // namespace NetworkSettings
