// Generated statements for the benchmarks, written straight to a file so that the benchmark's own
// memory stays small: OFX bank statements (lines of about 230 bytes a transaction, a check every
// fifth line), OFX investment statements (buys, then the securities' list) and QIF bank files;
// and, as text, broker CSV, tab-separated and fixed-record statements.
// A style chooses the line ends (CR LF, LF, or none: one line) and whether the amounts show their
// cents ("-61.23") or are whole units ("-61", a file that never shows its decimal mark).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvbench {

struct StatementStyle {
  const char* eol = "\r\n";
  bool decimals = true;
};

// With `month`, every transaction falls in that month of 2024, as in a month's statement;
// otherwise they spread over the year.
inline void WriteOfxStatement(std::FILE* f, int transactions, const StatementStyle& style, const std::string& account,
                              int month = 0) {
  const char* eol = style.eol;
  std::fprintf(f, "OFXHEADER:100%sDATA:OFXSGML%sVERSION:102%sCHARSET:1252%s%s", eol, eol, eol, eol, eol);
  std::fprintf(f, "<OFX>%s<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>%s<FI><ORG>Bench Bank</FI>"
               "</SONRS></SIGNONMSGSRSV1>%s", eol, eol, eol);
  std::fprintf(f, "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD%s<BANKACCTFROM><BANKID>021000021%s<ACCTID>%s%s"
               "<ACCTTYPE>CHECKING%s</BANKACCTFROM>%s<BANKTRANLIST>%s<DTSTART>20240101%s<DTEND>20241231%s",
               eol, eol, account.c_str(), eol, eol, eol, eol, eol, eol);
  for (int i = 1; i <= transactions; ++i) {
    const int mm = month ? month : 1 + i % 12, day = 1 + i % 28;
    const bool check = i % 5 == 0;
    char cents[8] = "";
    if (style.decimals) std::snprintf(cents, sizeof cents, ".%02d", i % 100);
    std::fprintf(f, "<STMTTRN>%s<TRNTYPE>%s%s<DTPOSTED>2024%02d%02d120000.000[-5:EST]%s<TRNAMT>%s%d%s%s",
                 eol, check ? "DEBIT" : (i % 7 == 0 ? "CREDIT" : "POS"), eol, mm, day, eol,
                 i % 7 == 0 ? "" : "-", i % 5000, cents, eol);
    std::fprintf(f, "<FITID>2024%02d%02d%09d%s", mm, day, i, eol);
    if (check) std::fprintf(f, "<REFNUM>%d%s<NAME>CHECK%s", 1000 + i, eol, eol);
    else std::fprintf(f, "<NAME>Merchant %d &amp; Co%s<MEMO>Card purchase %d%s", i % 977, eol, i, eol);
    std::fprintf(f, "</STMTTRN>%s", eol);
  }
  std::fprintf(f, "</BANKTRANLIST>%s<LEDGERBAL><BALAMT>1234%s%s<DTASOF>20241231%s</LEDGERBAL>%s</STMTRS>"
               "</STMTTRNRS></BANKMSGSRSV1>%s</OFX>%s", eol, style.decimals ? ".56" : "", eol, eol, eol, eol, eol);
}

inline void WriteOfxStatement(const std::string& path, int transactions, bool oneLine, const std::string& account,
                              int month = 0) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  WriteOfxStatement(f, transactions, {.eol = oneLine ? "" : "\r\n"}, account, month);
  std::fclose(f);
}

// An investment statement of account X0-1001: `transactions` buys of 977 securities, then their list.
inline void WriteOfxInvestmentStatement(std::FILE* f, int transactions, const StatementStyle& style) {
  const char* e = style.eol;
  std::fprintf(f, "OFXHEADER:100%s%s<OFX>%s<INVSTMTRS><DTASOF>20241231%s<INVACCTFROM><BROKERID>b.example%s"
               "<ACCTID>X0-1001%s</INVACCTFROM>%s<INVTRANLIST>%s<DTSTART>20240101%s<DTEND>20241231%s",
               e, e, e, e, e, e, e, e, e, e);
  const char* commission = style.decimals ? "9.95" : "10";
  const char* cents = style.decimals ? ".95" : "";
  for (int i = 1; i <= transactions; ++i) {
    const int mm = 1 + i % 12, day = 1 + i % 28, units = 1 + i % 500;
    std::fprintf(f,
                 "<BUYSTOCK>%s<INVBUY>%s<INVTRAN>%s<FITID>T%d%s<DTTRADE>2024%02d%02d%s<DTSETTLE>2024%02d%02d%s"
                 "<MEMO>Bought %d%s</INVTRAN>%s<SECID><UNIQUEID>%09d<UNIQUEIDTYPE>CUSIP</SECID>%s<UNITS>%d%s"
                 "<UNITPRICE>10%s<COMMISSION>%s%s<TOTAL>-%d%s%s<SUBACCTSEC>CASH%s<SUBACCTFUND>CASH%s"
                 "</INVBUY>%s<BUYTYPE>BUY%s</BUYSTOCK>%s",
                 e, e, e, i, e, mm, day, e, mm, day, e, i, e, e, i % 977, e, units, e, e, commission, e,
                 10 * units + (style.decimals ? 0 : 10), cents, e, e, e, e, e, e);
  }
  std::fprintf(f, "</INVTRANLIST>%s<INVBAL><AVAILCASH>512%s</INVBAL>%s</INVSTMTRS>%s<SECLIST>%s", e,
               style.decimals ? ".30" : "", e, e, e);
  for (int s = 0; s < 977; ++s)
    std::fprintf(f,
                 "<STOCKINFO><SECINFO><SECID><UNIQUEID>%09d<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Security %d<TICKER>S%d"
                 "</SECINFO></STOCKINFO>%s",
                 s, s, s, e);
  std::fprintf(f, "</SECLIST>%s</OFX>%s", e, e);
}

