// The holding-period class of an investment sale, which decides whether a realised gain is booked
// as short-term or long-term: the rules in force before 7 May 1997 (182 or 365 days), the
// mid-term class of sales in the rest of 1997 (held over one year but not over 18 months), and
// the one-year rule from 1998 on. Dates are packed dates (PackedDates).
#pragma once

#include <cstdint>
#include <string>

namespace HoldingPeriod {

// Holding-period classes.
inline constexpr std::int16_t NoClass = 0, ShortTerm = 1, LongTerm = 2, MidTerm = 3;

// A tax code whose holdings are always long-term.
inline constexpr std::int16_t LongTermTaxCode = 128;

// Classifies the sale. No sale date gives NoClass. A holding without an acquisition date counts
// as held since 31 December 1979 (day number 0), so it is long-term; nothing of an earlier call
// carries over. The day numbers and texts ("Mmm dd yy", seven blanks for no date) go out; with
// tax code 128 the sale's number and text are not set.
void CapitalGainTerm(std::int16_t acquisitionDate, std::int16_t saleDate, std::int16_t& termClass,
                     std::int32_t& acquisitionDayNo, std::int32_t& saleDayNo, std::string& acquisitionText,
                     std::string& saleText, std::int16_t taxCode);

}  // namespace HoldingPeriod
