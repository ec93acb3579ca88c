#include "desktop/NetworkSettings.h"

#include "desktop/ProgramSettings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace NetworkSettings {

namespace {
std::string setting(const char* key, const char* dflt) {
  const std::string value = kv::Trim(ProgramSettings::GetHVWinIni(kSection, key));
  return value.empty() ? std::string(dflt) : value;
}
}  // namespace

kv::net::TlsOptions Tls() {
  kv::net::TlsOptions tls;
  tls.caFile = setting("CAFile", "");
  const std::string timeout = setting("Timeout", "");
  const double seconds = timeout.empty() ? 0 : kv::Val(timeout);
  tls.timeoutSeconds = seconds > 0 ? seconds : 60;
  return tls;
}

std::string WebHost() { return setting("WebHost", ""); }
std::string UpdateScript() { return setting("UpdateScript", "/web/product/updates2.pl"); }
std::string HelpDeskPath() { return setting("HelpDeskPath", "/support/helpdesk.html"); }
std::string SupportEmail() { return setting("SupportEmail", ""); }

}  // namespace NetworkSettings
