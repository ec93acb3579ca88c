// The payee-assignment tree built from sections of the options file: the code nodes, the
// remembered names below them, keys written back as stored, and large sections.
#include "program/PayeeAssignmentTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/RegisterFixture.h"

namespace {

using namespace PayeeAssignmentTree;

// Fixture over the register test base; the constructor gives the register the account number
// 12-345678, the same section name build writes and reads, and the bank id OFX.
class PayeeTreeTest : public kvtest::RegisterTest {
 protected:
  PayeeTreeTest() {
    Register::SetBankAccountNumber("12-345678");
    Register::SetBankId("OFX");
  }
  // Writes the options file as one 12-345678 section holding the given entries, each of which must
  // end in \r\n, then builds the tree from that section as read back; the returned node is the
  // first code node, CREDIT, as the empty-section test shows.
  kv::Node* build(const std::string& entries) {
    writeOptions("[12-345678]\r\n" + entries);
    return tree.BuildBankPayeeTree(RegisterOptions::ReadOptionsSection("12-345678"));
  }
  void writeOptions(const std::string& text) { dir.write("Demo.gdo", text); }
  // Texts of the key's direct children in tree order, so sorting under a code can be checked.
  std::vector<std::string> childTexts(const std::string& key) {
    std::vector<std::string> out;
    for (const kv::Node* n : tvw.Nodes(key).children()) out.push_back(n->Text());
    return out;
  }
  // Payee name stored for a node, looked up by the node's Index; at() throws if the array is
  // shorter than that index, so a short array fails the test instead of reading past it.
  const std::string& nameOf(const std::string& key) {
    return tree.NodePayeeNames.at(static_cast<std::size_t>(tvw.Nodes(key).Index()));
  }

