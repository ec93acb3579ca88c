// The demo ledger: a household with a calendar fiscal year, a chart of accounts, payees and a few
// months of bank and credit-card transactions, consistent with its balances.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "HostLedger.h"
#include "platform/db/SqlText.h"
#include "platform/runtime/Text.h"

namespace hostledger {
namespace {

using kv::FieldValue;
using Columns = std::vector<std::pair<std::string, FieldValue>>;

void insert(kv::Connection& c, const std::string& table, const Columns& columns) {
  kv::SqlText names, values;
  for (size_t i = 0; i < columns.size(); ++i) {
    names += (i ? ", " : "") + columns[i].first;
    values += kv::SqlText(i ? ", " : "") + kv::SqlText::value(columns[i].second);
  }
  c.execute("INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
}

std::string date(int year, int month, int day) {
  char buf[3 * 12];  // room for any three ints, so nothing is ever cut
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

constexpr const char* NoDate = "1801-01-01";

// A name index (AccountIdx, PayeeIdx) as the programs search it: by the upper-cased name, so
// "Bank Fees" stands before "BETA FUND" and "Acme Corp" before "ACME Securities", in the upper case
// the ledgers' indexes are kept in (kv::UCaseLatin1).
using IndexEntry = std::pair<std::string, long>;  // the key (upper-cased name), the number
void sortAsSearched(std::vector<IndexEntry>& entries) {
  for (IndexEntry& e : entries) e.first = kv::UCaseLatin1(e.first);
  std::sort(entries.begin(), entries.end());
}

enum Kind { Class = 1, Group = 2, Category = 3, Account = 4 };

struct ChartEntry {
  Kind kind;
  long code;
  std::string name;
  std::string desc = "";
  long number = 0;  // an account's own number; 0 takes the next after the demo's accounts
};

// The chart from the top down, every account in a category as the host keeps them; the code fixes
// each account's class.
const ChartEntry chart[] = {
    {Class, 0, "Assets"},
    {Group, 1000, "Cash and Bank"},
    {Category, 1000, "Bank Accounts"},
    {Account, 1010, "Checking - Main Street Bank", "0012345678"},
    {Account, 1020, "Savings - Main Street Bank", "0012349999"},
    {Account, 1030, "Cash on Hand"},
    {Group, 2000, "Investments"},
    {Category, 2000, "Brokerage"},
    {Account, 2010, "Brokerage Account"},
    {Class, 10000, "Liabilities"},
    {Group, 10100, "Credit Cards"},
    {Category, 10100, "Cards"},
    {Account, 10110, "Visa Card", "4111222233334444"},
    {Group, 11000, "Loans"},
    {Category, 11000, "Vehicle Loans"},
    {Account, 11010, "Car Loan"},
    {Class, 13000, "Equity"},
    {Group, 13000, "Owner's Equity"},
    {Category, 13000, "Opening Equity"},
    {Account, 13010, "Opening Balances"},
    {Class, 20000, "Income"},
    {Group, 20100, "Earned Income"},
    {Category, 20100, "Wages"},
    {Account, 20110, "Salary"},
    {Account, 20120, "Bonus"},
    {Group, 20200, "Investment Income"},
    {Category, 20200, "Interest and Dividends"},
    {Account, 20210, "Interest Income"},
    {Account, 20220, "Dividends"},
    {Category, 20300, "Miscellaneous Income"},
    {Account, 20300, "Other Income"},
    {Class, 30000, "Expenses"},
    {Group, 30100, "Home"},
    {Category, 30100, "Housing"},
    {Account, 30110, "Rent"},
    {Account, 30120, "Home Repairs"},
    {Account, 30130, "Furnishings"},
    {Group, 30200, "Food"},
    {Category, 30200, "Groceries and Dining"},
    {Account, 30210, "Groceries"},
    {Account, 30220, "Dining Out"},
    {Group, 30300, "Auto"},
    {Category, 30300, "Vehicle"},
    {Account, 30310, "Fuel"},
    {Account, 30320, "Auto Insurance"},
    {Account, 30330, "Auto Repair"},
    {Group, 30400, "Utilities"},
    {Category, 30400, "Household Utilities"},
    {Account, 30410, "Electricity"},
    {Account, 30420, "Water"},
    {Account, 30430, "Internet"},
    {Account, 30440, "Phone"},
    {Group, 30500, "Personal"},
    {Category, 30500, "Personal Spending"},
    {Account, 30510, "Medical"},
    {Account, 30520, "Clothing"},
    {Account, 30530, "Entertainment"},
    {Account, 30540, "Gifts"},
    {Account, 30550, "Charity"},
    {Account, 30560, "Personal Care"},
    {Account, 30570, "Subscriptions"},
    {Group, 30600, "Financial"},
    {Category, 30600, "Bank and Tax"},
    {Account, 30610, "Bank Fees"},
    {Account, 30620, "Interest Expense"},
    {Account, 30630, "Income Tax"},
};

// The broker demo's entries, each placed after the entry of the code given.
struct ChartAddition {
  long after;
  ChartEntry entry;
};
const ChartAddition brokerChart[] = {
    {2010, {Category, 2701, "Marketable Securities"}},
    {2701, {Account, 2701, "ACME", "ACME"}},
    {2701, {Account, 2701, "BETA FUND", "BETA"}},
    {13010, {Account, 13020, "Unrealized Gains"}},
    {20220, {Account, 20230, "Capital Gains Short Term"}},
    {20230, {Account, 20240, "Capital Gains Long Term"}},
};

// The class index of a chart code as the program writes it into Account_Class: 0 asset,
// 1 liability, 2 equity, 3 income, 4 expense.
short classOf(long code) {
  if (code < 10000) return 0;
  if (code < 13000) return 1;
  if (code < 20000) return 2;
  if (code < 30000) return 3;
  return 4;
}

// A large chart: after the demo's own entries of each class, groups of ten categories of 60
// accounts, until the chart holds `total` accounts. Their codes start at the class's base here, clear
// of the demo's; the accounts are numbered after the demo's, in chart order, and named by number.
void growChart(std::vector<ChartEntry>& entries, int total) {
  constexpr int kCategories = 10, kAccounts = 60, kMaxAccounts = 30000;
  static const long bases[] = {5000, 12000, 15000, 25000, 35000};
  const long demoAccounts = std::count_if(entries.begin(), entries.end(), [](const ChartEntry& e) { return e.kind == Account; });
  long extra = std::min(total, kMaxAccounts) - demoAccounts;
  if (extra <= 0) return;
  const long perClass = (extra + 4) / 5;
  long number = demoAccounts, group = 0, category = 0;
  std::vector<ChartEntry> grown;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    grown.push_back(entries[i]);
    const bool classEnds = i + 1 == entries.size() || entries[i + 1].kind == Class;
    if (!classEnds) continue;
    const long base = bases[classOf(entries[i].code)];
    long left = std::min(perClass, extra);
    extra -= left;
    for (long g = 0; left > 0; ++g) {
      grown.push_back({Group, base + 100 * g, "Large Group " + std::to_string(++group)});
      for (long k = 0; k < kCategories && left > 0; ++k) {
        grown.push_back({Category, base + 100 * g + k, "Large Category " + std::to_string(++category)});
        for (int a = 0; a < kAccounts && left > 0; ++a, --left) {
          char name[32];  // room for any long
          std::snprintf(name, sizeof name, "Account %05ld", ++number);
          grown.push_back({Account, base + 100 * g + k, name, "", number});
        }
      }
    }
  }
  entries = std::move(grown);
}

std::vector<ChartEntry> chartOf(const DemoOptions& o) {
  std::vector<ChartEntry> entries(std::begin(chart), std::end(chart));
  if (o.broker) {
    for (const ChartAddition& a : brokerChart) {
      auto at = entries.end();
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->code == a.after) at = it + 1;
      entries.insert(at, a.entry);
    }
  }
  growChart(entries, o.accounts);
  return entries;
}

// The broker demo's holdings: units, tax and cost basis in cents, price, format type, acquired.
struct Holding {
  const char* name;
  double units;
  long cents;
  double price;
  short format;  // 7 stock, 46 mutual fund
};
const Holding holdings[] = {{"ACME", 100, 500000, 50, 7}, {"BETA FUND", 50, 100000, 20, 46}};

// The payees of the broker statement's rows and the accounts of their automatic entries.
struct BrokerPayee {
  const char* name;
  const char* account;
  bool deposit;  // its rows are deposits: its automatic entry stands on the deposit side
};
const BrokerPayee brokerPayees[] = {{"ACME Securities", "ACME", false},
                                    {"ACME Dividends", "Dividends", true},
                                    {"Beta Fund Shares", "BETA FUND", false},
                                    {"Beta Fund Dividends", "Dividends", true}};

struct Payee {
  const char* name;
  const char* forText;
  short type;  // 1 payee, 2 payor, 3 both
  long address;
};

const Payee payees[] = {
    {"Acme Corp", "", 2, 0},          {"City Power & Light", "", 1, 0}, {"FastNet", "", 1, 0},
    {"Gas-N-Go", "", 1, 0},           {"Landlord Properties", "Apt 4B", 1, 1},
    {"Luigi's Trattoria", "", 1, 0},  {"Main Street Grocery", "", 1, 0},
    {"O'Neil's Hardware", "", 1, 2},  {"StreamFlix", "", 1, 0},       {"Visa Payment", "", 3, 0},
    {"Main Street Bank", "", 3, 0},
};

class Builder {
 public:
  Builder(kv::Connection& c, const DemoOptions& o) : c_(c), o_(o) {}

