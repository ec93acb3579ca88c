#include "ledger/records/DistributionRecords.h"

#include "base/FileErrorTexts.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerTables.h"
#include "ledger/records/TransactionRecords.h"

namespace {

using kvtest::LedgerTables;
using namespace DistributionRecords;
using DistributionsTable::DisLine;

class DistributionRecordsTest : public LedgerTables {};

// A split transaction as posting writes it: lines 1 and 2 on accounts, line 3 a memo line, the
// chain running from the transaction's Dis_No through each line's Dis_Ptr.
TEST_P(DistributionRecordsTest, AChainWithAMemoLineRoundTrips) {
  const std::int32_t trans = TransactionsTable::GetNextTransNo();
  ASSERT_TRUE(TransactionRecords::WriteTrnRecord(
      {.transNo = trans, .journal = 1010, .month = 3, .status = 2, .disNo = 1, .account = 1010, .amount = -3000}));
  ASSERT_TRUE(WriteDisRecord({.disNo = 1, .account = 5100, .memo = "", .amount = -1000, .next = 2, .transNo = trans,
                              .lineNo = 1}));
  ASSERT_TRUE(WriteDisRecord({.disNo = 2, .account = 5200, .memo = "", .amount = -2000, .next = -3, .transNo = trans,
                              .lineNo = 2}));
  ASSERT_TRUE(WriteDisCurrentYear(3, "Check 1042", 0, trans, 3));
  EXPECT_EQ(count("SELECT Dis_No FROM Distributions WHERE Entity_No = 5 AND Line_No = 3"), -3)
      << "a memo line is stored under its negative number";

  // The register's walk: follow the chain from the transaction.
  TransactionsTable::TrnRecord rec;
  ASSERT_TRUE(TransactionRecords::ReadTrnRecord(trans, rec));
  std::vector<std::string> walked;
  std::int32_t next = rec.disNo;
  for (std::int16_t lineNo = 1; next != 0; ++lineNo) {
    if (next < 0) {
      std::string memo;
      ASSERT_TRUE(ReadDisCurrentYear(-next, memo, next, trans, lineNo));
      walked.push_back("memo " + memo);
    } else {
      DisLine line;
      line.transNo = trans;
      line.lineNo = lineNo;
      ASSERT_TRUE(ReadDisRecord(line));
      walked.push_back(std::to_string(line.account) + " " + std::to_string(static_cast<long>(line.amount)));
      next = line.next;
    }
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"5100 -1000", "5200 -2000", "memo Check 1042"}));

  ASSERT_TRUE(WriteDisCurrentYear(3, "Check 1043", 0, trans, 3));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Distributions WHERE Entity_No = 5"), 3) << "written again, still one row";
}

// The platform fails the read of a line `failures` times in a row (while the read warns that the
// line is missing), then lets it through. Error 52 is repeated without a message a few times; a
// lasting 52, and any other error at once, is shown by the file-error prompt, whose Retry reads
// again.
TEST_P(DistributionRecordsTest, AFailedReadIsRepeatedSilentlyForA52ThenShown) {
  struct Case {
    const char* name;
    long error;
    int failures;
    int prompts;
  };
  constexpr int Silent = SilentRetriesOf52;
  const Case cases[] = {
      {"52 that clears within the silent repeats", 52, Silent, 0},
      {"52 that lasts", 52, Silent + 1, 1},
      {"52 again after Retry", 52, 2 * Silent + 2, 2},
      {"another error", 53, 1, 1},
      {"another error twice", 53, 2, 2},
  };
  const std::string missing = "No Distributions record found for Trans#= 118 line#= 3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int shown = 0;
    kvtest::BoxHook hook(*ui, [&](const std::string& prompt) {
      if (prompt.rfind(missing, 0) == 0 && ++shown <= c.failures) throw kv::RuntimeError(c.error);
    });
    for (int i = 0; i < c.prompts; ++i)
      ui->expectMsgBox(FileErrorTexts::FileErrorAdvice(c.error), kv::mb::Retry, kv::mb::RetryCancel + kv::mb::Exclamation,
                       "Korvane");
    ui->expectMsgBox(missing + "\r\n\r\nContinue to receive messages?", kv::mb::Yes);
    DisLine line;
    line.transNo = 118;
    line.lineNo = 3;
    EXPECT_FALSE(ReadDisRecord(line));
    EXPECT_EQ(shown, c.failures + 1) << "the read ran once more than it failed";
    EXPECT_TRUE(ui->allAnswered());
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DistributionRecordsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
