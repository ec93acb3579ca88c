// Records of the record-file readers (broker CSV, tab-separated, fixed-record, 104-character and
// unposted files) as their own formats end them: generated files, read through the load driver,
// their line ends of every mix and their records cut inside by a line end. Every record is read
// with the figures it writes, or refused with a box that names it whole; no row ever holds a figure
// the file does not write, and no record next to a cut one is lost. The generator is seeded: a
// failure repeats. The record reader's own rules are tried on small files first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Edition.h"
#include "base/TextFields.h"
#include "import/FixedColumns.h"
#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "import/StatementRecords.h"
#include "import/UnpostedFile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"

namespace {
// Its own names: a unity build joins this file with the other reader tests.
namespace records {

using StatementRecords::Layout;
namespace col = Register::col;

// ---------------------------------------------------------------------------------------------
// The record reader alone.

struct RecordCase {
  const char* name;
  Layout layout;
  std::string text;
  std::vector<std::string> records;
};
std::ostream& operator<<(std::ostream& os, const RecordCase& c) { return os << c.name; }

std::string csvRecord(const std::string& amount, const std::string& name = "ACME CORP") {
  return "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00," + amount + std::string(21, ',') + name +
         std::string(10, ',');
}
// A line of 37 fields ending at its memo, or going on past it as `memo` writes.
std::string atMemo(const std::string& amount, const std::string& memo) {
  return "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00," + amount + std::string(21, ',') + "ACME CORP," + memo;
}
const std::string kCsvHeading = "ACCOUNT_IDENTIFIER,SECURITY_IDENTIFIER" + std::string(44, ',');
std::string tabRecord(const std::string& amount) {
  return "Jane Doe (5551234)\tPURCHASE\t01/08/2024\t01/05/2024\t" + amount + "\t10\tACME\tACME CORP\tCOMMON STOCKS";
}
std::string fixedRecord(const std::string& amount) {
  return kvtest::at({{1, "ACC00001"}, {10, "by"}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {32, "    " + amount},
                     {44, "ACME"}, {52, "          10"}});
}
// A trimmed fixed record whose figures are written left-aligned, ending at its quantity.
std::string leftAligned(const std::string& account, const std::string& code, const std::string& amount) {
  return kvtest::at({{1, account}, {10, code}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {32, amount}, {44, "ACME"}, {52, "10"}});
}
std::string longRecord(const std::string& amount) {
  return kvtest::at({{1, "ACC00001"}, {10, "011524"}, {17, "buy"}, {34, "      " + amount}, {87, "       5.00"},
                     {99, "CS"}},
                    104);
}
std::string unpostedRecord(const std::string& amount) {
  return "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"" + amount + "\",\"Shop\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"";
}

// A dividend of account 67890 whose field 16 holds its pay date: cut after its account's comma,
// its rest, a field to the left, reads alone (account CME, type 20260310, amount 20260318).
std::string dividendRecord(const std::string& account = "67890") {
  return account + ",ACME,TICKER,,,,,,dividend,20260310,20260310,,100,1.25,125.00,20260318" + std::string(20, ',') +
         "ACME CORP,memo" + std::string(9, ',');
}
std::string shortCashRecord(const std::string& account, const std::string& amount) {
  return account + ",,TICKER,,,,,,interest,20240105,,,,," + amount;
}
// A short CSV record of `account` with every field quoted.
std::string quotedRecord(const std::string& account, const std::string& amount) {
  return "\"" + account + "\",\"ACME\",\"TICKER\",\"\",\"\",\"\",\"\",\"\",\"interest\",\"20240105\",\"\",\"\",\"\",\"\",\"" +
         amount + "\"";
}
// A trimmed fixed cash record of `account` whose amount ends at column 43.
std::string trimmedCash(const std::string& account, const std::string& amount) {
  return kvtest::at({{1, account}, {10, "dv"}, {13, "011524"}, {20, "cs"}, {32, std::string(12 - amount.size(), ' ') + amount}});
}

const RecordCase kRecordCases[] = {
    {"CSV, every line end", Layout::Csv,
     kCsvHeading + "\r\n" + csvRecord("-1.00") + "\n" + csvRecord("-2.00") + "\r" + csvRecord("-3.00") + "\n\r" +
         csvRecord("-4.00"),
     {kCsvHeading, csvRecord("-1.00"), csvRecord("-2.00"), csvRecord("-3.00"), csvRecord("-4.00")}},
    {"CSV, a record cut in its amount, its neighbours whole", Layout::Csv,
     kCsvHeading + "\n" + csvRecord("-1.00") + "\r\n" + "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-2" +
         "\r\n" + ".00" + std::string(21, ',') + "ACME CORP" + std::string(10, ',') + "\n" + csvRecord("-3.00"),
     {kCsvHeading, csvRecord("-1.00"), "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-2\n.00" +
                                            std::string(21, ',') + "ACME CORP" + std::string(10, ','),
      csvRecord("-3.00")}},
    {"CSV, a record cut in its account: the rest looks like a record of another", Layout::Csv,
     csvRecord("-0.50") + "\nAC\n" + csvRecord("-1.00").substr(2) + "\n" + csvRecord("-2.00"),
     {csvRecord("-0.50"), "AC\n" + csvRecord("-1.00").substr(2), csvRecord("-2.00")}},
    {"CSV, a record cut inside its quoted account: the rest looks like a record of another", Layout::Csv,
     "\"ACC1\"" + csvRecord("-0.50").substr(4) + "\n\"AC\nC1\"" + csvRecord("-1.00").substr(4) + "\n" + csvRecord("-2.00"),
     {"\"ACC1\"" + csvRecord("-0.50").substr(4), "\"AC\nC1\"" + csvRecord("-1.00").substr(4), csvRecord("-2.00")}},
    {"CSV, a title over the first record: each is its own", Layout::Csv,
     "Statement for ACC1\n" + csvRecord("-1.00") + "\n" + csvRecord("-2.00"),
     {"Statement for ACC1", csvRecord("-1.00"), csvRecord("-2.00")}},
    {"CSV, a line of a new account whose type is blank after a short line", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25\nACC2,,TICKER,,,,,,,20240124,,,,,2.25\n"
     "ACC3,,TICKER,,,,,,interest,,,,,,3.25\n",
     {"ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25", "ACC2,,TICKER,,,,,,,20240124,,,,,2.25",
      "ACC3,,TICKER,,,,,,interest,,,,,,3.25"}},
    {"CSV, lines ending with a comma without a heading, one cut in its name", Layout::Csv,
     csvRecord("-1.00") + ",\n" + csvRecord("-2.00", "ACME\n CORP") + ",\n" + csvRecord("-3.00") + ",",
     {csvRecord("-1.00") + ",", csvRecord("-2.00", "ACME\n CORP") + ",", csvRecord("-3.00") + ","}},
    {"CSV, a line of 38 fields cut inside its name, one of 36 ending at its name over a separator line", Layout::Csv,
     "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-1.00" + std::string(21, ',') + "ACME\n CORP,memo,\n" +
         "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-2.00" + std::string(21, ',') + "\nsep=,\n",
     {"ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-1.00" + std::string(21, ',') + "ACME\n CORP,memo,",
      "ACC1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-2.00" + std::string(21, ','), "sep=,"}},
    {"CSV, lines ending at their memo over a total of two fields, uncut", Layout::Csv,
     atMemo("-1.00", "memo") + "\n" + atMemo("-2.00", "memo") + "\nTOTAL,1465.00\n",
     {atMemo("-1.00", "memo"), atMemo("-2.00", "memo"), "TOTAL,1465.00"}},
    {"CSV, lines of 40 fields, one cut inside its memo", Layout::Csv,
     atMemo("-1.00", "memo,,,X") + "\n" + atMemo("-2.00", "me\nmo,,,X") + "\n" + atMemo("-3.00", "memo,,,X"),
     {atMemo("-1.00", "memo,,,X"), atMemo("-2.00", "me\nmo,,,X"), atMemo("-3.00", "memo,,,X")}},
    {"CSV, a quoted name holding a line break", Layout::Csv,
     csvRecord("-1.00", "\"ACME\r\nCORP\"") + "\r\n" + csvRecord("-2.00"),
     {csvRecord("-1.00", "\"ACME\nCORP\""), csvRecord("-2.00")}},
    {"CSV, short lines that are records of their own", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25\nACC1,,TICKER,,,,,,interest,20240124,,,,,2.25\n",
     {"ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25", "ACC1,,TICKER,,,,,,interest,20240124,,,,,2.25"}},
    {"CSV, a heading after a short line, and a blank line, never joined", Layout::Csv,
     "x\n" + kCsvHeading + "\n\n" + csvRecord("-1.00"), {"x", kCsvHeading, "", csvRecord("-1.00")}},
    {"CSV, byte-order marks of two downloads joined", Layout::Csv,
     "\xEF\xBB\xBF" + kCsvHeading + "\n" + csvRecord("-1.00") + "\n\xEF\xBB\xBF" + kCsvHeading + "\r\n" +
         csvRecord("-2.00") + "\r",
     {kCsvHeading, csvRecord("-1.00"), kCsvHeading, csvRecord("-2.00")}},
    {"tab-separated, a record cut twice, the next whole", Layout::Tabs,
     "Jane Doe (5551234)\tPURCHASE\t01/08\r/2024\t01/05/2024\t10\r\n00.00\t10\tACME\tACME CORP\tCOMMON STOCKS\n" +
         tabRecord("5.00"),
     {"Jane Doe (5551234)\tPURCHASE\t01/08\n/2024\t01/05/2024\t10\n00.00\t10\tACME\tACME CORP\tCOMMON STOCKS",
      tabRecord("5.00")}},
    {"tab-separated, short lines of their own", Layout::Tabs,
     "Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t-25.00\nJane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t-26.00",
     {"Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t-25.00", "Jane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t-26.00"}},
    // A line without a delimiter under a record: the rest of its last field where that field tells
    // so, else a line of its own.
    {"tab-separated, a record of nine fields cut inside its class", Layout::Tabs,
     tabRecord("1.00") + "\r\n" + tabRecord("2.00").substr(0, tabRecord("2.00").size() - 10) + "\n" +
         tabRecord("2.00").substr(tabRecord("2.00").size() - 10) + "\r\n" + tabRecord("3.00"),
     {tabRecord("1.00"),
      tabRecord("2.00").substr(0, tabRecord("2.00").size() - 10) + "\n" + tabRecord("2.00").substr(tabRecord("2.00").size() - 10),
      tabRecord("3.00")}},
    {"tab-separated, a class the line end left to the next line", Layout::Tabs,
     tabRecord("1.00").substr(0, tabRecord("1.00").size() - 13) + "\nCOMMON STOCKS\n" + tabRecord("2.00"),
     {tabRecord("1.00").substr(0, tabRecord("1.00").size() - 13) + "\nCOMMON STOCKS", tabRecord("2.00")}},
    {"tab-separated, a total under a whole record and a short one", Layout::Tabs,
     tabRecord("1.00") + "\nTotal\nJane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00\nTotal",
     {tabRecord("1.00"), "Total", "Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00", "Total"}},
    {"tab-separated, a record of nine fields cut at the blank inside its class", Layout::Tabs,
     tabRecord("1.00").substr(0, tabRecord("1.00").size() - 7) + "\n STOCKS\n" +
         tabRecord("2.00").substr(0, tabRecord("2.00").size() - 6) + "\nSTOCKS\n" + tabRecord("3.00"),
     {tabRecord("1.00").substr(0, tabRecord("1.00").size() - 7) + "\n STOCKS",
      tabRecord("2.00").substr(0, tabRecord("2.00").size() - 6) + "\nSTOCKS", tabRecord("3.00")}},
    {"tab-separated, a total under a record of a class the table does not hold", Layout::Tabs,
     tabRecord("1.00").substr(0, tabRecord("1.00").size() - 13) + "EQUITIES\nTotal\n" + tabRecord("2.00"),
     {tabRecord("1.00").substr(0, tabRecord("1.00").size() - 13) + "EQUITIES", "Total", tabRecord("2.00")}},
    {"tab-separated, a total under a record of nine fields whose amount does not read", Layout::Tabs,
     tabRecord("N/A") + "\nTotal\n" + tabRecord("2.00"), {tabRecord("N/A"), "Total", tabRecord("2.00")}},
    {"CSV, short lines, a title between them and a total under them", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25\nPage 2\nACC1,,TICKER,,,,,,interest,20240124,,,,,2.25,,,,,\n"
     "Total\nACC1,ACME,TICKER,,,,,,buy,20240125,,,,,-3.00,,,,,,,,,,,,,,,,,,,,,ACME CORP,\nEnd of statement\n",
     {"ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25", "Page 2", "ACC1,,TICKER,,,,,,interest,20240124,,,,,2.25,,,,,",
      "Total", "ACC1,ACME,TICKER,,,,,,buy,20240125,,,,,-3.00,,,,,,,,,,,,,,,,,,,,,ACME CORP,", "End of statement"}},
    {"CSV, short lines, a total with its figure, sep= and a line of commas under each", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25\nTotal,1.25\nACC1,,TICKER,,,,,,interest,20240124,,,,,2.25,,,,,\n"
     "Total,2.25\nACC1,,TICKER,,,,,,interest,20240125,,,,,3.25,\n,\nACC1,,TICKER,,,,,,interest,20240126,,,,,4.25,\n"
     "sep=,\nACC1,ACME,TICKER,,,,,,interest,20240127,,,,,5.25" + std::string(21, ',') + "ACME CORP,\nTotal,1465.00\n"
     "ACC1,ACME,TICKER,,,,,,interest,20240128,,,,,6.25" + std::string(21, ',') + "ACME CORP,\nsep=,\n"
     "ACC1,ACME,TICKER,,,,,,interest,20240129,,,,,7.25" + std::string(21, ',') + "ACME CORP,\n,,,,,\n",
     {"ACC1,,TICKER,,,,,,interest,20240123,,,,,1.25", "Total,1.25", "ACC1,,TICKER,,,,,,interest,20240124,,,,,2.25,,,,,",
      "Total,2.25", "ACC1,,TICKER,,,,,,interest,20240125,,,,,3.25,", ",", "ACC1,,TICKER,,,,,,interest,20240126,,,,,4.25,",
      "sep=,", "ACC1,ACME,TICKER,,,,,,interest,20240127,,,,,5.25" + std::string(21, ',') + "ACME CORP,", "Total,1465.00",
      "ACC1,ACME,TICKER,,,,,,interest,20240128,,,,,6.25" + std::string(21, ',') + "ACME CORP,", "sep=,",
      "ACC1,ACME,TICKER,,,,,,interest,20240129,,,,,7.25" + std::string(21, ',') + "ACME CORP,", ",,,,,"}},
    {"CSV, short lines cut after the name's comma, the memo and the fields after it on the next", Layout::Csv,
     "ACC1,ACME,TICKER,,,,,,interest,20240127,,,,,5.25" + std::string(21, ',') + "ACME CORP,\nmemo,,,,,,,,,\n",
     {"ACC1,ACME,TICKER,,,,,,interest,20240127,,,,,5.25" + std::string(21, ',') + "ACME CORP,\nmemo,,,,,,,,,"}},
    {"CSV, short lines cut after a comma, the rest reaching the figures or the name", Layout::Csv,
     "ACC1,,TICKER,,,,,,buy,20240123,,,,,-1.25\n,9.95,,,,,,,,,,,,,,,,,,,,ACME\nACC1,,TICKER,,,,,,buy,20240124,,,,,-2.25,,,,,\n"
     ",,,,,,,,,,,,,,,ACME CORP,memo\n",
     {"ACC1,,TICKER,,,,,,buy,20240123,,,,,-1.25\n,9.95,,,,,,,,,,,,,,,,,,,,ACME",
      "ACC1,,TICKER,,,,,,buy,20240124,,,,,-2.25,,,,,\n,,,,,,,,,,,,,,,ACME CORP,memo"}},
    {"tab-separated, short lines, a total with its figure under one", Layout::Tabs,
     "Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00\nTotal\t25.00\nJane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t26\n.00\t\n",
     {"Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00", "Total\t25.00",
      "Jane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t26\n.00\t"}},
    {"CSV, a short line cut inside its amount and its name", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240123,,,,,1.2\n5\nACC1,,TICKER,,,,,,buy,20240124,,,,,-2.25" +
         std::string(21, ',') + "ACME\n CORP\n",
     {"ACC1,,TICKER,,,,,,interest,20240123,,,,,1.2\n5",
      "ACC1,,TICKER,,,,,,buy,20240124,,,,,-2.25" + std::string(21, ',') + "ACME\n CORP"}},
    {"fixed records, a comment line after each, one record cut", Layout::Fixed,
     fixedRecord("-1.00") + "\r\nACC00001 xc 011524 a note\r\n" + fixedRecord("-2.00").substr(0, 35) + "\n" +
         fixedRecord("-2.00").substr(35) + "\r\nACC00001 xc 011524 another note\r\n",
     {fixedRecord("-1.00"), "ACC00001 xc 011524 a note",
      fixedRecord("-2.00").substr(0, 35) + "\n" + fixedRecord("-2.00").substr(35), "ACC00001 xc 011524 another note"}},
    {"fixed records, one cut inside its code", Layout::Fixed,
     fixedRecord("-0.50") + "\r" + fixedRecord("-1.00").substr(0, 10) + "\r" + fixedRecord("-1.00").substr(10) + "\r" +
         fixedRecord("-2.00"),
     {fixedRecord("-0.50"), fixedRecord("-1.00").substr(0, 10) + "\n" + fixedRecord("-1.00").substr(10),
      fixedRecord("-2.00")}},
    {"fixed records padded past 89 characters, one cut inside its amount", Layout::Fixed,
     kvtest::at({{1, fixedRecord("-1.00")}, {95, "X"}}) + "\r\n" + kvtest::at({{1, fixedRecord("-1,237.56")}, {95, "X"}}).substr(0, 42) +
         "\n" + kvtest::at({{1, fixedRecord("-1,237.56")}, {95, "X"}}).substr(42) + "\r\n" +
         kvtest::at({{1, fixedRecord("-3.00")}, {95, "X"}}),
     {kvtest::at({{1, fixedRecord("-1.00")}, {95, "X"}}),
      kvtest::at({{1, fixedRecord("-1,237.56")}, {95, "X"}}).substr(0, 42) + "\n" +
          kvtest::at({{1, fixedRecord("-1,237.56")}, {95, "X"}}).substr(42),
      kvtest::at({{1, fixedRecord("-3.00")}, {95, "X"}})}},
    {"fixed records, a trimmed line without an amount before another account's record", Layout::Fixed,
     "ACC00001 xx 011524 cs ACME\nACC00002 in 011524 cs ACME             1.50\n",
     {"ACC00001 xx 011524 cs ACME", "ACC00002 in 011524 cs ACME             1.50"}},
    {"fixed records of right-aligned accounts, trimmed, another account's first after a record", Layout::Fixed,
     "   12345 by 011524 cs ACME         -1500.00ACME              10\n"
     "   67890 dv 011024 cs              1,232.56\n   67890 sl 011224 cs ACME           695.00\n",
     {"   12345 by 011524 cs ACME         -1500.00ACME              10", "   67890 dv 011024 cs              1,232.56",
      "   67890 sl 011224 cs ACME           695.00"}},
    {"tab-separated, the first record cut inside its account's parentheses, a total under it", Layout::Tabs,
     tabRecord("25.00").substr(0, 13) + "\n" + tabRecord("25.00").substr(13) + "\nTotal\t25.00\n",
     {tabRecord("25.00").substr(0, 13) + "\n" + tabRecord("25.00").substr(13), "Total\t25.00"}},
    {"fixed records, a title over the first", Layout::Fixed, "STATEMENT OF ACCOUNT\n" + fixedRecord("-1.00"),
     {"STATEMENT OF ACCOUNT", fixedRecord("-1.00")}},
    {"104-character records, one cut after its 89th character", Layout::Fixed104,
     longRecord("-10.00").substr(0, 89) + "\n" + longRecord("-10.00").substr(89) + "\r\n" + longRecord("-20.00"),
     {longRecord("-10.00").substr(0, 89) + "\n" + longRecord("-10.00").substr(89), longRecord("-20.00")}},
    // A line is a record's start by what a record's start holds, judged with the line before it.
    {"CSV, a record cut after its account's comma and inside field 2: the rest reads alone", Layout::Csv,
     ("67890" + csvRecord("-1.00").substr(4)) + "\n67890,\n" + dividendRecord().substr(6) + "\n67890,A\n" +
         dividendRecord().substr(7) + "\n" + ("67890" + csvRecord("-2.00").substr(4)),
     {("67890" + csvRecord("-1.00").substr(4)), "67890,\n" + dividendRecord().substr(6),
      "67890,A\n" + dividendRecord().substr(7), ("67890" + csvRecord("-2.00").substr(4))}},
    {"CSV, the first record of a file cut after its account's comma: the two make a record", Layout::Csv,
     "67890,\n" + dividendRecord().substr(6) + "\n", {"67890,\n" + dividendRecord().substr(6)}},
    {"CSV, short records cut inside their cents, the rest like an account of the file", Layout::Csv,
     shortCashRecord("67890", "20.50") + "\n" + shortCashRecord("67890", "-124.") + "\n67\n" +
         shortCashRecord("678901", "30.75") + "\n" + shortCashRecord("67890", "12.") + "\n67\n" +
         shortCashRecord("67890", "21.50").substr(2) + "\n" + shortCashRecord("678901", "0.67") + "\n67\n" +
         shortCashRecord("67890", "1.00").substr(2) + "\n",
     {shortCashRecord("67890", "20.50"), shortCashRecord("67890", "-124.") + "\n67", shortCashRecord("678901", "30.75"),
      // The rest, and a record's start cut in its account after it: refused with the record.
      shortCashRecord("67890", "12.") + "\n67\n" + shortCashRecord("67890", "21.50").substr(2),
      // A whole figure: the line is the start of the next record's account.
      shortCashRecord("678901", "0.67"), "67\n" + shortCashRecord("67890", "1.00").substr(2)}},
    {"fixed records, trimmed, cut inside their cents, the rest like an account of the file", Layout::Fixed,
     trimmedCash("67890", "20.50") + "\r\n" + trimmedCash("67890", "-124.67").substr(0, 41) + "\r\n67\r\n" +
         trimmedCash("678901", "30.75") + "\r\n",
     {trimmedCash("67890", "20.50"), trimmedCash("67890", "-124.67").substr(0, 41) + "\n67", trimmedCash("678901", "30.75")}},
    {"tab-separated, short lines cut inside their cents, the rest like an account of the file", Layout::Tabs,
     "67890\tDEPOSIT\t\t01/05/2024\t20.50\n67890\tDEPOSIT\t\t01/06/2024\t-124.\n67\n678901\tDEPOSIT\t\t01/07/2024\t30.75",
     {"67890\tDEPOSIT\t\t01/05/2024\t20.50", "67890\tDEPOSIT\t\t01/06/2024\t-124.\n67",
      "678901\tDEPOSIT\t\t01/07/2024\t30.75"}},
    {"CSV, a 46-field record cut where its last fields are empty: a line of commas completes it", Layout::Csv,
     kCsvHeading + "\n" + csvRecord("-1.00").substr(0, csvRecord("-1.00").size() - 4) + "\n,,,,\n" + csvRecord("-2.00"),
     {kCsvHeading, csvRecord("-1.00").substr(0, csvRecord("-1.00").size() - 4) + "\n,,,,", csvRecord("-2.00")}},
    {"CSV, a figure alone under a short line ending with field 16 empty: the amount's rest or its own", Layout::Csv,
     "ACC1,,TICKER,,,,,,interest,20240105,,,,,-1,\n234.56\nACC1,,TICKER,,,,,,interest,20240106,,,,,-2.00,\n1465.00\n",
     {"ACC1,,TICKER,,,,,,interest,20240105,,,,,-1,\n234.56", "ACC1,,TICKER,,,,,,interest,20240106,,,,,-2.00,", "1465.00"}},
    {"fixed records, trimmed, a title, a total and figures between them", Layout::Fixed,
     trimmedCash("ACC00001", "1,237.56") + "\nSTATEMENT TOTAL\n" + trimmedCash("ACC00001", "1,242.56") + "\nTOTAL\n" +
         kv::RTrim(fixedRecord("-1.00")) + "\n1465.00\n" + kv::RTrim(fixedRecord("-2.00")) + "\n" + std::string(36, ' ') +
         "1465.00\n" + trimmedCash("ACC00001", "1,252.56"),
     {trimmedCash("ACC00001", "1,237.56"), "STATEMENT TOTAL", trimmedCash("ACC00001", "1,242.56"), "TOTAL",
      kv::RTrim(fixedRecord("-1.00")), "1465.00", kv::RTrim(fixedRecord("-2.00")), std::string(36, ' ') + "1465.00",
      trimmedCash("ACC00001", "1,252.56")}},
    {"fixed records, trimmed, cut after a field: the rest fills the fields after it in their columns", Layout::Fixed,
     fixedRecord("-1.00").substr(0, 43) + "\n" + kv::RTrim(fixedRecord("-1.00").substr(43)) + "\n" +
         kvtest::at({{1, kv::RTrim(fixedRecord("-2.00"))}, {64, "SCHWAB"}, {72, "     9.95"}}).substr(0, 63) + "\n" +
         kvtest::at({{1, kv::RTrim(fixedRecord("-2.00"))}, {64, "SCHWAB"}, {72, "     9.95"}}).substr(63) + "\n",
     {fixedRecord("-1.00").substr(0, 43) + "\n" + kv::RTrim(fixedRecord("-1.00").substr(43)),
      kvtest::at({{1, kv::RTrim(fixedRecord("-2.00"))}, {64, "SCHWAB"}, {72, "     9.95"}}).substr(0, 63) + "\n" +
          kvtest::at({{1, kv::RTrim(fixedRecord("-2.00"))}, {64, "SCHWAB"}, {72, "     9.95"}}).substr(63)}},
    {"tab-separated, short lines, a total, a figure and a title under lines ending with a tab", Layout::Tabs,
     "Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00\t\nTotal\t1465.00\nJane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t26.00\t\n"
     "1465.00\nJane Doe (5551234)\tDEPOSIT\t\t01/10/2024\t27.00\t\n\t10\tACME",
     {"Jane Doe (5551234)\tDEPOSIT\t\t01/08/2024\t25.00\t", "Total\t1465.00", "Jane Doe (5551234)\tDEPOSIT\t\t01/09/2024\t26.00\t",
      "1465.00", "Jane Doe (5551234)\tDEPOSIT\t\t01/10/2024\t27.00\t\n\t10\tACME"}},
    {"unposted rows of 15 fields, a total and a line of commas under them, one cut after a field", Layout::Unposted,
     unpostedRecord("-1.00").substr(0, unpostedRecord("-1.00").size() - 3) + "\nTotal\n" +
         unpostedRecord("-2.00").substr(0, unpostedRecord("-2.00").size() - 3) + "\n,,,,,\n" +
         unpostedRecord("-3.00").substr(0, unpostedRecord("-3.00").size() - 3) + "\n,\"\"\n",
     {unpostedRecord("-1.00").substr(0, unpostedRecord("-1.00").size() - 3), "Total",
      unpostedRecord("-2.00").substr(0, unpostedRecord("-2.00").size() - 3), ",,,,,",
      unpostedRecord("-3.00").substr(0, unpostedRecord("-3.00").size() - 3) + "\n,\"\""}},
    // Quotes as writers write them: around every field, or the account's alone.
    {"CSV, every field quoted, a record cut inside its account under a short one: the quote begins it",
     Layout::Csv, quotedRecord("12345", "5.00") + "\n" + quotedRecord("67890", "-1.00").substr(0, 2) + "\n" +
         quotedRecord("67890", "-1.00").substr(2) + "\n" + quotedRecord("67890", "2.00"),
     {quotedRecord("12345", "5.00"), quotedRecord("67890", "-1.00").substr(0, 2) + "\n" + quotedRecord("67890", "-1.00").substr(2),
      quotedRecord("67890", "2.00")}},
    {"CSV, titles over records whose account is quoted", Layout::Csv,
     "TRANSACTIONS\n\"678901\"" + csvRecord("-1.00").substr(4) + "\n\"67890\"\n678901" + csvRecord("-2.00").substr(4),
     {"TRANSACTIONS", "\"678901\"" + csvRecord("-1.00").substr(4), "\"67890\"", "678901" + csvRecord("-2.00").substr(4)}},
    {"CSV, a memo quoted whole on its line: the line under it is its own", Layout::Csv,
     atMemo("-1.00", "\"memo\"") + "\n2026\n" + atMemo("-2.00", "\"memo\""),
     {atMemo("-1.00", "\"memo\""), "2026", atMemo("-2.00", "\"memo\"")}},
    {"fixed records, a trimmed sale whose name like a figure ran over the quantity's columns, cut after it",
     Layout::Fixed,
     trimmedCash("67890", "1.50") + "\n" + kvtest::at({{1, "67890"}, {10, "sl"}, {13, "011524"}, {20, "cs"}, {23, "ACME"},
                                                   {32, "      310.05"}, {46, "1465.00"}}) +
         "\n        -3.0SCHWAB       9.95\n" + trimmedCash("67890", "2.25"),
     {trimmedCash("67890", "1.50"),
      kvtest::at({{1, "67890"}, {10, "sl"}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {32, "      310.05"}, {46, "1465.00"}}) +
          "\n        -3.0SCHWAB       9.95",
      trimmedCash("67890", "2.25")}},
    // The figures' alignment is the first amount's, never a record's rest that looks like a start.
    {"fixed records of left-aligned figures, the first cut in its code, a trimmed sale over a total", Layout::Fixed,
     leftAligned("ACC00001", "in", "1.50").substr(0, 10) + "\n" + leftAligned("ACC00001", "in", "1.50").substr(10) + "\n" +
         leftAligned("ACC00002", "by", "-109.95") + "\nTOTAL\n" + leftAligned("ACC00001", "in", "2.50"),
     {leftAligned("ACC00001", "in", "1.50").substr(0, 10), leftAligned("ACC00001", "in", "1.50").substr(10),
      leftAligned("ACC00002", "by", "-109.95"), "TOTAL", leftAligned("ACC00001", "in", "2.50")}},
    {"unposted rows, one cut between two fields", Layout::Unposted,
     unpostedRecord("-1.00").substr(0, 40) + "\r\n" + unpostedRecord("-1.00").substr(40) + "\n" +
         unpostedRecord("-2.00"),
     {unpostedRecord("-1.00").substr(0, 40) + "\n" + unpostedRecord("-1.00").substr(40), unpostedRecord("-2.00")}},
};

class RecordReaderRules : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordReaderRules, EndEachRecordWhereItsFormatSaysItIsWhole) {
  const RecordCase& c = GetParam();
  kvtest::TempFolder dir;
  dir.write("records.txt", c.text);
  kv::TextFile file = kv::TextFile::Open(dir.file("records.txt"), kv::TextFile::Mode::Input);
  StatementRecords::RecordReader reader(file, c.layout);
  std::vector<std::string> read;
  for (std::string record; reader.Next(record);) read.push_back(record);
  EXPECT_EQ(read, c.records);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecordReaderRules, ::testing::ValuesIn(kRecordCases), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A line's fields as the record reader counts them, in one pass, are those its reader splits it
// into, over a generated table of lines of commas, quotes, doubled quotes and blanks: a line that
// ends inside a quoted field aside, which goes on into the next line.
TEST(RecordReaderCounts, AreTheFieldsTheReaderSplits) {
  kvtest::TempFolder dir;
  dir.write("empty.txt", "");
  kv::TextFile file = kv::TextFile::Open(dir.file("empty.txt"), kv::TextFile::Mode::Input);
  StatementRecords::RecordReader csv(file, Layout::Csv), unposted(file, Layout::Unposted);
  std::mt19937 random{20261216};
  constexpr char kAlphabet[] = {',', '"', ' ', 'a', '1', ','};
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 24, ' ');
    for (char& c : line) c = kAlphabet[random() % sizeof kAlphabet];
    SCOPED_TRACE(line);
    if (const StatementRecords::LineShape shape = csv.ShapeOf(line); !shape.open && !shape.blank) {
      ASSERT_EQ(shape.size, static_cast<std::size_t>(TextFields::CountFieldsDelimited(line, ",")));
    }
    if (const StatementRecords::LineShape shape = unposted.ShapeOf(line); !shape.open && !shape.blank) {
      ASSERT_EQ(shape.size, UnpostedFile::SplitUnpostedLine(line).size());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// What a line costs: its length, never its length squared; and a line far past any record, whose
// line ends were lost, is read without being held.

// Files of the same bytes in lines of different lengths, read through the load driver with every
// box answered: each reader's cost goes with the bytes, so a file of long lines costs what one of
// short lines costs. The lines are of two kinds: records that read, their name or memo grown to
// the line's length with the quotes and commas a field's end is looked for among; and lines of
// thousands of quoted fields, which no record holds and which are refused. A search from each field
// to the line's end (a quote's partner looked for from every comma) makes a line of 32 KB cost 32
// times what 32 lines of 1 KB cost, and fails here. A line past what the reader holds (a fixed line
// holding records one after another, a line past kHeldLineBytes) is passed over at the cost of
// reading it. The cost is the thread's CPU time, the least of three reads: a busy machine's other
// work is not counted.
class RecordReaderCosts : public kvtest::RegisterTest {
 protected:
  RecordReaderCosts() { TransactionCodes::OFXTrnTypeList(); }

  // The CPU seconds this thread spends reading the file, the least of three reads; `rows`, the
  // rows the file gave.
  double cost(const std::string& text, const char* institution, const char* name, int& rows) {
    const std::string path = kv::AppPath() + "/" + name;
    kv::WriteWholeFile(path, text);
    Register::SetBankId(institution);
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    double least = HUGE_VAL;
    for (int round = 0; round < 3; ++round) {
      clearGrid();
      StatementRows::reset();
      ui.clearShownBoxes();
      timespec from{}, to{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
      StatementLoader::LoadFlags flags;
      StatementLoader::ReadTransactionFile(path, "*", flags);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
      least = std::min(least, static_cast<double>(to.tv_sec - from.tv_sec) + (to.tv_nsec - from.tv_nsec) * 1e-9);
    }
    rows = grid.DataRowCnt();
    return least;
  }
};

TEST_F(RecordReaderCosts, GoWithALinesLengthNotItsSquare) {
  // `piece` repeated to `room` characters.
  const auto grown = [](const std::string& piece, std::size_t room) {
    std::string text;
    while (text.size() + piece.size() <= room) text += piece;
    return text;
  };
  const auto csvLine = [&](std::size_t length) {
    const std::size_t room = length - csvRecord("-1.00", "\"\"").size();
    return csvRecord("-1.00", "\"" + grown("a,", room) + "\"");
  };
  const auto unpostedLine = [&](std::size_t length) {
    const std::string before = "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"-1.00\",\"";
    const std::string after = "\"" + std::string(8, ',');
    // A doubled quote stands for one in an unposted field.
    return before + grown("a,\"\"b\"\" ", length - before.size() - after.size()) + after;
  };
  const auto tabLine = [&](std::size_t length) {
    const std::string before = "Jane Doe (5551234)\tPURCHASE\t01/08/2024\t01/05/2024\t-1.00\t10\tACME\tACME";
    const std::string after = "\tCOMMON STOCKS";
    return before + grown(" \"a\",", length - before.size() - after.size()) + after;
  };
  const auto fields = [&](const std::string& field) {
    return [&grown, field](std::size_t length) { return grown(field, length); };
  };
  const struct {
    const char* name;
    const char* institution;
    const char* file;
    std::function<std::string(std::size_t)> line;  // a line of about that length
    bool rows;                                      // whether a line up to kHeldLineBytes reads
  } readers[] = {
      {"broker CSV record", "BAA", "statement.csv", csvLine, true},
      {"unposted row", "OFX", "statement.unp", unpostedLine, true},
      {"tab-separated record", "MSPW", "statement.txt", tabLine, true},
      {"broker CSV fields", "BAA", "statement.csv", fields("\"a\","), false},
      {"tab-separated fields", "MSPW", "statement.txt", fields("\"a\"\t"), false},
      // An unposted line of more than 16 fields ends its file in the error box: its first line
      // would be all that is read, so only its rows are tried.
      // A fixed line is never longer than its record: a long one holds records one after another.
      {"fixed records", "TA", "statement.txt", fields("ACC00001 by 011524 cs \"A\"   "), false},
  };
  constexpr std::size_t kBytes = 256 * 1024;
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    const auto lines = [&r](std::size_t length) {
      const std::string line = r.line(length);
      std::string text;
      for (std::size_t bytes = 0; bytes < kBytes; bytes += line.size()) text += line + "\r\n";
      return std::pair{text, static_cast<int>(kBytes / line.size() + (kBytes % line.size() != 0))};
    };
    const auto [shortText, shortCount] = lines(1024);
    int rows = 0;
    const double shortLines = cost(shortText, r.institution, r.file, rows);
    EXPECT_EQ(rows, r.rows ? shortCount : 0);
    for (const std::size_t length : {std::size_t{32 * 1024}, 2 * StatementRecords::kHeldLineBytes}) {
      SCOPED_TRACE(length);
      const auto [text, count] = lines(length);
      // A margin for a loaded machine: the square of a line's length costs many times more.
      EXPECT_LT(cost(text, r.institution, r.file, rows), 4 * shortLines + 0.005);
      EXPECT_EQ(rows, r.rows && length <= StatementRecords::kHeldLineBytes ? count : 0);
    }
  }
}

// A broker CSV of 16 MB whose line ends were lost is one line: refused from its start, in a box
// that names it, and read in memory of a few blocks, where it was held whole and split into its
// 1.5 million fields (30 MB took 665 MB). Its rows would be any account's: the box comes for the
// download's account too. Measured in a child process, whose peak memory is its own.
class LineFarPastAnyRecord : public kvtest::RegisterTest {
 protected:
  LineFarPastAnyRecord() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(LineFarPastAnyRecord, IsRefusedFromItsStartWithoutBeingHeld) {
  constexpr std::size_t kBytes = 16 * 1024 * 1024;
  const std::string path = kv::AppPath() + "/statement.csv";
  {
    std::string text;
    text.reserve(kBytes + 200);
    for (int i = 0; text.size() < kBytes; ++i) text += csvRecord("-" + std::to_string(i % 900 + 1) + ".00");
    kv::WriteWholeFile(path, text);
  }
  Register::SetBankId("BAA");
  ui.answerUnexpectedBoxes(kv::mb::Yes);
  // The peak of the child's resident memory over what it held before the read, in kB.
  const auto kilobytes = [](const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1L;
  };
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long before = kilobytes("VmRSS:");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "ACC1", flags);
    const long grown = kilobytes("VmHWM:") - before;
    const int rows = grid.DataRowCnt();
    const std::string shown = ui.shownBoxes().size() == 1 ? ui.shownBoxes()[0].prompt : std::string();
    const std::string report = std::to_string(grown) + " " + std::to_string(rows) + " " + shown;
    [[maybe_unused]] const ssize_t written = ::write(pipe[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::size_t at = 0;
  const long grown = std::stol(report, &at);
  report.erase(0, at + 1);
  EXPECT_LT(grown, 3L * static_cast<long>(kBytes / 1024)) << "kB past the memory before the read";
  ASSERT_EQ(report.substr(0, 2), "0 ");
  const std::string told =
      "Statement line far longer than a record of its file skipped (the line ends between its records may have "
      "been lost):\r\n" + csvRecord("-1.00") + csvRecord("-2.00");
  EXPECT_EQ(report.substr(2, told.size()), told);
}

// ---------------------------------------------------------------------------------------------
// Generated files through the load driver.

// What a row of a record must hold: its amount, shares and commission as numbers, the amount as its
// magnitude (each reader gives it the sign its code takes).
struct Figures {
  double amount = 0, shares = 0, commission = 0;
  bool operator<(const Figures& o) const {
    return std::tie(amount, shares, commission) < std::tie(o.amount, o.shares, o.commission);
  }
  bool operator==(const Figures& o) const = default;
};
std::ostream& operator<<(std::ostream& os, const Figures& f) {
  return os << "amount " << f.amount << ", shares " << f.shares << ", commission " << f.commission;
}

// One record of a generated file: its text and the rows it makes.
struct Written {
  std::string text;  // its lines ended by CR LF; the file's line ends take their place
  std::vector<Figures> rows;
  // What a box names the record by, where its reader names it by its fields rather than as written
  // (OFX); "" to look for each part of its cut line as written.
  std::string named = "";
};

struct RecordFiles {
  const char* name;
  const char* institution;
  const char* account;
  std::string heading;  // "" for a file without one; its lines ended by CR LF
  // Record i (from 0): every one's figures differ from every other's.
  std::function<Written(int i, std::mt19937& random)> record;
  const char* extension = ".txt";
  std::string tail = "";  // the lines that close a download (OFX), ended by CR LF
};
std::ostream& operator<<(std::ostream& os, const RecordFiles& r) { return os << r.name; }

std::string money(int cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", cents / 100, cents % 100);
  return buf;
}

// A buy of i + 1 shares at 100.00 and a commission of 9.95 (the broker edition posts the shares):
// amounts from -109.95 on, every one its own.
int buyCents(int i) { return (i + 1) * 10000 + 995; }

std::vector<RecordFiles> recordFiles() {
  const bool broker = Edition::IsBrokerEdition();
  const double commission = 9.95;
  return {
      {"broker CSV", "BAA", "ACC1",
       "ACCOUNT_IDENTIFIER,SECURITY_IDENTIFIER,SECURITY_TYPE,F4,F5,F6,F7,F8,TRANSACTION_TYPE,TRADE_DATE,SETTLE_DATE,"
       "COMMISSION,QUANTITY,PRICE,AMOUNT" +
           std::string(31, ','),
       [=](int i, std::mt19937& random) {
         // Some names are quoted and hold a comma; some lines end after their memo.
         const bool quoted = random() % 3 == 0, shortLine = random() % 4 == 0;
         const std::string name = quoted ? "\"ACME, Inc. " + std::to_string(i) + "\"" : "ACME " + std::to_string(i);
         std::string text = "ACC1,ACME,TICKER,,,,,,buy,202401" + std::string(i % 28 < 9 ? "0" : "") +
                            std::to_string(i % 28 + 1) + ",,9.95," + std::to_string(i + 1) + ",100.00,-" +
                            money(buyCents(i)) + std::string(21, ',') + name + ",memo " + std::to_string(i);
         if (!shortLine) text += std::string(9, ',');
         return Written{text, {{buyCents(i) / 100.0, static_cast<double>(i + 1), commission}}};
       }},
      {"tab-separated", "MSPW", "5551234",
       "Account\tDescription\tSettled\tDate\tAmount\tQuantity\tSymbol\tName\tClass",
       [](int i, std::mt19937&) {
         const std::string day = "01/" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "/2024";
         return Written{"Jane Doe (5551234)\tPURCHASE\t" + day + "\t" + day + "\t" + money(buyCents(i)) + "\t" +
                            std::to_string(i + 1) + "\tACME\tACME CORP\tCOMMON STOCKS",
                        {{buyCents(i) / 100.0, static_cast<double>(i + 1), 0}}};
       }},
      {"fixed record", "TA", "ACC00001", "",
       [=](int i, std::mt19937& random) {
         const std::string day = "01" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "24";
         std::string text = kvtest::at({{1, "ACC00001"}, {10, "by"}, {13, day}, {20, "cs"}, {23, "ACME"},
                                        {32, std::string(12 - money(buyCents(i)).size() - 1, ' ') + "-" + money(buyCents(i))},
                                        {44, "ACME"}, {52, std::string(12 - std::to_string(i + 1).size(), ' ') + std::to_string(i + 1)}});
         // Some records end after their quantity; the others hold a commission and a settlement date,
         // and some are followed by a comment line of their account.
         const int shape = static_cast<int>(random() % 3);
         if (shape > 0) text = kvtest::at({{1, text}, {64, "SCHWAB"}, {72, "     9.95"}, {82, day}, {89, "X"}});
         if (shape == 2) text += "\r\nACC00001 xc " + day + " bought for the plan";
         return Written{text, {{buyCents(i) / 100.0, static_cast<double>(i + 1), shape > 0 ? commission : 0}}};
       }},
      {"104-character record", "CS", "ACC00001", "",
       [=](int i, std::mt19937& random) {
         const std::string day = "01" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "24";
         // Some hold a second amount (accrued interest), a row of its own.
         const bool second = random() % 3 == 0;
         const std::string interest = money(i * 100 + 7);
         Written w{kvtest::at({{1, "ACC00001"}, {10, day}, {17, "buy"}, {21, "mf"}, {24, "VFIAX"},
                               {34, std::string(12 - money(buyCents(i)).size() - 1, ' ') + "-" + money(buyCents(i))},
                               {47, "VANG"}, {54, std::string(11 - std::to_string(i + 1).size(), ' ') + std::to_string(i + 1)},
                               {66, "     9.95"}, {87, std::string(11 - interest.size(), ' ') + (second ? interest : "0.00")},
                               {99, "CS"}},
                              104),
                    {{buyCents(i) / 100.0, static_cast<double>(i + 1), commission}}};
         if (second) w.rows.push_back({(i * 100 + 7) / 100.0, 0, 0});
         return w;
       }},
      {"QIF", "QIF", "12345", "!Type:Bank",
       [](int i, std::mt19937&) {
         const std::string day = "1/" + std::to_string(i % 28 + 1) + "/24";
         return Written{"D" + day + "\r\nT-" + money(buyCents(i)) + "\r\nPShop " + std::to_string(i) + "\r\n^",
                        {{buyCents(i) / 100.0, 0, 0}}};
       },
       ".qif"},
      broker ? RecordFiles{"OFX", "OFX", "X0-1001",
                           "OFXHEADER:100\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><DTASOF>20240131"
                           "<INVACCTFROM><BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM>\r\n<INVTRANLIST>",
                           [](int i, std::mt19937& random) {
                             const std::string day = "202401" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
                             // Some transactions are written a tag a line.
                             const char* between = random() % 2 ? "\r\n" : "";
                             return Written{"<INCOME><INVTRAN><FITID>T" + std::to_string(i) + between + "<DTTRADE>" + day +
                                                "<MEMO>Paid " + std::to_string(i) + "#</INVTRAN>" + between +
                                                "<SECID><UNIQUEID>000111AAA</SECID><INCOMETYPE>DIV" + between + "<TOTAL>" +
                                                money(buyCents(i)) + between + "<SUBACCTSEC>CASH</INCOME>",
                                            {{buyCents(i) / 100.0, 0, 0}},
                                            "Paid " + std::to_string(i) + "#"};
                           },
                           ".ofx", "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>"}
             : RecordFiles{"OFX", "OFX", "12345",
                           "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345"
                           "</BANKACCTFROM>\r\n<BANKTRANLIST>",
                           [](int i, std::mt19937& random) {
                             const std::string day = "202401" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
                             const char* between = random() % 2 ? "\r\n" : "";
                             return Written{"<STMTTRN><TRNTYPE>DEBIT" + std::string(between) + "<DTPOSTED>" + day +
                                                "<TRNAMT>-" + money(buyCents(i)) + between + "<FITID>" + std::to_string(i) +
                                                "<NAME>Shop" + between + "<MEMO>Paid " + std::to_string(i) + "#</STMTTRN>",
                                            {{buyCents(i) / 100.0, 0, 0}},
                                            "Paid " + std::to_string(i) + "#"};
                           },
                           ".ofx", "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"},
      {"unposted file", "OFX", "12345", "",
       [broker](int i, std::mt19937&) {
         const std::string day = "01/" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1) + "/2024";
         const std::string code = broker ? "BUY" : "DEBIT";
         return Written{"\"12345\",\"" + code + "\",\"" + day + "\",\"\",\"ACME\",\"\",\"-" + money(buyCents(i)) +
                            "\",\"ACME " + std::to_string(i) + "\",\"" + std::to_string(i + 1) +
                            ".000\",\"\",\"9.95\",\"\",\"\",\"memo, " + std::to_string(i) + "\",\"\",\"\"",
                        {{buyCents(i) / 100.0, static_cast<double>(i + 1), 9.95}}};
       },
       ".unp"},
  };
}

// The line ends of a file: one after each line, the last one "" when the file has none.
enum class Ends { Lf, CrLf, Cr, Alternating, Mixed, TwoDownloads };
constexpr Ends kEnds[] = {Ends::Lf, Ends::CrLf, Ends::Cr, Ends::Alternating, Ends::Mixed, Ends::TwoDownloads};
const char* endsName(Ends e) {
  switch (e) {
    case Ends::Lf: return "LF";
    case Ends::CrLf: return "CR LF";
    case Ends::Cr: return "CR";
    case Ends::Alternating: return "CR LF and LF by turns";
    case Ends::Mixed: return "every line end mixed";
    case Ends::TwoDownloads: return "an LF download and a CR LF one joined";
  }
  return "";
}

// Where the file's records are cut inside by a line end.
enum class Cuts { None, First, Last, Neighbours, All };
constexpr Cuts kCuts[] = {Cuts::None, Cuts::First, Cuts::Last, Cuts::Neighbours, Cuts::All};
const char* cutsName(Cuts c) {
  switch (c) {
    case Cuts::None: return "no record cut";
    case Cuts::First: return "the first record cut";
    case Cuts::Last: return "the last record cut";
    case Cuts::Neighbours: return "two neighbouring records cut";
    case Cuts::All: return "every record cut";
  }
  return "";
}

const char* const kLineEnds[] = {"\n", "\r\n", "\r"};

class GeneratedRecordFiles : public kvtest::RegisterTest, public ::testing::WithParamInterface<RecordFiles> {
 protected:
  GeneratedRecordFiles() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber(GetParam().account);
  }
  ~GeneratedRecordFiles() override { StatementLoader::reset(); }

  struct File {
    std::string text;
    std::vector<Written> records;
    std::vector<std::vector<std::string>> pieces;  // each record's pieces, more than one where cut
  };

  // A file of `count` records with the line ends and cuts asked for; a byte-order mark first, and
  // the last line ending with nothing, with a lone CR or with the ends' own.
  File makeFile(int count, Ends ends, Cuts cuts, int last, bool mark) {
    const RecordFiles& r = GetParam();
    File file;
    std::vector<std::string> lines;  // the file's lines, a record's comment line its own
    std::vector<int> recordOfLine;   // the record a line belongs to, -1 for a heading or tail
    // The lines of a text whose lines end with CR LF, each of record `record`.
    const auto add = [&](const std::string& text, int record) {
      std::size_t from = 0;
      for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(text.substr(from, end - from));
        recordOfLine.push_back(record);
      }
      if (from < text.size()) {
        lines.push_back(text.substr(from));
        recordOfLine.push_back(record);
      }
    };
    add(r.heading, -1);
    for (int i = 0; i < count; ++i) {
      if (ends == Ends::TwoDownloads && i == count / 2) {
        add(r.tail, -1);
        add(r.heading, -1);
      }
      Written w = r.record(i, random);
      add(w.text, static_cast<int>(file.records.size()));
      file.records.push_back(std::move(w));
    }
    add(r.tail, -1);
    file.pieces.resize(file.records.size());
    std::vector<std::size_t> cutLine(file.records.size(), lines.size());
    const auto cutRecord = [&](int i) {
      // One of its lines, cut at a character inside it by any line end.
      std::vector<std::size_t> own;
      for (std::size_t l = 0; l < lines.size(); ++l)
        if (recordOfLine[l] == i && lines[l].size() > 1) own.push_back(l);
      const std::size_t l = own[std::uniform_int_distribution<std::size_t>(0, own.size() - 1)(random)];
      std::string& line = lines[l];
      const std::size_t at = std::uniform_int_distribution<std::size_t>(1, line.size() - 1)(random);
      line.insert(at, kLineEnds[random() % 3]);
      cutLine[static_cast<std::size_t>(i)] = l;
    };
    const int n = static_cast<int>(file.records.size());
    if (cuts == Cuts::First) cutRecord(0);
    if (cuts == Cuts::Last) cutRecord(n - 1);
    if (cuts == Cuts::Neighbours) {
      const int at = std::uniform_int_distribution<int>(0, n - 2)(random);
      cutRecord(at);
      cutRecord(at + 1);
    }
    if (cuts == Cuts::All)
      for (int i = 0; i < n; ++i) cutRecord(i);
    if (mark) file.text = "\xEF\xBB\xBF";
    bool second = false;  // in the second download
    for (std::size_t l = 0; l < lines.size(); ++l) {
      if (recordOfLine[l] >= count / 2) second = true;
      const char* end = "\n";
      switch (ends) {
        case Ends::Lf: end = "\n"; break;
        case Ends::CrLf: end = "\r\n"; break;
        case Ends::Cr: end = "\r"; break;
        case Ends::Alternating: end = l % 2 ? "\n" : "\r\n"; break;
        case Ends::Mixed: end = kLineEnds[random() % 3]; break;
        case Ends::TwoDownloads: {
          // The second download begins with its heading.
          if (recordOfLine[l] < 0 && l + 1 < lines.size() && recordOfLine[l + 1] >= count / 2) second = true;
          end = second ? "\r\n" : "\n";
          break;
        }
      }
      if (l + 1 == lines.size()) end = last == 0 ? "" : last == 1 ? "\r" : end;
      file.text += lines[l] + end;
    }
    for (std::size_t i = 0; i < file.records.size(); ++i) {
      // The parts of the record's first line, or of the line cut, as the file now holds them.
      std::size_t l = cutLine[i];
      if (l == lines.size()) l = static_cast<std::size_t>(std::find(recordOfLine.begin(), recordOfLine.end(), static_cast<int>(i)) - recordOfLine.begin());
      std::size_t from = 0;
      const std::string& line = lines[l];
      for (std::size_t c = 0; c <= line.size(); ++c) {
        if (c < line.size() && line[c] != '\r' && line[c] != '\n') continue;
        if (c > from) file.pieces[i].push_back(line.substr(from, c - from));
        from = c + 1;
      }
    }
    return file;
  }

  // Every row holds a written record's figures, each record's at most once; a record not read is
  // named, each of its pieces, by the boxes; a record that was not cut is read.
  void check(const File& file) {
    std::multiset<Figures> unread;
    std::map<Figures, std::size_t> recordOf;
    for (std::size_t i = 0; i < file.records.size(); ++i)
      for (const Figures& f : file.records[i].rows) {
        unread.insert(f);
        recordOf[f] = i;
      }
    std::set<std::size_t> read;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) {
      const std::string code = grid.GetText(col::Code, row);
      if (code == "xc" || code == "; ") {
        // A comment line of its own (after a record refused with no row before it) holds no figure.
        EXPECT_EQ(kv::Trim(grid.GetText(col::Amount, row)) + grid.GetText(col::Shares, row), "") << "row " << row;
        continue;
      }
      const auto number = [&](int column) {
        const std::string value = kv::Trim(grid.GetValue(column, row));
        return value.empty() ? 0.0 : std::round(std::fabs(std::stod(value)) * 10000) / 10000;
      };
      const Figures f{number(col::Amount), number(col::Shares), number(col::Commission)};
      const auto found = unread.find(f);
      ASSERT_NE(found, unread.end()) << "row " << row << " holds figures no record writes: " << f;
      read.insert(recordOf[f]);
      unread.erase(found);
    }
    std::string boxes;
    for (const kv::test::ShownBox& box : ui.shownBoxes()) {
      EXPECT_NE(box.style & kv::mb::ButtonsMask, kv::mb::AbortRetryIgnore) << "an error reading the file: " << box.prompt;
      boxes += box.prompt + "\n";
    }
    for (std::size_t i = 0; i < file.records.size(); ++i) {
      if (read.count(i)) continue;
      EXPECT_GT(file.pieces[i].size(), 1u) << "a record no line end cut was not read: " << file.records[i].text
                                           << "\nin the file:\n" << file.text;
      if (!file.records[i].named.empty()) {
        EXPECT_NE(boxes.find(file.records[i].named), std::string::npos)
            << "record " << i << " was neither read nor named: " << file.records[i].text << "\nin the file:\n"
            << file.text;
        continue;
      }
      for (const std::string& piece : file.pieces[i]) {
        std::string named = piece;
        while (!named.empty() && named.back() == ' ') named.pop_back();
        EXPECT_NE(boxes.find(named), std::string::npos)
            << "record " << i << " was neither read nor named: " << piece << "\nin the file:\n" << file.text;
      }
    }
  }