  DemoAccounts run() {
    PatientSession(c_);
    c_.BeginTrans();
    try {
      entity();
      accountsAndChart();
      payeesAndAddresses();
      transactions();
      balances();
      if (o_.broker) brokerage();
      insert(c_, "DBVersion", {{"VerNo", 9.0}});
      c_.CommitTrans();
    } catch (...) {
      c_.RollbackTrans();
      throw;
    }
    DemoAccounts accounts{byCode_.at(1010), byCode_.at(10110), byCode_.at(30210), byCode_.at(20110)};
    if (o_.broker) {
      accounts.brokerage = byCode_.at(2010);
      accounts.unrealisedGain = byCode_.at(13020);
      accounts.shortTermGain = byCode_.at(20230);
      accounts.longTermGain = byCode_.at(20240);
    }
    return accounts;
  }

 private:
  void entity() {
    insert(c_, "Entity",
           {{"Entity_No", o_.entity}, {"Entity_Name", DemoEntityName(o_)}, {"Entity_Type", 1},
            {"Last_Accessed", date(o_.year, 1, 1)}, {"Last_Year_Accessed", o_.year},
            {"First_Name", "Alex"}, {"Last_Name", "Demo"}, {"Spouse", ""},
            {"Calendar", "JanFebMarAprMayJunJulAugSepOctNovDec" + std::to_string(o_.year)},
            {"Active_Month", o_.months}, {"Start_Month", 1}, {"End_Month", 12},
            {"Year_List", std::to_string(o_.year)}, {"Data_Version", "9.0"}, {"Time_Log", ""},
            {"Opt_Closed_Months", 0}, {"Opt_Closed_Year", 0}});
  }

