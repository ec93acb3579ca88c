/*
 * Tests the bank id and name lookups, the display list of bank names, OFX/QIF classification and
 * the direct-connect institution table. The TestBackend replays scripted message boxes: each
 * expectMsgBox gives the expected text, the reply, the button flags and an optional title. Every
 * lookup matches letter case exactly, so "bofa", "accutrade" and "ofx" are treated as unknown.
 */
#include "register/Institutions.h"

#include <gtest/gtest.h>

#include "register/DirectConnectInstitutions.h"
#include "testui/TestBackend.h"

namespace {

using namespace Institutions;
using kv::mb::Cancel, kv::mb::No, kv::mb::OK, kv::mb::Yes;

// The flags for the classification question: Yes/No/Cancel, with No as the default button.
constexpr int kQuestion = kv::mb::YesNoCancel | kv::mb::DefaultButton2;

TEST(Institutions, NamesAndIdsBothWays) {
  kv::test::TestBackend ui;
  EXPECT_EQ(BankIdToName("OFX"), "(any other OFX/QFX Bank/Credit Card)");
  EXPECT_EQ(BankNameToId("(any other OFX/QFX Bank/Credit Card)"), "OFX");
  EXPECT_EQ(BankIdToName("MIBank"), "M&I Bank");
  for (const char* same : {"Chase", "CitiBank", "Comerica", "Wachovia", "QIF"}) EXPECT_EQ(BankNameToId(same), same);
  EXPECT_EQ(BankWebSite("VISA"), "");
  EXPECT_EQ(BankWebSite("WellsFargo"), "www.wellsfargo.com");

  // An invalid lookup shows an OK-only box whose text is the label joined directly to the value,
  // then returns empty text.
  ui.expectMsgBox("Invalid Bank idbofa", OK, kv::mb::OKOnly, std::string("Korvane"));
  EXPECT_EQ(BankIdToName("bofa"), "");
  ui.expectMsgBox("Invalid Bank idSB", OK, kv::mb::OKOnly);
  EXPECT_EQ(BankWebSite("SB"), "");
  ui.expectMsgBox("Invalid Bank NameChase Bank", OK, kv::mb::OKOnly);
  EXPECT_EQ(BankNameToId("Chase Bank"), "");
}

TEST(Institutions, BankNameListInDisplayOrder) {
  // The three old entries are dropped: the list holds 26 names starting with a blank entry, and
  // AppendToList adds after the last.
  std::vector<std::string> list{"old", "entries", "go"};
  FillBankNameList(list);
  ASSERT_EQ(list.size(), 26u);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[1], "(any other OFX/QFX Bank/Credit Card)");
  EXPECT_EQ(list[8], "QIF");
  EXPECT_EQ(list[25], "Sovereign Bank");
  AppendToList(list, "More");
  EXPECT_EQ(list.size(), 27u);
  EXPECT_EQ(list[26], "More");
}

TEST(Institutions, KnownIdsAnswerWithoutAsking) {
  kv::test::TestBackend ui;  // any question would fail the test
  for (const char* id : {"OFX", "AE", "ING", "Fidelity", "TRowePrice", "SovereignBank"}) EXPECT_TRUE(IsOfxBankId(id)) << id;
  for (const char* id : {"SB", "QIF", "PAYTRUST", "BAA", "MSPW", "CS"}) EXPECT_FALSE(IsOfxBankId(id)) << id;
  for (const char* id : {"QIF", "PAYTRUST"}) EXPECT_TRUE(IsQifBankId(id)) << id;
  for (const char* id : {"OFX", "SB", "Lehman", "BAA", "Discovercard"}) EXPECT_FALSE(IsQifBankId(id)) << id;
}

