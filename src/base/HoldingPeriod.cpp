/*
 * Classifies a sale by turning both packed dates into day numbers and comparing them with limits
 * that depend on the sale's own date. There are three rule sets: sales before 7 May 1997, sales in
 * the rest of 1997, and sales from 1998 on. Each call builds a fresh GainTermWork, so the unpacked
 * parts of one call never reach the next. When there is no acquisition date, the defaults stand in
 * for 31 December 1979.
 */
#include "base/HoldingPeriod.h"

#include "base/DayNumbers.h"
#include "base/PackedDates.h"

namespace HoldingPeriod {

namespace {

const std::string kNoDate(7, ' ');

// The dates of one classification; built afresh for every call.
struct GainTermWork {
  // With acqYear -1, the one-year limit of a holding without an acquisition date is 31 December
  // 1980 (relative year 0).
  std::int16_t acqDay = 31, acqMonth = 12, acqYear = -1;  // year relative to 1980: 31 Dec 1979
  std::int16_t saleDay = 0, saleMonth = 0, saleYear = 0;
};

// Unpacks a packed date into day, month and year relative to 1980, and numbers it.
std::int32_t Number(std::int16_t packed, std::int16_t& d, std::int16_t& m, std::int16_t& y, std::string& text) {
  PackedDates::UnpackDate(packed, d, m, y, text);
  // UnpackDate gives a two-digit year, and subtracting 80 gives the relative year that DayNumber
  // takes: 97 becomes 17, and 05 becomes -75.
  y = static_cast<std::int16_t>(y - 80);
  return DayNumbers::DayNumber(d, m, y);
}

}  // namespace

void CapitalGainTerm(std::int16_t acquisitionDate, std::int16_t saleDate, std::int16_t& termClass,
                     std::int32_t& acquisitionDayNo, std::int32_t& saleDayNo, std::string& acquisitionText,
                     std::string& saleText, std::int16_t taxCode) {
  using DayNumbers::DayNumber, DayNumbers::DayNumberYY;
  GainTermWork w;
  termClass = NoClass;
  if (acquisitionDate == 0) {
    acquisitionDayNo = 0;
    acquisitionText = kNoDate;
  } else {
    acquisitionDayNo = Number(acquisitionDate, w.acqDay, w.acqMonth, w.acqYear, acquisitionText);
  }
  if (saleDate == 0) {
    saleDayNo = 0;
    saleText = kNoDate;
    return;
  }
  // The tax-code test comes after the acquisition is numbered but before the sale is unpacked, so
  // with code 128 saleDayNo and saleText keep whatever the caller passed in.
  if (taxCode == LongTermTaxCode) {
    termClass = LongTerm;
    return;
  }
  saleDayNo = Number(saleDate, w.saleDay, w.saleMonth, w.saleYear, saleText);

  const std::int32_t rulesOf7May1997 = DayNumberYY(7, 5, 97);
  const std::int32_t rulesOf1998 = DayNumberYY(1, 1, 98);
  if (saleDayNo < rulesOf7May1997) {
    // The 182-day limit holds only for acquisitions strictly between 22 June 1984 and 1 January
    // 1988. The difference must exceed the limit, so a holding of exactly 365 days is short-term.
    const bool sixMonthRule = acquisitionDayNo > DayNumberYY(22, 6, 84) && acquisitionDayNo < DayNumberYY(1, 1, 88);
    const std::int32_t threshold = sixMonthRule ? 182 : 365;
    termClass = saleDayNo - acquisitionDayNo > threshold ? LongTerm : ShortTerm;
    return;
  }
  std::int16_t oneYearYear = static_cast<std::int16_t>(w.acqYear + 1);
  const std::int32_t oneYear = DayNumber(w.acqDay, w.acqMonth, oneYearYear);
  if (saleDayNo >= rulesOf1998) {
    termClass = saleDayNo > oneYear ? LongTerm : ShortTerm;
    return;
  }
  // Eighteen months is the acquisition date one year and six months on. October 1996 (acqYear 16)
  // gives m18 16, which wraps to April with y18 18, so April 1998.
  std::int16_t m18 = static_cast<std::int16_t>(w.acqMonth + 6);
  std::int16_t y18 = static_cast<std::int16_t>(w.acqYear + 1);
  if (m18 > 12) {
    m18 = static_cast<std::int16_t>(m18 - 12);
    ++y18;
  }
  const std::int32_t eighteenMonths = DayNumber(w.acqDay, m18, y18);
  // A sale on the one-year date itself is short-term, and a sale on the eighteen-month date itself
  // is mid-term.
  if (saleDayNo <= oneYear) termClass = ShortTerm;
  else termClass = saleDayNo <= eighteenMonths ? MidTerm : LongTerm;
}

}  // namespace HoldingPeriod
