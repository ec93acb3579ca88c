/*
 * Builds the support e-mail and the help-desk web address from the network settings and hands them
 * to Launchers. The web link is refused with a message when no host is set.
 */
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
  const std::string path = NetworkSettings::HelpDeskPath();
  std::string address("https://");
  address.append(host);
  if (path.empty() || path.front() != '/') address.push_back('/');
  address.append(path);
  Launchers::OpenWebAddress("the HV Help Desk on the World Wide Web", address, "HVI on the Web");
}

}  // namespace SupportLinks
