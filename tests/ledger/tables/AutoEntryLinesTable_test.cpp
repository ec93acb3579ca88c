/*
 * Tests, on every engine, how payee auto-entry lines move between the PayeeAE table of entity 3
 * and the fixed-size arrays of AutoEntryLines. A read fills the arrays and marks them as belonging
 * to one payee. It closes gaps in the stored line numbers and turns amounts into whole cents,
 * rounding half to even. A write stores the used lines without gaps: it inserts new rows, updates
 * existing ones and deletes the rows beyond. Each test seeds rows with raw SQL through storeRow,
 * calls PAYAESQLRead or PAYAESQLWrite on the fixture's lines, then checks the stored rows or the
 * SQL trace.
 */
#include "ledger/tables/AutoEntryLinesTable.h"

#include "ledger/DataFixture.h"

namespace {

using namespace AutoEntryLinesTable;
using kvtest::DataFixture;

class PayeeLines : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    // Every row the helpers insert or query carries Entity_No 3, so the current entity must be 3
    // for the module to see the same rows.
    LedgerConnection::SetCurrentEntityNo(3);
  }
  void TearDown() override {
    // The module is reset before the database fixture is torn down, so each test starts from the
    // module afresh.
    AutoEntryLinesTable::reset();
    DataFixture::TearDown();
  }
  void exec(const std::string& sql) { ledger->connect()->execute(sql, {}); }
  // The memo and account are pasted into the SQL as written, so a text memo must bring its own
  // quotes ("'Rent'") and "NULL" stores a null. The amount defaults to 1 and the account to 100.
  void storeRow(int payee, int line, int action, const std::string& amount = "1", const std::string& memo = "NULL",
                const std::string& account = "100") {
    exec("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) VALUES (3, " +
         std::to_string(payee) + ", " + std::to_string(line) + ", " + account + ", " + std::to_string(action) + ", " +
         memo + ", " + amount + ")");
  }
  // Line number, action, account and memo of the payee's rows, in line order; "null" for a Null memo.
  std::vector<std::string> rows(int payee) {
    auto r = ledger->connect()->execute(
        "SELECT Line_No, Pay_Action, Account_No, Pay_Memo, Amount FROM PayeeAE WHERE Entity_No = 3 AND Pay_No = " +
            std::to_string(payee) + " ORDER BY Line_No",
        {});
    std::vector<std::string> out;
    for (const auto& row : r.rows)
      out.push_back(row[0].toText() + " " + row[1].toText() + " " + row[2].toText() + " " +
                    (row[3].isNull() ? "null" : "'" + row[3].toText() + "'") + " " + row[4].toText());
    return out;
  }
  void traceOn() {
    setting("SQLLogON", "1");
    setting("SQLLogFile", ledger->folder().file("trace.log"));
  }
  // The statement must follow ", " and end the trace line at CRLF, so a prefix of a longer logged
  // statement does not match.
  bool traced(const std::string& text) { return trace().find(", " + text + "\r\n") != std::string::npos; }

  AutoEntryLines lines;
};

TEST_P(PayeeLines, APayeeWithoutRowsReadsAsEmptyLines) {
  // The arrays are pre-filled so the test shows that a read with no rows clears them rather than
  // leaving them as they were.
  lines.Action.fill(9);
  lines.Memo.fill("old");
  PAYAESQLRead(57, lines);
  EXPECT_EQ(lines.Action, (std::array<std::int16_t, LineCount>{}));
  EXPECT_EQ(lines.Memo, (std::array<std::string, LineCount>{}));
  // Even an empty read claims the lines for the payee that was read, and for no other.
  EXPECT_TRUE(lines.belongTo(57));
  EXPECT_FALSE(lines.belongTo(58));
}

// Rows left behind a gap by another program are read, moved up to close the gap.
TEST_P(PayeeLines, RowsAfterAGapAreReadAndMovedUp) {
  storeRow(57, 0, 10, "12.34", "'Rent'", "1200");
  storeRow(57, 1, 11, "0.29");
  storeRow(57, 2, 12, "0.125");
  storeRow(57, 5, 15, "-3", "'late'", "1500");
  lines.Action.fill(9);
  PAYAESQLRead(57, lines);
  EXPECT_EQ(lines.Action[0], 10);
  EXPECT_EQ(lines.Account[0], 1200);
  EXPECT_EQ(lines.Memo[0], "Rent");
  EXPECT_EQ(lines.Amount[0], 1234);
  EXPECT_EQ(lines.Amount[1], 29) << "amounts are whole cents";
  EXPECT_EQ(lines.Amount[2], 12) << "a half cent goes to the even neighbour";
  EXPECT_EQ(lines.Action[3], 15);
  EXPECT_EQ(lines.Account[3], 1500);
  EXPECT_EQ(lines.Amount[3], -300);
  EXPECT_EQ(lines.Memo[3], "late");
  for (int i = 4; i < LineCount; ++i) EXPECT_EQ(lines.Action[static_cast<size_t>(i)], 0) << i;
  // Writing them back stores them gapless.
  EXPECT_TRUE(PAYAESQLWrite(57, lines));
  // The 12-cent amount comes back as 0.12, so the stored 0.125 does not survive the round trip.
  EXPECT_EQ(rows(57), (std::vector<std::string>{"0 10 1200 'Rent' 12.34", "1 11 100 null 0.29", "2 12 100 null 0.12",
                                                "3 15 1500 'late' -3"}));
}

