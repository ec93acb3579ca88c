/*
 * Wraps libsecret's synchronous password calls behind a probe whose answer is kept for the life of
 * the process. Store, Lookup and Clear each ask the probe first, and when no store is reachable
 * they return false, nullopt or nothing without calling libsecret. Items are stored and found by a
 * single string attribute, the caller's key.
 */
#include "qtui/SecretStore.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace kv::qt::secrets {

namespace {

const SecretSchema* schema() {
  // One attribute, "key"; the entry with a nullptr name ends the attribute list.
  static const SecretSchema s = {"org.korvane.Secret",
                                 SECRET_SCHEMA_NONE,
                                 {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// Asked once: without a session bus GLib would try to start one, and without a service every call
// would wait for its time-out.
bool probe(std::string& whyNot) {
  static std::optional<std::pair<bool, std::string>> answer;
  if (!answer) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An unset or empty address counts as no bus and is decided before any libsecret call.
    if (!bus || !*bus) {
      answer = {false, "No desktop secret store (keyring) is running."};
    } else {
      GError* error = nullptr;
      SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
      if (service) {
        answer = {true, ""};
        g_object_unref(service);
      } else {
        answer = {false, std::string("The desktop secret store cannot be reached") +
                             (error && error->message ? std::string(": ") + error->message : std::string()) + "."};
      }
      if (error) g_error_free(error);
    }
  }
  // On success whyNot is set to the empty message.
  whyNot = answer->second;
  return answer->first;
}

}  // namespace

bool Available(std::string& whyNot) { return probe(whyNot); }

bool Store(const std::string& key, const std::string& secret) {
  std::string why;
  if (!probe(why)) return false;
  GError* error = nullptr;
  // The trailing nullptr ends the attribute name/value pairs. The error text is dropped, so the
  // caller sees only false.
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, ("Korvane: " + key).c_str(),
                                                 secret.c_str(), nullptr, &error, "key", key.c_str(), nullptr);
  if (error) g_error_free(error);
  return ok;
}

std::optional<std::string> Lookup(const std::string& key) {
  std::string why;
  if (!probe(why)) return std::nullopt;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
  if (error) g_error_free(error);
  // Found is null both when no item matches and on error, and both give nullopt.
  if (!found) return std::nullopt;
  std::string value(found);
  // The returned text belongs to libsecret, so it is copied before being freed with its own
  // function.
  secret_password_free(found);
  return value;
}

void Clear(const std::string& key) {
  std::string why;
  if (!probe(why)) return;
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
  if (error) g_error_free(error);
}

}  // namespace kv::qt::secrets