// A QIF bank file of `transactions` records.
inline void WriteQifStatement(std::FILE* f, int transactions, const StatementStyle& style) {
  const char* e = style.eol;
  std::fprintf(f, "!Type:Bank%s", e);
  for (int i = 1; i <= transactions; ++i) {
    char cents[8] = "";
    if (style.decimals) std::snprintf(cents, sizeof cents, ".%02d", i % 100);
    std::fprintf(f, "D%d/%d'24%sT-%d%s%sN%d%sPMerchant %d%sMShopping%sLGroceries%s^%s", 1 + i % 12, 1 + i % 28, e,
                 i % 5000, cents, e, 1000 + i % 90000, e, i % 977, e, e, e, e);
  }
}

// One of the writers above, into a file.
template <class Write, class... Args>
void WriteStatementFile(const std::string& path, Write write, Args&&... args) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  write(f, args...);
  std::fclose(f);
}

// One of the writers above (a callable taking the FILE) as text.
template <class Write>
std::string StatementText(Write write) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* f = ::open_memstream(&bytes, &size);
  write(f);
  std::fclose(f);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

// A broker CSV of `transactions` 46-field lines (buys and sells of 977 securities, a quoted name
// holding a comma) under a heading, CR LF lines.
inline std::string BrokerCsvText(int transactions) {
  std::string text = "ACCOUNT_IDENTIFIER,SECURITY,KIND\r\n";
  char buf[400];
  for (int i = 1; i <= transactions; ++i) {
    std::snprintf(buf, sizeof buf,
                  "A1,%09d,CUSIP,,,,,,%s,2024%02d%02d,2024%02d%02d,9.95,%d,,%s%d.%02d,,,,,,,,,,,,,,,,,,,,,\"Security %d, "
                  "Inc\",memo %d,,,,,,,,,\r\n",
                  i % 977, i % 3 ? "buy" : "sell", 1 + i % 12, 1 + i % 28, 1 + i % 12, 1 + i % 28, 1 + i % 500,
                  i % 3 ? "-" : "", 1 + i % 5000, i % 100, i % 977, i);
    text += buf;
  }
  return text;
}

// A tab-separated statement of `transactions` records of account 5551234 under its heading, CR LF
// lines.
inline std::string TabSeparatedText(int transactions) {
  std::string text = "Account\tDescription\tTrade\tSettle\tAmount\tQty\tSymbol\tSecurity\tClass\r\n";
  char buf[300];
  for (int i = 1; i <= transactions; ++i) {
    std::snprintf(buf, sizeof buf, "Jane Doe (5551234)\t%s\t%02d/%02d/2024\t%02d/%02d/2024\t%d.%02d\t%d\tSYM%d\tSecurity %d\t%s\r\n",
                  i % 2 ? "PURCHASE" : "DIVIDEND INCOME", 1 + i % 12, 1 + i % 28, 1 + i % 12, 1 + i % 28, 1 + i % 5000,
                  i % 100, 1 + i % 500, i % 977, i % 977, i % 2 ? "COMMON STOCKS" : "MUTUAL FUNDS");
    text += buf;
  }
  return text;
}

// `transactions` fixed records of account ACC00001, a comment line after every tenth, CR LF lines.
inline std::string FixedRecordText(int transactions) {
  std::string text;
  char buf[200];
  for (int i = 1; i <= transactions; ++i) {
    std::snprintf(buf, sizeof buf, "ACC00001 by %02d%02d24 cs %-9s%12.2f %-7s%12.3f SCHWAB  %9.2f %02d%02d24 X\r\n",
                  1 + i % 12, 1 + i % 28, "IBM", -1.0 * (1 + i % 5000), "IBM", 1.0 * (1 + i % 500), 9.95, 1 + i % 12,
                  1 + i % 28);
    text += buf;
    if (i % 10 == 0) text += "ACC00001 xc 010124 a comment line\r\n";
  }
  return text;
}

// The lines of a CR LF text ended by LF, CR LF and CR in turn.
inline std::string WithMixedLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  int turn = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    out.append(text, from, end - from);
    out += turn == 0 ? "\n" : turn == 1 ? "\r\n" : "\r";
    turn = (turn + 1) % 3;
    from = end + 2;
  }
  return out;
}

}  // namespace kvbench
