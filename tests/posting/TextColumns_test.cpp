// Every text column the program writes, on a table the host made, or converted while the program
// runs, in latin1, ascii, utf8mb3 or utf8mb4, on a strict server and on a lax one (an empty
// sql_mode, which stores "?" for a character a column lacks unless the session refuses it): each
// value is stored exactly, or refused with the one clear box that names it and its character and
// nothing of the operation is kept. Never stored changed. The host's conversion is made before
// the program starts and between any two of the program's statements (where the table is not held
// by the program's open transaction, as the server allows).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "accounts/AccountLookup.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LedgerEdits.h"
#include "ledger/TextRefusals.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/AddressRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AddressTable.h"
#include "payees/AddPayee.h"
#include "payees/NameWindowScript.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/runtime/Text.h"
#include "posting/NewAccounts.h"
#include "posting/PostRow.h"
#include "posting/PostingFixture.h"
#include "support/HostCollations.h"
#include "support/TableRows.h"

namespace {

namespace fake = kvtest::fakechgpayname;

// A program road that writes one text column, and how the clear box names its texts.
struct Road {
  const char* name;
  const char* table;
  const char* column;
  const char* kind;
  const char* what;
  friend std::ostream& operator<<(std::ostream& os, const Road& r) { return os << r.name; }
};

const Road kRoads[] = {
    {"payee added", "Payee", "Pay_Name", "Payee/Payor:", "payee names"},
    {"memo payee posted", "MemoPayees", "Memo_Pay_Name", "Payee/Payor:", "payee names"},
    {"memo posted", "Distributions", "Memos", "Memo:", "memos"},
    {"account made", "Accounts", "Account_Name", "Account:", "account names"},
    {"automatic entry saved", "PayeeAE", "Pay_Memo", "Memo:", "automatic-entry memos"},
    {"address stored", "Address", "Name", "Address:", "addresses"},
};

// Texts each character set holds or lacks: latin1 holds the first two, ascii the first, utf8mb3
// all but the last.
const char* const kTexts[] = {"Acme Paint", "Stra\xC3\x9F" "e Caf\xC3\xA9", "\xC4\xB0stanbul Kebap",
                              "\xC5\x81\xC3\xB3" "d\xC5\xBA rent", "Coffee \xF0\x9F\x98\x80 and cake"};

// The collations a host converts a table to, each with a text it cannot hold.
struct Conversion {
  const char* collation;
  const char* lacked;
};
const Conversion kConversions[] = {{"latin1_swedish_ci", "\xC4\xB0stanbul Kebap"},
                                   {"ascii_general_ci", "Stra\xC3\x9F" "e Caf\xC3\xA9"},
                                   {"utf8mb3_general_ci", "Coffee \xF0\x9F\x98\x80 and cake"}};

// Every table the roads write, each read whole: a refused road leaves them all as they were.
const char* const kWritten[] = {"Payee", "PayeeIdx", "PayeeAE", "Address", "Accounts", "AccountIdx", "COAIdx",
                                "Transactions", "Distributions", "MemoPayees", "Balances"};

class TextColumns : public kvtest::PostingLedger {
 protected:
  void SetUp() override {
    PostingLedger::SetUp();
    if (IsSkipped()) return;
    Session::EntitySettings()[97] = 1;  // names as typed
    PayeeSearch::DuplicateCheckOn() = -1;
    PayeeLookup::ReloadPayeeIndex();
    ui->answerUnexpectedBoxes(kv::mb::OK);
  }
  void TearDown() override {
    fake::reset();
    TextRefusals::reset();
    PostingLedger::TearDown();
  }

