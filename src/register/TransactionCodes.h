// The code vocabularies of statement rows: the OFX transaction types (TrnTypeList, 17 codes at
// fixed positions), the two-letter investment transaction codes, the security types (OFX types
// for OFX institutions, two-letter codes for the others) and the source (sub-account) codes, with
// their descriptions and the three description boxes of the register's View menu. Owns
// TrnTypeList, SourceCodes and the security-type list; the register window fills the first two
// when it loads. Look-ups compare exactly and in table order; the first match wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TransactionCodes {

// TrnTypeList: element 0 empty, 1..TrnTypeCount() the codes once OFXTrnTypeList has run. It is
// the register's code list: readers give a row the code at the position of its kind of
// transaction (OFXTrnTypeCode), posting reads the kind back from the position.
const std::vector<std::string>& TrnTypeList();
std::int16_t TrnTypeCount();
// Fixed positions other modules use.
inline constexpr std::int16_t kPosIndex = 9, kXferIndex = 10;
// Positions of the list by kind of transaction; the broker edition's codes in brackets.
namespace pos {
inline constexpr std::int16_t AdjustCost = 1 /*ac*/, AccruedInterest = 2 /*ai*/, Buy = 3 /*by*/,
                              CoverShort = 4 /*cs*/, Deposit = 5 /*dp*/, Dividend = 6 /*dv*/, Interest = 7 /*in*/,
                              ReturnOfCapital = 8 /*rc*/, Sell = 9 /*sl*/, ShortSell = 10 /*ss*/,
                              Withdrawal = 11 /*wd*/, Uncoded = 13 /*xx*/, PurchaseAccruedInterest = 14 /*pa*/,
                              SaleAccruedInterest = 15 /*sa*/, TransferIn = 16 /*li*/, TransferOut = 17 /*lo*/;
// The bank edition's CREDIT, DEBIT and CHECK.
inline constexpr std::int16_t Credit = 1, Debit = 2, Check = 11;
}  // namespace pos

// What the code at a position says of its row's shares (quantity). The code gives the direction of
// sales (9), short sales (10), transfers out (17) and covers of short sales (4): statements write
// their shares either way, and a quantity counts as its magnitude. Buys (3) and transfers in (16)
// receive shares: a negative quantity contradicts them, except in a split, which a reader files with
// the buys and whose sign it keeps. Any other code leaves its quantity as written.
enum class SharesSign { AsWritten, Magnitude, NotNegative };
SharesSign SharesSignOf(std::int16_t position);
// Whether a row of the code at a position posts into its account's holding in the broker edition:
// buys, short sales and transfers in (3, 10, 16), sales, covers and transfers out (9, 4, 17) and
// the basis change of a return of capital (8).
bool MovesHolding(std::int16_t position);
// Whether a row of the code at a position is of the security it names: the codes that move a
// holding (MovesHolding) and the income a security pays, dividends (6), interest (7) and accrued
// interest (2, 14, 15). Such a row posts only into a holding of that security.
bool NamesSecurity(std::int16_t position);

// Fills TrnTypeList 1..17 and sets its count to 17: the OFX transaction types CREDIT .. OTHER in
// the bank edition; in the broker edition the investment codes by position: ac, ai, by, cs, dp,
// dv, in, rc, sl, ss, wd, xc, xx, pa, sa, li, lo.
void OFXTrnTypeList();
// The position of the code (exact comparison); not found: "Undefine Transaction code: " ...
// "Transaction will not be process." and 0.
std::int16_t TrnTypeIndex(std::string_view code);
// The same without a message: 0 when the code is not in the list.
std::int16_t TrnTypePosition(std::string_view code);
// The position a code holds in one edition's list whichever edition runs (exact comparison; 0 for
// a code the list does not hold): the bank edition's OFX types CREDIT .. OTHER, the broker
// edition's investment codes ac .. lo. What a code of the other edition means: a broker's fixed
// record read by the bank edition, an unposted row the other edition saved.
std::int16_t BankTypePosition(std::string_view code);
std::int16_t InvestmentCodePosition(std::string_view code);
// Element `index` of TrnTypeList; index 0 (and any index before the list is filled) gives "";
// an index outside 0..17 raises error 9 (subscript out of range).
std::string OFXTrnTypeCode(std::int16_t index);
// The description of an OFX transaction type or an investment code; any other text unchanged.
std::string TrnCodeDescription(std::string_view code);

// By the kind of the current institution (GetBankId): an OFX institution's type is looked up
// lower-cased in the OFX types, any other institution's type as it is in the two-letter codes;
// a type in neither comes back as it was passed. Asks about an institution id it does not know.
std::string SecurityTypeDescription(std::string_view type);

// SourceCodes: elements 1..8 once DistAccountList has run.
const std::vector<std::string>& SourceCodes();
void DistAccountList();
// The code trimmed, then its account / income description; any other code comes back unchanged
// (with its blanks). "client" and "margin" have no income description.
std::string DistAccountDescription(std::string_view code);
std::string DistIncomeDescription(std::string_view code);

// The security types the security description box lists: the current institution's kind of
// codes, in table order (the two-letter codes, or the OFX types for an OFX institution).
const std::vector<std::string>& SecurityTypeList();
void FillSecurityTypeList();

// The View menu's description boxes: one OK box each, titled with the menu item's caption
// without its "&" and "...".
void ShowTrnCodeDescriptions();
void ShowSourceCodeDescriptions();
void ShowSecurityTypeDescriptions();

// The lists back to empty (test fixtures).
void reset();

}  // namespace TransactionCodes
