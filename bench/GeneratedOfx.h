// Generated OFX bank statements for the benchmarks: `transactions` lines of about 230 bytes (CR
// LF lines, or one line), a check every fifth line, written straight to disk so the benchmark's
// own memory stays small. With `month`, every transaction falls in that month of 2024, as in a
// month's statement; otherwise they spread over the year.
#pragma once

#include <cstdio>
#include <string>

namespace kvbench {

inline void WriteOfxStatement(const std::string& path, int transactions, bool oneLine, const std::string& account,
                              int month = 0) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const char* eol = oneLine ? "" : "\r\n";
  std::fprintf(f, "OFXHEADER:100%sDATA:OFXSGML%sVERSION:102%sCHARSET:1252%s%s", eol, eol, eol, eol, eol);
  std::fprintf(f, "<OFX>%s<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>%s<FI><ORG>Bench Bank</FI>"
               "</SONRS></SIGNONMSGSRSV1>%s", eol, eol, eol);
  std::fprintf(f, "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD%s<BANKACCTFROM><BANKID>021000021%s<ACCTID>%s%s"
               "<ACCTTYPE>CHECKING%s</BANKACCTFROM>%s<BANKTRANLIST>%s<DTSTART>20240101%s<DTEND>20241231%s",
               eol, eol, account.c_str(), eol, eol, eol, eol, eol, eol);
  for (int i = 1; i <= transactions; ++i) {
    const int mm = month ? month : 1 + i % 12, day = 1 + i % 28;
    const bool check = i % 5 == 0;
    std::fprintf(f, "<STMTTRN>%s<TRNTYPE>%s%s<DTPOSTED>2024%02d%02d120000.000[-5:EST]%s<TRNAMT>%s%d.%02d%s",
                 eol, check ? "DEBIT" : (i % 7 == 0 ? "CREDIT" : "POS"), eol, mm, day, eol,
                 i % 7 == 0 ? "" : "-", i % 5000, i % 100, eol);
    std::fprintf(f, "<FITID>2024%02d%02d%09d%s", mm, day, i, eol);
    if (check) std::fprintf(f, "<REFNUM>%d%s<NAME>CHECK%s", 1000 + i, eol, eol);
    else std::fprintf(f, "<NAME>Merchant %d &amp; Co%s<MEMO>Card purchase %d%s", i % 977, eol, i, eol);
    std::fprintf(f, "</STMTTRN>%s", eol);
  }
  std::fprintf(f, "</BANKTRANLIST>%s<LEDGERBAL><BALAMT>1234.56%s<DTASOF>20241231%s</LEDGERBAL>%s</STMTRS>"
               "</STMTTRNRS></BANKMSGSRSV1>%s</OFX>%s", eol, eol, eol, eol, eol, eol);
  std::fclose(f);
}

}  // namespace kvbench