  void readAndCheck(const File& file) {
    clearGrid();
    StatementRows::reset();
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    const RecordFiles& r = GetParam();
    const std::string path = kv::AppPath() + "/statement" + r.extension;
    kv::WriteWholeFile(path, file.text);
    Register::SetBankId(r.institution);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, r.account, flags);
    check(file);
    boxesShown = ui.shownBoxes().size();
    ui.clearShownBoxes();
  }

  std::size_t boxesShown = 0;  // by the last file read

  std::mt19937 random{20260315};
};

TEST_P(GeneratedRecordFiles, EveryRecordIsReadAsWrittenOrNamedWhateverItsLineEnds) {
  for (const Ends ends : kEnds) {
    for (const Cuts cuts : kCuts) {
      for (int round = 0; round < 4; ++round) {
        const int last = round % 3;  // no line end after the last line, a lone CR, or its own
        const bool mark = round % 2 == 1;
        const File file = makeFile(std::uniform_int_distribution<int>(2, 12)(random), ends, cuts, last, mark);
        SCOPED_TRACE(std::string(endsName(ends)) + ", " + cutsName(cuts) + ", round " + std::to_string(round));
        readAndCheck(file);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Past the first 64 KB block the file is read in, with 1,500 records: an LF download followed by
// a CR LF one reads every record, and a record cut there is named while its neighbours read.
TEST_P(GeneratedRecordFiles, ManyRecordsReadAsWrittenPastTheFirstBlock) {
  for (const Cuts cuts : {Cuts::None, Cuts::Neighbours}) {
    const File file = makeFile(1500, Ends::TwoDownloads, cuts, 2, false);
    SCOPED_TRACE(cutsName(cuts));
    readAndCheck(file);
    if (cuts == Cuts::None) {
      EXPECT_EQ(boxesShown, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, GeneratedRecordFiles, ::testing::ValuesIn(recordFiles()), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});


// ---------------------------------------------------------------------------------------------
// Whole records shorter than their layout holds, and a line over a file's records.

// A file of records each whole and shorter than its layout holds, as writers leave their last
// fields or columns out (a 104-character file's fixed records and its comment lines between).
struct ShortRecords {
  const char* name;
  const char* institution;
  const char* extension;
  // The file's lines (a heading first where it has one) and the amount of each row its records
  // make, in order; comment lines make none.
  std::function<void(std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents)> make;
};
std::ostream& operator<<(std::ostream& os, const ShortRecords& r) { return os << r.name; }

std::string twoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }
template <class T>
const T& pick(std::mt19937& random, std::initializer_list<T> from) {
  return from.begin()[random() % from.size()];
}

std::vector<ShortRecords> shortRecordFiles() {
  return {
      {"broker CSV", "BAA", ".csv",
       [](std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents) {
         if (random() % 2) lines.push_back(kCsvHeading);
         for (int i = 0; i < 16; ++i) {
           const int amount = 100 * (i + 1) + static_cast<int>(random() % 100);
           const std::string type = pick<std::string>(random, {"buy", "sell", "dividend", "interest", "fee", "deposit"});
           const bool shares = type == "buy" || type == "sell";
           // Its fields up to the amount at least, the rest as many as the writer wrote (the name
           // in field 36).
           std::vector<std::string> fields = {pick<std::string>(random, {"ACC1", "ACC2", "X-77"}), "ACME", "TICKER",
                                              "", "", "", "", "", type, "202401" + twoDigits(i % 28 + 1),
                                              random() % 2 ? "202401" + twoDigits(i % 28 + 1) : "", "",
                                              shares ? std::to_string(i + 1) : "", "",
                                              (type == "buy" || type == "fee" ? "-" : "") + money(amount)};
           const std::size_t count = pick<std::size_t>(random, {15, 16, 20, 30, 36, 40, 45, 46});
           fields.resize(count);
           if (count >= 36) fields[35] = "\"ACME, Inc.\"";
           std::string line;
           for (const std::string& f : fields) line += (line.empty() && &f == &fields.front() ? "" : ",") + f;
           lines.push_back(line);
           cents.push_back(amount);
         }
       }},
      {"tab-separated", "MSPW", ".txt",
       [](std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents) {
         lines.push_back("Account\tDescription\tSettled\tDate\tAmount\tQuantity\tSymbol\tName\tClass");
         for (int i = 0; i < 16; ++i) {
           const int amount = 100 * (i + 1) + static_cast<int>(random() % 100);
           // A line of five fields ends at its amount: a trade's quantity comes after it.
           const std::size_t count = pick<std::size_t>(random, {5, 6, 7, 8, 9});
           const std::string description =
               count > 5 ? pick<std::string>(random, {"PURCHASE", "SALE", "DIVIDEND INCOME", "DEPOSIT"})
                         : pick<std::string>(random, {"DIVIDEND INCOME", "INTEREST INCOME", "DEPOSIT"});
           const std::string day = "01/" + twoDigits(i % 28 + 1) + "/2024";
           std::vector<std::string> fields = {pick<std::string>(random, {"Jane Doe (5551234)", "John Roe (5559876)"}),
                                              description, day, day, money(amount), std::to_string(i + 1), "ACME",
                                              "ACME CORP", "COMMON STOCKS"};
           fields.resize(count);
           std::string line = fields[0];
           for (std::size_t f = 1; f < fields.size(); ++f) line += "\t" + fields[f];
           lines.push_back(line);
           cents.push_back(amount);
         }
       }},
      {"fixed record", "TA", ".txt",
       [](std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents) {
         for (int i = 0; i < 16; ++i) {
           const std::string account = pick<std::string>(random, {"ACC00001", "ACC00002", "B7"});
           const std::string day = "01" + twoDigits(i % 28 + 1) + "24";
           // Comment lines of every length between the records.
           if (random() % 3 == 0)
             lines.push_back(kvtest::at({{1, account}, {10, pick<std::string>(random, {"xc", "; "})}, {13, day},
                                         {20, pick<std::string>(random, {"x", "a note", "bought for the plan"})}}));
           const int amount = 100 * (i + 1) + static_cast<int>(random() % 100);
           const std::string code = pick<std::string>(random, {"by", "sl", "dv", "in", "dp", "wd"});
           const std::string written = (code == "by" || code == "wd" ? "-" : "") + money(amount);
           std::string line = kvtest::at({{1, account}, {10, code}, {13, day}, {20, "cs"}, {23, "ACME"},
                                          {32, std::string(12 - written.size(), ' ') + written}, {44, "ACME"},
                                          {52, std::string(12 - std::to_string(i + 1).size(), ' ') + std::to_string(i + 1)}});
           // Records end after their amount, their name, their quantity (a trade's never before it) or
           // their settlement date.
           if (code != "by" && code != "sl") line = line.substr(0, pick<std::size_t>(random, {43, 47, 63}));
           if (random() % 4 == 0) line = kvtest::at({{1, line}, {64, "SCHWAB"}, {72, "    9.95"}, {82, day}});
           lines.push_back(line);
           cents.push_back(amount);
         }
       }},
      {"104-character record", "CS", ".txt",
       [](std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents) {
         for (int i = 0; i < 16; ++i) {
           const int amount = 100 * (i + 1) + static_cast<int>(random() % 100);
           const std::string word = pick<std::string>(random, {"dep", "int", "div", "cdt"});
           lines.push_back(kvtest::at({{1, pick<std::string>(random, {"ACC00001", "ACC00002"})},
                                       {10, "01" + twoDigits(i % 28 + 1) + "24"}, {17, word}, {21, "mf"}, {24, "VFIAX"},
                                       {34, std::string(12 - money(amount).size(), ' ') + money(amount)}, {47, "VANG"},
                                       {99, "CS"}},
                                      104));
           cents.push_back(amount);
           // Comment lines between them.
           if (random() % 3 == 0)
             lines.push_back(kvtest::at({{1, ";" + pick<std::string>(random, {"wire", "bought for the plan"})}}, 104));
         }
       }},
      {"unposted file", "OFX", ".unp",
       [](std::mt19937& random, std::vector<std::string>& lines, std::vector<int>& cents) {
         for (int i = 0; i < 16; ++i) {
           const int amount = 100 * (i + 1) + static_cast<int>(random() % 100);
           std::string line = "\"12345\",\"DEBIT\",\"01/" + twoDigits(i % 28 + 1) + "/2024\",\"\",\"\",\"\",\"-" +
                              money(amount) + "\",\"Shop, " + std::to_string(i) + "\"";
           // Rows without their last fields (as an editor leaves them), and rows of all 16.
           if (random() % 2) line += ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"";
           lines.push_back(line);
           cents.push_back(amount);
         }
       }},
  };
}

class ShortRecordFiles : public kvtest::RegisterTest, public ::testing::WithParamInterface<ShortRecords> {
 protected:
  ShortRecordFiles() {
    TransactionCodes::OFXTrnTypeList();
    grid.MaxRows = 200;
  }
  ~ShortRecordFiles() override { StatementLoader::reset(); }

  // The file's rows (columns 1 to 16 each) and boxes, read for every account.
  std::vector<std::string> read(const std::string& text) {
    clearGrid();
    StatementRows::reset();
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    const std::string path = kv::AppPath() + "/statement" + GetParam().extension;
    kv::WriteWholeFile(path, text);
    Register::SetBankId(GetParam().institution);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "*", flags);
    std::vector<std::string> reading;
    for (const kv::test::ShownBox& box : ui.shownBoxes()) reading.push_back("box: " + box.prompt);
    ui.clearShownBoxes();
    for (int row = 1; row <= grid.DataRowCnt(); ++row) {
      std::string cells;
      for (int column = 1; column <= 16; ++column) cells += grid.GetText(column, row) + "|";
      reading.push_back(cells);
    }
    return reading;
  }
};

// The LF file reads each record as a row of its own with the amount it writes, and no box; every
// other shape of its line ends reads alike, row for row and cell for cell.
TEST_P(ShortRecordFiles, EachIsARowOfItsOwnWhateverTheLineEnds) {
  std::mt19937 random{20261216};
  for (int round = 0; round < 6; ++round) {
    std::vector<std::string> lines;
    std::vector<int> cents;
    GetParam().make(random, lines, cents);
    const auto joined = [&](const std::function<std::string(std::size_t)>& end) {
      std::string text;
      for (std::size_t l = 0; l < lines.size(); ++l) text += lines[l] + end(l);
      return text;
    };
    const std::vector<std::string> lf = read(joined([](std::size_t) { return "\n"; }));
    std::vector<int> amounts;
    for (const std::string& row : lf) {
      ASSERT_NE(row.rfind("box: ", 0), 0u) << row << "\nin the file:\n" << joined([](std::size_t) { return "\n"; });
      std::vector<std::string> cells(1);
      for (const char c : row) {
        if (c == '|') cells.emplace_back();
        else if (c != ',') cells.back() += c;  // the amount's group separators left out
      }
      if (cells[1] == "xc" || cells[1] == "; ") continue;  // a comment line of its own
      amounts.push_back(static_cast<int>(std::lround(std::fabs(std::stod(cells[6])) * 100)));
    }
    EXPECT_EQ(amounts, cents) << joined([](std::size_t) { return "\n"; });
    const std::size_t last = lines.size() - 1;
    const std::pair<const char*, std::function<std::string(std::size_t)>> shapes[] = {
        {"CR LF", [](std::size_t) { return "\r\n"; }},
        {"CR", [](std::size_t) { return "\r"; }},
        {"CR LF and LF by turns", [](std::size_t l) { return l % 2 ? "\n" : "\r\n"; }},
        {"every line end mixed", [&random](std::size_t) { return kLineEnds[random() % 3]; }},
        {"LF, the last line without one", [last](std::size_t l) { return l == last ? "" : "\n"; }},
        {"CR LF, the last line ending with a lone CR", [last](std::size_t l) { return l == last ? "\r" : "\r\n"; }},
    };
    for (const auto& [name, end] : shapes) {
      SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round));
      EXPECT_EQ(read(joined(end)), lf);
    }
    SCOPED_TRACE("a byte-order mark first, round " + std::to_string(round));
    EXPECT_EQ(read("\xEF\xBB\xBF" + joined([](std::size_t) { return "\r\n"; })), lf);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, ShortRecordFiles, ::testing::ValuesIn(shortRecordFiles()), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A line over a file's records that no record holds (a title) is a line of its own: the record
// under it begins a record by its own fields and is read, for the download's account as for every
// account. Read for every account, the title is told as the line it is; read for the download's, it
// is another account's and passed over.
class LineOverTheRecords : public kvtest::RegisterTest {
 protected:
  LineOverTheRecords() { TransactionCodes::OFXTrnTypeList(); }
  ~LineOverTheRecords() override { StatementLoader::reset(); }

  // A file read through the load driver for the institution and the account: its rows (their 16
  // cells, one row a line) and the boxes shown, every one answered Yes.
  std::pair<std::string, std::string> readFile(const std::string& text, const char* institution,
                                               const std::string& road) {
    clearGrid();
    StatementRows::reset();
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    const std::string path = kv::AppPath() + "/statement.txt";
    kv::WriteWholeFile(path, text);
    Register::SetBankId(institution);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, road, flags);
    std::string rows;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) {
      for (int column = 1; column <= 16; ++column) rows += grid.GetText(column, row) + "|";
      rows += "\n";
    }
    std::string boxes;
    for (const kv::test::ShownBox& box : ui.shownBoxes()) boxes += box.prompt + "\n";
    ui.clearShownBoxes();
    return {rows, boxes};
  }
};

TEST_F(LineOverTheRecords, IsALineOfItsOwnAndTheRecordsUnderItRead) {
  const struct {
    const char* name;
    const char* institution;
    const char* account;
    std::string title, first, second;
    std::string told;  // the box a read for every account shows of the title, "" none
  } cases[] = {
      {"broker CSV", "BAA", "ACC1", "Brokerage statement for January", csvRecord("-1.00"), csvRecord("-2.00"),
       "Statement line without a date skipped:\r\nBrokerage statement for January"},
      {"broker CSV, two fields", "BAA", "ACC1", "Statement,January 2024", csvRecord("-1.00"), csvRecord("-2.00"),
       "Statement line without a date skipped:\r\nStatement,January 2024"},
      {"fixed record", "TA", "ACC00001", "STATEMENT OF ACCOUNT", fixedRecord("-1.00"), fixedRecord("-2.00"),
       "Statement line whose date cannot be read skipped:\r\nSTATEMENT OF ACCOUNT"},
      {"trimmed fixed records", "TA", "ACC00001", "STATEMENT OF ACCOUNT", kv::RTrim(fixedRecord("-1.00")),
       kv::RTrim(fixedRecord("-2.00")), "Statement line whose date cannot be read skipped:\r\nSTATEMENT OF ACCOUNT"},
      {"tab-separated", "MSPW", "5551234", "Statement", tabRecord("1.00"), tabRecord("2.00"),
       "Statement line without a date skipped:\r\nStatement"},
  };
  for (const auto& c : cases) {
    for (const std::string& account : {std::string(c.account), std::string("*")}) {
      SCOPED_TRACE(std::string(c.name) + ", read for " + account);
      clearGrid();
      StatementRows::reset();
      ui.answerUnexpectedBoxes(kv::mb::Yes);
      const std::string path = kv::AppPath() + "/statement.txt";
      kv::WriteWholeFile(path, c.title + "\r\n" + c.first + "\r\n" + c.second + "\r\n");
      Register::SetBankId(c.institution);
      StatementLoader::LoadFlags flags;
      StatementLoader::ReadTransactionFile(path, account, flags);
      std::vector<std::string> boxes;
      for (const kv::test::ShownBox& box : ui.shownBoxes()) boxes.push_back(box.prompt);
      ui.clearShownBoxes();
      if (account == "*" && !c.told.empty()) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, c.told.size()), c.told);
      } else {
        EXPECT_EQ(boxes, std::vector<std::string>{});
      }
      ASSERT_EQ(grid.DataRowCnt(), 2);
      EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, 1))), 1.0);
      EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, 2))), 2.0);
    }
  }
}