  // The road run once with the text, as the user does it.
  void run(const Road& road, const std::string& text) {
    const std::string name = road.name;
    if (name == "payee added") {
      fake::Answers(*ui, {{text, "", 1, 8}, {text, "", 1, 0}});
      std::string n = text, f, title;
      std::int16_t type = 1, payeeIndex = -1, accountIndex = 0, addedType = 0;
      std::int32_t number = 0, position = 0;
      AddPayee::ChangePayeeName(n, f, type, payeeIndex, accountIndex, number, position, title, 1, addedType);
      // A name refused shows the window again, for the user to correct it (here: Cancel).
      ui->dropModalScripts("frmChgPayName");
      fake::reset();
    } else if (name == "memo payee posted" || name == "memo posted") {
      PostRow::RowToPost row;
      row.payeeNo = 0;
      row.accountNo = 42;
      row.cents = 1234;
      row.month = 3;
      row.payeeName = name == "memo payee posted" ? text : "Corner Cafe";
      row.memo = name == "memo posted" ? text : "Lunch";
      PostRow::Written written;
      PostRow::WriteRowToLedger(row, journal(), written);
    } else if (name == "account made") {
      // As the Account cell's prompt: the check, then the account made at the place the look-up gave.
      if (AccountRecords::RefuseNameNotHeld(text)) return;
      std::int32_t position = 0;
      AccountLookup::FindAccountByName(text, position);
      NewAccounts::CreateAccount(text, 4, position);
    } else if (name == "automatic entry saved") {
      auto& payee = PayeeRecords::CurrentPayee();
      payee.PayNo = 57;
      payee.LoadEntries = 1;
      Payees::ReadCurrentPayee();
      const PayeesTable::PayeeRecord asRead = payee;
      payee.Lines.Action[0] = 16;
      payee.Lines.Account[0] = 42;
      payee.Lines.Memo[0] = text;
      (void)LedgerEdits::WriteInOneTransaction([&] { return Payees::WriteCurrentPayeeChanges(asRead); });
    } else if (name == "address stored") {
      // As the address window stores the payee's address: its name changed from the one read.
      const auto link = static_cast<std::int32_t>(
          db->execute("SELECT Address_No FROM Payee WHERE Entity_No = 1 AND Pay_No = 57", {}).rows.at(0).at(0)
              .toInteger());
      AddressTable::AddressRecord asRead{};
      if (link >= 1) AddressRecords::ReadAddressRecord(link, asRead);
      AddressTable::AddressRecord slots = asRead;
      slots[1] = text;
      if (link < 1 && AddressRecords::AddressNotHeld(slots)) return;
      (void)LedgerEdits::WriteInOneTransaction([&] {
        const std::int32_t stored = link >= 1 ? link : AddressTable::NextADRNo();
        return stored >= 1 && AddressRecords::WriteAddressChanges(stored, std::max(link, 0), asRead, slots, 57);
      });
    }
  }

  // Every row of the written tables, sorted.
  std::string snapshot() { return kvtest::SortedRows(*db, {std::begin(kWritten), std::end(kWritten)}); }
  // How many of the column's values are the text exactly.
  long storedExactly(const Road& road, const std::string& text) {
    long n = 0;
    for (const auto& row :
         db->execute(std::string("SELECT ") + road.column + " FROM " + road.table, {}).rows)
      n += row.at(0).toText() == text ? 1 : 0;
    return n;
  }
  // The column's collation as the table has it now ("" on SQLite, whose texts hold any character).
  std::string collationNow(const Road& road) {
    if (GetParam() != kv::Engine::MariaDB) return "";
    return db
        ->execute("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "TABLE_NAME = ? AND COLUMN_NAME = ?",
                  {road.table, road.column})
        .rows.at(0)
        .at(0)
        .toText();
  }
  static std::string box(const Road& road, const std::string& text, const std::string& collation) {
    std::string c;
    kv::AppendUtf8(c, *kvtest::FirstNotHeld(collation, text));
    return std::string(road.kind) + "\r\n     " + text + "\r\ncannot be saved: the ledger's " + road.what +
           " cannot hold the character \"" + c + "\".";
  }

  // The road run with the text and judged by the table as it is afterwards: the text stored
  // exactly and no box, or, where the column cannot hold it, one clear box and nothing written.
  void runAndJudge(const Road& road, const std::string& text) {
    const std::string before = snapshot();
    const long storedBefore = storedExactly(road, text);
    ui->clearShownBoxes();
    run(road, text);
    const std::string collation = collationNow(road);
    std::vector<std::string> shown;
    for (const auto& b : ui->shownBoxes()) shown.push_back(b.prompt);
    if (collation.empty() || kvtest::Holds(collation, text)) {
      EXPECT_EQ(storedExactly(road, text), storedBefore + 1) << collation;
      EXPECT_EQ(shown, std::vector<std::string>{}) << collation;
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{box(road, text, collation)});
      EXPECT_EQ(snapshot(), before) << collation;
    }
  }

