/*
 * Reads and writes Entity rows keyed by Entity_No through one module recordset that each read
 * opens, queries and closes, while CloseOnError closes it when a read leaves by an exception.
 * USRSQLRead spreads a whole row over EntityRecord, the Settings array, several Session values and
 * the user amounts, and it records the five default accounts it saw in the module's stored copy.
 * USRUpdateField keeps that copy in step when it writes one of those fields, and
 * USRClearDefaultAccount zeroes a default that names an account only where the row still holds
 * that account. The narrower reads return nullopt for a missing row or a statement that did not
 * run.
 */
#include "ledger/tables/EntityTable.h"

#include <map>
#include <regex>
#include <vector>

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace EntityTable {
namespace {

using QueryRunner::RecordsetVar;
using TableSupport::CrLf;
using TableSupport::Str;

constexpr const char* Table = "Entity";

// stored mirrors the default accounts as last read, written or noted; ownChoices maps a field
// number to the value NoteOwnDefaultAccount recorded for it.
struct State {
  RecordsetVar rs;
  DefaultAccounts stored;
  std::map<std::int16_t, std::int16_t> ownChoices;  // by field: this program's last choice stored
};

// The default accounts' fields, in the order the defaults are tested: transfer and clearing, short-,
// mid- and long-term capital gain, unrealised gain.
constexpr struct {
  // The Entity field number of one default account.
  std::int16_t field;
  // The DefaultAccounts member that holds it, so reads, writes and clears can reach the member
  // from the field number.
  std::int16_t DefaultAccounts::*member;
} kDefaults[] = {{41, &DefaultAccounts::transferClearing},
                 {38, &DefaultAccounts::shortTerm},
                 {39, &DefaultAccounts::midTerm},
                 {40, &DefaultAccounts::longTerm},
                 {42, &DefaultAccounts::unrealised}};

// One State for the run, made on first use.
State& state() {
  static State s;
  return s;
}

RecordsetVar& rs() { return state().rs; }

// Field numbers 1 to 78; "" marks the unused numbers 21 to 30.
constexpr const char* FieldNames[] = {
    "",                                                                                   // 0
    "Entity_No", "Entity_Name", "Entity_Type", "Last_Accessed", "Last_Year_Accessed",     // 1-5
    "Entity_Password", "First_Name", "Spouse", "Last_Name", "Calendar",                   // 6-10
    "Active_Month", "Start_Month", "End_Month", "Status", "Output_Mode",                   // 11-15
    "Logon", "Time_Log", "Operator", "Prepared_By", "User_Amt",                           // 16-20
    "", "", "", "", "", "", "", "", "", "",                                               // 21-30
    "Opt_Sys", "Opt_Trans_Entry", "Opt_Status", "Opt_Add_Symbol", "Opt_Closed_Months",   // 31-35
    "Last_Trans_Cat", "Journal", "Cap_Gain_Short_ActNo", "Cap_Gain_Mid_ActNo",            // 36-39
    "Cap_Gain_Long_ActNo", "Transfer_Clr_ActNo", "Unreal_Gain_ActNo", "Opt_Print_Check",  // 40-43
    "Opt_Act_Inv", "Last_Eval_Date", "Last_Report_Group", "Last_Report_No",               // 44-47
    "Opt_New_Year", "Opt_Act_Name", "Opt_Pay_Name", "Prev_Version", "Rpt_Opt_ISBS",       // 48-52
    "Rpt_Opt_ISBS2", "Rpt_Opt_ISBS3", "Rpt_Opt_IS_PercentNo", "Rpt_Opt_BS_PercentNo",     // 53-56
    "Rpt_Opt_IS_Titles", "Rpt_Opt_BS_Titles", "Rpt_Opt_Tax", "Rpt_Opt_Inv",               // 57-60
    "Rpt_Opt_Inv2", "Rpt_Opt_Trans_Entry", "Rpt_Sort_Trans_Entry",                        // 61-63
    "Rpt_Trans_Entry_Status", "Rpt_Opt_Trans_Pay", "Rpt_Opt_Trans_Act",                   // 64-66
    "Rpt_Sort_Trans_Act", "Rpt_Opt_Trial_Bal", "Rpt_Opt_COA", "MNT", "Bottom_Margin",     // 67-71
    "Data_Version", "Year_List", "Deleted", "Deleted_Date", "Entity_Abbr",                // 72-76
    "Opt_Closed_Year", "Logon_User",                                                      // 77-78
};

// Each accessor names its column through USRFieldName and reads the module recordset's current
// row.
std::string text(int field) { return SqlValues::SQLFieldText(USRFieldName(static_cast<std::int16_t>(field)), rs()); }

// Integer columns are read as 32-bit and narrowed; a value beyond 16 bits raises 6 (Overflow).
std::int16_t int16(int field) {
  return kv::CInt(static_cast<double>(SqlValues::SQLFieldLong(USRFieldName(static_cast<std::int16_t>(field)), rs())));
}

// Dates come as the 16-bit packed date number that SQLFieldDateNo gives.
std::int16_t packedDate(int field) {
  return SqlValues::SQLFieldDateNo(USRFieldName(static_cast<std::int16_t>(field)), rs());
}

// Closes the module recordset when a read leaves through an error, so the next open is not
// skipped as "already open".
struct CloseOnError {
  // Acts only while an exception unwinds; on a normal exit each function closes the recordset
  // itself.
  ~CloseOnError() {
    if (std::uncaught_exceptions() > 0) USRCloseRead();
  }
};

// A database name put into a statement: the configured one, or plain letters, digits, "_", "."
// and "-" (no quote of either dialect can get through).
bool AcceptableDatabaseName(const std::string& name) {
  // With no connection, only the pattern decides: "ledger_2024" passes and "a b" does not.
  const auto& c = LedgerConnection::SQLConnection();
  if (c && name == c->DefaultDatabase()) return true;
  static const std::regex plain("[A-Za-z0-9_.-]+");
  return std::regex_match(name, plain);
}

// The integer fields of the entity's row, in the order asked; nullopt when the row is missing or
// the read did not run (the user has been told).
std::optional<std::vector<std::int16_t>> readFields(std::int16_t entity, const std::vector<std::int16_t>& fields) {
  // closer is declared before the open, so its destructor runs after anything that raises from
  // here on.
  CloseOnError closer;
  USROpenRead();
  kv::SqlText select = "SELECT ";
  for (std::size_t i = 0; i < fields.size(); ++i) select += (i > 0 ? ", " : "") + USRFieldName(fields[i]);
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(select + " FROM " + Table + " WHERE " + USRKeyWhere(entity), rs(), error);
  std::optional<std::vector<std::int16_t>> values;
  // Values are taken only when a row is there. With no row, the message is shown only if the
  // statement ran, since the runner has already reported a failed one.
  if (TableSupport::RowPresence(rs()) == TableSupport::Presence::Present) {
    values.emplace();
    for (const std::int16_t field : fields) values->push_back(int16(field));
  } else if (TableSupport::StatementRan(rs())) {
    kv::MsgBox("No Entity Record for Entity#=" + Str(entity));
  }
  USRCloseRead();
  return values;
}

// Offsets of the host's password packing: position p (1..8) adds Base + FirstStep + (8 - p) * Increment.
constexpr int PackBase = 1;
// With these values, position p adds 3 + (8 - p): position 8 adds 3 and position 1 adds 10.
constexpr int PackFirstStep = 2;
constexpr int PackIncrement = 1;

}  // namespace

std::string USRFieldName(std::int16_t field) {
  // Index 0 and the empty names at 21 to 30 fall through to InvalidFieldIndex, as does any number
  // outside 1..78.
  if (field >= 1 && field <= 78 && *FieldNames[field] != '\0') return FieldNames[field];
  return TableSupport::InvalidFieldIndex(field, "USRFieldName$");
}

kv::SqlText USRKeyWhere(std::int16_t entity) { return USRFieldName(1) + " = " + TableSupport::Plain(entity); }

void USROpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void USRCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void USROpen() { QueryRunner::OpenTableByName(Table, rs()); }
void USRClose() { QueryRunner::CloseTableByName(Table, rs()); }

void USRSQLRead(std::int16_t entity, EntityRecord& r, Settings& settings, UserAmountArray& amounts,
                std::int16_t readOptions) {
  // A zero entity is reported, and the read goes on.
  if (entity == 0) kv::MsgBox("EntityNo = 0 on USRSQLRead");
  CloseOnError closer;
  USROpenRead();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table + " WHERE " + USRKeyWhere(entity), rs(), error);
  // A statement that did not run has been told already.
  if (TableSupport::StatementRan(rs()) && TableSupport::RowCount(rs()) == 0)
    kv::MsgBox("No Entity Record for Entity#=" + Str(entity));

  r.Entity_Name = text(2);
  r.Entity_Type = int16(3);
  r.Calendar = text(10);
  r.MNT = text(70);
  r.Last_Accessed = packedDate(4);
  r.Active_Month = int16(11);
  r.Entity_Password = text(6);
  // A password made only of '?' characters is replaced by the packed form of eight underscores.
  NormalizeEntityPassword(r.Entity_Password);
  r.First_Name = text(7);
  r.Spouse = text(8);
  r.Last_Name = text(9);
  r.Start_Month = int16(12);
  r.End_Month = int16(13);
  r.Output_Mode = int16(15);
  r.Logon = int16(16);
  r.Data_Version = text(72);
  r.Time_Log = text(17);
  r.Operator = text(18);
  r.Prepared_By = text(19);
  r.Status = int16(14);
  r.Last_Year_Accessed = int16(5);

  // User amounts are eleven columns, named by appending the index 0 to 10 to field 20's name.
  for (int i = 0; i <= 10; ++i)
    amounts[static_cast<size_t>(i)] = SqlValues::SQLFieldDouble(USRFieldName(20) + kv::GeneralNumber(i), rs());

  // When readOptions is zero, settings, the Session values set below and the stored default
  // accounts are skipped and left as they were.
  if (readOptions != 0) {
    // into(field, element) stores the field's value at that element of settings.
    auto into = [&](int field, int element) { settings[static_cast<size_t>(element)] = int16(field); };
    into(31, 69);
    into(32, 40);
    into(33, 49);
    into(34, 98);
    into(35, 112);
    // The closed month is folded by NormalizeClosedMonth, so a stored 15 becomes -1.
    settings[112] = NormalizeClosedMonth(settings[112]);
    into(77, 116);
    Session::LastTransCategory() = int16(36);
    Session::EntityJournal() = SqlValues::SQLFieldLong(USRFieldName(37), rs());
    into(38, 63);
    into(39, 93);
    into(40, 64);
    into(41, 41);
    into(42, 44);
    // The stored copy is refreshed from the five elements just filled from fields 41, 38, 39, 40
    // and 42.
    state().stored = {.transferClearing = settings[41],
                      .shortTerm = settings[63],
                      .midTerm = settings[93],
                      .longTerm = settings[64],
                      .unrealised = settings[44]};
    into(43, 46);
    into(44, 31);
    Session::LastEvalDate() = packedDate(45);
    // Each pair is a field and then a settings element; for example, field 56 lands in
    // settings[110] and field 55 in settings[111].
    const int reports[][2] = {{46, 89}, {47, 90}, {48, 94}, {49, 96}, {50, 97}, {51, 88}, {52, 27}, {53, 51},
                              {54, 71}, {56, 110}, {55, 111}, {57, 55}, {58, 56}, {59, 30}, {60, 37}, {61, 114},
                              {62, 38}, {63, 53}};
    for (const auto& fe : reports) into(fe[0], fe[1]);
    Session::TransEntryReportStatus() = int16(64);
    into(65, 39);
    into(66, 54);
    into(67, 115);
    into(68, 95);
    into(69, 52);
    into(71, 85);
    // Negative values in elements 110 and 111 become 1, and a zero in element 37 (field 60)
    // becomes 1.
    if (settings[110] < 0) settings[110] = 1;
    if (settings[111] < 0) settings[111] = 1;
    if (settings[37] == 0) settings[37] = 1;
  }

  // These steps run whatever readOptions is.
  FiscalMonths::NormalizeMonth(r.Active_Month);
  FiscalMonths::NormalizeMonth(r.Start_Month);
  FiscalMonths::NormalizeMonth(r.End_Month);
  auto& journal = Session::EntityJournal();
  // The journal is clamped to 1..30000 even when readOptions is 0, so a value left in Session by
  // an earlier read is clamped as well.
  if (journal > 30000 || journal < 1) journal = 1;
  // Two spaces are appended to a time log shorter than two characters: "" becomes two spaces and
  // "A" becomes three characters.
  if (r.Time_Log.size() < 2) r.Time_Log += "  ";
  USRCloseRead();
}