// A lone token over the first record of an account not read before is that record's cut account
// only where what the program knows says so: the two name an account of the download, of the
// institution's in the ledger (the options' sections naming it as their bank) or of a record read
// before. Where they name none, the line is a line of its own whatever it looks like (a title, a
// total, a date, a figure, the account's own number as a section line): the record under it
// reads, as the release before read it, and the line is told alone, never offered as joined to
// the record (where the line after names the account the two make, it tells). A cut account the
// program knows is refused with both lines named, never read as another account's record. The
// record's own line is asked first: a record whose account is quoted, or under a quoted line, is
// whole on its line, whatever the accounts; and where the record's own line is a whole record of
// a known account and the two name another known one, the record is refused, the box naming both.
// Each case names the rule that decides the record's line.
TEST_F(LineOverTheRecords, ALoneTokenIsACutAccountOnlyWhereTheAccountsTheProgramKnowsSaySo) {
  const struct {
    std::string before;         // the account of a record over the lone line, "" for none
    std::string line, account;  // the lone line and the account of the record under it
    std::string road = "*";     // the account the download reads for
    std::string ledger = "";    // an account of the institution in the ledger, "" for none
    bool cut = false;
    const char* rule = "NothingKnown";  // the rule that decides the record's line
    bool quoted = false;        // every record's account quoted
    std::string after = "ACC2";  // the account of the record after
  } cases[] = {
      {.before = "", .line = "TRANSACTIONS", .account = "67890"},
      {.before = "", .line = "TRANSACTIONS", .account = "67890", .road = "67890", .rule = "OwnRecordKnown"},
      {.before = "12345", .line = "2026", .account = "67890"},
      {.before = "12345", .line = "TOTAL", .account = "67890"},
      {.before = "", .line = "03/31/2026", .account = "67890"},
      {.before = "12345", .line = "1465.00", .account = "67890"},
      {.before = "", .line = "Total:", .account = "ACC1"},
      {.before = "ACC3", .line = "T1", .account = "ACC1"},
      {.before = "67890", .line = "678901", .account = "678901"},
      {.before = "", .line = "67890", .account = "67890"},
      {.before = "", .line = "678", .account = "90"},
      {.before = "", .line = "678", .account = "90", .rule = "RecordAfterNames", .after = "90"},
      {.before = "", .line = "678", .account = "90", .road = "67890", .cut = true, .rule = "CutAccountKnown"},
      {.before = "", .line = "678", .account = "90", .ledger = "67890", .cut = true, .rule = "CutAccountKnown"},
      {.before = "67890", .line = "678", .account = "90", .cut = true, .rule = "CutAccountKnown"},
      {.before = "", .line = "678", .account = "90", .cut = true, .rule = "RecordAfterNames", .after = "67890"},
      {.before = "ACC1", .line = "AC", .account = "C1", .cut = true, .rule = "CutAccountKnown"},
      {.before = "US12345678", .line = "US", .account = "12345678", .cut = true, .rule = "CutAccountKnown"},
      {.before = "12345678", .line = "US", .account = "12345678", .road = "US12345678", .cut = true,
       .rule = "AccountsInDoubt"},
      {.before = "US12345678", .line = "US", .account = "12345678", .road = "12345678", .cut = true,
       .rule = "AccountsInDoubt"},
      {.before = "12345678", .line = "US", .account = "12345678", .rule = "OwnRecordKnown"},
      // The record after names the account the two make, and the file has read the record's own.
      {.before = "12345678", .line = "US", .account = "12345678", .cut = true, .rule = "AccountsInDoubt",
       .after = "US12345678"},
      {.before = "12345678", .line = "US", .account = "12345678", .ledger = "US12345678", .cut = true,
       .rule = "AccountsInDoubt"},
      // Quoted accounts: the two read as the record's own account, or as none the two parts make.
      {.before = "", .line = "TRANSACTIONS", .account = "678901", .road = "678901", .rule = "AccountWhole", .quoted = true},
      {.before = "", .line = "TRANSACTIONS", .account = "678901", .ledger = "678901", .rule = "AccountWhole",
       .quoted = true},
      {.before = "67890", .line = "2026", .account = "67890", .rule = "AccountWhole", .quoted = true},
      {.before = "", .line = "Statement for 67890", .account = "67890", .road = "67890", .rule = "AccountWhole",
       .quoted = true},
      {.before = "US12345678", .line = "US", .account = "12345678", .rule = "AccountWhole", .quoted = true},
      {.before = "", .line = "678", .account = "90", .road = "67890", .rule = "AccountWhole", .quoted = true},
      {.before = "", .line = "\"12345\"", .account = "12345", .road = "12345", .rule = "AccountWhole"},
      {.before = "", .line = "\"67890\"", .account = "678901", .road = "678901", .ledger = "67890",
       .rule = "AccountWhole"},
      {.before = "", .line = " \"2026\" ", .account = "678901", .road = "678901", .rule = "AccountWhole"},
  };
  std::vector<StatementRecords::Decision> decisions;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + ", " + c.line + " over " + c.account + (c.quoted ? " quoted" : "") + ", read for " + c.road +
                 ", ledger " + c.ledger);
    clearGrid();
    StatementRows::reset();
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    kv::WriteWholeFile(Session::TransactionOptionsFilePath(), c.ledger.empty() ? "" : "[" + c.ledger + "]\r\nBank=BAA\r\n");
    const auto account = [&](const std::string& a) { return c.quoted ? "\"" + a + "\"" : a; };
    const std::string record = account(c.account) + csvRecord("-1.00").substr(4);
    const std::string path = kv::AppPath() + "/statement.txt";
    const std::string above = c.before.empty() ? "" : account(c.before) + csvRecord("-3.00").substr(4) + "\r\n";
    kv::WriteWholeFile(path, above + c.line + "\r\n" + record + "\r\n" + account(c.after) + csvRecord("-2.00").substr(4) + "\r\n");
    Register::SetBankId("BAA");
    StatementLoader::LoadFlags flags;
    decisions.clear();
    StatementRecords::KeepDecisions(&decisions);
    StatementLoader::ReadTransactionFile(path, c.road, flags);
    StatementRecords::KeepDecisions(nullptr);
    const auto decided = std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == record; });
    ASSERT_NE(decided, decisions.end());
    EXPECT_EQ(StatementRecords::RuleName(decided->rule), std::string_view(c.rule));
    EXPECT_EQ(decided->joined, c.cut);
    std::string boxes;
    for (const kv::test::ShownBox& box : ui.shownBoxes()) boxes += box.prompt + "\n";
    ui.clearShownBoxes();
    std::vector<std::string> accounts;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) accounts.push_back(grid.GetText(col::Account, row));
    std::vector<std::string> read;
    if (!c.before.empty() && (c.road == "*" || c.road == c.before)) read.push_back(c.before);
    const std::string joinedBox = "Statement line broken by a line end skipped:\r\n" + c.line + "\n" + record + "\r\n";
    if (c.cut) {
      // Where both readings name an account the program knows, the box says which two.
      const std::string named = std::string(c.rule) == "AccountsInDoubt"
                                    ? "Read as one line it is a record of account " + c.line + c.account +
                                          "; its last line alone, of account " + c.account + ".\r\n"
                                    : "\r\n";
      EXPECT_NE(boxes.find(joinedBox + named), std::string::npos) << boxes;
    } else {
      if (c.road == "*" || c.road == c.account) read.push_back(c.account);
      EXPECT_EQ(boxes.find("broken by a line end"), std::string::npos) << boxes;
      // Read for every account, the line is told as the line it is.
      if (c.road == "*") {
        EXPECT_NE(boxes.find("skipped:\r\n" + c.line + "\r\n"), std::string::npos) << boxes;
      }
    }
    if (c.road == "*" || c.road == c.after) read.push_back(c.after);
    EXPECT_EQ(accounts, read);
  }
}