  // The host converts the road's table (and, for a memo payee and a memo, both of the row's).
  void convert(const Road& road, const std::string& collation, bool nowait = false) {
    std::vector<std::string> tables{road.table};
    for (const std::string& table : tables)
      db->execute("ALTER TABLE " + table + (nowait ? " NOWAIT" : "") + " CONVERT TO CHARACTER SET " +
                         kvtest::CharsetOf(collation) + " COLLATE " + collation,
                     {});
  }

  // Every text on a table the host converted before the program started.
  void convertedBeforeTheStart(const Road& road) {
    // From the smallest character set up: a conversion keeps every text stored before.
    for (const char* collation :
         {"ascii_general_ci", "latin1_swedish_ci", "utf8mb3_general_ci", "utf8mb4_unicode_ci"}) {
      SCOPED_TRACE(collation);
      if (GetParam() == kv::Engine::MariaDB) convert(road, collation);
      // The program starts on the table as the host left it: nothing learned of it before.
      LedgerConnection::reset();
      LedgerConnection::SetCurrentEntityNo(1);
      LedgerConnection::SetCurrentYear(2024);
      PayeeLookup::ReloadPayeeIndex();
      for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        runAndJudge(road, std::string(text) + " " + collation);
      }
      if (GetParam() != kv::Engine::MariaDB) break;
    }
  }

  // What the host does to the road's column while the program runs: converts its table to a
  // smaller character set, narrows it, makes it a TINYTEXT (which counts bytes), or widens it.
  enum class Change { Converted, Narrowed, MadeTinyText, Widened };
  struct HostChange {
    const char* name;
    Change change;
    const char* collation = "";  // Converted: the table's new collation
  };
  // The column as it is now: its collation, its type, the characters and bytes it holds.
  struct Column {
    std::string collation, type;
    long chars = 0, bytes = 0;
  };
  Column columnNow(const Road& road) {
    const auto row = db->execute("SELECT COLLATION_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH "
                                 "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                 "AND COLUMN_NAME = ?",
                                 {road.table, road.column})
                         .rows.at(0);
    return {row[0].toText(), row[1].toText(), static_cast<long>(row[2].toInteger()), static_cast<long>(row[3].toInteger())};
  }
  // The one box a road shows for a text its column as it is now cannot hold; "" where it holds it.
  std::string refusal(const Road& road, const std::string& text) {
    const Column c = columnNow(road);
    if (!kvtest::Holds(c.collation, text)) return box(road, text, c.collation);
    const std::string head = std::string(road.kind) + "\r\n     " + text + "\r\ncannot be saved: the ledger's " + road.what;
    const bool bytes = c.type.find("text") != std::string::npos && kvtest::CharsetOf(c.collation).rfind("utf8", 0) == 0;
    if (bytes && static_cast<long>(text.size()) > c.bytes)
      return head + " hold at most " + std::to_string(c.bytes) + " bytes, and this text takes " +
             std::to_string(text.size()) + ".";
    if (!bytes && static_cast<long>(kv::CharCount(text)) > c.chars)
      return head + " hold at most " + std::to_string(c.chars) + " characters.";
    return "";
  }
  long transactions() { return db->execute("SELECT COUNT(*) FROM Transactions", {}).rows.at(0).at(0).toInteger(); }

  // The road run with the text and judged by the column as it is afterwards: the text stored
  // exactly once (a posted row's transaction once) and no box, or, where the column cannot hold it,
  // the one box that names its character or limit and every table as it was. A refused text is
  // then corrected (corrected: as the user shortens or changes it) and stored once.
  void runJudgeAndCorrect(const Road& road, const std::string& text, const std::string& corrected) {
    const std::string before = snapshot();
    const long storedBefore = storedExactly(road, text), posted = transactions();
    ui->clearShownBoxes();
    run(road, text);
    std::vector<std::string> shown;
    for (const auto& b : ui->shownBoxes()) shown.push_back(b.prompt);
    const std::string refused = refusal(road, text);
    const bool posts = std::string(road.table) == "Distributions" || std::string(road.table) == "MemoPayees";
    if (refused.empty()) {
      EXPECT_EQ(shown, std::vector<std::string>{});
      EXPECT_EQ(storedExactly(road, text), storedBefore + 1);
      if (posts) {
        EXPECT_EQ(transactions(), posted + 1);
      }
      return;
    }
    EXPECT_EQ(shown, std::vector<std::string>{refused});
    EXPECT_EQ(snapshot(), before);
    SCOPED_TRACE("corrected");
    runAndJudge(road, corrected);
    if (posts) {
      EXPECT_EQ(transactions(), posted + 1);
    }
  }

  // The host's change made before each statement of the road in turn (and after its last), the
  // program having learned the column as it was; on the road's tables as the host made them (of
  // InnoDB, or of MyISAM, which takes nothing back), on each server.
  void changedBetweenStatements(const Road& road, bool takesNothingBack, const std::vector<HostChange>& changes) {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns have no character set or length to change";
    // A name index takes a TEXT column by its first characters only (and MyISAM a key of at most
    // 1,000 bytes), fewer than any column narrowed below holds.
    db->execute("ALTER TABLE Payee DROP INDEX Payee_Name, ADD INDEX Payee_Name (Entity_No, Pay_Name(8))", {});
    if (takesNothingBack)
      for (const char* table : kWritten) db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
    int statements = 0;
    LedgerConnection::EnsureConnection();
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string&) -> std::optional<kv::StatementFault> {
      ++statements;
      return std::nullopt;
    });
    runAndJudge(road, "Acme Paint counted");
    ASSERT_GT(statements, 0);
    const std::string column = std::string(road.table) + " MODIFY " + road.column;
    for (const HostChange& c : changes) {
      SCOPED_TRACE(c.name);
      for (int k = 1; k <= statements + 1; ++k) {
        SCOPED_TRACE(k);
        // As wide as the texts the table holds allow: the texts stored before still fit.
        const kv::FieldValue longest =
            db->execute(std::string("SELECT MAX(CHAR_LENGTH(") + road.column + ")) FROM " + road.table, {}).rows.at(0).at(0);
        const long width = std::max<long>(16, longest.isNull() ? 0 : static_cast<long>(longest.toInteger()));
        convert(road, "utf8mb4_unicode_ci");
        db->execute("ALTER TABLE " + column + " VARCHAR(" + (c.change == Change::Widened ? std::to_string(width) : "255") + ")", {});
        // The program learns the column as it is (a look-up, a write before).
        const std::string tag = std::to_string(k) + c.name[0];
        runAndJudge(road, "Acme " + tag);
        std::string text, corrected, change = "ALTER TABLE " + std::string(road.table) + " NOWAIT ";
        switch (c.change) {
          case Change::Converted:
            for (const Conversion& conversion : kConversions)
              if (std::string(conversion.collation) == c.collation) text = conversion.lacked + std::string(" ") + tag;
            corrected = "Acme corrected " + tag;
            change += "CONVERT TO CHARACTER SET " + kvtest::CharsetOf(c.collation) + " COLLATE " + c.collation;
            break;
          case Change::Narrowed:
          case Change::Widened:
            // One character longer than the column, the longest text before it: the texts stored
            // where the change came too late leave room for every later one.
            text = std::string(static_cast<std::size_t>(width) + 1 - tag.size(), 'W') + tag;
            corrected = "Short " + tag;
            change += "MODIFY " + std::string(road.column) +
                      (c.change == Change::Narrowed ? " VARCHAR(" + std::to_string(width) + ")" : " VARCHAR(255)");
            break;
          case Change::MadeTinyText:
            for (int i = 0; i < 130; ++i) text += "\xD0\xB6";
            text += tag;
            corrected = "\xD0\x96 " + tag;
            change += "MODIFY " + std::string(road.column) + " TINYTEXT";
            break;
        }
        int at = 0;
        LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string&) -> std::optional<kv::StatementFault> {
          // Where the program's open transaction holds the table, the host's change waits for it:
          // it is made at a later statement.
          if (++at >= k && at < k + 1000) {
            try {
              db->execute(change, {});
              at = k + 1000;
            } catch (const kv::RuntimeError&) {
            }
          }
          return std::nullopt;
        });
        if (c.change == Change::Widened) {
          // Refused at the old width where the check ran before the widening (or, the program
          // having learned the column before the host narrowed it, where the server refused it
          // before the widening), or stored: either way, once the column is wide, the text is
          // stored once (judged as it is, no restart).
          const std::string before = snapshot();
          ui->clearShownBoxes();
          run(road, text);
          LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
          if (!ui->shownBoxes().empty()) {
            const std::string head = std::string(road.kind) + "\r\n     " + text + "\r\ncannot be saved: the ledger's " + road.what;
            EXPECT_EQ(ui->shownBoxes().size(), 1u);
            EXPECT_TRUE(ui->shownBoxes().at(0).prompt == head + " hold at most " + std::to_string(width) + " characters." ||
                        ui->shownBoxes().at(0).prompt ==
                            head + " changed while it was written, and now hold at most 255 characters. Try again.")
                << ui->shownBoxes().at(0).prompt;
            EXPECT_EQ(snapshot(), before);
            db->execute("ALTER TABLE " + column + " VARCHAR(255)", {});
            runAndJudge(road, text);
          } else {
            EXPECT_EQ(storedExactly(road, text), 1);
          }
          continue;
        }
        runJudgeAndCorrect(road, text, corrected);
        LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
      }
    }
  }
  // The conversions of the table to each smaller character set.
  void convertedBetweenStatements(const Road& road) {
    std::vector<HostChange> changes;
    for (const Conversion& c : kConversions) changes.push_back({c.collation, Change::Converted, c.collation});
    changedBetweenStatements(road, false, changes);
  }
  // Each kind of change once, on tables that take nothing back.
  void changedBetweenStatementsOnTablesThatTakeNothingBack(const Road& road) {
    changedBetweenStatements(road, true,
                             {{"latin1", Change::Converted, "latin1_swedish_ci"},
                              {"narrowed", Change::Narrowed},
                              {"made TINYTEXT", Change::MadeTinyText},
                              {"widened", Change::Widened}});
  }
  void judgedInBytes();

  // On tables that take nothing back (MyISAM) and a column narrower than the program's, every road:
  // a text too long for it is told in the clear box before anything is written (the session's
  // refusal of a later statement of the road would leave the statements before it written); a text
  // that fits is stored.
  void refusedBeforeAnyWrite() {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns hold texts of any length";
    // As narrow as the texts the fixture holds allow, 16 at least.
    std::vector<std::int64_t> widths;
    for (const Road& road : kRoads) {
      const kv::FieldValue longest =
          db->execute(std::string("SELECT MAX(CHAR_LENGTH(") + road.column + ")) FROM " + road.table, {}).rows.at(0).at(0);
      widths.push_back(std::max<std::int64_t>(16, longest.isNull() ? 0 : longest.toInteger()));
      db->execute(std::string("ALTER TABLE ") + road.table + " MODIFY " + road.column + " VARCHAR(" +
                      std::to_string(widths.back()) + ")",
                  {});
    }
    for (const char* table : kWritten) db->execute(std::string("ALTER TABLE ") + table + " ENGINE=MyISAM", {});
    const std::string tooLong = "Acme Paint and Decorating Supplies of the Northern Counties Ltd";
    for (std::size_t r = 0; r < std::size(kRoads); ++r) {
      const Road& road = kRoads[r];
      SCOPED_TRACE(road);
      ASSERT_LT(widths[r], static_cast<std::int64_t>(tooLong.size()));
      LedgerConnection::reset();
      LedgerConnection::SetCurrentEntityNo(1);
      LedgerConnection::SetCurrentYear(2024);
      PayeeLookup::ReloadPayeeIndex();
      const std::string before = snapshot();
      ui->clearShownBoxes();
      run(road, tooLong);
      std::vector<std::string> shown;
      for (const auto& b : ui->shownBoxes()) shown.push_back(b.prompt);
      EXPECT_EQ(shown, std::vector<std::string>{std::string(road.kind) + "\r\n     " + tooLong +
                                                "\r\ncannot be saved: the ledger's " + road.what +
                                                " hold at most " + std::to_string(widths[r]) + " characters."});
      EXPECT_EQ(snapshot(), before);
      runAndJudge(road, "Acme Paint");
    }
  }
};

