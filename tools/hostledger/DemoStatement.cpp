// The demo statement: what the demo household's bank sends for the checking account for the last
// month of the demo ledger, as an OFX 1.02 file. Part of it repeats the ledger (the rent check by
// its number, charges and the salary a day or three apart, two deposits of one day as one sum, a
// transaction the ledger holds as a split), part of it is new to the ledger (a check, a card
// payment, the bank's fee and interest). Also the settings that make the program's file-selection
// window propose the file at once.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostLedger.h"
#include "platform/runtime/Ini.h"

namespace hostledger {
namespace {

struct StatementLine {
  const char* type;
  int day;
  long cents;  // signed: money out is negative
  const char* name;
  const char* checkNo;
  const char* memo;
};

// The last month of the demo: the ledger's month `months`.
const StatementLine kLines[] = {
    {"CHECK", 4, -145000, "CHECK 1003", "1003", ""},
    {"DEBIT", 6, -9370, "MAIN ST GROCERY #0412", "", "Groceries"},
    {"DEBIT", 11, -9940, "CITY POWER & LIGHT", "", "Electric bill"},
    {"DEBIT", 13, -5999, "FASTNET ONLINE", "", ""},
    {"POS", 15, -2300, "FARMERS MARKET", "", ""},
    {"DIRECTDEP", 15, 210000, "ACME CORP PAYROLL", "", "Salary"},
    {"DEP", 19, 22525, "DEPOSIT", "", "Branch deposit"},
    {"DEBIT", 21, -12000, "O'NEIL'S HARDWARE", "", ""},
    {"CHECK", 22, -25000, "CHECK 1004", "1004", ""},
    {"POS", 23, -4567, "GAS-N-GO #1234", "", "Pump 7"},
    {"PAYMENT", 26, -30000, "VISA PAYMENT", "", "Card payment"},
    {"DIRECTDEP", 28, 210000, "ACME CORP PAYROLL", "", "Salary"},
    {"SRVCHG", 31, -500, "MONTHLY SERVICE FEE", "", ""},
    {"INT", 31, 123, "INTEREST PAID", "", ""},
};

std::string two(int n) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

std::string money(long cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%ld.%02ld", cents < 0 ? "-" : "", (cents < 0 ? -cents : cents) / 100,
                (cents < 0 ? -cents : cents) % 100);
  return buf;
}

int lastDay(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

}  // namespace

std::string DemoStatementDate(const DemoOptions& options) {
  const int month = options.months;
  return two(month) + two(lastDay(options.year, month)) + two(options.year);
}

std::string WriteDemoStatement(const std::string& folder, const DemoOptions& options) {
  std::filesystem::create_directories(folder);
  const std::string path = (std::filesystem::path(folder) / ("fx" + DemoStatementDate(options) + ".ofx")).string();
  const std::string ym = std::to_string(options.year) + two(options.months);
  const int last = lastDay(options.year, options.months);
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
      "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
      "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
      "<DTSERVER>" + ym + two(last) + "080000\r\n<LANGUAGE>ENG\r\n<FI>\r\n<ORG>Main Street Bank\r\n<FID>1010\r\n"
      "</FI>\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n"
      "<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n"
      "<BANKID>071000013\r\n<ACCTID>0012345678\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
      "<DTSTART>" + ym + "01\r\n<DTEND>" + ym + two(last) + "\r\n";
  int fitid = 0;
  for (const StatementLine& line : kLines) {
    const int day = line.day > last ? last : line.day;
    ofx += "<STMTTRN>\r\n<TRNTYPE>" + std::string(line.type) + "\r\n<DTPOSTED>" + ym + two(day) +
           "\r\n<TRNAMT>" + money(line.cents) + "\r\n<FITID>" + ym + "-" + std::to_string(++fitid) + "\r\n";
    if (*line.checkNo) ofx += "<CHECKNUM>" + std::string(line.checkNo) + "\r\n";
    ofx += "<NAME>" + escaped(line.name) + "\r\n";
    if (*line.memo) ofx += "<MEMO>" + escaped(line.memo) + "\r\n";
    ofx += "</STMTTRN>\r\n";
  }
  ofx += "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << ofx;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

void WriteDemoProgramSettings(const std::string& programFolder, const std::string& statementFolder,
                              const DemoOptions& options) {
  // The register options of the demo checking account: the bank of its last download and the
  // statement date, which the file-selection window shows when it opens.
  std::filesystem::create_directories(programFolder);
  const std::string optionsFile = (std::filesystem::path(programFolder) / "Demo Household.gdo").string();
  const std::string account = "0012345678";
  if (kv::WritePrivateProfileString(account, "Bank", "OFX", optionsFile) == 0 ||
      kv::WritePrivateProfileString(account, "Datemmddyy", DemoStatementDate(options), optionsFile) == 0)
    throw std::runtime_error("cannot write " + optionsFile);
  // A returning user's remembered payees (code, "-", security, "-", the name in lower case without
  // its digits): the fuel and the bank's fee get their payee and account when the statement loads,
  // and are marked to post; the new check and the interest stay without a payee.
  for (const auto& [key, payee] : {std::pair{"POS--gas-n-go #", "Gas-N-Go"},
                                   std::pair{"SRVCHG--monthly service fee", "Main Street Bank"}})
    if (kv::WritePrivateProfileString(account, key, payee, optionsFile) == 0)
      throw std::runtime_error("cannot write " + optionsFile);
  // The folder of the bank's statement files, kept in HVWIN.INI under the entity's name.
  std::string folder = statementFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (kv::WritePrivateProfileString("Demo Household", "OFXPath", folder, "HVWIN.INI") == 0)
    throw std::runtime_error("cannot write HVWIN.INI");
}

}  // namespace hostledger
