// The broker edition's payee-assignment tree: investment codes, security types by the kind of
// institution, remembered names below the types, and the distribution types of dv-mf and dv-mn,
// each key one node.
#include "program/PayeeAssignmentTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/RegisterFixture.h"

namespace {

using namespace PayeeAssignmentTree;

class BrokerPayeeTree : public kvtest::RegisterTest {
 protected:
  // Writes Demo.gdo with section [X-1] holding the given entries, sets that account and
  // institution, and builds the tree from the section. The flag is true only for the OFX
  // institution. The first node built is returned.
  kv::Node* build(const std::string& bankId, const std::string& entries) {
    Register::SetBankAccountNumber("X-1");
    Register::SetBankId(bankId);
    dir.write("Demo.gdo", "[X-1]\r\n" + entries);
    return tree.BuildInvestmentPayeeTree(RegisterOptions::ReadOptionsSection("X-1"), bankId == "OFX");
  }
  // Keys of the direct children of the node with this key, in tree order.
  std::vector<std::string> childKeys(const std::string& key) {
    std::vector<std::string> out;
    for (const kv::Node* n : tvw.Nodes(key).children()) out.push_back(n->Key());
    return out;
  }

  // The window and tvw are declared before tree because members initialise in declaration order,
  // and tree is constructed over tvw.
  kv::Form window{"frmKVTrnOptions"};
  kv::TreeView tvw{window, "tvwKVTrnOpt"};
  PayeeTree tree{tvw};
};

TEST_F(BrokerPayeeTree, AnOfxInstitutionGetsTheOfxSecurityTypes) {
  kv::Node* first = build("OFX", "dv-mf-vanguard=Vanguard\r\ndv=Dividends Inc\r\n");
  EXPECT_EQ(first->Key(), "ai");
  EXPECT_EQ(tvw.Nodes(1).Children(), 11);
  // Under OFX, dv gets the types mf, stock and other. The saved dv=Dividends Inc adds no child,
  // while dv-mf-vanguard becomes a remembered name under dv-mf, captioned by its key's last part.
  EXPECT_EQ(childKeys("dv"), (std::vector<std::string>{"dv-mf", "dv-stock", "dv-other"}));
  EXPECT_EQ(childKeys("dv-mf"), (std::vector<std::string>{"dv-mf-vanguard"}));
  EXPECT_EQ(tvw.Nodes("dv-mf-vanguard").Text(), "vanguard");
  EXPECT_EQ(tvw.Nodes("dv").Image(), PayeeImage);
  EXPECT_EQ(tvw.Nodes("ac").Children(), 0);
  EXPECT_EQ(NodePathCaption(tvw.Nodes("dv-mf-vanguard").FullPath()), "Dividend Income-" +
                                                                        tvw.Nodes("dv-mf").Text() + "-vanguard");
}

// Saved distribution-type entries belong to their own nodes and make no remembered name.
TEST_F(BrokerPayeeTree, DistributionKeysAreNotDoubled) {
  // ML is not OFX. dv-mf gets six distribution types plus the remembered acme, seven children in
  // all, while dv-mn keeps its six. cash and dvlong are existing distribution nodes that take the
  // saved names.
  build("ML", "dv-mf-cash=Cash Fund\r\ndv-mf-acme=Acme\r\ndv-mn-dvlong=Long Payor\r\n");
  std::vector<std::string> keys = childKeys("dv-mf");
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"dv-mf-acme", "dv-mf-calong", "dv-mf-cash", "dv-mf-cashrt", "dv-mf-dvlong",
                                            "dv-mf-dvshrt", "dv-mf-dvwash"}));
  // NodePayeeNames is indexed by the node's Index.
  EXPECT_EQ(tree.NodePayeeNames.at(static_cast<std::size_t>(tvw.Nodes("dv-mf-cash").Index())), "Cash Fund");
  EXPECT_EQ(tree.NodePayeeNames.at(static_cast<std::size_t>(tvw.Nodes("dv-mn-dvlong").Index())), "Long Payor");
  EXPECT_EQ(childKeys("dv-mn").size(), 6u);
  EXPECT_TRUE(tvw.Nodes("dv-mn").Expanded());
  EXPECT_TRUE(tvw.Nodes("dv-mf").Expanded());
  // Under ML, dp gets four types: ca, cs, mf and oa.
  EXPECT_EQ(childKeys("dp"), (std::vector<std::string>{"dp-ca", "dp-cs", "dp-mf", "dp-oa"}));
}

}  // namespace
