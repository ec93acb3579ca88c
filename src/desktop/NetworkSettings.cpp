#include "desktop/NetworkSettings.h"

#include "desktop/ProgramSettings.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace NetworkSettings {

namespace {
std::string setting(const char* key, const char* dflt) {
  const std::string value = kv::Trim(ProgramSettings::GetHVWinIni(kSection, key));
  return value.empty() ? std::string(dflt) : value;
}

// A number of the settings within its range; the default for anything else (a number too large
// to read included), so that no setting can turn a limit off.
double numberSetting(const char* key, double low, double high, double dflt) {
  const std::string text = setting(key, "");
  double value = dflt;
  try {
    if (!text.empty()) value = kv::Val(text);
  } catch (const kv::RuntimeError&) {
    return dflt;
  }
  return value >= low && value <= high ? value : dflt;
}

}  // namespace

kv::net::TlsOptions Tls() {
  kv::net::TlsOptions tls;
  tls.caFile = setting("CAFile", "");
  tls.timeoutSeconds = numberSetting("Timeout", 1, 3600, 60);
  tls.maxAnswerBytes = static_cast<std::size_t>(numberSetting("MaxAnswerMB", 1, 4096, 64) * 1048576);
  return tls;
}

std::string WebHost() { return setting("WebHost", ""); }
std::string UpdateScript() { return setting("UpdateScript", "/web/product/updates2.pl"); }
std::string HelpDeskPath() { return setting("HelpDeskPath", "/support/helpdesk.html"); }
std::string SupportEmail() { return setting("SupportEmail", ""); }

}  // namespace NetworkSettings
