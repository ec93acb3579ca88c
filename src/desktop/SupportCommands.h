// The About window, the software-update check and the support links, as the register window's
// Help menu calls them. Built with the About and update windows; declared weak until then, and
// the register keeps those items disabled while they are missing.
#pragma once

namespace kv {
class Form;
}

namespace SupportCommands {

// The About window, with the register window's icon.
[[gnu::weak]] void ShowAboutBox();
// The software-update check and window for the calling window; its reminder item follows.
[[gnu::weak]] void CheckSoftwareUpdate(kv::Form& form);
// A new support e-mail in the user's mail program.
[[gnu::weak]] void SendSupportEmail();
// The maker's help desk on the web, after the user agrees.
[[gnu::weak]] void OpenHelpDeskWeb();

}  // namespace SupportCommands
