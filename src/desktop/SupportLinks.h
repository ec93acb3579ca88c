// The maker's support links offered by the Help menus and the About window: a support e-mail
// opened in the user's mail program, and the web help desk opened in the browser after the
// user agreed. Both come from the network settings (SupportEmail; WebHost and HelpDeskPath).
#pragma once

#include <string>

namespace SupportLinks {

std::string SupportEmailAddress();
// A new message to the support address, subject "Support for <product> Version <version>".
void SendSupportEmail();
// Asks, then opens https://<web host><help-desk path>; without a web host it says so.
void OpenHelpDeskWeb();

}  // namespace SupportLinks