// A record in doubt between two accounts is the lone line and its own line, whose line reads whole
// though short of the heading's fields: a total, a date or a title under it is told alone, never
// taken into the box that names the two lines' accounts as its last line.
TEST_F(LineOverTheRecords, ARecordInDoubtTakesNoLineUnderItsOwn) {
  const std::string own = "12345678,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-1.00";
  for (const std::string under : {"TOTAL", "03/31/2026", "Statement"}) {
    SCOPED_TRACE(under);
    clearGrid();
    StatementRows::reset();
    ui.answerUnexpectedBoxes(kv::mb::Yes);
    const std::string path = kv::AppPath() + "/statement.txt";
    kv::WriteWholeFile(path, kCsvHeading + "\r\nUS12345678,ACME,TICKER,,,,,,buy,20240104,,9.95,10,100.00,-3.00\r\n" +
                                 "12345678,ACME,TICKER,,,,,,buy,20240104,,9.95,10,100.00,-2.00\r\nUS\r\n" + own + "\r\n" +
                                 under + "\r\n");
    Register::SetBankId("BAA");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "*", flags);
    std::vector<std::string> boxes;
    for (const kv::test::ShownBox& box : ui.shownBoxes()) boxes.push_back(box.prompt);
    ui.clearShownBoxes();
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Statement line broken by a line end skipped:\r\nUS\n" + own +
                             "\r\nRead as one line it is a record of account US12345678; its last line alone, of "
                             "account 12345678.\r\n\r\nContinue to receive messages?",
                         "Statement line without a date skipped:\r\n" + under + "\r\n\r\nContinue to receive messages?"}));
    EXPECT_EQ(grid.DataRowCnt(), 2);
  }
}

