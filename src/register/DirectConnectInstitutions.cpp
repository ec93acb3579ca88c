/*
 * Looks up the direct-connect data of an institution by its display name in a fixed table. A
 * settings section named for the institution can then replace the server's host, port and path.
 * The lookup scans the table in order, copies the first row whose name matches exactly into an
 * InstitutionInfo, and leaves the struct's defaults for fields the row leaves empty or for a name
 * no row holds. The settings are read only when a row matched, so an unknown name never touches
 * them.
 */
#include "register/DirectConnectInstitutions.h"

#include <array>

#include "desktop/ProgramSettings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace DirectConnectInstitutions {

namespace {

// The table's rows are filled by position, so the field order here must match the column order of
// every row in kRows. Most fields are string_view, so swapping two of them still compiles and
// quietly puts the values in the wrong fields.
struct Row {
  std::string_view name, brokerId, host;
  // A 0 here keeps the HTTP client's default port; a row gives a number only when its server needs
  // one.
  std::int16_t port;
  std::string_view path, fid, org, appId, accountClass;
  bool passwordChange, dateRange;
};

// Short names for the last two columns of each row, passwordChange then dateRange, so the table
// stays readable.
constexpr bool Y = true, N = false;

// Empty appId means the default "QWIN". Hosts are the institutions' published OFX servers.
constexpr std::array<Row, 26> kRows{{
    {"Accutrade", "accutrade.com", "ofx.accutrade.com", 0, "ofxproxy/ofx_proxy.dll", "", "", "", "", Y, Y},
    {"A.G. Edwards", "agedwards.com", "ofx.agedwards.com", 0, "", "", "", "", "", Y, Y},
    {"TD Ameritrade", "ameritrade.com", "ofxs.ameritrade.com", 0, "cgi-bin/apps/OFX", "", "", "", "", Y, Y},
    {"Banc of America Online Investing", "bankofamerica.com", "ofx.bankofamerica.com", 443, "", "", "", "", "",
     Y, Y},
    {"Charles Schwab - Retail", "schwab.com", "ofx.schwab.com", 0, "cgi_dev/ofx_server", "", "", "", "", Y, Y},
    {"Credit Suisse Private Banking/Securities", "credit-suisse.com", "ofx.netxclient.com", 0, "cgi/OFXNetx",
     "001", "Credit Suisse Securities USA LLC", "", "", Y, Y},
    {"Deutsche Bank Securities", "db.com", "ofx.netxclient.com", 0, "cgi/OFXNetx", "019",
     "Deutsche Bank Securities, Inc.", "", "", Y, Y},
    {"Harrisdirect", "harrisdirect.com", "ofx.harrisdirect.com", 0, "cgi/ofxquicken", "", "", "", "", Y, Y},
    {"Morgan Stanley - ClientServ", "morganstanleyclientserv.com", "ofx.morganstanleyclientserv.com", 0,
     "ofx/Halvorn.ofx", "", "", "HALVR", "", Y, Y},
    {"Net Exchange Investor", "netxclient.com", "ofx.netxclient.com", 0, "cgi/OFXNetx", "", "", "", "", Y, Y},
    {"Capital Guardian", "capitalguardian.com", "ofx.netxclient.com", 0, "cgi/OFXNetx", "044",
     "Capital Guardian LLC", "", "", Y, Y},
    {"E*TRADE", "etrade.com", "ofx.etrade.com", 0, "cgi-ofx/etradeofx", "", "", "", "", Y, Y},
    {"Fidelity Investments", "fidelity.com", "ofx.fidelity.com", 0, "ftgw/OFX/clients/download", "7776",
     "fidelity.com", "", "", N, Y},
    {"Goldman Sachs", "gs.com", "portfolio-ofx.gs.com", 446, "ofx/ofx.eftx", "", "", "", "", Y, Y},
    {"JPMorgan Private Banking", "jpmorgan.com", "ofx.jpmorgan.com", 0, "jpmredirector", "", "", "", "", Y, N},
    {"JPMorgan Clearing", "jpmorganclearing.com", "ofx.jpmorganclearing.com", 0, "", "", "", "", "", Y, Y},
    {"Merrill Lynch", "ml.com", "eftx.ml.com", 0, "eftxweb/access.ofx", "", "", "", "", Y, Y},
    {"Northern Trust", "ntrs.com", "www3883.ntrs.com", 0, "nta/ofxservlet?accounttypegroup=INV", "05641",
     "Northern Trust", "", "", Y, Y},
    {"UBS Financial Services", "ubs.com", "ofx1.ubs.com", 0, "eftxweb/access.ofx", "", "", "", "", Y, Y},
    {"Smith Barney - FMA", "smithbarney.com", "ofx.smithbarney.com", 0, "cgi-bin/ofx/ofx.cgi", "", "", "", "", Y,
     Y},
    {"T. Rowe Price", "troweprice.com", "www3.troweprice.com", 0, "servlet/ofx/RetailOFXServlet", "", "", "", "",
     N, Y},
    {"Wells Fargo Investments", "wellsfargo.com", "ofxdc.wellsfargo.com", 0, "eftxweb/access.ofx", "", "", "", "",
     Y, Y},
    {"American Express", "americanexpress.com", "", 0, "ofxsecurity/ofx_amex_isapi.dll", "3101", "AMEX", "", "CC",
     Y, Y},
    {"Bank of America", "bankofamerica.com", "", 0, "cgi-forte/fortecgi", "6805", "HAN", "", "Bank", Y, Y},
    {"BankOne/First USA", "bankone.com", "", 0, "scripts/fusaserverext.dll", "3450", "BankOne", "", "CC", Y, Y},
    {"Discover Financial Services", "discovercard.com", "", 0, "", "7101", "Discover Financial Services", "", "CC",
     Y, Y},
}};

}  // namespace

InstitutionInfo GetInstitutionInfo(std::string_view displayName) {
  InstitutionInfo info;
  // A linear scan with an exact, case-sensitive comparison; the break after the first match means
  // a later row with the same name is never read.
  for (const Row& r : kRows) {
    if (r.name != displayName) continue;
    info.brokerId = r.brokerId;
    info.ofxHost = r.host;
    info.port = r.port;
    info.urlPath = r.path;
    info.fid = r.fid;
    info.org = r.org;
    // An empty appId leaves the struct's "QWIN" default in place rather than blanking it.
    if (!r.appId.empty()) info.appId = r.appId;
    info.accountClass = r.accountClass;
    info.passwordChangeAllowed = r.passwordChange;
    info.dateRangeAllowed = r.dateRange;
    // An institution's server moves, or a test server stands in for it.
    const std::string section = "OFX " + std::string(displayName);
    // Host and port are trimmed so that stray blanks in the settings file do not count as a value;
    // the path is kept exactly as typed, since it is posted as it stands and may hold a query.
    const std::string host = kv::Trim(ProgramSettings::GetHVWinIni(section, "Host"));
    const std::string port = kv::Trim(ProgramSettings::GetHVWinIni(section, "Port"));
    const std::string path = ProgramSettings::GetHVWinIni(section, "Path");
    // Each setting replaces the row's value only when it is non-blank. For example, a section
    // holding only Port=8080 changes the port to 8080 and keeps the row's host and path.
    if (!host.empty()) info.ofxHost = host;
    if (!port.empty()) info.port = static_cast<int>(kv::Val(port));
    if (!path.empty()) info.urlPath = path;
    break;
  }
  return info;
}

}  // namespace DirectConnectInstitutions