  kv::Form window{"frmKVTrnOptions"};
  kv::TreeView tvw{window, "tvwKVTrnOpt"};
  PayeeTree tree{tvw};
};

// Nodes are numbered from 1: the root at 1 and the 17 codes at 2 to 18, the last being OTHER. The
// name array already has at least 178 slots with no payee in the file.
TEST_F(PayeeTreeTest, AnEmptySectionGivesTheRootAndTheSeventeenCodes) {
  kv::Node* first = build("");
  ASSERT_EQ(tvw.Nodes.Count(), 18);
  EXPECT_EQ(first, &tvw.Nodes("CREDIT"));
  EXPECT_EQ(first->Text(), "Generic credit");
  const kv::Node& root = tvw.Nodes(1);
  EXPECT_EQ(root.Key(), "Transactions");
  EXPECT_EQ(root.Image(), NoImage);
  EXPECT_TRUE(root.Expanded());
  EXPECT_EQ(root.Children(), 17);
  EXPECT_EQ(tvw.Nodes(18).Key(), "OTHER");
  for (int i = 2; i <= 18; ++i) {
    EXPECT_EQ(tvw.Nodes(i).Image(), LineImage) << i;
    EXPECT_EQ(tvw.Nodes(i).SelectedImage(), OpenImage) << i;
  }
  EXPECT_TRUE(tree.NodePayees().empty());
  EXPECT_GE(tree.NodePayeeNames.size(), 178u);
}

TEST_F(PayeeTreeTest, RememberedNamesSortUnderTheirCode) {
  // Of these nine entries only four add nodes: acme store, zeta, check 1001 and the escaped POS
  // name. DEBIT-- and DEBIT- carry no name part, XDEBIT is no code, lowercase debit--zeta repeats
  // an existing key, and DEBIT=Bank Fees names the code node itself. That makes 18 + 4 nodes.
  build("DEBIT--zeta=Zeta Co\r\nDEBIT--acme store=Acme Inc\r\nDEBIT--=Nobody\r\nDEBIT-=Nobody\r\n"
        "DEBIT=Bank Fees\r\nCHECK--check 1001=  \r\nPOS--caf\xC3\xA9 %3D bar=Cafe\r\nXDEBIT--x=X\r\n"
        "debit--zeta=Second Zeta\r\n");
  EXPECT_EQ(childTexts("DEBIT"), (std::vector<std::string>{"acme store", "zeta"}));
  EXPECT_EQ(nameOf("DEBIT--zeta"), "Zeta Co") << "the file's first entry of a key is the one";
  EXPECT_EQ(nameOf("DEBIT--acme store"), "Acme Inc");
  EXPECT_EQ(tvw.Nodes("DEBIT--acme store").Image(), PayeeImage);
  EXPECT_EQ(nameOf("DEBIT"), "Bank Fees");
  EXPECT_EQ(tvw.Nodes("DEBIT").Image(), PayeeImage);
  EXPECT_EQ(NodePathCaption(tvw.Nodes("DEBIT--zeta").FullPath()), "Generic debit-zeta");
  EXPECT_EQ(tvw.Nodes("CHECK--check 1001").Image(), LineImage) << "a cleared name counts as none";
  // The register's escaping is undone in the text; the key stays as the file has it.
  EXPECT_EQ(tvw.Nodes("POS--caf\xC3\xA9 %3D bar").Text(), "caf\xC3\xA9 = bar");
  EXPECT_EQ(tvw.Nodes.Count(), 18 + 4);

  // A blank name (" ") turns zeta back to the plain line image; the save writes it to the file as
  // given, while the lookup returns "" for it.
  tree.AssignNode(tvw.Nodes("POS--caf\xC3\xA9 %3D bar").Index(), 0, "Corner Cafe");
  tree.AssignNode(tvw.Nodes("DEBIT--zeta").Index(), 0, " ");
  EXPECT_EQ(tvw.Nodes("DEBIT--zeta").Image(), LineImage);
  ASSERT_TRUE(RegisterOptions::SaveTrnOptions(tree.NodePayees()));
  // The lookup uses the unescaped "=", while the stored key keeps %3D.
  EXPECT_EQ(RegisterOptions::GetPayeeMemory("POS--caf\xC3\xA9 = bar"), "Corner Cafe");
  EXPECT_EQ(RegisterOptions::GetPayeeMemory("DEBIT--zeta"), "");
  EXPECT_NE(dir.read("Demo.gdo").find("DEBIT--zeta= \r\n"), std::string::npos);
}

// Thousands of remembered names: a section far beyond 32767 characters, every name a node with
// its payee, every index of the node arrays in reach.
TEST_F(PayeeTreeTest, ALargeSectionLosesNoName) {
  std::string entries;
  // Each line is over 30 characters, so 2000 lines pass 32767; the ASSERT below checks that the
  // section really does.
  for (int i = 0; i < 2000; ++i) entries += "POS--shop number " + std::to_string(i) + "=Shop " + std::to_string(i) + "\r\n";
  ASSERT_GT(entries.size(), 32767u);
  build(entries);
  ASSERT_EQ(tvw.Nodes.Count(), 18 + 2000);
  EXPECT_EQ(tvw.Nodes("POS").Children(), 2000);
  const kv::Node& last = tvw.Nodes("POS--shop number 1999");
  EXPECT_EQ(nameOf(last.Key()), "Shop 1999");
  // The last node's index is 18 + 2000, so the number array must reach 2018; at() below fails the
  // test if it does not.
  tree.AssignNode(last.Index(), 7, "Other Shop");
  EXPECT_EQ(tree.NodePayeeNumbers.at(static_cast<std::size_t>(last.Index())), 7);
  EXPECT_EQ(tree.NodePayees().size(), 2000u);
}

TEST_F(PayeeTreeTest, BranchesExpandAndCollapse) {
  build("DEBIT--a=A\r\nPOS--b=B\r\n");
  kv::Node& root = tvw.Nodes(1);
  // Starts at the root's first child and covers the code nodes after it, expanding only those that
  // have children.
  SetBranchExpanded(root.Child(), true);
  EXPECT_TRUE(tvw.Nodes("DEBIT").Expanded());
  EXPECT_TRUE(tvw.Nodes("POS").Expanded());
  EXPECT_FALSE(tvw.Nodes("CREDIT").Expanded()) << "a node without children is left alone";
  SetBranchExpanded(root.Child(), false);
  EXPECT_FALSE(tvw.Nodes("POS").Expanded());
}

}  // namespace
