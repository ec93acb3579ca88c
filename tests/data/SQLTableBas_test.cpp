#include "data/SQLTableBas.h"

#include <set>
#include <sstream>

#include "LedgerTables.h"
#include "platform/forms/Backend.h"
#include "support/TwoPrograms.h"

namespace {

using kvtest::LedgerTables;

class Numbering : public LedgerTables {
 protected:
  static constexpr int Postings = 25;

  // Posts as posting does: a new transaction number, a new memo payee under its own number, a new
  // investment memo, then the transaction pointing at both. One line per posting: "t p m written",
  // then the texts of the boxes that should not have shown.
  static std::string post(const std::string& who, const kvtest::UnattendedBackend& backend) {
    std::ostringstream out;
    for (int i = 0; i < Postings; ++i) {
      const std::int32_t t = SQLTrnBas::GetNextTransNo();
      const std::int32_t p = SQLMemoPayeeBas::NextMemoPayeeNo(Year);
      const bool payeeWritten = SQLMemoPayeeBas::MemoPayeeSQLWrite(p, who, Year);
      const std::int32_t m = SQLMEMBas::NextMEMNo(Year);
      SQLMEMBas::MemRecord memo;
      memo.memoNo = m;
      memo.memoType = SQLMEMBas::MemoTypeBought;
      memo.symbol = who;
      const bool memoWritten = SQLMEMBas::MEMInvTransSQLWrite(memo);
      SQLTrnBas::TrnRecord trn;
      trn.transNo = t;
      trn.journal = 1010;
      trn.payeeNo = -p;
      trn.month = 1;
      trn.status = 2;
      trn.invMemoNo = m;
      const bool trnWritten = SQLTrnBas::TRNSQLWrite(trn);
      out << t << ' ' << p << ' ' << m << ' ' << (payeeWritten && memoWritten && trnWritten) << '\n';
    }
    for (const auto& text : backend.busyQuestions) out << "unexpected busy question: " << text << '\n';
    for (const auto& text : backend.otherBoxes) out << "unexpected box: " << text << '\n';
    return out.str();
  }
};

// Two programs post into the same entity and year at the same moment, each on a connection of
// its own (two processes on one SQLite file, or two sessions of one MariaDB server). Each waits
// out the other's short locks: nobody is asked whether the database is busy.
TEST_P(Numbering, TwoConnectionsPostingAtOnceNeverShareANumber) {
  // Neither program may inherit the other's connection.
  setting("SQLLogON", "0");
  setting("LockWaitMs", "1000");
  SQLConnectBas::reset();
  SQLOpenBas::reset();
  resetTables();
  SQLConnectBas::SetCurrentEntityNo(Entity);
  SQLConnectBas::SetCurrentYear(Year);
  kv::Backend* scripted = &kv::backend();
  kvtest::UnattendedBackend backend(1.0 / 200);  // a wait passes, shortened: the other must get on meanwhile
  kv::setBackend(&backend);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"), [](const std::string&) { SQLConnectBas::EnsureConnection(); },
      [&](const std::string& who) { return post(who, backend); });
  kv::setBackend(scripted);
  ASSERT_TRUE(outputs.childFinished);

  std::set<long> trans, payees, memos;
  int lines = 0;
  for (const std::string& text : {outputs.first, outputs.second}) {
    EXPECT_EQ(text.find("unexpected"), std::string::npos) << text;
    std::istringstream in(text);
    long t = 0, p = 0, m = 0;
    int written = 0;
    while (in >> t >> p >> m >> written) {
      ++lines;
      EXPECT_GT(t, 0);
      EXPECT_GT(p, 0);
      EXPECT_GT(m, 0);
      EXPECT_EQ(written, 1);
      EXPECT_TRUE(trans.insert(t).second) << "transaction " << t << " handed out twice";
      EXPECT_TRUE(payees.insert(p).second) << "memo payee " << p << " handed out twice";
      EXPECT_TRUE(memos.insert(m).second) << "memo " << m << " handed out twice";
    }
  }
  EXPECT_EQ(lines, 2 * Postings);
  // Every transaction finds its own memo payee and memo: nobody overwrote another's row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions t JOIN MemoPayees p ON p.Entity_No = t.Entity_No AND p.Yr = t.Yr "
                  "AND p.Memo_Pay_No = -t.Pay_No JOIN Memos m ON m.Entity_No = t.Entity_No AND m.Yr = t.Yr AND "
                  "m.Memo_No = t.InvMemo_No WHERE t.Entity_No = 5 AND p.Memo_Pay_Name = m.Symbol"),
            2 * Postings);
  EXPECT_EQ(count("SELECT COUNT(*) FROM MemoPayees WHERE Entity_No = 5"), 2 * Postings);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Memos WHERE Entity_No = 5"), 2 * Postings);
}

INSTANTIATE_TEST_SUITE_P(Engines, Numbering, kvtest::AllEngines(), kvtest::EngineName);

// The key conditions read as the trace shows them, while the driver gets placeholders and the
// numbers beside them.
TEST(KeyConditions, TracedAsLiteralsBoundAsValues) {
  struct Case {
    const char* name;
    kv::SqlText where;
    const char* traced;
    const char* driver;
    std::vector<kv::FieldValue> values;
  };
  const Case cases[] = {
      {"Transactions", SQLTrnBas::TRNKeyWhere(5, 2024, 118), "Entity_No = 5 AND Yr = 2024 AND Trans_No = 118",
       "Entity_No = ? AND Yr = ? AND Trans_No = ?", {5, 2024, 118}},
      {"Distributions", SQLDisBas::DISKeyWhere(5, 2024, 118, 2),
       "Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2",
       "Entity_No = ? AND Yr = ? AND Trans_No = ? AND Line_No = ?", {5, 2024, 118, 2}},
      {"MemoPayees", SQLMemoPayeeBas::MemoPayeeKeyWhere(5, 2024, 7), "Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7",
       "Entity_No = ? AND Yr = ? AND Memo_Pay_No = ?", {5, 2024, 7}},
      {"Memos", SQLMEMBas::MEMKeyWhere(5, 2024, -12), "Entity_No = 5 AND Yr = 2024 AND Memo_No = -12",
       "Entity_No = ? AND Yr = ? AND Memo_No = ?", {5, 2024, -12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.where.rendered(), c.traced);
    EXPECT_EQ(c.where.driverText(), c.driver);
    ASSERT_EQ(c.where.parameters().size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(c.where.parameters()[i].toInteger(), c.values[i].toInteger());
  }
}

TEST(TableErrorBox, TextOfTitleNumberDescriptionAndClosingLines) {
  const SQLTableBas::ErrorText text{"SQL MAXTRNNo Error", {"for TRN for Entity No: 5", "for Year: 2024"}};
  EXPECT_EQ(SQLTableBas::TableErrorText(text, kv::RuntimeError(3021, "No current record.")),
            "SQL MAXTRNNo Error 3021\r\nNo current record.\r\nfor TRN for Entity No: 5\r\nfor Year: 2024");
  EXPECT_EQ(SQLTableBas::TableErrorText({"SQL Add Error", {"for memo: 12"}}, kv::RuntimeError(-2147217900, "Syntax")),
            "SQL Add Error-2147217900\r\nSyntax\r\nfor memo: 12");
}

}  // namespace
