/*
 * Checks how the Entity row for one entity number is read into a record, a settings array and a
 * user-amount array, and how single columns are written back, on each engine the suite is
 * instantiated for. Each test prepares rows with plain SQL, calls the table's functions, then
 * compares the results, the message boxes the fixture's ui expects, or the traced statements.
 * EntitySettings() and UserAmounts() keep their contents after a read, so a test can set an
 * element beforehand and see whether the read kept it. Two tests without the fixture cover the
 * password and closed-month normalisers.
 */
#include "ledger/tables/EntityTable.h"

#include "ledger/DataFixture.h"
#include "ledger/DatabaseVersion.h"
#include "platform/runtime/Values.h"

namespace {

using namespace Session;
using namespace EntityTable;
using kvtest::DataFixture;

constexpr const char* CrLf = "\r\n";

// Every statement runs on a new connection from the fixture's ledger, and record is the one
// EntityRecord each read in a test fills, so a later read overwrites an earlier one.
class EntityTableTest : public DataFixture {
 protected:
  void exec(const std::string& sql) { ledger->connect()->execute(sql, {}); }
  kv::FieldValue value(const std::string& sql) {
    auto r = ledger->connect()->execute(sql, {});
    // An empty result gives a default FieldValue instead of indexing past the end, so a query that
    // finds nothing can still be compared.
    return r.rows.empty() ? kv::FieldValue() : r.rows[0][0];
  }
  // The default of -1 makes the read load the option columns into the settings;
  // RecordFieldsAndUserAmountsAsStored passes 0 and finds the settings unchanged.
  void read(std::int16_t entity, std::int16_t options = -1) {
    USRSQLRead(entity, record, EntitySettings(), UserAmounts(), options);
  }
  EntityRecord record;
};

// Each option column holds its own field number, so a column read into the wrong element shows.
TEST_P(EntityTableTest, OptionColumnsGoToTheirSettings) {
  struct Case {
    const char* column;
    int field;
    int element;
  };
  // Each entry gives a column, the field number USRFieldName maps to it and the settings element
  // the read puts it in; since elements differ from field numbers, any swapped pair fails.
  const Case cases[] = {
      {"Opt_Sys", 31, 69},           {"Opt_Trans_Entry", 32, 40},       {"Opt_Status", 33, 49},
      {"Opt_Add_Symbol", 34, 98},    {"Cap_Gain_Short_ActNo", 38, 63},  {"Cap_Gain_Mid_ActNo", 39, 93},
      {"Cap_Gain_Long_ActNo", 40, 64}, {"Transfer_Clr_ActNo", 41, 41},  {"Unreal_Gain_ActNo", 42, 44},
      {"Opt_Print_Check", 43, 46},   {"Opt_Act_Inv", 44, 31},           {"Last_Report_Group", 46, 89},
      {"Last_Report_No", 47, 90},    {"Opt_New_Year", 48, 94},          {"Opt_Act_Name", 49, 96},
      {"Opt_Pay_Name", 50, 97},      {"Prev_Version", 51, 88},          {"Rpt_Opt_ISBS", 52, 27},
      {"Rpt_Opt_ISBS2", 53, 51},     {"Rpt_Opt_ISBS3", 54, 71},         {"Rpt_Opt_IS_PercentNo", 55, 111},
      {"Rpt_Opt_BS_PercentNo", 56, 110}, {"Rpt_Opt_IS_Titles", 57, 55}, {"Rpt_Opt_BS_Titles", 58, 56},
      {"Rpt_Opt_Tax", 59, 30},       {"Rpt_Opt_Inv", 60, 37},           {"Rpt_Opt_Inv2", 61, 114},
      {"Rpt_Opt_Trans_Entry", 62, 38}, {"Rpt_Sort_Trans_Entry", 63, 53}, {"Rpt_Opt_Trans_Pay", 65, 39},
      {"Rpt_Opt_Trans_Act", 66, 54}, {"Rpt_Sort_Trans_Act", 67, 115},   {"Rpt_Opt_Trial_Bal", 68, 95},
      {"Rpt_Opt_COA", 69, 52},       {"Bottom_Margin", 71, 85},         {"Opt_Closed_Months", 35, 112},
      {"Opt_Closed_Year", 77, 116},
  };
  std::string columns = "Entity_No, Entity_Name, Last_Trans_Cat, Journal, Rpt_Trans_Entry_Status, Last_Eval_Date";
  std::string values = "7, 'Seven', 36, 137, 64, '2024-03-15'";
  for (const auto& c : cases) {
    columns += std::string(", ") + c.column;
    // Opt_Closed_Months (field 35) is stored as 12 rather than 35, because the read keeps closed
    // months in -12..12 and 35 would come back as -1.
    values += ", " + std::to_string(c.field == 35 ? 12 : c.field);
  }
  exec("INSERT INTO Entity (" + columns + ") VALUES (" + values + ")");
  // No case names element 16, so the 9 set here shows the read writes only the elements it maps.
  EntitySettings()[16] = 9;  // elements not in the row keep their values
  read(7);
  for (const auto& c : cases) {
    EXPECT_EQ(USRFieldName(static_cast<std::int16_t>(c.field)), c.column);
    EXPECT_EQ(EntitySettings()[static_cast<size_t>(c.element)], c.field == 35 ? 12 : c.field) << c.column;
  }
  EXPECT_EQ(EntitySettings()[16], 9);
  EXPECT_EQ(LastTransCategory(), 36);
  EXPECT_EQ(EntityJournal(), 137);
  EXPECT_EQ(TransEntryReportStatus(), 64);
  // Dates are packed as day + month*32 + (year-1980)*512: 2024-03-15 gives 15 + 96 + 22528 =
  // 22639.
  EXPECT_EQ(LastEvalDate(), 15 + 3 * 32 + (2024 - 1980) * 512);
  EXPECT_EQ(record.Entity_Name, "Seven");
}

TEST_P(EntityTableTest, RecordFieldsAndUserAmountsAsStored) {
  exec("INSERT INTO Entity (Entity_No, Entity_Name, Entity_Type, Calendar, MNT, Last_Accessed, Active_Month, "
       "Entity_Password, First_Name, Spouse, Last_Name, Start_Month, End_Month, Output_Mode, Logon, Data_Version, "
       "Time_Log, Operator, Prepared_By, Status, Last_Year_Accessed, User_Amt0, User_Amt3, User_Amt10) VALUES "
       "(7, 'Seven Ltd', 2, 'AprMay', 'M', '2024-01-02', 4, 'host-form', 'Ann', 'Bo', 'Lee', 13, 0, 5, 6, '9.1', "
       "'X', 'op', 'prep', 8, 2023, 12.5, 0.125, 7)");
  read(7, 0);
  EXPECT_EQ(record.Entity_Name, "Seven Ltd");
  EXPECT_EQ(record.Entity_Type, 2);
  EXPECT_EQ(record.Calendar, "AprMay");
  EXPECT_EQ(record.MNT, "M");
  EXPECT_EQ(record.Last_Accessed, 2 + 1 * 32 + (2024 - 1980) * 512);
  EXPECT_EQ(record.Active_Month, 4);
  EXPECT_EQ(record.Entity_Password, "host-form");
  EXPECT_EQ(record.First_Name + record.Spouse + record.Last_Name, "AnnBoLee");
  EXPECT_EQ(record.Start_Month, 1) << "13 is outside 1..12";
  EXPECT_EQ(record.End_Month, 1);
  EXPECT_EQ(record.Output_Mode, 5);
  EXPECT_EQ(record.Logon, 6);
  EXPECT_EQ(record.Data_Version, "9.1");
  EXPECT_EQ(record.Time_Log, "X  ");
  EXPECT_EQ(record.Operator + record.Prepared_By, "opprep");
  EXPECT_EQ(record.Status, 8);
  EXPECT_EQ(record.Last_Year_Accessed, 2023);
  EXPECT_EQ(UserAmounts()[0], 12.5);
  EXPECT_EQ(UserAmounts()[3], 0.125) << "user amounts are not scaled";
  EXPECT_EQ(UserAmounts()[10], 7.0);
  EXPECT_EQ(EntitySettings(), EntityTable::Settings{}) << "without the options flag the settings stay untouched";
}

// With no row for entity 7 the read reports it and leaves defaults: months 1, journal 1, the
// packed form of eight underscores as password, and every setting zero except element 37.
TEST_P(EntityTableTest, AMissingEntityIsReportedAndReadsAsDefaults) {
  ui->expectMsgBox("No Entity Record for Entity#= 7");
  read(7);
  EXPECT_EQ(record.Entity_Name, "");
  EXPECT_EQ(record.Active_Month, 1);
  EXPECT_EQ(record.Start_Month, 1);
  EXPECT_EQ(record.End_Month, 1);
  EXPECT_EQ(record.Time_Log, "  ");
  EXPECT_EQ(record.Entity_Password, PackPassword("________"));
  EXPECT_EQ(EntityJournal(), 1);
  EntityTable::Settings expected{};
  expected[37] = 1;
  EXPECT_EQ(EntitySettings(), expected);
}

TEST_P(EntityTableTest, EntityZeroIsReportedThenReadLikeAnyOther) {
  exec("INSERT INTO Entity (Entity_No, Entity_Name) VALUES (0, 'Zero')");
  ui->expectMsgBox("EntityNo = 0 on USRSQLRead");
  read(0);
  EXPECT_EQ(record.Entity_Name, "Zero");
}

TEST_P(EntityTableTest, NormalisationsOfTheRow) {
  struct Case {
    const char* name;
    int closedMonths, bsPercent, isPercent, rptInv, journal;
    int element112, element110, element111, element37, entityJournal;
  };
  // Closed months above 12 become -1 and below -12 become 0; negative percent numbers read as 1
  // here; a zero Rpt_Opt_Inv puts 1 in element 37; journals 30001, 0 and -4 all read as 1 while
  // 30000 stays.
  const Case cases[] = {
      {"closed 12 stays", 12, -1, 0, 0, 30000, 12, 1, 0, 1, 30000},
      {"closed -12 stays", -12, 0, -5, 4, 30001, -12, 0, 1, 4, 1},
      {"closed 13 is -1", 13, 2, 3, 0, 0, -1, 2, 3, 1, 1},
      {"closed 255 is -1", 255, 0, 0, 0, 1, -1, 0, 0, 1, 1},
      {"closed -13 is 0", -13, 0, 0, 0, -4, 0, 0, 0, 1, 1},
  };
  std::int16_t entity = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exec("INSERT INTO Entity (Entity_No, Opt_Closed_Months, Rpt_Opt_BS_PercentNo, Rpt_Opt_IS_PercentNo, "
         "Rpt_Opt_Inv, Journal) VALUES (" +
         std::to_string(entity) + ", " + std::to_string(c.closedMonths) + ", " + std::to_string(c.bsPercent) + ", " +
         std::to_string(c.isPercent) + ", " + std::to_string(c.rptInv) + ", " + std::to_string(c.journal) + ")");
    read(entity++);
    EXPECT_EQ(EntitySettings()[112], c.element112);
    EXPECT_EQ(EntitySettings()[110], c.element110);
    EXPECT_EQ(EntitySettings()[111], c.element111);
    EXPECT_EQ(EntitySettings()[37], c.element37);
    EXPECT_EQ(EntityJournal(), c.entityJournal);
  }
}

