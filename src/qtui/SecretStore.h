// The desktop's secret store through libsecret (the Secret Service of GNOME Keyring, KWallet and
// the like), for the Qt backend. Kept apart from the Qt sources: GLib's headers and Qt's keywords
// do not mix. A store is used only when a D-Bus session runs and the service answers.
#pragma once

#include <optional>
#include <string>

namespace kv::qt::secrets {

bool Available(std::string& whyNot);
bool Store(const std::string& key, const std::string& secret);
std::optional<std::string> Lookup(const std::string& key);
void Clear(const std::string& key);

}  // namespace kv::qt::secrets