TEST_P(TextColumns, AValueIsStoredExactlyOrRefusedWithAClearBoxOnATableConvertedBeforeTheStart) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road);
    convertedBeforeTheStart(road);
  }
}

class TextColumnsOnALaxServer : public TextColumns {
 protected:
  TextColumnsOnALaxServer() { server = kvtest::LaxMariaDbServer(); }
  void SetUp() override {
    if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "a server's sql_mode is MariaDB's";
    if (const std::string why = kvtest::LaxSkipReason(); !why.empty()) GTEST_SKIP() << why;
    TextColumns::SetUp();
  }
};

// A host's TEXT types count bytes, not characters: a TINYTEXT holds 255 bytes, which is 127
// Cyrillic letters of utf8mb4 and a few more than 63 emoji. Every road whose column the host made
// TINYTEXT or TEXT stores a text of many bytes a character exactly up to the limit, and refuses one
// past it with the box naming the limit in bytes, nothing of it written, on a strict and a lax
// server; where the program counted characters, 200 letters passed its check and the server's
// refusal named a letter the column holds.
void TextColumns::judgedInBytes() {
  if (GetParam() != kv::Engine::MariaDB) GTEST_SKIP() << "SQLite columns count nothing";
  const auto repeated = [](const std::string& unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += unit;
    return text;
  };
  const std::string zhe = "\xD0\xB6", smile = "\xF0\x9F\x98\x80";
  struct Text {
    std::string text;
    std::size_t bytes;
  };
  for (const char* type : {"TINYTEXT", "TEXT"}) {
    SCOPED_TRACE(type);
    const bool tiny = std::string(type) == "TINYTEXT";
    for (const Road& road : kRoads) {
      const std::string name = road.name;
      if (name == "account made" || name == "address stored") continue;
      SCOPED_TRACE(road);
      // A name index takes a TEXT column by its first characters only.
      if (name == "payee added")
        db->execute("ALTER TABLE Payee DROP INDEX Payee_Name, ADD INDEX Payee_Name (Entity_No, Pay_Name(64))", {});
      db->execute(std::string("ALTER TABLE ") + road.table + " MODIFY " + road.column + " " + type, {});
      LedgerConnection::reset();
      LedgerConnection::SetCurrentEntityNo(1);
      LedgerConnection::SetCurrentYear(2024);
      PayeeLookup::ReloadPayeeIndex();
      // At the limit and one byte past it, in letters of two bytes and of four, each text its own.
      const std::string tag = tiny ? "1" : "2";
      for (const Text& t : {Text{repeated(zhe, 126) + tag + "a", 254}, Text{repeated(zhe, 126) + tag + "bc", 255},
                            Text{repeated(zhe, 127) + tag + "d", 256}, Text{repeated(zhe, 200) + tag, 401},
                            Text{repeated(smile, 63) + tag + "ef", 255}, Text{repeated(smile, 63) + tag + "ghi", 256}}) {
        SCOPED_TRACE(t.bytes);
        const std::string before = snapshot();
        const long storedBefore = storedExactly(road, t.text);
        ui->clearShownBoxes();
        run(road, t.text);
        std::vector<std::string> shown;
        for (const auto& b : ui->shownBoxes()) shown.push_back(b.prompt);
        if (!tiny || t.bytes <= 255) {
          EXPECT_EQ(shown, std::vector<std::string>{});
          EXPECT_EQ(storedExactly(road, t.text), storedBefore + 1);
          continue;
        }
        EXPECT_EQ(shown, std::vector<std::string>{std::string(road.kind) + "\r\n     " + t.text +
                                                  "\r\ncannot be saved: the ledger's " + road.what +
                                                  " hold at most 255 bytes, and this text takes " +
                                                  std::to_string(t.bytes) + "."});
        EXPECT_EQ(snapshot(), before);
      }
    }
  }
}