std::string GetEntityName(std::int16_t entity) {
  std::string name;
  const kv::StepAsk box =
      TableSupport::ErrorAsk({"SQL Record Get Entity Name Error", {"for Entity No:" + Str(entity)}});
  long count = 0;
  std::int32_t error = 0;
  // The steps run in order, and each one reports through box, naming the entity; with no row the
  // name stays empty and no field is read.
  kv::RunSteps({{"open", [] { USROpenRead(); }},
                {"query",
                 [&] {
                   QueryRunner::SQLOpenQuery("SELECT " + USRFieldName(2) + " FROM " + Table + " WHERE " +
                                                USRFieldName(1) + " = " + TableSupport::Plain(entity),
                                            rs(), error);
                 }},
                {"count", [&] { count = TableSupport::RowCount(rs()); }},
                {"name", [&] { name = count < 1 ? std::string() : SqlValues::SQLFieldText(USRFieldName(2), rs()); }}},
               box);
  USRCloseRead();
  return name;
}

void GetEntityYearList(std::int16_t entity, std::string& yearList, const std::string& database) {
  // A rejected name is reported and clears the list, and it never reaches a statement.
  if (!database.empty() && !AcceptableDatabaseName(database)) {
    kv::MsgBox("Invalid database name: " + database);
    yearList.clear();
    return;
  }
  CloseOnError closer;
  USROpenRead();
  // An empty database name reads the table of the current database; any other name qualifies the
  // table with the quoted database name.
  const std::string from = database.empty() ? std::string(Table) : LedgerConnection::SQLQuoteName(database, Table);
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * FROM " + from + " WHERE " + USRKeyWhere(entity), rs(), error);
  yearList = SqlValues::SQLFieldText(USRFieldName(73), rs());
  USRCloseRead();
}

