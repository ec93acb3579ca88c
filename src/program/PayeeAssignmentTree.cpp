/*
 * Fills a tree view with payee-assignment nodes and keeps each node's payee name and number in
 * arrays indexed by node index. A build first parses the section text into entries and a lookup
 * keyed by lower-case key. It then adds the root, the code nodes (whose payee is the value of
 * their own key) and, beneath them, sorted nodes for remembered names. The set of lower-case node
 * keys stops any key from getting a second node. After each build, the parsed entries are dropped
 * and the current names are recorded, so that NodePayees can report each name next to the one the
 * file held. Clear resets everything before a rebuild.
 */
#include "program/PayeeAssignmentTree.h"

#include <algorithm>
#include <unordered_map>

#include "desktop/BusyPointer.h"
#include "platform/runtime/Text.h"
#include "register/TransactionCodes.h"

namespace PayeeAssignmentTree {

namespace {

// Lowers ASCII letters only and leaves all other bytes as they are; every key comparison goes
// through this function.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The investment codes in the order of their nodes, and the codes whose security types follow,
// in the order their type nodes are added.
constexpr const char* kInvestmentCodes[] = {"ai", "ac", "by", "cs", "dp", "dv", "in", "rc", "sl", "ss", "wd"};
// "ac", "cs" and "ss" are not in this list, so they get no type nodes.
constexpr const char* kTypedCodes[] = {"dv", "in", "ai", "dp", "by", "sl", "rc", "wd"};
constexpr const char* kDistributionCodes[] = {"cash", "cashrt", "calong", "dvwash", "dvshrt", "dvlong"};

// An OFX institution gets the short list. For example, "dv" gives 3 types for OFX and 8 otherwise,
// and a code not named here gives none.
std::vector<std::string> securityTypes(std::string_view code, bool ofx) {
  if (code == "dv") return ofx ? std::vector<std::string>{"mf", "stock", "other"}
                               : std::vector<std::string>{"ca", "cs", "cp", "mn", "mf", "oa", "ps", "wt"};
  if (code == "in" || code == "ai")
    return ofx ? std::vector<std::string>{"debt", "mf", "other", "stock"}
               : std::vector<std::string>{"ba", "ca", "cd", "cm", "cr", "cv", "cb", "fc", "gm", "ga", "gb", "mb",
                                          "mv", "oa", "ps", "mg", "rp", "tb", "tn", "ut", "un", "zg", "zt"};
  if (code == "by" || code == "sl")
    return ofx ? std::vector<std::string>{"debt", "mf", "opt", "other", "stock"}
               : std::vector<std::string>{"ad", "an", "bf", "cl", "ca", "cd", "cm", "cs", "cp", "cv", "cb",
                                          "ef", "fc", "ga", "gm", "gb", "ic", "lp", "mb", "mf", "mg", "mi",
                                          "mn", "mv", "oa", "op", "pa", "ps", "pt", "re", "rp", "tb", "tn",
                                          "ut", "un", "wa", "wt", "zg", "zt"};
  if (code == "dp" || code == "rc" || code == "wd")
    return ofx ? std::vector<std::string>{"debt", "mf", "opt", "other", "stock"}
               : std::vector<std::string>{"ca", "cs", "mf", "oa"};
  return {};
}

// The hourglass for the length of a build.
struct PleaseWait {
  PleaseWait() { BusyPointer::PleaseWaitOn(); }
  ~PleaseWait() { BusyPointer::PleaseWaitOff(); }
  PleaseWait(const PleaseWait&) = delete;
  PleaseWait& operator=(const PleaseWait&) = delete;
};

}  // namespace

// The list is cleared first, so the four pictures are added in the order the TreeImage values
// follow.
void FillTreeImages(kv::ImageList& images) {
  images.ListImages.Clear();
  // The pictures are named apart from other windows' ("line" is also a chart picture).
  for (const char* key : {"open", "line", "payee", "lt"})
    images.ListImages.Add(0, key, std::string("payeetree-") + key);
}

std::string PayeeTreeNodeKey(const kv::Node& node) { return node.Key(); }

// The prefix includes the backslash, so a bare "Transactions" is returned unchanged.
std::string NodePathCaption(const std::string& fullPath) {
  const std::string root = std::string(RootKey) + "\\";
  std::string path = fullPath.starts_with(root) ? fullPath.substr(root.size()) : fullPath;
  std::replace(path.begin(), path.end(), '\\', '-');
  return path;
}

// Recurses once per level of nesting; nodes without children are skipped but do not end the walk
// along their siblings.
void SetBranchExpanded(kv::Node* first, bool expanded) {
  for (kv::Node* node = first; node != nullptr; node = node->Next()) {
    if (node->Children() == 0) continue;
    node->Expanded(expanded);
    SetBranchExpanded(node->Child(), expanded);
  }
}

// Room for the nodes of a typical tree (indexes 0 to 177) from the start.
PayeeTree::PayeeTree(kv::TreeView& tree) : NodePayeeNames(178), NodePayeeNumbers(178), tree_(tree) {}

void PayeeTree::EnsureNodeArrays(int index) {
  if (index < static_cast<int>(NodePayeeNames.size())) return;
  // For example, index 178 with 178 entries grows the arrays to 189 entries, so indexes up to 188
  // fit.
  NodePayeeNames.resize(static_cast<std::size_t>(index) + 11);
  NodePayeeNumbers.resize(static_cast<std::size_t>(index) + 11);
}

void PayeeTree::SetNodeImage(int index) {
  kv::Node& node = tree_.Nodes(index);
  if (node.Key() == RootKey) return;
  EnsureNodeArrays(index);
  // A name that is only blanks, such as the single blank of a cleared name, shows the line
  // picture.
  node.Image = kv::Trim(NodePayeeNames[static_cast<std::size_t>(index)]).empty() ? LineImage : PayeeImage;
  node.SelectedImage = OpenImage;
}

void PayeeTree::AssignNode(int index, std::int32_t number, const std::string& name) {
  EnsureNodeArrays(index);
  NodePayeeNumbers[static_cast<std::size_t>(index)] = number;
  NodePayeeNames[static_cast<std::size_t>(index)] = name;
  SetNodeImage(index);
}

std::vector<RegisterOptions::NodePayee> PayeeTree::NodePayees() const {
  std::vector<RegisterOptions::NodePayee> out;
  for (const auto& node : tree_.Nodes) {
    const auto i = static_cast<std::size_t>(node->Index());
    // A single blank is not empty, so cleared names are reported for saving. A node added after
    // the last snapshot is reported with "" as its earlier name.
    if (i < NodePayeeNames.size() && !NodePayeeNames[i].empty())
      out.push_back({PayeeTreeNodeKey(*node), NodePayeeNames[i], i < namesShown_.size() ? namesShown_[i] : std::string()});
  }
  return out;
}

void PayeeTree::NoteNamesStored() { namesShown_ = NodePayeeNames; }

void PayeeTree::Clear() {
  tree_.Nodes.Clear();
  // Back to 178 entries, as the constructor makes them.
  NodePayeeNames.assign(178, std::string());
  NodePayeeNumbers.assign(178, 0);
  entries_.clear();
  values_.clear();
  keys_.clear();
  namesShown_.clear();
}

void PayeeTree::readEntries(std::string_view sectionText) {
  entries_ = RegisterOptions::SectionEntries(sectionText);
  // emplace never replaces a value, so when keys differ only in case or blanks the first entry
  // wins.
  for (const auto& [key, value] : entries_) values_.emplace(lowered(kv::Trim(key)), value);
}

kv::Node& PayeeTree::addNode(const std::string& parentKey, const std::string& key, const std::string& text) {
  // Every node starts with the line picture; AssignNode then picks the real one.
  kv::Node& node = tree_.Nodes.Add(parentKey, kv::tvw::Child, key, text, LineImage, OpenImage);
  keys_.insert(lowered(key));
  EnsureNodeArrays(node.Index());
  return node;
}

// A code, type or distribution node: its payee is the value of its own key.
kv::Node& PayeeTree::addAssignedNode(const std::string& parentKey, const std::string& key, const std::string& text) {
  kv::Node& node = addNode(parentKey, key, text);
  const auto it = values_.find(lowered(key));
  // The lookup uses the key without trimming it; a missing key gives an empty name, and a found
  // value loses its trailing blanks.
  const std::string name = it == values_.end() ? std::string() : kv::RTrim(it->second);
  AssignNode(node.Index(), 0, name);
  return node;
}

void PayeeTree::loadSectionEntryNodes(const std::string& prefix, const std::string& parentKey) {
  const std::string start = prefix + "-";
  std::vector<const std::pair<std::string, std::string>*> found;
  for (const auto& entry : entries_)
    if (entry.first.size() > start.size() && entry.first.starts_with(start)) found.push_back(&entry);
  if (found.empty()) return;
  // The parent is switched to sorted only when it has at least one remembered name.
  tree_.Nodes(parentKey).Sorted(true);
  struct Name {
    const std::pair<std::string, std::string>* entry;
    std::string text, folded;
  };
  std::vector<Name> names;
  names.reserve(found.size());
  for (const auto* entry : found) {
    // The key as the register meant it: the text after prefix and "-" is the remembered name.
    const std::string key = RegisterOptions::UnescapePayeeMemoryKey(entry->first);
    if (key.size() <= start.size()) continue;
    std::string text = key.substr(start.size());
    std::string folded = lowered(text);
    names.push_back({entry, std::move(text), std::move(folded)});
  }
  // Added in text order, each lands after its sorted siblings at once (the tree keeps them sorted).
  std::stable_sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.folded < b.folded; });
  for (const Name& name : names) {
    // A key the tree holds already (read first in the file, or a node of its own) makes no
    // second node: the file's first entry of a key is the one every read finds.
    if (keys_.contains(lowered(kv::Trim(name.entry->first)))) continue;
    kv::Node& node = addNode(parentKey, name.entry->first, name.text);
    // The payee is the entry's value as the file holds it, with number 0.
    AssignNode(node.Index(), 0, name.entry->second);
  }
}