// The answer is not remembered, so the same id asks again on each call. Only Yes gives true; No
// and Cancel both give false.
TEST(Institutions, UnknownIdsAreAskedAboutEveryTime) {
  kv::test::TestBackend ui;
  const std::string ofx = "Undefined Bank id:\r\nMyBank\r\nIs it OFX?";
  ui.expectMsgBox(ofx, Yes, kQuestion, std::string("is OFX?"))
      .expectMsgBox(ofx, No, kQuestion)
      .expectMsgBox(ofx, Cancel, kQuestion);
  EXPECT_TRUE(IsOfxBankId("MyBank"));
  EXPECT_FALSE(IsOfxBankId("MyBank"));
  EXPECT_FALSE(IsOfxBankId("MyBank"));
  // ING is a known OFX id, yet the QIF check still asks about it, so each check knows only its own
  // ids.
  ui.expectMsgBox("Undefined Bank id:\r\nING\r\nIs it QIF?", Yes, kQuestion, std::string("is QIF?"));
  EXPECT_TRUE(IsQifBankId("ING"));
  ui.expectMsgBox("Undefined Bank id:\r\nofx\r\nIs it OFX?", No, kQuestion);  // letter case counts
  EXPECT_FALSE(IsOfxBankId("ofx"));
}

TEST(DirectConnectInstitutions, InstitutionRows) {
  const auto accutrade = DirectConnectInstitutions::GetInstitutionInfo("Accutrade");
  EXPECT_FALSE(accutrade.ofxHost.empty());
  EXPECT_EQ(accutrade.port, 0);
  EXPECT_EQ(accutrade.urlPath, "ofxproxy/ofx_proxy.dll");
  EXPECT_EQ(accutrade.fid, "");
  EXPECT_EQ(accutrade.org, "");
  EXPECT_EQ(accutrade.appId, "QWIN");
  EXPECT_EQ(accutrade.accountClass, "");
  EXPECT_TRUE(accutrade.passwordChangeAllowed);
  EXPECT_TRUE(accutrade.dateRangeAllowed);

  EXPECT_EQ(DirectConnectInstitutions::GetInstitutionInfo("Goldman Sachs").port, 446);
  const auto bofa = DirectConnectInstitutions::GetInstitutionInfo("Banc of America Online Investing");
  EXPECT_EQ(bofa.port, 443);
  EXPECT_EQ(bofa.urlPath, "");
  EXPECT_EQ(DirectConnectInstitutions::GetInstitutionInfo("Morgan Stanley - ClientServ").appId, "HALVR");
  EXPECT_EQ(DirectConnectInstitutions::GetInstitutionInfo("Northern Trust").urlPath, "nta/ofxservlet?accounttypegroup=INV");
  EXPECT_EQ(DirectConnectInstitutions::GetInstitutionInfo("Credit Suisse Private Banking/Securities").fid, "001");

  const auto amex = DirectConnectInstitutions::GetInstitutionInfo("American Express");
  EXPECT_EQ(amex.ofxHost, "");
  EXPECT_EQ(amex.accountClass, "CC");
  EXPECT_EQ(amex.fid, "3101");
  EXPECT_EQ(amex.org, "AMEX");
  EXPECT_EQ(DirectConnectInstitutions::GetInstitutionInfo("Bank of America").accountClass, "Bank");

  // An unmatched name, including an empty one, gets the defaults: no host, appId "QWIN", and both
  // permissions allowed.
  for (const char* name : {"accutrade", "Nowhere Bank", ""}) {
    const auto none = DirectConnectInstitutions::GetInstitutionInfo(name);
    EXPECT_EQ(none.ofxHost, "") << name;
    EXPECT_EQ(none.appId, "QWIN") << name;
    EXPECT_TRUE(none.passwordChangeAllowed && none.dateRangeAllowed) << name;
  }
}

// The broker checks follow the institution rows. An unknown broker gets the default permissions,
// but has no OFX server, as does American Express, whose host is empty.
TEST(Institutions, DirectConnectTestsReadTheConnectionTable) {
  EXPECT_FALSE(BrokerAllowsPasswordChange("Fidelity Investments"));
  EXPECT_FALSE(BrokerAllowsPasswordChange("T. Rowe Price"));
  EXPECT_TRUE(BrokerAllowsPasswordChange("E*TRADE"));
  EXPECT_FALSE(BrokerAllowsDateRange("JPMorgan Private Banking"));
  EXPECT_TRUE(BrokerAllowsDateRange("Unknown Broker"));
  EXPECT_TRUE(BrokerHasOfxServer("Charles Schwab - Retail"));
  EXPECT_FALSE(BrokerHasOfxServer("American Express"));
  EXPECT_FALSE(BrokerHasOfxServer("Unknown Broker"));
}

}  // namespace
