/*
 * Tests the lookup tables of transaction, security, and source/destination codes, and the message
 * boxes that list them. Each test first fills the lists it reads (OFXTrnTypeList, DistAccountList,
 * FillSecurityTypeList) or sets the institution with Register::SetBankId. It then checks the
 * places, descriptions and box texts those calls produce, using the fixture's `ui` to expect each
 * message box before the call that shows it.
 */
#include "register/TransactionCodes.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"
#include "platform/runtime/RuntimeError.h"

namespace {

using namespace TransactionCodes;

class Codes : public kvtest::RegisterTest {};

TEST_F(Codes, TrnTypeListHoldsTheSeventeenCodesAtFixedPlaces) {
  // Until OFXTrnTypeList runs, the count is 0 and a lookup of a place inside the range gives empty
  // text rather than failing.
  EXPECT_EQ(TrnTypeCount(), 0);
  EXPECT_EQ(OFXTrnTypeCode(11), "");  // not filled yet
  OFXTrnTypeList();
  EXPECT_EQ(TrnTypeCount(), 17);
  // Place 0 stays empty, and the seventeen codes fill places 1 to 17, so CHECK at 11 is the
  // eleventh code.
  EXPECT_EQ(OFXTrnTypeCode(0), "");
  EXPECT_EQ(OFXTrnTypeCode(1), "CREDIT");
  EXPECT_EQ(OFXTrnTypeCode(kPosIndex), "POS");
  EXPECT_EQ(OFXTrnTypeCode(kXferIndex), "XFER");
  EXPECT_EQ(OFXTrnTypeCode(17), "OTHER");
  EXPECT_EQ(TrnTypeIndex("CHECK"), 11);
  // -1 and 18 are one step past either end of 0..17, and both raise SubscriptOutOfRange.
  for (std::int16_t bad : {-1, 18}) {
    try {
      OFXTrnTypeCode(bad);
      ADD_FAILURE() << bad;
    } catch (const kv::RuntimeError& e) {
      EXPECT_EQ(e.number(), kv::err::SubscriptOutOfRange);
    }
  }
}

TEST_F(Codes, AnUnknownCodeIsReported) {
  OFXTrnTypeList();
  ui.expectMsgBox("Undefine Transaction code: check\r\nTransaction will not be process.", kv::mb::OK,
                  kv::mb::OKOnly, std::string("Korvane"));
  // Matching is case-exact: "check" is unknown, so TrnTypeIndex shows the box and gives 0, while
  // "CHECK" is found at 11.
  EXPECT_EQ(TrnTypeIndex("check"), 0);
  // The position alone asks nothing.
  EXPECT_EQ(TrnTypePosition("check"), 0);
  EXPECT_EQ(TrnTypePosition("CHECK"), 11);
  EXPECT_EQ(TrnTypePosition(""), 0);
}

TEST_F(Codes, DescriptionsCompareExactly) {
  const struct {
    const char* code;
    const char* description;
  } cases[] = {
      {"by", "Buy"},   {"BY", "BY"},      {"OTHER", "Other"},    {"DEP", "Deposit"},
      {"dp", "Deposit"}, {"DIRECTDEBIT", "Merchant initiated debt"}, {" by", " by"}, {"", ""},
  };
  // Both "by" and "dp" have descriptions, but "BY" and " by" come back unchanged. Any code without
  // a description is returned as given, so empty text gives empty text.
  for (const auto& c : cases) EXPECT_EQ(TrnCodeDescription(c.code), c.description) << c.code;
}

TEST_F(Codes, SecurityTypesFollowTheInstitutionsKind) {
  // The same code is described or not depending on the bank id. OFX knows "STOCK" and "mf" but not
  // "cs", while SB knows the lowercase "cs" and "cr" but not "STOCK" or the uppercase "CS".
  Register::SetBankId("OFX");
  EXPECT_EQ(SecurityTypeDescription("STOCK"), "Stock");
  EXPECT_EQ(SecurityTypeDescription("mf"), "Mutual Fund");
  EXPECT_EQ(SecurityTypeDescription("cs"), "cs");
  Register::SetBankId("SB");
  EXPECT_EQ(SecurityTypeDescription("cs"), "Common Stock");
  EXPECT_EQ(SecurityTypeDescription("cr"), "Commerical Paper");
  EXPECT_EQ(SecurityTypeDescription("STOCK"), "STOCK");
  EXPECT_EQ(SecurityTypeDescription("CS"), "CS");
}

TEST_F(Codes, SourceCodeDescriptions) {
  DistAccountList();
  // The nine places are read by index, with "calong" at 1 and "margin" at 8.
  ASSERT_EQ(SourceCodes().size(), 9u);
  EXPECT_EQ(SourceCodes()[1], "calong");
  EXPECT_EQ(SourceCodes()[8], "margin");
  // " cash " is found despite its spaces, while an unknown " other " comes back unchanged. The
  // income descriptions give "client" and "margin " back as passed, but describe "dvwash".
  EXPECT_EQ(DistAccountDescription(" cash "), "Cash account");
  EXPECT_EQ(DistAccountDescription(" other "), " other ");
  EXPECT_EQ(DistIncomeDescription("client"), "client");
  EXPECT_EQ(DistIncomeDescription("margin "), "margin ");
  EXPECT_EQ(DistIncomeDescription("dvwash"), "Dividend reinvestment");
}

TEST_F(Codes, DescriptionBoxes) {
  OFXTrnTypeList();
  DistAccountList();
  std::string trnBox;
  for (const char* line :
       {"CREDIT = Generic credit", "DEBIT = Generic debit", "INT = Interest earned or paid", "DIV = Dividend",
        "FEE = Financial institution fee", "SRVCHG = Service charge", "DEP = Deposit", "ATM = ATM debit or credit",
        "POS = Point of sale debit or credit", "XFER = Transfer", "CHECK = Check", "PAYMENT = Electronic payment",
        "CASH = Cash withdrawal", "DIRECTDEP = Direct deposit", "DIRECTDEBIT = Merchant initiated debt",
        "REPEATPMT = Repeating payment", "OTHER = Other"})
    trnBox += std::string(line) + "\r\n";
  // Each code is listed as "CODE = description" followed by CR LF, in place order 1 to 17.
  ui.expectMsgBox(trnBox, kv::mb::OK, kv::mb::OKOnly, std::string("Transaction Descriptions"));
  ShowTrnCodeDescriptions();

  // The box has eight tab-separated lines, in alphabetical order, for the nine places of
  // SourceCodes.
  ui.expectMsgBox(
      "calong\tMutual fund long-term capital gain distributions paid in cash\r\n"
      "cash\tCash account\r\n"
      "cashrt\tMutual fund short-term capital gain distributions paid in cash\r\n"
      "client\tFunds coming from or going to the customer\r\n"
      "dvlong\tMutual fund long-term capital gain reinvestment\r\n"
      "dvshrt\tMutual fund short-term capital gain reinvestment\r\n"
      "dvwash\tMutual fund dividend reinvestment\r\n"
      "margin\tMargin account\r\n",
      kv::mb::OK, kv::mb::OKOnly, std::string("Source/Destination Descriptions"));
  ShowSourceCodeDescriptions();

  // The security box lists the current institution's kind of codes.
  Register::SetBankId("OFX");
  // Under OFX the box lists lowercase codes in alphabetical order.
  ui.expectMsgBox("debt\tDebt\r\nmf\tMutual Fund\r\nopt\tOption\r\nother\tOther\r\nstock\tStock\r\n", kv::mb::OK,
                  kv::mb::OKOnly, std::string("Security Descriptions"));
  ShowSecurityTypeDescriptions();
  Register::SetBankId("BAA");
  FillSecurityTypeList();
  // For BAA the list has 46 places, with codes from "ad" at 1 to "zt" at 45.
  ASSERT_EQ(SecurityTypeList().size(), 46u);
  EXPECT_EQ(SecurityTypeList()[1], "ad");
  EXPECT_EQ(SecurityTypeList()[45], "zt");
}

}  // namespace
