// The OFX direct-connect data of the institutions, by display name: the OFX server (host, port,
// path), the FID, ORG and APPID of the sign-on, the message set and whether the institution
// allows a password change and a statement date range. A fixed table; no file holds it.
// Rows with an OFX host are the brokers that direct connect serves; the bank and card rows carry
// sign-on data but no host, so direct connect is refused for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DirectConnectInstitutions {

struct InstitutionInfo {
  std::string brokerId;       // the institution's own id, mostly its web domain; no request uses it
  std::string ofxHost;        // "" : no direct connect
  int port = 0;               // 0 leaves the HTTP client's default; ports run to 65535
  std::string urlPath;        // posted to as it is (may hold a query)
  std::string fid;            // "" : the sign-on carries no FI block
  std::string org;
  std::string appId = "QWIN";
  std::string accountClass;   // "Bank", "CC" or "" (broker)
  bool passwordChangeAllowed = true;
  bool dateRangeAllowed = true;
};

// The row of that exact display name (letter case counts); a name without a row gives the
// defaults above. A row's server can be moved by the HVWIN.INI section "OFX " + display name:
// its Host, Port and Path, each when set, replace the row's. Shows nothing and cannot fail.
InstitutionInfo GetInstitutionInfo(std::string_view displayName);

}  // namespace DirectConnectInstitutions