// The institution's accounts in the ledger are the options' sections whose Bank is the institution
// as the load writes it, read as every other option is read (the first section of a name, keys in
// any letter case, blanks around names, an editor's byte-order mark, comments): they decide where a
// lone line over a record is the record's cut account ("678" over "90,..." where 67890 is one), and
// nothing else: a file without lone lines reads the same whatever sections, keys and values the
// options hold, or none.
TEST_F(LineOverTheRecords, TheLedgersAccountsAreTheOptionsSectionsNamingTheInstitution) {
  std::string many;
  for (int i = 0; i < 300; ++i)
    many += "[" + std::to_string(100000 + i) + "]\r\nBank=BAA\r\nRememberPayee=1\r\nACME CORP+memo " +
            std::to_string(i) + "=Acme\r\n";
  const struct {
    const char* name;
    std::string options;
    bool ledger;  // 67890 is the institution's account in the ledger
  } cases[] = {
      {"none", "", false},
      {"plain", "[67890]\r\nBank=BAA\r\n", true},
      {"byte-order mark", "\xEF\xBB\xBF[67890]\r\nBank=BAA\r\n", true},
      {"key in lower case, blanks", "[ 67890 ]\nbank = BAA \n", true},
      {"among many", many + "[67890]\r\nBank=BAA\r\n", true},
      {"another institution", "[67890]\r\nBank=BofA\r\n", false},
      {"another letter case", "[67890]\r\nBank=baa\r\n", false},
      {"a comment", "[67890]\r\n;Bank=BAA\r\n", false},
      {"a later section of the name", "[67890]\r\nBank=BofA\r\n[67890]\r\nBank=BAA\r\n", false},
      {"every account", "[*]\r\nBank=BAA\r\n", false},
  };
  const auto read = [&](const std::string& text, const std::string& road) {
    const auto [rows, boxes] = readFile(text, "BAA", road);
    return rows + boxes;
  };
  const std::string record = "90" + csvRecord("-1.00").substr(4);
  const std::string cut = "678\r\n" + record + "\r\nACC2" + csvRecord("-2.00").substr(4) + "\r\n";
  // Files without a lone line: records of several accounts, one cut inside its amount, one cut
  // inside its account under a record of it.
  const std::string amountCut = csvRecord("-2.00").substr(4);
  const std::size_t point = amountCut.find("-2.") + 3;
  const std::vector<std::string> plain = {
      "67890" + csvRecord("-1.00").substr(4) + "\r\n678901" + amountCut.substr(0, point) + "\r\n" +
          amountCut.substr(point) + "\r\nACC2" + csvRecord("-3.00").substr(4) + "\r\n",
      "67890" + csvRecord("-1.00").substr(4) + "\r\n678\r\n" + record + "\r\n678901" + csvRecord("-4.00").substr(4) +
          "\r\n"};
  std::vector<std::string> unchanged;
  for (const std::string& text : plain)
    for (const std::string& road : {std::string("*"), std::string("67890")}) unchanged.push_back(read(text, road));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kv::WriteWholeFile(Session::TransactionOptionsFilePath(), c.options);
    const std::string got = read(cut, "*");
    EXPECT_EQ(got.find("broken by a line end skipped:\r\n678\n" + record) != std::string::npos, c.ledger) << got;
    // Else the record reads on the account's rest, the start told alone, as the release before read it.
    EXPECT_EQ(got.starts_with("90|") && got.find("skipped:\r\n678\r\n") != std::string::npos, !c.ledger) << got;
    std::size_t i = 0;
    for (const std::string& text : plain)
      for (const std::string& road : {std::string("*"), std::string("67890")}) EXPECT_EQ(read(text, road), unchanged[i++]) << text;
  }
}