TEST_P(TextColumns, ATextColumnThatCountsBytesHoldsTextsUpToItsBytesAndRefusesOnePastThem) { judgedInBytes(); }
TEST_P(TextColumnsOnALaxServer, ATextColumnThatCountsBytesHoldsTextsUpToItsBytesAndRefusesOnePastThem) {
  judgedInBytes();
}

// The lax server's session is as strict as any: the texts of the table above, every road.
TEST_P(TextColumnsOnALaxServer, AValueIsStoredExactlyOrRefusedWithAClearBoxOnATableConvertedBeforeTheStart) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road);
    convertedBeforeTheStart(road);
  }
}

// The host's conversion before each statement of a road in turn, on each server.
TEST_P(TextColumns, APayeeAddedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[0]);
}
TEST_P(TextColumns, AMemoPayeePostedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[1]);
}
TEST_P(TextColumns, AMemoPostedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[2]);
}
TEST_P(TextColumns, AnAccountMadeOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[3]);
}
TEST_P(TextColumns, AnAutomaticEntrySavedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[4]);
}
TEST_P(TextColumns, AnAddressStoredOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[5]);
}
TEST_P(TextColumnsOnALaxServer, APayeeAddedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[0]);
}
TEST_P(TextColumnsOnALaxServer, AMemoPayeePostedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[1]);
}
TEST_P(TextColumnsOnALaxServer, AMemoPostedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[2]);
}
TEST_P(TextColumnsOnALaxServer, AnAccountMadeOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[3]);
}
TEST_P(TextColumnsOnALaxServer, AnAutomaticEntrySavedOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[4]);
}
TEST_P(TextColumnsOnALaxServer, AnAddressStoredOnATableConvertedBetweenAnyTwoStatements) {
  convertedBetweenStatements(kRoads[5]);
}

