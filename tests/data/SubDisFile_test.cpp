/*
 * Tests writing and reading a split transaction's distribution lines. The transaction's Dis_No
 * starts a chain, and each line's Dis_Ptr leads on: a positive number is an account line, found by
 * transaction and line number. A negative number is a memo line, stored under that negative
 * number, and zero ends the chain.
 */
#include "data/SubDisFile.h"

#include "LedgerTables.h"
#include "data/SubTRNFile.h"

namespace {

using kvtest::LedgerTables;
using namespace SubDisFile;
using SQLDisBas::DisLine;

class DistributionRecords : public LedgerTables {};

// A split transaction as posting writes it: lines 1 and 2 on accounts, line 3 a memo line, the
// chain running from the transaction's Dis_No through each line's Dis_Ptr.
TEST_P(DistributionRecords, AChainWithAMemoLineRoundTrips) {
  const std::int32_t trans = SQLTrnBas::GetNextTransNo();
  ASSERT_TRUE(SubTRNFile::WriteTrnRecord(
      {.transNo = trans, .journal = 1010, .month = 3, .status = 2, .disNo = 1, .account = 1010, .amount = -3000}));
  ASSERT_TRUE(WriteDisRecord({.disNo = 1, .account = 5100, .memo = "", .amount = -1000, .next = 2, .transNo = trans,
                              .lineNo = 1}));
  ASSERT_TRUE(WriteDisRecord({.disNo = 2, .account = 5200, .memo = "", .amount = -2000, .next = -3, .transNo = trans,
                              .lineNo = 2}));
  // The memo line's next is 0, which ends the chain.
  ASSERT_TRUE(WriteDisCurrentYear(3, "Check 1042", 0, trans, 3));
  EXPECT_EQ(count("SELECT Dis_No FROM Distributions WHERE Entity_No = 5 AND Line_No = 3"), -3)
      << "a memo line is stored under its negative number";

  // The register's walk: follow the chain from the transaction.
  SQLTrnBas::TrnRecord rec;
  ASSERT_TRUE(SubTRNFile::ReadTrnRecord(trans, rec));
  std::vector<std::string> walked;
  std::int32_t next = rec.disNo;
  // Line numbers count up with each step, since every read needs the transaction and line number.
  for (std::int16_t lineNo = 1; next != 0; ++lineNo) {
    if (next < 0) {
      std::string memo;
      // The memo read takes the positive number and sets next from the stored row.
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

INSTANTIATE_TEST_SUITE_P(Engines, DistributionRecords, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