void NormalizeEntityPassword(std::string& password) {
  // The comparison string takes the password's length, so an empty password also matches and is
  // replaced.
  if (password == std::string(password.size(), '?')) password = PackPassword("________");
}

std::string PackPassword(const std::string& input) {
  // Exactly eight characters are required; any other length raises InvalidProcedureCall.
  if (input.size() != 8) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
  std::string packed(8, ' ');
  // Each character gets the offset of its position: '_' (95) at position 1 becomes 105. A sum
  // above 255 raises instead of wrapping.
  for (int position = 8; position >= 1; --position) {
    const int offset = PackBase + PackFirstStep + (8 - position) * PackIncrement;
    const int code = static_cast<unsigned char>(input[static_cast<size_t>(position - 1)]) + offset;
    if (code > 255) throw kv::RuntimeError(kv::err::InvalidProcedureCall);
    packed[static_cast<size_t>(position - 1)] = static_cast<char>(code);
  }
  return packed;
}

std::int16_t NormalizeClosedMonth(std::int16_t closedMonth) {
  // 13 and above give -1, -13 and below give 0, and -12..12 pass unchanged.
  if (closedMonth > 12) return -1;
  if (closedMonth < -12) return 0;
  return closedMonth;
}

bool USRUpdateField(std::int16_t entity, std::int16_t field, std::int16_t value) {
  const bool written = TableSupport::RunWrite(
      Table, rs(),
      "UPDATE " + std::string(Table) + " SET " + SqlValues::SQLAssign(USRFieldName(field), kv::GeneralNumber(value)) +
          " WHERE " + USRKeyWhere(entity),
      TableSupport::WriteKind::Update,
      {"SQL Update Error",
       {"for Entity No:" + Str(entity) + " for field#:" + Str(field) + " for amount:" + Str(value)}});
  // The stored copy changes only after a successful write, and only for a default-account field,
  // so it follows what the database holds.
  if (written)
    for (const auto& d : kDefaults)
      if (d.field == field) state().stored.*d.member = value;
  return written;
}