kv::Node* PayeeTree::BuildBankPayeeTree(std::string_view sectionText) {
  PleaseWait wait;
  readEntries(sectionText);
  // The root is expanded so the code nodes show at once.
  tree_.Nodes.Add(nullptr, kv::tvw::Last, RootKey, RootKey).Expanded(true);
  keys_.insert(lowered(RootKey));
  // The code list is loaded only when it is still empty.
  if (TransactionCodes::TrnTypeCount() == 0) TransactionCodes::OFXTrnTypeList();
  kv::Node* first = nullptr;
  for (std::int16_t i = 1; i <= 17; ++i) {
    const std::string code = TransactionCodes::OFXTrnTypeCode(i);
    kv::Node& node = addAssignedNode(RootKey, code, TransactionCodes::TrnCodeDescription(code));
    if (first == nullptr) first = &node;
  }
  // The names after the codes, so that no name can take a code's key.
  for (std::int16_t i = 1; i <= 17; ++i) {
    const std::string code = TransactionCodes::OFXTrnTypeCode(i);
    // loadSectionEntryNodes adds another "-", so the names of DEBIT are the entries that begin
    // "DEBIT--".
    loadSectionEntryNodes(code + "-", code);
  }
  // The parsed entries are needed only during the build; keys_ is kept.
  entries_.clear();
  values_.clear();
  NoteNamesStored();
  return first;
}