  void accountsAndChart() {
    long groupNo = 0, accountNo = 0, index = 0;
    std::vector<IndexEntry> names;
    for (const auto& e : chartOf(o_)) {
      long number;
      if (e.kind == Account) {
        number = e.number > 0 ? e.number : ++accountNo;
        byCode_[e.code] = number;
        byName_[e.name] = number;
        codeOf_[number] = e.code;
        names.emplace_back(e.name, number);
        const bool bank = e.code == 1010 || e.code == 1020 || e.code == 10110 || (o_.broker && e.code == 2010);
        const std::string desc = o_.broker && e.code == 2010 ? "X0-1001" : e.desc;
        insert(c_, "Accounts",
               {{"Entity_No", o_.entity}, {"Account_No", number}, {"Account_Name", e.name},
                {"Account_Class", classOf(e.code)}, {"Start_Date", NoDate}, {"Delete_Date", NoDate},
                {"Account_Code", e.code}, {"Amt_Currency", "$"}, {"Cash_Flow", bank ? 1 : 0},
                {"Format_Type", 0}, {"Date_Acquired", NoDate}, {"Date_Sold", NoDate},
                {"Account_Desc", desc}, {"Evaluation_Date", NoDate}, {"Last_Check_No", bank ? 1000 : 0}});
      } else {
        number = ++groupNo;
        insert(c_, "COA",
               {{"Entity_No", o_.entity}, {"Group_No", number}, {"Group_Name", e.name},
                {"Account_Code", e.code}, {"Format_Type", 0}, {"Tax_Code", 0}, {"Group_Type", e.kind}});
      }
      insert(c_, "COAIdx",
             {{"Entity_No", o_.entity}, {"Index_No", ++index}, {"Account_Code", e.code}, {"Tax_Code", 0},
              {"Group_Type", e.kind}, {"Pass", 0}, {"Group_No", number}});
    }
    insert(c_, "COAIdx", {{"Entity_No", o_.entity}, {"Index_No", 0}, {"Account_Code", index}});
    sortAsSearched(names);
    insert(c_, "AccountIdx", {{"Entity_No", o_.entity}, {"Index_No", 0}, {"Account_No", static_cast<long>(names.size())}});
    for (size_t i = 0; i < names.size(); ++i)
      insert(c_, "AccountIdx", {{"Entity_No", o_.entity}, {"Index_No", static_cast<long>(i + 1)}, {"Account_No", names[i].second}});
    accountCount_ = static_cast<long>(names.size());
  }