const DefaultAccounts& StoredDefaultAccounts() { return state().stored; }

GainAccounts StoredGainAccounts() {
  const DefaultAccounts& stored = state().stored;
  // Only the unrealised, short-term and long-term accounts are passed on; the mid-term and
  // transfer clearing accounts are left out.
  return {.unrealised = stored.unrealised, .shortTerm = stored.shortTerm, .longTerm = stored.longTerm};
}

std::optional<DefaultAccounts> USRReadDefaultAccounts(std::int16_t entity) {
  std::vector<std::int16_t> fields;
  // Fields are listed in kDefaults order, so values[i] belongs to kDefaults[i].member.
  for (const auto& d : kDefaults) fields.push_back(d.field);
  const std::optional<std::vector<std::int16_t>> values = readFields(entity, fields);
  if (!values) return std::nullopt;
  DefaultAccounts held;
  for (std::size_t i = 0; i < fields.size(); ++i) held.*kDefaults[i].member = (*values)[i];
  return held;
}

std::optional<ClosedPeriodSetting> USRReadClosedPeriod(std::int16_t entity) {
  // Field 35 is normalized as in USRSQLRead, and field 77 is taken as read.
  const std::optional<std::vector<std::int16_t>> values = readFields(entity, {35, 77});
  if (!values) return std::nullopt;
  return ClosedPeriodSetting{.month = NormalizeClosedMonth((*values)[0]), .year = (*values)[1]};
}

