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

namespace {

// The brokerage account's investment statement for the demo's last month: the transfer from
// checking (which the ledger holds), a buy of 10 ACME for 1,000.00, a sale of 40 ACME for
// 2,400.00, an ACME dividend of 45.00 and a BETA dividend of 50.00 reinvested in 2.5 units; then
// the available cash and the securities.
std::string brokerStatement(const DemoOptions& options) {
  const std::string ym = std::to_string(options.year) + two(options.months);
  const std::string end = ym + two(lastDay(options.year, options.months));
  int fitid = 0;
  const auto tran = [&](const std::string& day, const std::string& memo) {
    return "<INVTRAN>\r\n<FITID>" + ym + "-B" + std::to_string(++fitid) + "\r\n<DTTRADE>" + ym + day +
           "\r\n<DTSETTLE>" + ym + day + "\r\n" + (memo.empty() ? "" : "<MEMO>" + memo + "\r\n") + "</INVTRAN>\r\n";
  };
  const auto secid = [](const char* id) {
    return std::string("<SECID>\r\n<UNIQUEID>") + id + "\r\n<UNIQUEIDTYPE>CUSIP\r\n</SECID>\r\n";
  };
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
      "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
      "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
      "<DTSERVER>" + end + "080000\r\n<LANGUAGE>ENG\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
      "<INVSTMTMSGSRSV1>\r\n<INVSTMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
      "<INVSTMTRS>\r\n<DTASOF>" + end + "\r\n<CURDEF>USD\r\n<INVACCTFROM>\r\n<BROKERID>broker.example.com\r\n"
      "<ACCTID>" + DemoStatementAccount(options) + "\r\n</INVACCTFROM>\r\n<INVTRANLIST>\r\n"
      "<DTSTART>" + ym + "01\r\n<DTEND>" + end + "\r\n";
  ofx += "<INVBANKTRAN>\r\n<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>" + ym + "02\r\n<TRNAMT>5000.00\r\n<FITID>" +
         ym + "-B0\r\n<NAME>TRANSFER FROM CHECKING\r\n</STMTTRN>\r\n<SUBACCTFUND>CASH\r\n</INVBANKTRAN>\r\n";
  ofx += "<BUYSTOCK>\r\n<INVBUY>\r\n" + tran("05", "Bought ACME") + secid("000111AAA") +
         "<UNITS>10\r\n<UNITPRICE>100.00\r\n<COMMISSION>0.00\r\n<TOTAL>-1000.00\r\n<SUBACCTSEC>CASH\r\n"
         "<SUBACCTFUND>CASH\r\n</INVBUY>\r\n<BUYTYPE>BUY\r\n</BUYSTOCK>\r\n";
  ofx += "<SELLSTOCK>\r\n<INVSELL>\r\n" + tran("12", "Sold ACME") + secid("000111AAA") +
         "<UNITS>-40\r\n<UNITPRICE>60.00\r\n<COMMISSION>0.00\r\n<TOTAL>2400.00\r\n<SUBACCTSEC>CASH\r\n"
         "<SUBACCTFUND>CASH\r\n</INVSELL>\r\n<SELLTYPE>SELL\r\n</SELLSTOCK>\r\n";
  ofx += "<INCOME>\r\n" + tran("15", "Quarterly dividend") + secid("000111AAA") +
         "<INCOMETYPE>DIV\r\n<TOTAL>45.00\r\n<SUBACCTSEC>CASH\r\n<SUBACCTFUND>CASH\r\n</INCOME>\r\n";
  ofx += "<REINVEST>\r\n" + tran("20", "Dividend reinvested") + secid("000222BBB") +
         "<INCOMETYPE>DIV\r\n<TOTAL>-50.00\r\n<SUBACCTSEC>CASH\r\n<UNITS>2.5\r\n<UNITPRICE>20.00\r\n"
         "</REINVEST>\r\n";
  ofx += "</INVTRANLIST>\r\n<INVBAL>\r\n<AVAILCASH>16445.00\r\n<MARGINBALANCE>0\r\n<SHORTBALANCE>0\r\n"
         "</INVBAL>\r\n</INVSTMTRS>\r\n</INVSTMTTRNRS>\r\n</INVSTMTMSGSRSV1>\r\n"
         "<SECLISTMSGSRSV1>\r\n<SECLIST>\r\n<STOCKINFO>\r\n<SECINFO>\r\n" + secid("000111AAA") +
         "<SECNAME>Acme Corp Common\r\n<TICKER>ACME\r\n</SECINFO>\r\n</STOCKINFO>\r\n<MFINFO>\r\n<SECINFO>\r\n" +
         secid("000222BBB") + "<SECNAME>Beta Fund\r\n<TICKER>BETA\r\n</SECINFO>\r\n</MFINFO>\r\n</SECLIST>\r\n"
         "</SECLISTMSGSRSV1>\r\n</OFX>\r\n";
  return ofx;
}

}  // namespace

