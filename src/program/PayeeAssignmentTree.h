// The payee-assignment tree of the register options window: for the current bank or brokerage
// account, the transaction codes (the broker edition also the security types under each code)
// and below them the downloaded names whose payee the register remembers, each node with the
// payee/payor assigned to it. The names come from the account's section of the options file
// (RegisterOptions), one entry per node under the node's key:
//   root "Transactions" > code "DEBIT" > remembered name "DEBIT--acme store"        (bank)
//   root > code "dv" > type "dv-mf" > distribution "dv-mf-cash" or name "dv-mf-acme" (broker)
// A node's key is the entry's key as the file holds it, so a save writes it back unchanged; the
// text of a remembered name is the name with the register's key escaping undone.
//
// Life: built when the window loads (BuildBankPayeeTree or BuildInvestmentPayeeTree on an empty
// tree; again after Clear when the window reads the file again); assignments change only
// NodePayeeNames and the images until the window saves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/TreeView.h"
#include "register/RegisterOptions.h"

namespace PayeeAssignmentTree {

inline constexpr const char* RootKey = "Transactions";
// The images of the tree's image list, in the order FillTreeImages adds them.
enum TreeImage { NoImage = 0, OpenImage = 1, LineImage = 2, PayeeImage = 3 };
void FillTreeImages(kv::ImageList& images);

// The entry key a node's payee is saved under.
std::string PayeeTreeNodeKey(const kv::Node& node);
// A node's path as the payee frame shows it: without the leading "Transactions\", every "\"
// turned into "-" ("Transactions\Generic debit\acme store" gives "Generic debit-acme store").
std::string NodePathCaption(const std::string& fullPath);
// For the node and each following sibling that has children: Expanded, and the same for its
// children.
void SetBranchExpanded(kv::Node* first, bool expanded);

class PayeeTree {
 public:
  explicit PayeeTree(kv::TreeView& tree);

  // Per node index (1-based, in order of adding): the payee/payor name ("" none, a single blank
  // cleared by the user) and the payee number picked from the list (0 typed, cleared or read).
  std::vector<std::string> NodePayeeNames;
  std::vector<std::int32_t> NodePayeeNumbers;
  // Both arrays hold the index; grown to index + 10 when they do not.
  void EnsureNodeArrays(int index);

  // Fill the empty tree from the account's whole section (RegisterOptions::ReadOptionsSection);
  // the first code node comes back (the window selects and shows it). Bank: the root and the 17
  // OFX transaction types with their remembered names. Broker: the 11 investment codes, the
  // security types of each (by whether the institution is an OFX one) with their remembered
  // names, and for other institutions the distribution types under dv-mf and dv-mn.
  kv::Node* BuildBankPayeeTree(std::string_view sectionText);
  kv::Node* BuildInvestmentPayeeTree(std::string_view sectionText, bool ofxInstitution);

  // The node's image from its name: "payee" when the name holds more than blanks, else "line";
  // the root has none.
  void SetNodeImage(int index);
  // Name and number of a node, its image following.
  void AssignNode(int index, std::int32_t number, const std::string& name);
  // Every node's key and name, with the name it had when the tree was built or last saved, for
  // RegisterOptions::SaveTrnOptions.
  std::vector<RegisterOptions::NodePayee> NodePayees() const;
  // The names as they are now are the ones the file holds (after building from it, or a save).
  void NoteNamesStored();
  // No nodes and no names: the tree is built again from the start.
  void Clear();

 private:
  void readEntries(std::string_view sectionText);
  kv::Node& addNode(const std::string& parentKey, const std::string& key, const std::string& text);
  kv::Node& addAssignedNode(const std::string& parentKey, const std::string& key, const std::string& text);
  // The remembered names of one parent: the section's entries whose key begins with prefix + "-".
  void loadSectionEntryNodes(const std::string& prefix, const std::string& parentKey);

  kv::TreeView& tree_;
  std::vector<std::pair<std::string, std::string>> entries_;  // the section's (key, value)
  std::unordered_map<std::string, std::string> values_;       // by key in lower case, first wins
  std::unordered_set<std::string> keys_;                      // the nodes' keys in lower case
  std::vector<std::string> namesShown_;  // NodePayeeNames when the tree was built or last saved
};

}  // namespace PayeeAssignmentTree