std::optional<DefaultAccounts> USRClearDefaultAccount(std::int16_t entity, std::int32_t account) {
  // Read inside the caller's transaction, the row is held until its end.
  std::optional<DefaultAccounts> held = USRReadDefaultAccounts(entity);
  if (!held) return held;
  bool cleared = false;
  // Every default equal to the account is cleared, so an account held as two defaults clears both.
  for (const auto& d : kDefaults) {
    if ((*held).*d.member != account) continue;
    const std::string column = USRFieldName(d.field);
    // The column = account condition clears the value only while the row still holds that account.
    // A failed RunCountedUpdate answers nullopt, and earlier clears are left to the caller's
    // transaction.
    if (!TableSupport::RunCountedUpdate(Table, rs(),
                                        "UPDATE " + std::string(Table) + " SET " + SqlValues::SQLAssign(column, "0") +
                                            " WHERE " + USRKeyWhere(entity) + " AND " + column + " = " +
                                            TableSupport::Plain(account)))
      return std::nullopt;
    cleared = true;
  }
  // After any clear, the row is read again so the answer shows what is stored now; with no clear,
  // the first read is returned.
  if (cleared) held = USRReadDefaultAccounts(entity);
  return held;
}

// Replaces the whole stored copy with the caller's values.
void NoteStoredDefaultAccounts(const DefaultAccounts& held) { state().stored = held; }

// A later note for the same field replaces the earlier one.
void NoteOwnDefaultAccount(std::int16_t field, std::int16_t value) { state().ownChoices[field] = value; }

std::optional<std::int16_t> OwnDefaultAccount(std::int16_t field) {
  const auto& own = state().ownChoices;
  const auto it = own.find(field);
  if (it == own.end()) return std::nullopt;
  return it->second;
}

std::optional<UserAmountArray> USRReadUserAmounts(std::int16_t entity) {
  CloseOnError closer;
  USROpenRead();
  kv::SqlText select = "SELECT ";
  for (int i = 0; i <= 10; ++i) select += (i > 0 ? ", " : "") + USRFieldName(20) + kv::GeneralNumber(i);
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(select + " FROM " + Table + " WHERE " + USRKeyWhere(entity), rs(), error);
  std::optional<UserAmountArray> held;
  if (TableSupport::RowPresence(rs()) == TableSupport::Presence::Present) {
    held.emplace();
    for (int i = 0; i <= 10; ++i)
      (*held)[static_cast<std::size_t>(i)] = SqlValues::SQLFieldDouble(USRFieldName(20) + kv::GeneralNumber(i), rs());
  } else if (TableSupport::StatementRan(rs())) {
    kv::MsgBox("No Entity Record for Entity#=" + Str(entity));
  }
  USRCloseRead();
  return held;
}

bool USRUpdateUserAmt(std::int16_t entity, std::int16_t index, double amount) {
  // An index outside 0..10 names no column, so it is reported and nothing is written.
  if (index < 0 || index > 10) {
    kv::MsgBox("Invalid UserAmt index:" + Str(index));
    return false;
  }
  return TableSupport::RunWrite(
      Table, rs(),
      "UPDATE " + std::string(Table) + " SET " +
          SqlValues::SQLAssign(USRFieldName(20) + kv::GeneralNumber(index), kv::GeneralNumber(amount)) + " WHERE " +
          USRKeyWhere(entity),
      TableSupport::WriteKind::Update,
      {"SQL Update Error",
       {"for Entity No:" + Str(entity) + " for field#:" + Str(index) + " for amount:" + kv::StrForm(amount)}});
}

std::optional<double> USRReadUserAmt(std::int16_t entity, std::int16_t index) {
  // Out of range gives nullopt without a message, and so does a missing row or a statement that
  // did not run.
  if (index < 0 || index > 10) return std::nullopt;
  CloseOnError closer;
  USROpenRead();
  const std::string column = USRFieldName(20) + kv::GeneralNumber(index);
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT " + column + " FROM " + Table + " WHERE " + USRKeyWhere(entity), rs(), error);
  std::optional<double> amount;
  if (TableSupport::StatementRan(rs()) && TableSupport::RowCount(rs()) > 0)
    amount = SqlValues::SQLFieldDouble(column, rs());
  USRCloseRead();
  return amount;
}

// Besides the module state, the entity settings held by Session are reset too.
void reset() {
  auto& s = state();
  s.rs.reset();
  s.stored = {};
  s.ownChoices.clear();
  Session::ResetEntitySettings();
}

}  // namespace EntityTable
