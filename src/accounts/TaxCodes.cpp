/*
 * Holds the built-in tax-code entries and reads codes, forms and names out of a caller's copy of
 * them. LoadTaxCodeTable must fill that copy first, because every other look-up reads only the
 * table it is given, except the capital-gain test. Each entry is indexed by its code. Its first
 * character is the tax-class digit that the account-class filter tests. Characters 1 to 4 are the
 * form, and the name starts at character 5.
 */
#include "accounts/TaxCodes.h"

#include <string_view>

namespace TaxCodes {
namespace {

// As stored: tax-class digit, four characters of form, name.
constexpr const char* kEntries[LastTaxCode + 1] = {
    "0    No Tax Effect",  // 0
    "11040Wages, Salaries, Tips",  // 1
    "11040401(k)-Wages & Salaries",  // 2
    "",  // 3
    "",  // 4
    "11040Refund-State Inc Taxes",  // 5
    "",  // 6
    "11040Alimony Received",  // 7
    "41040Sec 1231 Ord Gain/Loss",  // 8
    "41040Sec 1231 Capital Gain",  // 9
    "1    Capital Gains-Non Taxable",  // 10
    "11040IRA Non-Taxable Distrib",  // 11
    "11040Pensions Non-Tax Distrib",  // 12
    "11040Capital Gains-Short-term",  // 13
    "11040Capital Gains-Mid-term",  // 14
    "11040Capital Gains-Long-term",  // 15
    "11040Roth IRA Conversion Inc",  // 16
    "11040IRA Taxable Distribution",  // 17
    "11040Pensions & Annuities-Tax",  // 18
    "11040Rent Royalty Partnership",  // 19
    "2SchAMoving Exp-Selling",  // 20
    "11040Unemployment Compensat'n",  // 21
    "11040Other Taxable Income",  // 22
    "11040Social Security Income",  // 23
    "11040Gambling Winnings&Losses",  // 24
    "2SchAMoving Exp-Buying",  // 25
    "2SchAMoving Exp-Meals Househunt",  // 26
    "2SchAMoving Exp-Transportation",  // 27
    "2SchAMoving Exp-Travel&Lodging",  // 28
    "2SchAMoving Exp-Premove Travel",  // 29
    "2SchAMoving Exp-Temp Living",  // 30
    "2SchAMoving Exp-Meals dur Move",  // 31
    "41040Emp Bus Exp 100%-Adj Inc",  // 32
    "41040Emp Bus Exp 50%-Adj Inc",  // 33
    "31040IRA Account",  // 34
    "31040Keogh Account",  // 35
    "21040Penalty-Early Withdrawal",  // 36
    "21040Alimony Paid",  // 37
    "21040Other Adj to Income",  // 38
    "",  // 39
    "21040Medicare Tax-Withheld",  // 40
    "21040Political Contrb-Cred '86",  // 41
    "21040Child Care Exp-Credit",  // 42
    "21040Foreign Tax Pd-Tax Credit",  // 43
    "21040Gen Business Exp-Tax Credit",  // 44
    "21040Residentl Energy-Cred '85",  // 45
    "21040FIT-Estimated Payments",  // 46
    "21040FIT-Withheld",  // 47
    "21040Self Emp Tax-Est Payments",  // 48
    "21040FICA-Withheld",  // 49
    "2SchADoctors & Dentists Exp",  // 50
    "2SchAMedicine & Drugs Exp",  // 51
    "2SchAOther Medical Expenses",  // 52
    "2SchAMedical Transportation",  // 53
    "2SchAState & Local Income Tax",  // 54
    "2SchAReal Estate Taxes",  // 55
    "2SchAGeneral Sales Taxes '86",  // 56
    "2SchAOther Taxes-SchA",  // 57
    "",  // 58
    "2SchADeductible Mortgage Points",  // 59
    "2SchAOther Mortgage Interest Exp",  // 60
    "2SchAQualif Residence Interest",  // 61
    "2SchAInvestment Interest Exp",  // 62
    "2SchAPersonal Interest Exp '90",  // 63
    "2SchAOther Interest Exp '86",  // 64
    "",  // 65
    "2SchAContributions-Cash 30%",  // 66
    "2SchAContributions-Non Cash 30%",  // 67
    "2SchAContributions-Cash 50%",  // 68
    "2SchAContributions-Non Cash 50%",  // 69
    "",  // 70
    "2SchACasualty Losses",  // 71
    "",  // 72
    "2SchAUnion & Prof'l Dues",  // 73
    "2SchATax Preparation Fees",  // 74
    "2SchAMisc Deductions-Subject2%",  // 75
    "4SchAEmployee Bus Exp 50%-SchA",  // 76
    "4SchAEmployee Bus Exp100%-SchA",  // 77
    "2SchAMisc Deduct-Not Subject2%",  // 78
    "",  // 79
    "",  // 80
    "4PassActive R/E Rental-Pre86",  // 81
    "4PassActive R/E Rental-Post86",  // 82
    "3PassSusp Ded-Active R/E Rentl",  // 83
    "4PassPassive Activity-Pre86",  // 84
    "4PassPassive Activity-Post86",  // 85
    "3PassSuspended Deductions-Othr",  // 86
    "",  // 87
    "1SchBInterest Income-OID",  // 88
    "1SchBExcludable EE Bond Int",  // 89
    "2SchBQual Higher Education Exp",  // 90
    "1SchBInterest Inc-Fully Taxable",  // 91
    "1SchBInterest Inc-Exempt Fed",  // 92
    "1SchBInterest Inc-Exmpt Fed&St",  // 93
    "1SchBInterest Inc-Exempt State",  // 94
    "1SchBDividend Income",  // 95
    "1SchBDividend-Capitl Gain Dist",  // 96
    "1SchBDividend-Non-Taxable Dist",  // 97
    "",  // 98
    "",  // 99
    "",  // 100
    "1SchCGross Receipts or Sales",  // 101
    "1WorkIncome-Working Interest",  // 102
    "2WorkTaxes-Working Interest",  // 103
    "2WorkLease Operating Expenses",  // 104
    "2WorkIntangible Drilling Costs",  // 105
    "2WorkDepreciation-Working Int",  // 106
    "2WorkOverhead-Working Interest",  // 107
    "",  // 108
    "",  // 109
    "2SchCBus Deduction-Home Office",  // 110
    "2SchCBus Deduction-T&E 50%",  // 111
    "2SchCBus Deduction-T&E 100%",  // 112
    "2SchCBusiness Deductions-SchC",  // 113
    "",  // 114
    "1SchERent & Royalty Income",  // 115
    "2SchERent & Royalty Expenses",  // 116
    "2SchERent & Royalty Exp 50%",  // 117
    "4SchEPartnership Net Income",  // 118
    "",  // 119
    "4SchEEstates or Trusts Net Inc",  // 120
    "1SchEREMIC Income",  // 121
    "4SchES Corp Net Income",  // 122
    "1SchFFarm Income-Resale",  // 123
    "1SchFFarm Income-Raised",  // 124
    "2SchFFarm Deductions",  // 125
    "3    Roth IRA Plan",  // 126
    "3SchDAsset-Capital Gain/Loss",  // 127
    "3SchDAsset-Long Term Cap Gain",  // 128
};

// The name starts after the digit and the four form characters, and is cut to 25 characters:
// "2SchAOther Mortgage Interest Exp" gives "Other Mortgage Interest E".
constexpr std::size_t kNameStart = 5, kNameLength = 25, kFormLength = 4;

// Guards every table index, so a negative code or one above 128 never reads the array.
bool inTable(std::int16_t code) { return code >= 0 && code <= LastTaxCode; }

// The tax-class digits a code may have to suit the account class.
std::string_view digitsForClass(std::int16_t accountClass) {
  // Class 3 allows digits 0, 1 and 4, so a code whose entry starts "1" (income) passes and one
  // starting "2" does not. Class 4 allows 0, 2 and 4, and classes 0 to 2 allow 0 and 3. Any other
  // class gets an empty view, which matches no digit.
  switch (accountClass) {
    case 0:
    case 1:
    case 2: return "03";
    case 3: return "014";
    case 4: return "024";
    default: return {};
  }
}

}  // namespace

void LoadTaxCodeTable(TaxCodeTable& table) {
  // The table and kEntries both hold LastTaxCode + 1 entries, so each code is copied into the same
  // slot.
  for (std::size_t code = 0; code < table.size(); ++code) table[code] = kEntries[code];
}

std::string TaxCodeName(std::int16_t code, const TaxCodeTable& table) {
  if (!inTable(code)) return {};
  const std::string& entry = table[code];
  // An entry no longer than the digit and form gives an empty name; this includes an empty entry.
  return entry.size() > kNameStart ? entry.substr(kNameStart, kNameLength) : std::string();
}

std::string TaxCodeForm(std::int16_t code, const TaxCodeTable& table) {
  if (!inTable(code)) return {};
  const std::string& entry = table[code];
  // An empty entry has no form. A code with no form, such as 0 "0    No Tax Effect", gives four
  // blanks rather than an empty string.
  return entry.empty() ? std::string() : entry.substr(1, kFormLength);
}

std::string TaxCodeNamesForClass(std::int16_t accountClass, const TaxCodeTable& table) {
  const std::string_view digits = digitsForClass(accountClass);
  std::string list;
  bool first = true;
  for (std::int16_t code = 0; code <= LastTaxCode; ++code) {
    const std::string& entry = table[code];
    // Skips unused codes and codes whose class digit the account class does not allow. Code 0 has
    // digit 0, which classes 0 to 4 all allow, so it heads every non-empty list.
    if (entry.empty() || digits.find(entry[0]) == std::string_view::npos) continue;
    // The TAB goes before every name except the first, so the list has no leading or trailing
    // separator.
    if (!first) list += '\t';
    list += TaxCodeName(code, table);
    first = false;
  }
  return list;
}

// A miss also returns 0, the same value as a match on code 0's name "No Tax Effect", so the result
// alone cannot tell the two apart.
std::int16_t TaxCodeByName(const std::string& text, const TaxCodeTable& table) {
  // Compares against the cut name, so "Other Mortgage Interest Exp" finds nothing, while "Other
  // Mortgage Interest E" gives 60.
  for (std::int16_t code = 0; code <= LastTaxCode; ++code)
    if (TaxCodeName(code, table) == text) return code;
  return 0;
}

// Tests fixed code numbers and does not consult any table.
bool IsCapGainTaxCode(std::int16_t code) { return code == 10 || code == 13 || code == 14 || code == 15; }

}  // namespace TaxCodes