// Titles, totals, section lines (each account's own number), dates, figures and "sep=" lines of
// any separator, at every place of a file (its top, over and under its heading, among the first
// account's records, between the accounts, at its end), over records of every account shape of
// broker CSV lines of 15 to 47 fields, fixed records trimmed and padded and tab-separated lines,
// read for each account and for every account: every record reads as it reads without the line,
// with its written figures, and the line is never offered as joined to a record. The one case the
// releases before refused too stays: a line of one field under a record that ends at its name or
// memo at the file's end may be that text's rest, and is refused with it, both named; over a record
// whose line reads whole, which the line cannot begin, the record reads with its text as written
// and the line is told alone.
TEST_F(LineOverTheRecords, AtEveryPlaceEveryRecordReadsAsWithoutTheLine) {
  const std::vector<std::pair<std::string, std::string>> accounts = {
      {"67890", "678901"}, {"678901", "67890"}, {"12345", "67890"}, {"ACC1", "ACC2"}};
  const auto csv = [](const std::string& account, int fields, const std::string& amount, const std::string& type) {
    std::vector<std::string> f(48);
    f[1] = account, f[2] = "ACME", f[3] = "TICKER", f[9] = type, f[10] = "20260315", f[15] = amount;
    f[36] = "ACME CORP", f[37] = "memo";
    std::string text = f[1];
    for (int i = 2; i <= fields; ++i) text += "," + f[static_cast<std::size_t>(i)];
    return text;
  };
  const auto fixed = [](const std::string& account, const std::string& amount, bool padded) {
    return kvtest::at({{1, account}, {10, "dv"}, {13, "031526"}, {20, "cs"}, {23, "ACME"},
                       {32, std::string(12 - amount.size(), ' ') + amount}},
                      padded ? 89 : 0);
  };
  const auto tab = [](const std::string& account, const std::string& amount, bool ending) {
    return account + "\tDIVIDEND INCOME\t\t03/15/2026\t" + amount + "\t\tACME\tACME CORP\tCOMMON STOCKS" +
           (ending ? "\t" : "");
  };
  struct Layout {
    std::string name;
    const char* institution;
    std::string heading;
    std::function<std::string(const std::string&, const std::string&)> record;
    char separator;
    bool endsAtText;  // its records end at their name or memo
  };
  std::vector<Layout> layouts;
  const std::string heading = "ACCOUNT_IDENTIFIER,SECURITY_IDENTIFIER" + std::string(44, ',');
  for (const int fields : {15, 16, 23, 36, 37, 46, 47})
    layouts.push_back({"csv" + std::to_string(fields), "BAA", fields % 2 == 1 ? heading + (fields == 47 ? "," : "") : "",
                       [=](const std::string& a, const std::string& amount) { return csv(a, fields, amount, "dividend"); },
                       ',', fields == 36 || fields == 37});
  for (const bool padded : {false, true})
    layouts.push_back({padded ? "fixed-padded" : "fixed-trimmed", "TA", "",
                       [=](const std::string& a, const std::string& amount) { return fixed(a, amount, padded); }, ' ',
                       false});
  for (const bool ending : {false, true})
    layouts.push_back({ending ? "tab-ending" : "tab", "MSPW",
                       ending ? "Account\tDescription\tSettled\tDate\tAmount\tQuantity\tSymbol\tName\tClass" : "",
                       [=](const std::string& a, const std::string& amount) { return tab(a, amount, ending); }, '\t',
                       false});
  const char* const places[] = {"top", "under the heading", "among the first account's", "between the accounts", "end"};
  int turn = 0;
  for (const Layout& layout : layouts) {
    for (int place = 0; place < 5; ++place) {
      if (place == 1 && layout.heading.empty()) continue;
      const auto& [a1, a2] = accounts[static_cast<std::size_t>(turn++ % 4)];
      const std::string sep(1, layout.separator);
      for (const std::string& line :
           {std::string("TRANSACTIONS"), std::string("Activity"), std::string("ACME"), std::string("TOTAL"),
            std::string("2026"), std::string("03/31/2026"), std::string("1465.00"), std::string(".25"),
            std::string("Total:"), std::string("T1"), "Statement for " + a1, a1, a2, "TOTAL" + sep + "1465.00",
            std::string(4, layout.separator), std::string("sep=,"), std::string("sep=;"), std::string("sep=\t"),
            std::string("sep=|")}) {
        const std::vector<std::string> records = {layout.record(a1, "1.25"), layout.record(a1, "2.50"),
                                                  layout.record(a2, "3.75"), layout.record(a2, "5.00")};
        const auto file = [&](bool withLine) {
          std::string text;
          const auto put = [&](int at) {
            if (withLine && at == place) text += line + "\r\n";
          };
          put(0);
          if (!layout.heading.empty()) text += layout.heading + "\r\n";
          put(1);
          for (std::size_t i = 0; i < records.size(); ++i) {
            text += records[i] + "\r\n";
            if (i == 0) put(2);
            if (i == 1) put(3);
          }
          put(4);
          return text;
        };
        for (const std::string& road : {a1, a2, std::string("*")}) {
          SCOPED_TRACE(layout.name + ", " + line + " at the " + places[place] + " of " + a1 + " and " + a2 +
                       ", read for " + road);
          const auto read = [&](const std::string& text) {
            clearGrid();
            StatementRows::reset();
            ui.answerUnexpectedBoxes(kv::mb::Yes);
            const std::string path = kv::AppPath() + "/statement.txt";
            kv::WriteWholeFile(path, text);
            Register::SetBankId(layout.institution);
            StatementLoader::LoadFlags flags;
            StatementLoader::ReadTransactionFile(path, road, flags);
            std::vector<std::string> rows;
            for (int row = 1; row <= grid.DataRowCnt(); ++row) {
              std::string cells;
              for (int column = 1; column <= 16; ++column) cells += grid.GetText(column, row) + "|";
              rows.push_back(cells);
            }
            std::string boxes;
            for (const kv::test::ShownBox& box : ui.shownBoxes()) boxes += box.prompt + "\n";
            ui.clearShownBoxes();
            return std::pair{rows, boxes};
          };
          const auto [want, unused] = read(file(false));
          const auto [got, boxes] = read(file(true));
          // A line of one field under a record that ends at its name or memo, refused with it, where no
          // record is under the line.
          const bool textRest = layout.endsAtText && place == 4 && line.find(',') == std::string::npos;
          const std::string above = records[place == 2 ? 0 : place == 3 ? 1 : 3];
          if (boxes.find("broken by a line end") != std::string::npos) {
            EXPECT_TRUE(textRest && boxes.find(above + "\n" + line + "\r\n") != std::string::npos) << boxes;
          }
          if (got == want) continue;
          EXPECT_TRUE(textRest) << boxes;
          std::vector<std::string> left = want;
          for (const std::string& row : got) {
            const auto at = std::find(left.begin(), left.end(), row);
            ASSERT_NE(at, left.end()) << "a row no record makes: " << row;
            left.erase(at);
          }
          EXPECT_LE(left.size(), 1u);
        }
      }
    }
  }
}

