// The QIF, CSV, MSPW, fixed-record and OFX investment readers on generated statements of 10,000
// and 100,000 transactions, each read line by line (as the runtime's line input hands them on)
// into the register grid, and the QIF and fixed-record statements read from files by the load
// driver. Every reader is one pass: the time per transaction must stay flat from
// 10,000 to 100,000 transactions (items_per_second about equal), and the rows must all arrive.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GeneratedStatements.h"
#include "ReadingRegister.h"

#include "import/BrokerCsvReader.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/OfxInvestmentStatements.h"
#include "import/QifReader.h"
#include "import/StatementLoader.h"
#include "import/StatementRows.h"
#include "platform/forms/Form.h"
#include "platform/grids/SpreadGrid.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

// A generated statement as text (GeneratedStatements.h writes it), CR LF lines, amounts in cents.
template <class Write>
std::string generatedText(Write write, int n) {
  return kvbench::StatementText([&](std::FILE* f) { write(f, n, kvbench::StatementStyle{}); });
}

std::string qif(int n) { return generatedText(kvbench::WriteQifStatement, n); }
std::string csv(int n) { return kvbench::BrokerCsvText(n); }
std::string mspw(int n) { return kvbench::TabSeparatedText(n); }
std::string fixedRecord(int n) { return kvbench::FixedRecordText(n); }
std::string investment(int n) { return generatedText(kvbench::WriteOfxInvestmentStatement, n); }

// Lines as the runtime's line input gives them: up to CR LF.
template <typename Fn>
void eachLine(const std::string& text, Fn&& fn) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\r', from);
    if (end == std::string::npos) end = text.size();
    fn(std::string_view(text).substr(from, end - from));
    from = end + 2;
  }
}

template <typename Read>
void run(benchmark::State& state, const std::string& (*make)(int), int rowsPerItem, Read&& read) {
  const int n = static_cast<int>(state.range(0));
  const std::string& text = make(n);
  TransactionCodes::OFXTrnTypeList();
  Register::SetBankAccountNumber("A1");
  for (auto _ : state) {
    kvbench::ReadingRegister reading;
    read(text);
    if (reading.grid.DataRowCnt() < n * rowsPerItem) {
      state.SkipWithError("rows were lost");
      break;
    }
  }
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetItemsProcessed(state.iterations() * n);
}

template <std::string (*Make)(int)>
const std::string& cached(int n) {
  static std::string text;
  static int made = -1;
  if (made != n) {
    text = Make(n);
    made = n;
  }
  return text;
}

void BM_Qif(benchmark::State& state) {
  run(state, cached<qif>, 1, [](const std::string& text) {
    QifReader::QifFile file;
    bool stop = false;
    eachLine(text, [&](std::string_view line) { QifReader::ReadQifLine(line, stop, file); });
    QifReader::EndQifFile(file);
  });
}

void BM_Csv(benchmark::State& state) {
  run(state, cached<csv>, 1, [](const std::string& text) {
    bool stop = false;
    eachLine(text, [&](std::string_view line) { BrokerCsvReader::ReadBaaLine(line, stop); });
  });
}

void BM_Mspw(benchmark::State& state) {
  run(state, cached<mspw>, 1, [](const std::string& text) {
    bool stop = false;
    eachLine(text, [&](std::string_view line) { MspwReader::ReadMspwLine(line, stop); });
  });
}

void BM_FixedRecord(benchmark::State& state) {
  run(state, cached<fixedRecord>, 1, [](const std::string& text) {
    bool stop = false;
    eachLine(text, [&](std::string_view line) { FixedRecordReader::ReadFixedRecordLine(line, stop); });
  });
}

void BM_OfxInvestment(benchmark::State& state) {
  run(state, cached<investment>, 1, [](const std::string& text) {
    OfxInvestmentStatements::BeginOfxInvestmentFile({"X0-1001"});
    bool stop = false, found = false;
    eachLine(text, [&](std::string_view line) { OfxInvestmentStatements::ReadOfxInvestmentLine(line, stop, found); });
    OfxInvestmentStatements::EndOfxInvestmentFile(found);
  });
}