  void payeesAndAddresses() {
    insert(c_, "Address", {{"Address_No", 1}, {"Name", "Landlord Properties"}, {"Company", "Landlord Properties LLC"},
                           {"Street", "200 Elm Street"}, {"City", "Springfield"}, {"State", "IL"},
                           {"Zip", "62701"}, {"Country", "USA"}, {"Phone", "217-555-0142"}});
    insert(c_, "Address", {{"Address_No", 2}, {"Name", "O'Neil's Hardware"}, {"Street", "12 Hardware Way"},
                           {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62704"}, {"Country", "USA"}});
    std::vector<IndexEntry> names;
    long number = 0;
    std::vector<Payee> all(std::begin(payees), std::end(payees));
    if (o_.broker)
      for (const BrokerPayee& b : brokerPayees) all.push_back({b.name, "", 3, 0});
    for (const auto& p : all) {
      ++number;
      payeeNo_[p.name] = number;
      // A payee's place is by its name, then its For text.
      names.emplace_back(std::string(p.name) + '\0' + p.forText, number);
      insert(c_, "Payee", {{"Entity_No", o_.entity}, {"Pay_No", number}, {"Pay_Name", p.name}, {"Pay_For", p.forText},
                           {"Address_No", p.address}, {"Set_No", 0}, {"Due_Date", NoDate}, {"PayeePayor", p.type},
                           {"How_Often", 0}, {"How_OftenNo", 0}, {"MD", 0}});
    }
    insert(c_, "PayeeIdx", {{"Entity_No", o_.entity}, {"Index_No", 0}, {"Pay_No", number}});
    sortAsSearched(names);
    for (size_t i = 0; i < names.size(); ++i)
      insert(c_, "PayeeIdx", {{"Entity_No", o_.entity}, {"Index_No", static_cast<long>(i + 1)}, {"Pay_No", names[i].second}});
    // Automatic-entry lines as the program writes them: line 1 an account line with an action its
    // position takes, positive on the charge side and negative on the deposit side. The rent is a
    // memorised entry: its constant amount on Rent, then its constant memo on a line of its own.
    const auto line = [&](const std::string& payee, long lineNo, long account, long action, const char* memo,
                          double amount) {
      insert(c_, "PayeeAE", {{"Entity_No", o_.entity}, {"Pay_No", payeeNo_.at(payee)}, {"Line_No", lineNo},
                             {"Account_No", account}, {"Pay_Action", action}, {"Pay_Memo", memo}, {"Amount", amount}});
    };
    constexpr long EnterAmount = 16, ConstantAmount = 104, ConstantMemo = 123;
    line("Landlord Properties", 0, byCode_.at(30110), ConstantAmount, "", 1450.0);
    line("Landlord Properties", 1, 0, ConstantMemo, "Monthly rent", 0.0);
    // Fuel and the bank's fee: what a returning user's remembered payees give the demo statement's
    // new lines (the program's settings of WriteDemoProgramSettings remember them), as Save Auto
    // Entry leaves them: the row's account, the amount entered each time.
    line("Gas-N-Go", 0, byCode_.at(30310), EnterAmount, "", 0.0);
    line("Main Street Bank", 0, byCode_.at(30610), EnterAmount, "", 0.0);
    if (o_.broker)
      for (const BrokerPayee& b : brokerPayees)
        line(b.name, 0, byName_.at(b.account), b.deposit ? -EnterAmount : EnterAmount, "", 0.0);
    insert(c_, "MemoPayees", {{"Entity_No", o_.entity}, {"Memo_Pay_No", 1}, {"Yr", o_.year},
                              {"Memo_Pay_Name", "Farmers Market"}});
  }

  struct Line {
    long code;
    long cents;  // as seen from the journal: negative leaves it
  };

  // One transaction of a journal; a single line posts to its account, several are a split. As the
  // host stores them: the amount positive, Check_No -2 for money coming in, else the check number
  // or 0. The last month is not yet cleared (status "O"), the others are ("C").
  void post(long journalCode, int month, int day, long check, long payNo, std::vector<Line> lines) {
    const long journal = byCode_.at(journalCode);
    long total = 0;
    for (const auto& l : lines) total += l.cents;
    const long trans = ++transNo_;
    const bool split = lines.size() > 1;
    const short status = month == o_.months ? 4 : 2;
    insert(c_, "Transactions",
           {{"Entity_No", o_.entity}, {"Trans_No", trans}, {"Yr", o_.year}, {"Mth", month}, {"Journal_No", journal},
            {"Check_No", total > 0 ? -2L : check}, {"Pay_No", payNo}, {"Trans_Date", date(o_.year, month, day)},
            {"Status", status}, {"Amount", (total < 0 ? -total : total) / 100.0}, {"Amt_Currency", "$"},
            {"Account_No", split ? journal : byCode_.at(lines[0].code)}, {"Dis_No", split ? 1 : 0},
            {"InvMemo_No", 0}});
    posting_[journal][static_cast<size_t>(month)] += total;
    for (size_t i = 0; i < lines.size(); ++i) {
      const long account = byCode_.at(lines[i].code);
      posting_[account][static_cast<size_t>(month)] -= lines[i].cents;
      if (!split) continue;
      insert(c_, "Distributions",
             {{"Entity_No", o_.entity}, {"Dis_No", static_cast<long>(i + 1)}, {"Yr", o_.year}, {"Trans_No", trans},
              {"Line_No", static_cast<short>(i + 1)}, {"Account_No", account}, {"Memos", ""},
              {"Amount", lines[i].cents / 100.0}, {"Amt_Currency", "$"},
              {"Dis_Ptr", i + 1 < lines.size() ? static_cast<long>(i + 2) : 0L}});
    }
  }

  void transactions() {
    for (int m = 1; m <= o_.months; ++m) {
      post(1010, m, 1, 1000 + m, payeeNo_.at("Landlord Properties"), {{30110, -145000}});
      post(10110, m, 3, 0, payeeNo_.at("Gas-N-Go"), {{30310, -4520 - 37 * m}});
      post(1010, m, 5, 0, payeeNo_.at("Main Street Grocery"), {{30210, -8437 - 311 * m}});
      post(10110, m, 8, 0, payeeNo_.at("Luigi's Trattoria"), {{30220, -6275}});
      post(1010, m, 10, 0, payeeNo_.at("City Power & Light"), {{30410, -9640 - 100 * m}});
      post(1010, m, 12, 0, payeeNo_.at("FastNet"), {{30430, -5999}});
      post(1010, m, 14, 0, -1, {{30210, -2300}});  // a memo payee
      post(1010, m, 15, 0, payeeNo_.at("Acme Corp"), {{20110, 210000}});
      // Two deposits of one day that the bank reports as one.
      post(1010, m, 18, 0, -1, {{20300, 15000}});
      post(1010, m, 18, 0, -1, {{20300, 7525}});
      post(10110, m, 18, 0, payeeNo_.at("StreamFlix"), {{30570, -1549}});
      post(1010, m, 20, 0, payeeNo_.at("O'Neil's Hardware"), {{30120, -8000}, {30130, -4000}});
      post(1010, m, 25, 0, payeeNo_.at("Visa Payment"), {{10110, -30000}});
      post(1010, m, 28, 0, payeeNo_.at("Acme Corp"), {{20110, 210000}});
    }
    // The investor moves money from checking to the brokerage account in the last month; the
    // broker's statement shows it too.
    if (o_.broker) post(2010, o_.months, 2, 0, payeeNo_.at("Main Street Bank"), {{1010, 500000}});
  }

  void balances() {
    std::map<long, long> opening = {{1010, 250000}, {1020, 1000000}, {1030, 15000}, {10110, -35000},
                                    {13010, -1230000}};
    std::map<long, long> openingOf;  // by account number: the holdings share their code
    if (o_.broker) {
      opening[2010] = 1000000;
      opening[13010] -= 1000000;
      for (const Holding& h : holdings) {
        openingOf[byName_.at(h.name)] = h.cents;
        opening[13010] -= h.cents;
      }
    }
    for (long account = 1; account <= accountCount_; ++account) {
      long balance = 0;
      if (const auto held = openingOf.find(account); held != openingOf.end()) {
        balance = held->second;
      } else if (const auto it = opening.find(codeOf_.at(account)); it != opening.end()) {
        balance = it->second;
      }
      Columns row = {{"Entity_No", o_.entity}, {"Account_No", account}, {"Yr", o_.year}};
      const auto& months = posting_[account];
      for (size_t m = 0; m <= 12; ++m) {
        balance += months[m];
        row.emplace_back("Balance" + std::to_string(m), balance / 100.0);
      }
      insert(c_, "Balances", row);
    }
  }

  // The holdings' figures in their Accounts rows and the month columns of their Balances rows,
  // and the gain accounts in the entity's settings.
  void brokerage() {
    const std::string acquired = date(o_.year - 2, 6, 1), evaluated = date(o_.year, 1, 1);
    for (const Holding& h : holdings) {
      const long account = byName_.at(h.name);
      c_.execute("UPDATE Accounts SET Format_Type = ?, Qty = ?, Tax_Basis = ?, Cost_Basis = ?, Price = ?, "
                 "Date_Acquired = ?, Evaluation_Date = ? WHERE Entity_No = ? AND Account_No = ?",
                 {h.format, h.units, h.cents / 100.0, h.cents / 100.0, h.price, acquired, evaluated, o_.entity,
                  account});
      for (int m = 0; m <= 12; ++m) {
        const std::string n = std::to_string(m);
        c_.execute("UPDATE Balances SET Cost" + n + " = ?, Tax" + n + " = ?, Qty" + n + " = ?, Price" + n +
                       " = ?, Eval_Date" + n + " = ? WHERE Entity_No = ? AND Yr = ? AND Account_No = ?",
                   {h.cents / 100.0, h.cents / 100.0, h.units, h.price, evaluated, o_.entity, o_.year, account});
      }
    }
    c_.execute("UPDATE Entity SET Cap_Gain_Short_ActNo = ?, Cap_Gain_Long_ActNo = ?, Unreal_Gain_ActNo = ? "
               "WHERE Entity_No = ?",
               {byCode_.at(20230), byCode_.at(20240), byCode_.at(13020), o_.entity});
  }

  kv::Connection& c_;
  DemoOptions o_;
  std::map<long, long> byCode_;
  std::map<std::string, long> byName_;
  std::map<long, long> codeOf_;
  std::map<std::string, long> payeeNo_;
  std::map<long, std::array<long, 13>> posting_;
  long accountCount_ = 0;
  long transNo_ = 0;
};

}  // namespace

std::string DemoEntityName(const DemoOptions& options) { return options.broker ? "Demo Investor" : "Demo Household"; }

std::string DemoStatementAccount(const DemoOptions& options) { return options.broker ? "X0-1001" : "0012345678"; }

DemoAccounts FillDemo(kv::Connection& connection, const DemoOptions& options) {
  return Builder(connection, options).run();
}

}  // namespace hostledger