// A title over a section line that names the account of the record under it ("TRANSACTIONS" and
// "67890" over 67890's records) is two lines of their own, each told alone, at the top and between
// accounts, read for each account and for every account: never one line a line end broke, and
// every record reads as without them.
TEST_F(LineOverTheRecords, ATitleOverASectionLineIsTwoLinesOfTheirOwn) {
  const auto record = [](const std::string& account, const std::string& amount, int fields) {
    std::string text = account + ",ACME,TICKER,,,,,,dividend,20260315,,,,," + amount;
    if (fields > 15) text += std::string(static_cast<std::size_t>(fields - 15), ',');
    return text;
  };
  const std::vector<std::pair<std::string, std::string>> accounts = {{"67890", "678901"}, {"ACC1", "ACC2"}};
  for (const int fields : {15, 46})
    for (const bool heading : {false, true})
      for (const auto& [a1, a2] : accounts)
        for (const bool between : {false, true})
          for (const std::string& title : {std::string("TRANSACTIONS"), std::string("TOTAL"),
                                           std::string("03/31/2026"), std::string("Statement for ") + a1}) {
            const std::string section = between ? a2 : a1;
            const auto file = [&](bool withLines) {
              std::string text = heading ? kCsvHeading + "\r\n" : "";
              const std::string lines = withLines ? title + "\r\n" + section + "\r\n" : "";
              if (!between) text += lines;
              text += record(a1, "1.25", fields) + "\r\n" + record(a1, "2.50", fields) + "\r\n";
              if (between) text += lines;
              return text + record(a2, "3.75", fields) + "\r\n" + record(a2, "5.00", fields) + "\r\n";
            };
            for (const std::string& road : {a1, a2, std::string("*")}) {
              SCOPED_TRACE(std::to_string(fields) + " fields, " + title + " over " + section + ", read for " + road);

              const auto [want, unused] = readFile(file(false), "BAA", road);
              const auto [got, boxes] = readFile(file(true), "BAA", road);
              EXPECT_EQ(got, want);
              EXPECT_EQ(boxes.find(title + "\n" + section), std::string::npos) << boxes;
              if (road == "*") {
                EXPECT_NE(boxes.find("skipped:\r\n" + title + "\r\n"), std::string::npos) << boxes;
                EXPECT_NE(boxes.find("skipped:\r\n" + section + "\r\n"), std::string::npos) << boxes;
              }
            }
          }
}

// Lone lines over records whose fields are quoted as writers quote them (not at all, the account
// alone, every field, every field after a blank, the account after a blank), the lone line itself
// quoted or not (quotes with blanks around them too), at the top, under the heading, among the
// first account's records and between the accounts, over every account shape, behind a byte-order
// mark or none and with every line end, read for each account and for every account, with and
// without the ledger's options naming the accounts: every record reads as it reads without the
// line, and the rule that decides the record's line under the lone line is the one the case's facts
// name. The record's own line is asked first: quotes that make the two read as no account the two
// parts make (AccountWhole), or the record's own line a whole record of a known account
// (OwnRecordKnown), keep the lone line a line of its own; only then what the two name
// (CutAccountKnown), the record after (RecordAfterNames), or nothing (NothingKnown). Records that
// end at their memo written without quotes may take a line of one field as the memo's rest, but
// over a whole record of a known account (TextOverKnownRecord), which the line cannot begin: the
// record over it reads with its memo as written, in files quoted and plain alike. The one
// exception: where the two and the record's own line each name a known account (AccountsInDoubt),
// the record is refused, the box naming both lines and both accounts.
TEST_F(LineOverTheRecords, OverQuotedRecordsTheRecordsOwnLineIsAskedFirst) {
  enum class Quotes { None, Account, Every, EveryAfterBlank, AccountAfterBlank };
  const auto csv = [](const std::string& account, const std::string& amount, int fields, Quotes quotes) {
    std::vector<std::string> f(48);
    f[1] = account, f[2] = "ACME", f[3] = "TICKER", f[9] = "dividend", f[10] = "20260315", f[15] = amount;
    f[36] = "ACME CORP", f[37] = "memo";
    const bool every = quotes == Quotes::Every || quotes == Quotes::EveryAfterBlank;
    const std::string between = quotes == Quotes::EveryAfterBlank ? ", " : ",";
    std::string text = quotes == Quotes::AccountAfterBlank ? " \"" + f[1] + "\"" : quotes == Quotes::None ? f[1] : "\"" + f[1] + "\"";
    for (int i = 2; i <= fields; ++i) {
      const std::string& field = f[static_cast<std::size_t>(i)];
      text += between + (every ? "\"" + field + "\"" : field);
    }
    return text;
  };
  struct Layout {
    std::string name;
    const char* institution;
    std::string heading;
    std::function<std::string(const std::string&, const std::string&)> record;
    bool csv, fixed;
    bool quoted;  // the records' accounts are quoted
    bool textOpen = false;  // the records end at their memo, written without quotes
  };
  std::vector<Layout> layouts;
  const char* const quoteNames[] = {"", "-account-quoted", "-every-field-quoted", "-every-field-quoted-after-blanks",
                                    "-account-quoted-after-a-blank"};
  for (const int fields : {15, 16, 37, 46, 47})
    for (const Quotes quotes : {Quotes::None, Quotes::Account, Quotes::Every, Quotes::EveryAfterBlank, Quotes::AccountAfterBlank})
      layouts.push_back({"csv" + std::to_string(fields) + quoteNames[static_cast<int>(quotes)], "BAA",
                         (fields + static_cast<int>(quotes)) % 2 == 1 ? kCsvHeading + (fields == 47 ? "," : "") : "",
                         [=](const std::string& a, const std::string& amount) { return csv(a, amount, fields, quotes); },
                         true, false, quotes != Quotes::None,
                         fields == 37 && quotes != Quotes::Every && quotes != Quotes::EveryAfterBlank});
  for (const bool padded : {false, true})
    layouts.push_back({padded ? "fixed-padded" : "fixed-trimmed", "TA", "",
                       [=](const std::string& a, const std::string& amount) {
                         return kvtest::at({{1, a}, {10, "dv"}, {13, "031526"}, {20, "cs"}, {23, "ACME"},
                                            {32, std::string(12 - amount.size(), ' ') + amount}},
                                           padded ? 89 : 0);
                       },
                       false, true, false});
  for (const bool ending : {false, true})
    layouts.push_back({ending ? "tab-ending" : "tab", "MSPW",
                       ending ? "Account\tDescription\tSettled\tDate\tAmount\tQuantity\tSymbol\tName\tClass" : "",
                       [=](const std::string& a, const std::string& amount) {
                         return a + "\tDIVIDEND INCOME\t\t03/15/2026\t" + amount + "\t\tACME\tACME CORP\tCOMMON STOCKS" +
                                (ending ? "\t" : "");
                       },
                       false, false, false});
  const std::vector<std::pair<std::string, std::string>> accountShapes = {
      {"67890", "678901"}, {"678901", "67890"}, {"12345", "67890"}, {"ACC1", "ACC2"}, {"12345678", "US12345678"},
      {"US12345678", "12345678"}};
  const char* const ends[] = {"\n", "\r\n", "\r"};
  const char* const places[] = {"top", "under the heading", "among the first account's", "between the accounts"};
  std::map<std::string, std::pair<std::string, std::string>> withoutLine;  // a file's reading, by its text and road
  std::vector<StatementRecords::Decision> decisions;
  int turn = 0;
  for (const Layout& layout : layouts) {
    for (int place = 0; place < 4; ++place) {
      if (place == 1 && layout.heading.empty()) continue;
      const std::vector<std::string> lines = {"TRANSACTIONS", "2026", "03/31/2026", "1465.00", "sep=;", "sep=,", "US",
                                              "Brokerage", "a1", "a2", "Statement for a1", "\"TRANSACTIONS\"", "\"a1\"",
                                              " \"2026\" "};
      for (std::string line : lines) {
        ++turn;
        // A fixed record holds an account of up to 8 characters.
        const auto& [a1, a2] = accountShapes[static_cast<std::size_t>(turn) % (layout.fixed ? 4 : accountShapes.size())];
        for (const std::string& name : {std::string("a1"), std::string("a2")})
          for (std::size_t at; (at = line.find(name)) != std::string::npos;) line.replace(at, 2, name == "a1" ? a1 : a2);
        const bool ledger = turn / 3 % 2 == 1, mark = turn % 5 == 0;
        const char* end = ends[static_cast<std::size_t>(turn) % 3];
        const std::vector<std::string> records = {layout.record(a1, "1.25"), layout.record(a1, "2.50"),
                                                  layout.record(a2, "3.75"), layout.record(a2, "5.00")};
        const auto file = [&](bool withLine) {
          std::string text = mark ? "\xEF\xBB\xBF" : "";
          const auto put = [&](int at) {
            if (withLine && at == place) text += line + end;
          };
          put(0);
          if (!layout.heading.empty()) text += layout.heading + end;
          put(1);
          for (std::size_t i = 0; i < records.size(); ++i) {
            text += records[i] + end;
            if (i == 0) put(2);
            if (i == 1) put(3);
          }
          return text;
        };
        // The record under the line, the record after it, and the accounts read before the line.
        const std::size_t under = place < 2 ? 0 : place == 2 ? 1 : 2;
        const std::string account = under < 2 ? a1 : a2, after = under + 1 < 2 ? a1 : a2;
        const std::string joined = std::string(kv::LTrim(line)) + account;
        for (const std::string& road : {a1, a2, std::string("*")}) {
          SCOPED_TRACE(layout.name + ", " + line + " at the " + places[place] + " of " + a1 + " and " + a2 + ", read for " +
                       road + (ledger ? ", the ledger naming both" : "") + (mark ? ", a byte-order mark" : ""));
          kv::WriteWholeFile(Session::TransactionOptionsFilePath(),
                             ledger ? "[" + a1 + "]\r\nBank=" + layout.institution + "\r\n[" + a2 + "]\r\nBank=" +
                                          layout.institution + "\r\n"
                                    : "");
          const std::string key = file(false) + road + (ledger ? "+" : "-");
          if (!withoutLine.contains(key)) withoutLine[key] = readFile(file(false), layout.institution, road);
          decisions.clear();
          StatementRecords::KeepDecisions(&decisions);
          const auto [got, boxes] = readFile(file(true), layout.institution, road);
          StatementRecords::KeepDecisions(nullptr);
          // The facts of the case: what the program knows of the two accounts.
          const auto known = [&](const std::string& a) {
            return road == a || (ledger && (a == a1 || a == a2)) || (under > 0 && a == a1);
          };
          std::string rule;
          if (place == 0 && !layout.heading.empty()) {
            rule = "LineOfItsOwn";  // the heading stands between the line and the record
          } else if (layout.fixed || (layout.csv && line.find(',') != std::string::npos)) {
            rule = "RecordBegins";  // the two make no record's start: a fixed account's columns, a line of two fields
          } else if (layout.csv && (layout.quoted || line.find('"') != std::string::npos)) {
            rule = "AccountWhole";
          } else if (known(account) && (known(joined) || after == joined)) {
            rule = "AccountsInDoubt";
          } else if (known(account)) {
            rule = "OwnRecordKnown";
          } else if (known(joined)) {
            rule = "CutAccountKnown";
          } else if (after == joined || after == account) {
            rule = "RecordAfterNames";
          } else {
            rule = "NothingKnown";
          }
          const std::string& recordLine = records[under];
          const auto decided =
              std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == recordLine; });
          ASSERT_NE(decided, decisions.end());
          EXPECT_EQ(StatementRecords::RuleName(decided->rule), rule);
          // The line itself, under a record that ends at its memo written without quotes: over a
          // whole record of a known account it is a line of its own (the record reads with its
          // memo as written); over another it may be that record's cut account or a title. The
          // start of an account read before, as its records write it, begins a record.
          if (layout.textOpen && place >= 2 && line.find(',') == std::string::npos && !line.starts_with("sep=")) {
            const auto over = std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == line; });
            ASSERT_NE(over, decisions.end());
            const std::string written = records[0].substr(0, records[0].find(','));
            const std::string_view overRule = written.starts_with(line) ? "RecordBegins"
                                              : known(account) ? "TextOverKnownRecord"
                                                               : "LastFieldGoesOn";
            EXPECT_EQ(StatementRecords::RuleName(over->rule), overRule);
            EXPECT_FALSE(over->joined);
          }
          std::string want = withoutLine[key].first;
          if (rule == "AccountsInDoubt") {
            EXPECT_TRUE(decided->joined);
            // Refused, both lines and both accounts named, where the download is of either.
            if (road == "*" || road == account || road == joined) {
              EXPECT_NE(boxes.find("skipped:\r\n" + line + "\n" + recordLine + "\r\nRead as one line it is a record of account " +
                                   joined + "; its last line alone, of account " + account + ".\r\n"),
                        std::string::npos)
                  << boxes;
            }
            // The rows without the record's own: each row a line, its account first.
            std::string rows;
            for (std::size_t from = 0; from < want.size();) {
              const std::size_t next = want.find('\n', from) + 1;
              const std::string row = want.substr(from, next - from);
              if (!row.starts_with(account + "|") || row.find(under < 2 ? (under == 0 ? "|1.25|" : "|2.50|") : "|3.75|") ==
                                                        std::string::npos)
                rows += row;
              from = next;
            }
            want = rows;
          } else {
            EXPECT_FALSE(decided->joined);
            EXPECT_EQ(boxes.find("broken by a line end"), std::string::npos) << boxes;
          }
          EXPECT_EQ(got, want);
        }
      }
    }
  }
}

