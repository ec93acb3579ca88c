// Record-style access to distribution lines: read or write one line as one record, and read or
// write a memo line of the current year. The reads show a failure through FileErrorPrompt and
// repeat after Retry. Forwards to the Distributions table module; holds no state.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/tables/DistributionsTable.h"

namespace DistributionRecords {

// How often a read failing with error 52 is repeated without a message before the failure is
// shown like any other.
inline constexpr int SilentRetriesOf52 = 3;

// Reads line.transNo / line.lineNo of CurrentYear into account, memo, amount and next. True
// when the line was found.
bool ReadDisRecord(DistributionsTable::DisLine& line);
// Every line of the journal's transactions of CurrentYear in months fromMonth..toMonth, read at
// once, as ReadDisRecord reads one (a failure shown, the read repeated after Retry). When the user
// gives up, no line is found, and none is told missing.
DistributionsTable::LinesRead ReadJournalLines(std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth);
// Writes the line of CurrentYear. True when it was written.
bool WriteDisRecord(const DistributionsTable::DisLine& line);

// The memo text and next pointer of line lineNo of transaction transNo, CurrentYear. True when
// the line was found. disNo is the caller's positive number of the memo line.
bool ReadDisCurrentYear(std::int32_t disNo, std::string& memo, std::int32_t& next, std::int32_t transNo,
                        std::int16_t lineNo);
// Writes a memo line of CurrentYear: stored under -disNo (the mark of a memo line), account 0,
// amount 0. True when it was written.
bool WriteDisCurrentYear(std::int32_t disNo, const std::string& memo, std::int32_t next, std::int32_t transNo,
                         std::int16_t lineNo);

}  // namespace DistributionRecords