// Only an empty password or one made wholly of question marks, of any length, becomes the packed
// default. PackPassword needs exactly eight characters and also throws for eight 0xFE bytes.
TEST(EntityPassword, OnlyQuestionMarksOrNothingBecomeThePackedDefault) {
  const std::string packed = PackPassword("________");
  EXPECT_EQ(packed, "ihgfedcb");
  struct Case {
    const char* stored;
    std::string normalised;
  };
  const Case cases[] = {{"", packed}, {"?", packed}, {"????????????", packed}, {"??x?", "??x?"}, {"secret", "secret"}};
  for (const auto& c : cases) {
    std::string p = c.stored;
    NormalizeEntityPassword(p);
    EXPECT_EQ(p, c.normalised) << c.stored;
  }
  EXPECT_THROW(PackPassword("short"), kv::RuntimeError);
  EXPECT_THROW(PackPassword(std::string(8, '\xFE')), kv::RuntimeError);
}

TEST(EntityClosedMonth, NormalisedToMinus12To12) {
  const std::pair<int, int> cases[] = {{12, 12}, {-12, -12}, {13, -1}, {255, -1}, {-13, 0}, {0, 0}, {3, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(NormalizeClosedMonth(static_cast<std::int16_t>(in)), out) << in;
}

TEST_P(EntityTableTest, BadFieldNumbersAndUserAmountIndexes) {
  // These field numbers have no column: each shows a box and gives an empty name. User-amount
  // indexes 11 and -1 fail too, and the final count shows neither write changed a row.
  for (int field : {0, 21, 25, 30, 79, -1}) {
    ui->expectMsgBox("invalid Index" + kv::StrForm(field) + " for USRFieldName$()");
    EXPECT_EQ(USRFieldName(static_cast<std::int16_t>(field)), "");
  }
  ui->expectMsgBox("Invalid UserAmt index: 11");
  EXPECT_FALSE(USRUpdateUserAmt(1, 11, 5.0));
  ui->expectMsgBox("Invalid UserAmt index:-1");
  EXPECT_FALSE(USRUpdateUserAmt(1, -1, 5.0));
  EXPECT_EQ(value("SELECT COUNT(*) FROM Entity WHERE User_Amt0 = 5 OR User_Amt10 = 5").toInteger(), 0);
}

TEST_P(EntityTableTest, OneColumnUpdates) {
  // SQLLogON with SQLLogFile sends each statement to trace.log in the ledger folder, which trace()
  // reads back; values appear as quoted text and each line ends in CR LF.
  setting("SQLLogON", "1");
  setting("SQLLogFile", ledger->folder().file("trace.log"));
  EXPECT_TRUE(USRUpdateField(1, 41, 1234));
  EXPECT_TRUE(USRUpdateUserAmt(1, 4, 2.345));
  EXPECT_EQ(value("SELECT Transfer_Clr_ActNo FROM Entity WHERE Entity_No = 1").toInteger(), 1234);
  EXPECT_EQ(value("SELECT User_Amt4 FROM Entity WHERE Entity_No = 1").toDouble(), 2.345);
  const std::string t = trace();
  EXPECT_NE(t.find("UPDATE Entity SET Transfer_Clr_ActNo='1234' WHERE Entity_No = 1\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("UPDATE Entity SET User_Amt4='2.345' WHERE Entity_No = 1\r\n"), std::string::npos) << t;
}

TEST_P(EntityTableTest, EntityNameAndYearList) {
  exec("UPDATE Entity SET Year_List = '2023|2024' WHERE Entity_No = 1");
  EXPECT_EQ(GetEntityName(1), "Demo Household");
  EXPECT_EQ(GetEntityName(9), "");
  std::string years;
  GetEntityYearList(1, years, "");
  EXPECT_EQ(years, "2023|2024");
  // A named database: the configured one on the server, SQLite's own name for its main file.
  const std::string database = GetParam() == kv::Engine::SQLite ? "main" : ledger->ledger().database;
  years.clear();
  GetEntityYearList(1, years, database);
  EXPECT_EQ(years, "2023|2024");
  // Entity 9 leaves the output empty though it still held the earlier list, so the call overwrites
  // rather than appends.
  GetEntityYearList(9, years, "");
  EXPECT_EQ(years, "");
  // The name is refused with a box, the output is cleared though it held "old", and the single
  // Entity row left shows the text after the name never ran.
  ui->expectMsgBox("Invalid database name: x]; DELETE FROM Entity; --");
  years = "old";
  GetEntityYearList(1, years, "x]; DELETE FROM Entity; --");
  EXPECT_EQ(years, "");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Entity").toInteger(), 1);
}

// VerNo is read as a float, so 9.123456789 compares at float precision; a NULL or an empty table
// gives 0, and the -1 start shows the call wrote the value.
TEST_P(EntityTableTest, DatabaseVersion) {
  struct Case {
    const char* stored;
    float version;
  };
  const Case cases[] = {{"8.5", 8.5f}, {"8.8405", 8.8405f}, {"9.123456789", 9.123456789f}, {"NULL", 0.0f}};
  for (const auto& c : cases) {
    exec(std::string("UPDATE DBVersion SET VerNo = ") + c.stored);
    float version = -1;
    DatabaseVersion::GetDBVersion(version);
    EXPECT_EQ(version, c.version) << c.stored;
  }
  exec("DELETE FROM DBVersion");
  float version = -1;
  DatabaseVersion::GetDBVersion(version);
  EXPECT_EQ(version, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Engines, EntityTableTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
