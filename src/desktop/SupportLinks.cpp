#include "desktop/SupportLinks.h"

#include "base/Edition.h"
#include "desktop/Launchers.h"
#include "desktop/NetworkSettings.h"
#include "desktop/ProgramFiles.h"
#include "platform/forms/Backend.h"

namespace SupportLinks {

std::string SupportEmailAddress() { return NetworkSettings::SupportEmail(); }

void SendSupportEmail() {
  Launchers::SendMail(SupportEmailAddress(),
                      "Support for " + std::string(Edition::ProductName) + " Version " + ProgramFiles::AppVersionText());
}

void OpenHelpDeskWeb() {
  const std::string host = NetworkSettings::WebHost();
  if (host.empty()) {
    kv::MsgBox("No web host is set for the HV Help Desk.", kv::mb::Exclamation, "HVI on the Web");
    return;
  }
  std::string path = NetworkSettings::HelpDeskPath();
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  Launchers::OpenWebAddress("the HV Help Desk on the World Wide Web", "https://" + host + path, "HVI on the Web");
}

}  // namespace SupportLinks