kv::Node* PayeeTree::BuildInvestmentPayeeTree(std::string_view sectionText, bool ofxInstitution) {
  PleaseWait wait;
  readEntries(sectionText);
  tree_.Nodes.Add(nullptr, kv::tvw::Last, RootKey, RootKey).Expanded(true);
  keys_.insert(lowered(RootKey));
  kv::Node* first = nullptr;
  for (const char* code : kInvestmentCodes) {
    kv::Node& node = addAssignedNode(RootKey, code, TransactionCodes::TrnCodeDescription(code));
    if (first == nullptr) first = &node;
  }
  // The distribution-type keys belong to their own nodes, never to remembered names.
  const bool distributions = !ofxInstitution;
  // For a non-OFX institution, the 12 keys from "dv-mf-cash" to "dv-mn-dvlong" are reserved before
  // the names under "dv-mf" and "dv-mn" are read, so those keys become distribution nodes, not
  // name nodes.
  if (distributions)
    for (const char* type : {"mf", "mn"})
      for (const char* code : kDistributionCodes) keys_.insert(std::string("dv-") + type + "-" + code);
  for (const char* code : kTypedCodes) {
    const std::vector<std::string> types = securityTypes(code, ofxInstitution);
    for (std::size_t t = 0; t < types.size(); ++t) {
      const std::string key = std::string(code) + "-" + types[t];
      // A type node's key is the code, "-" and the type, for example "dv-mf"; its names are the
      // entries that begin "dv-mf-".
      kv::Node& node = addAssignedNode(code, key, TransactionCodes::SecurityTypeDescription(types[t]));
      loadSectionEntryNodes(key, key);
      // In the non-OFX "dv" list, index 3 is "mn" and index 4 is "mf", the two types that have
      // distribution children. The OFX "dv" list has only three types, so this branch never runs
      // for it.
      if (std::string_view(code) == "dv" && (t == 3 || t == 4)) node.Expanded(true);
    }
    // The distribution nodes are added once every "dv" type node exists, because "dv-mf" and
    // "dv-mn" are their parents.
    if (distributions && std::string_view(code) == "dv")
      for (const char* type : {"mf", "mn"}) {
        const std::string parent = std::string("dv-") + type;
        for (const char* dist : kDistributionCodes)
          addAssignedNode(parent, parent + "-" + dist, TransactionCodes::DistIncomeDescription(dist));
      }
  }
  entries_.clear();
  values_.clear();
  NoteNamesStored();
  return first;
}

}  // namespace PayeeAssignmentTree