std::string WriteDemoStatement(const std::string& folder, const DemoOptions& options) {
  std::filesystem::create_directories(folder);
  const std::string path = (std::filesystem::path(folder) / ("fx" + DemoStatementDate(options) + ".ofx")).string();
  if (options.broker) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << brokerStatement(options);
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }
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
                              const DemoOptions& options, const DemoAccounts& accounts) {
  // The register options of the demo's account: the bank of its last download and the statement
  // date, which the file-selection window shows when it opens.
  std::filesystem::create_directories(programFolder);
  const std::string entity = DemoEntityName(options);
  const std::string optionsFile = (std::filesystem::path(programFolder) / (entity + ".gdo")).string();
  const std::string account = DemoStatementAccount(options);
  const auto write = [&](const std::string& key, const std::string& value) {
    if (kv::WritePrivateProfileString(account, key, value, optionsFile) == 0)
      throw std::runtime_error("cannot write " + optionsFile);
  };
  write("Bank", "OFX");
  write("Datemmddyy", DemoStatementDate(options));
  if (options.broker) {
    // The investor's holdings take new symbols and prices; a payee is remembered for each kind
    // of row (code, "-", security type), so every row of the statement is marked to post but the
    // transfer, which the ledger holds already.
    write("AddNewSymbol", "1");
    write("UpdatePrice", "1");
    // The investor's gain accounts, as the options window saves them: a sale's gain goes to the
    // ledger's short- or long-term gain account.
    write("Unrealized Gain", std::to_string(accounts.unrealisedGain));
    write("Long Term Cap Gain", std::to_string(accounts.longTermGain));
    write("Short Term Cap Gain", std::to_string(accounts.shortTermGain));
    for (const auto& [key, payee] :
         {std::pair{"by-stock", "ACME Securities"}, std::pair{"sl-stock", "ACME Securities"},
          std::pair{"dv-stock", "ACME Dividends"}, std::pair{"by-mf", "Beta Fund Shares"},
          std::pair{"dv-mf", "Beta Fund Dividends"}})
      write(key, payee);
  } else {
    // A returning user's remembered payees (code, "-", security, "-", the name in lower case
    // without its digits): the fuel and the bank's fee get their payee and account when the
    // statement loads, and are marked to post; the new check and the interest stay without a payee.
    for (const auto& [key, payee] :
         {std::pair{"POS--gas-n-go #", "Gas-N-Go"}, std::pair{"SRVCHG--monthly service fee", "Main Street Bank"}})
      write(key, payee);
  }
  // The folder of the statement files, kept in HVWIN.INI under the entity's name.
  std::string folder = statementFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (kv::WritePrivateProfileString(entity, "OFXPath", folder, "HVWIN.INI") == 0)
    throw std::runtime_error("cannot write HVWIN.INI");
}

}  // namespace hostledger