// A record cut inside its quoted account ("\"12345" over "\",ACME,..."), under a record whose
// lines a line end cut already or under a line of its own (a record's last field, its memo, on a
// line after it): the line that closes the account's quote is never read alone, as a record of
// account "\"", "," or "2345\"". The record is refused, its two lines named (with the lines over
// them where the record over it took them), and the record after it reads.
TEST_F(LineOverTheRecords, AQuotedAccountCutUnderACutRecordIsNeverReadFromItsClosingQuote) {
  enum class Quotes { Account, Every };
  const auto csv = [](const std::string& account, const std::string& amount, int fields, Quotes quotes) {
    std::vector<std::string> f(48);
    f[1] = account, f[2] = "ACME", f[3] = "TICKER", f[9] = "dividend", f[10] = "20260315", f[15] = amount;
    f[36] = "ACME CORP", f[37] = "memo";
    std::string text = "\"" + f[1] + "\"";
    for (int i = 2; i <= fields; ++i) text += "," + (quotes == Quotes::Every ? "\"" + f[i] + "\"" : f[i]);
    return text;
  };
  const struct {
    int fields;
    Quotes quotes;
    std::size_t over;  // where a line end cuts the record over the cut one; its length: none
    std::size_t cut;   // where a line end cuts the record's quoted account
  } cases[] = {
      {15, Quotes::Account, 9, 6},  // "67890",A | CME,...  then "12345 | ",ACME,...
      {15, Quotes::Account, 1, 2},  // " | 67890",...       then "1 | 2345",ACME,...
      {46, Quotes::Account, 30, 4},
      {16, Quotes::Account, 51, 6},  // its last field alone on a line: ","
      {16, Quotes::Every, 79, 2},    // "" alone
      {16, Quotes::Every, 79, 6},
      {37, Quotes::Account, 82, 6},  // its memo alone on a line
      {37, Quotes::Every, 152, 6},
      {46, Quotes::Every, 20, 6},
      {37, Quotes::Every, 40, 3},
  };
  for (const auto& c : cases) {
    const std::string over = csv("67890", "1.25", c.fields, c.quotes), cut = csv("12345", "2.50", c.fields, c.quotes),
                      after = csv("67890", "3.75", c.fields, c.quotes);
    const std::string head = cut.substr(0, c.cut), rest = cut.substr(c.cut);
    for (const char* end : {"\n", "\r\n"}) {
      const std::string text = over.substr(0, c.over) + end + over.substr(c.over) + end + head + end + rest + end + after + end;
      for (const std::string road : {"12345", "*"}) {
        SCOPED_TRACE(text + "read for " + road);
        std::vector<StatementRecords::Decision> decisions;
        StatementRecords::KeepDecisions(&decisions);
        const auto [rows, boxes] = readFile(text, "BAA", road);
        StatementRecords::KeepDecisions(nullptr);
        // The quote left open decides the line that closes it: it goes on with the lines over it.
        const auto decided = std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == rest; });
        ASSERT_NE(decided, decisions.end());
        EXPECT_EQ(StatementRecords::RuleName(decided->rule), "QuoteLeftOpen");
        EXPECT_TRUE(decided->joined);
        // Each row is of the other records' account (the one over the cut record may read without a
        // memo a line end took, named by a box), never the cut record's; the record after it reads.
        for (std::size_t from = 0; from < rows.size();) {
          const std::size_t next = rows.find('\n', from) + 1;
          const std::string row = rows.substr(from, next - from);
          EXPECT_TRUE(row.starts_with("67890|")) << row;
          EXPECT_EQ(row.find("|2.50|"), std::string::npos) << row;
          from = next;
        }
        if (road == "*") {
          EXPECT_NE(rows.find("|3.75|"), std::string::npos);
        }
        EXPECT_NE(boxes.find(head + "\n" + rest), std::string::npos) << boxes;
      }
    }
  }
}

// The same cut in a file whose records carry an empty account, every field quoted ("\"" over
// "\",\"ACME\",..." under a record cut after its "\"\""): no account tells the record after the
// refused one from its rest, so the record that takes the line closing the quote ends there, and
// the record after it reads, where it went with the refused lines.
TEST_F(LineOverTheRecords, AQuotedEmptyAccountCutUnderACutRecordLeavesTheRecordAfterIt) {
  const auto csv = [](const std::string& amount) {
    std::vector<std::string> f(17);
    f[2] = "ACME", f[3] = "TICKER", f[9] = "dividend", f[10] = "20260315", f[15] = amount;
    std::string text = "\"\"";
    for (int i = 2; i <= 16; ++i) text += ",\"" + f[i] + "\"";
    return text;
  };
  const std::string over = csv("1.25"), cut = csv("2.50"), after = csv("3.75");
  // Where a line end cuts the record over the cut one: after its account, inside its fields, and
  // inside its amount.
  for (const std::size_t at : {std::size_t{2}, std::size_t{12}, std::size_t{64}}) {
    const std::string head = cut.substr(0, 1), rest = cut.substr(1);
    for (const char* end : {"\n", "\r\n", "\r"}) {
      const std::string text = over.substr(0, at) + end + over.substr(at) + end + head + end + rest + end + after + end;
      SCOPED_TRACE(text);
      std::vector<StatementRecords::Decision> decisions;
      StatementRecords::KeepDecisions(&decisions);
      const auto [rows, boxes] = readFile(text, "BAA", "*");
      StatementRecords::KeepDecisions(nullptr);
      const auto decided = std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == rest; });
      ASSERT_NE(decided, decisions.end());
      EXPECT_EQ(StatementRecords::RuleName(decided->rule), "QuoteLeftOpen");
      EXPECT_TRUE(decided->joined);
      for (const auto& d : decisions) {
        if (d.line == after) {
          EXPECT_FALSE(d.joined) << StatementRecords::RuleName(d.rule);
        }
      }
      // The record after, alone (its code is the edition's).
      EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << rows;
      EXPECT_NE(rows.find("|03/15/2026||ACME||3.75|||BAA|"), std::string::npos) << rows;
      EXPECT_NE(boxes.find(head + "\n" + rest), std::string::npos) << boxes;
    }
  }
}

// A record cut right after its account ("12345" or "\"12345\"" over ",ACME,...") under a record a
// line end cut already: the account's line could be the cut record's rest, but then the line under
// it reads alone as a record of no account, booked on the download's. Where the file's records
// carry their account, the two lines are the record, refused whole and named; where no record of
// the file carries one, a lone line there is the rest of the record over it, and the line under it
// reads as before.
TEST_F(LineOverTheRecords, ARecordCutAfterItsAccountUnderACutRecordIsNeverReadWithoutIt) {
  enum class Quotes { None, Account, Every };
  const auto csv = [](const std::string& account, const std::string& amount, Quotes quotes) {
    std::vector<std::string> f(38);
    f[1] = account, f[2] = "ACME", f[3] = "TICKER", f[9] = "dividend", f[10] = "20260315", f[15] = amount;
    f[36] = "ACME CORP", f[37] = "memo";
    std::string text = quotes == Quotes::None ? f[1] : "\"" + f[1] + "\"";
    for (int i = 2; i <= 37; ++i) text += "," + (quotes == Quotes::Every ? "\"" + f[i] + "\"" : f[i]);
    return text;
  };
  for (const Quotes quotes : {Quotes::None, Quotes::Account, Quotes::Every}) {
    const std::string over = csv("67890", "1.25", quotes), cut = csv("12345", "2.50", quotes),
                      after = csv("67890", "3.75", quotes);
    const std::string head = cut.substr(0, quotes == Quotes::None ? 5 : 7), rest = cut.substr(head.size());
    // Where a line end cuts the record over it: after its account, in its type, in its memo.
    for (const std::size_t at : {head.size() + 1, std::size_t{30}, over.size() - 2}) {
      for (const char* end : {"\n", "\r\n"}) {
        const std::string text =
            over.substr(0, at) + end + over.substr(at) + end + head + end + rest + end + after + end;
        for (const std::string road : {"67890", "*"}) {
          SCOPED_TRACE(text + "read for " + road);
          std::vector<StatementRecords::Decision> decisions;
          StatementRecords::KeepDecisions(&decisions);
          const auto [rows, boxes] = readFile(text, "BAA", road);
          StatementRecords::KeepDecisions(nullptr);
          const auto decided =
              std::find_if(decisions.begin(), decisions.end(), [&](const auto& d) { return d.line == head; });
          ASSERT_NE(decided, decisions.end());
          EXPECT_EQ(StatementRecords::RuleName(decided->rule), "AccountOverBlank");
          EXPECT_FALSE(decided->joined);
          EXPECT_EQ(rows.find("|2.50|"), std::string::npos) << rows;
          EXPECT_TRUE(rows.starts_with("67890|") && rows.find("|3.75|") != std::string::npos) << rows;
          if (road == "*") {
            EXPECT_NE(boxes.find(head + "\n" + rest), std::string::npos) << boxes;
          }
        }
      }
    }
    // No record carries an account: the memo's rest under the record a line end cut twice is that
    // record's, and the record under it reads, read for every account.
    const std::string none = csv("", "1.25", quotes), second = csv("", "2.50", quotes);
    const std::string text = none.substr(0, 9) + "\n" + none.substr(9, none.size() - 11) + "\n" +
                             none.substr(none.size() - 2) + "\n" + second + "\n";
    SCOPED_TRACE(text);
    const auto [rows, boxes] = readFile(text, "BAA", "*");
    EXPECT_NE(rows.find("|2.50|"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("|1.25|"), std::string::npos) << rows;
  }
}

}  // namespace records
}  // namespace
