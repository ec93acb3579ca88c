// The Distributions table module (tag DIS): the lines of split transactions, numbered 1 to 100
// within a transaction and keyed by entity, year, transaction and line number. Reads and writes
// one line, and counts an account's lines. Owns the suppress flag of the "no line found"
// warning. The callers number the lines and build the chain; this module stores Dis_No and
// Dis_Ptr unchanged.
//
// The chain: the transaction's Dis_No holds its first line's distribution number (0: none),
// each line's Dis_Ptr the next line's (0 at the end); a negative number marks a memo line (memo
// text only, account 0, amount 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/TableSupport.h"
#include "platform/db/SqlText.h"

namespace DistributionsTable {

// One distribution line, its values in the order every caller passes them.
struct DisLine {
  std::int32_t disNo = 0;    // distribution number; negative: a memo line
  std::int32_t account = 0;  // 0 on a memo line
  std::string memo;
  double amount = 0;         // whole cents
  std::int32_t next = 0;     // Dis_Ptr: the next line's distribution number; 0 at the end
  std::int32_t transNo = 0;
  std::int16_t lineNo = 0;   // 1 to 100
  friend bool operator==(const DisLine&, const DisLine&) = default;
};

inline constexpr std::int16_t MaxLines = 100;

// Column name of field 1 to 10 (Entity_No ... Dis_Ptr); any other number shows
// "invalid Index n for DISFieldName$()" and gives "".
std::string DISFieldName(std::int16_t field);
// Entity_No = 5 AND Yr = 2024 AND Trans_No = 118 AND Line_No = 2
kv::SqlText DISKeyWhere(std::int16_t entity, std::int16_t year, std::int32_t transNo, std::int16_t lineNo);

void DISOpenRead();
void DISCloseRead();
void DISOpenWrite();
void DISCloseWrite();

// Reads the line line.transNo / line.lineNo (line.disNo is not used) into account, memo (trimmed),
// amount and next. True when the line was found; a missing line gives 0, "", 0, 0, false and the
// warning "No Distributions record found for Trans#= 118 line#= 3" with the "Continue to receive
// messages?" question. A query that could not run raises RuntimeError to the caller.
bool DISSQLRead(DisLine& line);
bool DISSQLReadwithYear(std::int16_t year, DisLine& line);

// The lines of a run of transactions, read at once (DISReadJournalLines) and then found by
// transaction and line number as DISSQLRead finds each.
class LinesRead {
 public:
  // The line transNo / lineNo as DISSQLRead reads it, with its checks and the same warning for a
  // line not found (nullptr then). Nothing is told while the lines could not be read (`Read`).
  const DisLine* Find(std::int32_t transNo, std::int16_t lineNo) const;
  bool Read() const { return read_; }
  void Add(const DisLine& line);
  void SetRead() { read_ = true; }

 private:
  static std::uint64_t key(std::int32_t transNo, std::int16_t lineNo);
  std::unordered_map<std::uint64_t, DisLine> lines_;
  bool read_ = false;
};
// Every line of the transactions of the journal in the year and months fromMonth..toMonth (the
// transactions TRNSQLReadMonthRange reads), in one statement after the table's open: a ledger's
// memo lines cost a read, not a read each. A query that could not run raises RuntimeError.
LinesRead DISReadJournalLines(std::int16_t year, std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth);
// Every line of the current entity's transactions of the year under these numbers, in a few
// statements however many they are, with no box for a line a chain names and the read does not
// find: for a caller checking many transactions at once. nullopt when a statement did not run
// (the query runner has told the user).
std::optional<std::vector<DisLine>> DISReadLinesOf(std::int16_t year, const std::vector<std::int32_t>& transNos);

TableSupport::Presence DISRecPresence(std::int16_t year, std::int32_t disNo, std::int32_t transNo, std::int16_t lineNo);
// True also when the test could not be made.
bool DISRecExist(std::int16_t year, std::int32_t disNo, std::int32_t transNo, std::int16_t lineNo);

// Checks the arguments (each finding shown, the write goes on), then updates the line when it
// exists, else inserts it. True when the line was written.
bool DISSQLWrite(const DisLine& line);
bool DISSQLWritewithYear(std::int16_t year, const DisLine& line);
bool DISSQLInsert(std::int16_t year, const DisLine& line);
// Writes whole lines of one transaction in one statement, each taking the place of a line with
// its key that may be there already (left by an older transaction of the number): the same rows
// as DISSQLWritewithYear for each, without a round trip to test each line first. The arguments
// are checked as there. True when every line was written; none is when it fails.
bool DISSQLWriteLines(std::int16_t year, const std::vector<DisLine>& lines);
bool DISSQLUpdate(std::int16_t year, const DisLine& line);

// Lines of the current entity, every year, posted to the account.
std::int32_t DISCountForAct(std::int32_t account);

// The module recordset and the warning's suppress flag back to their start (test fixtures).
void reset();

}  // namespace DistributionsTable