// On tables that take nothing back (MyISAM), the host converts, narrows, makes a TINYTEXT of or
// widens the column before each statement of a bank post's memo and memo payee and of Add Payee in
// turn, on each server: each text refused with the box that names its character or limit, every
// table as it was (a refusal part-way takes back what the road wrote), and the corrected text
// stored once; where the refused memo's transaction and balances stayed and a second post booked
// the amount twice.
TEST_P(TextColumns, APayeeAddedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[0]);
}
TEST_P(TextColumns, AMemoPayeePostedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[1]);
}
TEST_P(TextColumns, AMemoPostedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[2]);
}
TEST_P(TextColumnsOnALaxServer, APayeeAddedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[0]);
}
TEST_P(TextColumnsOnALaxServer, AMemoPayeePostedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[1]);
}
TEST_P(TextColumnsOnALaxServer, AMemoPostedOnTablesThatTakeNothingBackChangedBetweenAnyTwoStatements) {
  changedBetweenStatementsOnTablesThatTakeNothingBack(kRoads[2]);
}
// The same changes on InnoDB, which takes back a refused post itself.
TEST_P(TextColumns, AMemoPostedNarrowedMadeTinyTextOrWidenedBetweenAnyTwoStatements) {
  changedBetweenStatements(kRoads[2], false,
                           {{"narrowed", Change::Narrowed}, {"made TINYTEXT", Change::MadeTinyText}, {"widened", Change::Widened}});
}
TEST_P(TextColumnsOnALaxServer, APayeeAddedNarrowedMadeTinyTextOrWidenedBetweenAnyTwoStatements) {
  changedBetweenStatements(kRoads[0], false,
                           {{"narrowed", Change::Narrowed}, {"made TINYTEXT", Change::MadeTinyText}, {"widened", Change::Widened}});
}

// A host's tables that take nothing back (MyISAM) and a column narrower than the program's, on each
// server.
TEST_P(TextColumns, ATextLongerThanItsColumnIsRefusedBeforeAnythingIsWrittenOnTablesThatTakeNothingBack) {
  refusedBeforeAnyWrite();
}
TEST_P(TextColumnsOnALaxServer, ATextLongerThanItsColumnIsRefusedBeforeAnythingIsWrittenOnTablesThatTakeNothingBack) {
  refusedBeforeAnyWrite();
}

INSTANTIATE_TEST_SUITE_P(Engines, TextColumns, kvtest::AllEngines(), kvtest::EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, TextColumnsOnALaxServer, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