TEST_P(PayeeLines, FewerLinesWrittenDeleteTheRowsBeyond) {
  // Payee 58's row checks that the deletion of lines beyond the last one is limited to the payee
  // written.
  for (int line = 0; line < 5; ++line) storeRow(57, line, 20 + line);
  storeRow(58, 0, 30);
  PAYAESQLRead(57, lines);
  lines.Action[3] = 0;
  lines.Action[4] = 0;
  EXPECT_TRUE(PAYAESQLWrite(57, lines));
  EXPECT_EQ(rows(57), (std::vector<std::string>{"0 20 100 null 1", "1 21 100 null 1", "2 22 100 null 1"}));
  EXPECT_EQ(rows(58), (std::vector<std::string>{"0 30 100 null 1"})) << "other payees keep their lines";
}

TEST_P(PayeeLines, AnEmptyLineBetweenUsedLinesLosesNothing) {
  lines.Action[0] = 1;
  lines.Action[1] = 2;
  lines.Action[3] = 4;
  lines.Memo[3] = "after the gap";
  EXPECT_TRUE(PAYAESQLWrite(57, lines));
  EXPECT_EQ(rows(57), (std::vector<std::string>{"0 1 0 '' 0", "1 2 0 '' 0", "2 4 0 'after the gap' 0"}));
}

TEST_P(PayeeLines, InsertWritesNumbersBareAndUpdateQuotesThem) {
  traceOn();
  lines.Action[0] = 16;
  lines.Account[0] = 1200;
  lines.Amount[0] = 1234;
  lines.Memo[0] = "Rent";
  lines.Action[1] = 2;
  lines.Memo[1] = "O'Neil";
  EXPECT_TRUE(PAYAESQLWrite(57, lines));
  lines.Memo[1] = "";
  // The first write finds no rows and inserts both lines. The second finds them and updates, which
  // puts both statement forms in the trace.
  EXPECT_TRUE(PAYAESQLWrite(57, lines));
  EXPECT_TRUE(traced("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) "
                     "VALUES (3, 57, 0, 1200, 16, 'Rent', 12.34)"))
      << trace();
  // The apostrophe in O'Neil is doubled inside the quoted literal.
  EXPECT_TRUE(traced("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) "
                     "VALUES (3, 57, 1, 0, 2, 'O''Neil', 0)"));
  EXPECT_TRUE(traced("UPDATE PayeeAE SET Account_No='1200', Pay_Action='16', Pay_Memo='Rent', Amount='12.34' WHERE "
                     "Entity_No = 3 AND Pay_No = 57 AND Line_No = 0"));
  // The update sends the emptied memo as NULL and quotes every other value, numbers included.
  EXPECT_TRUE(traced("UPDATE PayeeAE SET Account_No='0', Pay_Action='2', Pay_Memo=NULL, Amount='0' WHERE "
                     "Entity_No = 3 AND Pay_No = 57 AND Line_No = 1"));
  EXPECT_EQ(rows(57), (std::vector<std::string>{"0 16 1200 'Rent' 12.34", "1 2 0 null 0"}));
  // Writing leaves the shared data-changed flag at 1.
  EXPECT_EQ(QueryRunner::DataChangedFlag(), 1);
}

TEST_P(PayeeLines, ANullAccountIsReportedAndIgnoreKeepsTheCallersValue) {
  storeRow(57, 0, 10, "1", "NULL", "NULL");
  storeRow(57, 1, 11);
  lines.Account[0] = 777;
  ui->expectMsgBox("SQL Read Error 13\r\nfor payee: 57", kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  PAYAESQLRead(57, lines);
  EXPECT_EQ(lines.Account[0], 777);
  EXPECT_EQ(lines.Action[0], 10);
  EXPECT_EQ(lines.Action[1], 11);
}

TEST_P(PayeeLines, AbortLeavesTheLinesNotTheirs) {
  storeRow(57, 0, 10, "1", "NULL", "NULL");
  // The same error is answered with Abort, which ends the read.
  ui->expectMsgBox("SQL Read Error 13\r\nfor payee: 57", kv::mb::Abort);
  PAYAESQLRead(57, lines);
  EXPECT_FALSE(lines.belongTo(57)) << "half-read lines are never written back";
}

TEST_P(PayeeLines, FieldNames) {
  // Index 7 is the last valid field name. Index 8 is out of range: it shows the message and yields
  // an empty string.
  EXPECT_EQ(PAYAEFieldName(7), "Amount");
  ui->expectMsgBox("invalid Index 8 for PAYAEFieldName$()");
  EXPECT_EQ(PAYAEFieldName(8), "");
  EXPECT_EQ(PAYAEKeyWhere(3, 57, 0).rendered(), "Entity_No = 3 AND Pay_No = 57 AND Line_No = 0");
}

// Each test runs once for each engine from kvtest::AllEngines and is named by kvtest::EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, PayeeLines, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