// The same statements read from their files by the load driver (ReadTransactionFile): line input,
// the reader chosen by institution id, the account filter of record files and the error box's
// step runner around every line.
template <std::string (*Make)(int)>
void driverRun(benchmark::State& state, const char* institution, const char* account) {
  kv::test::TestBackend ui;
  kvtest::TempFolder dir;
  const std::string path = dir.file("statement.txt");
  {
    const int n = static_cast<int>(state.range(0));
    dir.write("statement.txt", cached<Make>(n));
  }
  Register::SetBankId(institution);
  run(state, cached<Make>, 1, [&](const std::string&) {
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, account, flags);
  });
}

void BM_DriverQif(benchmark::State& state) { driverRun<qif>(state, "QIF", "A1"); }
void BM_DriverFixedRecord(benchmark::State& state) { driverRun<fixedRecord>(state, "TA", "ACC00001"); }
// The same records ended with LFs alone: where the next CR stands is looked up once for the file.
std::string fixedRecordLf(int n) {
  std::string text = fixedRecord(n);
  std::erase(text, '\r');
  return text;
}
void BM_DriverFixedRecordLf(benchmark::State& state) { driverRun<fixedRecordLf>(state, "TA", "ACC00001"); }

// Records of one file whose line ends alternate, CR LF and LF (two downloads of either joined line by
// line): each record ends where its format says, which costs a line end of either kind the same.
// The 20 MB files must read in at most twice the time of the same records ended by CR LF alone.
std::string alternating(std::string text) {
  std::string out;
  out.reserve(text.size());
  bool lf = false;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    out.append(text, from, end - from);
    out += lf ? "\n" : "\r\n";
    lf = !lf;
    from = end + 2;
  }
  return out;
}
std::string fixedRecordAlternating(int n) { return alternating(fixedRecord(n)); }
void BM_DriverFixedRecordAlternating(benchmark::State& state) {
  driverRun<fixedRecordAlternating>(state, "TA", "ACC00001");
}
void BM_DriverCsv(benchmark::State& state) { driverRun<csv>(state, "BAA", "A1"); }
std::string csvAlternating(int n) { return alternating(csv(n)); }
void BM_DriverCsvAlternating(benchmark::State& state) { driverRun<csvAlternating>(state, "BAA", "A1"); }

// One CSV line of n fields, as a file whose line ends were lost holds it, read by the load driver for
// every account: the record reader counts its fields once, so the time grows with its length alone
// (40,000 and 400,000 fields: items_per_second about equal).
std::string longCsvLine(int n) {
  std::string text = "A1,ACME,TICKER,,,,,,buy,20240105,,9.95,10,100.00,-1009.95";
  for (int i = 15; i < n; ++i) text += i % 7 ? "," : ",\"ACME, Inc.\"";
  return text + "\r\n";
}
void BM_DriverCsvOneLongLine(benchmark::State& state) {
  kv::test::TestBackend ui;
  ui.answerUnexpectedBoxes(kv::mb::No);
  kvtest::TempFolder dir;
  const int n = static_cast<int>(state.range(0));
  dir.write("statement.csv", longCsvLine(n));
  Register::SetBankId("BAA");
  TransactionCodes::OFXTrnTypeList();
  for (auto _ : state) {
    kvbench::ReadingRegister reading;
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("statement.csv"), "*", flags);
    ui.clearShownBoxes();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// The fixed records and CSV lines of the plain benchmarks above with every line end mixed (LF, CR
// LF and CR by turns): they read at the cost of the plain files.
std::string mixed(const std::string& text) { return kvbench::WithMixedLineEnds(text); }
std::string fixedRecordMixed(int n) { return mixed(fixedRecord(n)); }
void BM_DriverFixedRecordMixed(benchmark::State& state) { driverRun<fixedRecordMixed>(state, "TA", "ACC00001"); }
std::string csvMixed(int n) { return mixed(csv(n)); }
void BM_DriverCsvMixed(benchmark::State& state) { driverRun<csvMixed>(state, "BAA", "A1"); }

}  // namespace

BENCHMARK(BM_DriverCsvOneLongLine)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverFixedRecordMixed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverCsvMixed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverCsv)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverQif)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverFixedRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverFixedRecordLf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// About 20 MB each: 210,000 fixed records (with their comment lines), 160,000 CSV lines.
BENCHMARK(BM_DriverFixedRecord)->Arg(210000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverFixedRecordAlternating)->Arg(210000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverCsv)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverCsvAlternating)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qif)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mspw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfxInvestment)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
