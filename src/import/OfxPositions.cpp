/*
 * Feeds the positions reader from the OFX tag stream. OnTag keeps the account filter and the list
 * flags, and passes each tag of a matched <INVPOSLIST> to onPositionListTag. That method takes the
 * statement period and tracks one open position aggregate at a time. A single CurrentFile holds
 * the reader from BeginOfxPositionsFile to EndOfxPositionsFile, and the line and piece functions
 * feed it. Nothing is written to the register: the only results are the statement dates and the
 * message boxes.
 */
#include "import/OfxPositions.h"

#include <array>

#include "base/MessageBoxes.h"
#include "import/OfxBankStatements.h"
#include "import/OfxInvestmentStatements.h"
#include "import/StatementAccountIds.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace OfxPositions {

namespace {

// Passed by reference to AlertContinueMessages, so one answer silences the invalid-tag alert for
// every later file until reset().
bool suppressInvalidTag = false;

constexpr std::array<std::string_view, 5> kPositions{"POSDEBT", "POSMF", "POSOPT", "POSOTHER", "POSSTOCK"};

// 1 for the opening tag of a position aggregate, -1 for its closing tag, 0 otherwise.
int positionTag(std::string_view tag) {
  // Expects the tag with its angle brackets. For "</POSMF>" (8 chars) the name is substr(2, 5) =
  // "POSMF". For "<POSMF>" (7 chars) it is substr(1, 5), the same name.
  const bool closing = tag.size() > 3 && tag[1] == '/';
  const std::string_view name = tag.substr(closing ? 2 : 1, tag.size() - (closing ? 3 : 2));
  for (std::string_view p : kPositions)
    if (p == name) return closing ? -1 : 1;
  return 0;
}

}  // namespace

OfxPositionsReader::OfxPositionsReader(std::vector<std::string> accountIds)
    : accountIds_(std::move(accountIds)), stream_(*this) {}

void OfxPositionsReader::Feed(std::string_view bytes) { stream_.Feed(bytes); }

void OfxPositionsReader::ReadLine(std::string_view line) {
  stream_.ReadLine(line);
}

void OfxPositionsReader::Finish() { stream_.EndLine(); }

void OfxPositionsReader::OnTag(std::string_view tag, std::string_view value) {
  // Each <OFX> starts a new statement: its account, broker and period are forgotten until its own
  // ACCTID and dates arrive.
  if (tag == "<OFX>") {
    rec_.InOfx = true;
    rec_.BrokerId.clear();
    rec_.AcctId.clear();
    OfxBankStatements::SetStatementStartDate("");
    OfxBankStatements::SetStatementEndDate("");
    rec_.AcctMatched = false;
    // A transaction left open by an earlier <OFX> must not keep blocking this statement's ACCTID.
    inAnyTransaction_ = false;
    return;
  }
  if (tag == "<BROKERID>") {
    OfxTagReader::AssignValue(rec_.BrokerId, value);
    return;
  }
  if (tag == "<ACCTID>") {
    // The other account of a transaction in the file is not the statement's.
    if (inAnyTransaction_) return;
    OfxTagReader::AssignValue(rec_.AcctId, value);
    rec_.AcctMatched = StatementAccountIds::IsStatementAccount(rec_.AcctId, accountIds_);
    return;
  }
  // Checked before the account filter, so transactions of unmatched accounts still keep their
  // inner ACCTIDs from switching the filter.
  if (const int kind = OfxInvestmentStatements::TransactionAggregateTag(tag); kind != 0) inAnyTransaction_ = kind > 0;
  if (!rec_.AcctMatched) return;
  if (tag == "<INVPOSLIST>" || tag == "</INVPOSLIST>") {
    // tag[1] is '/' only for the closing tag, so this sets the flag on <INVPOSLIST> and clears it
    // on </INVPOSLIST>.
    rec_.InPosList = tag[1] != '/';
    return;
  }
  if (tag == "<SECLIST>" || tag == "</SECLIST>") {
    rec_.InSecList = tag[1] != '/';
    return;
  }
  // When both lists are open, the position list takes the tag.
  if (rec_.InPosList) {
    onPositionListTag(tag, value);
  } else if (rec_.InSecList) {
    // A finished security entry has nothing further to do here; an entry's start forgets the id.
    if (tag == "<DEBTINFO>" || tag == "<STOCKINFO>" || tag == "<MFINFO>" || tag == "<OPTINFO>" ||
        tag == "<OTHERINFO>")
      rec_.UniqueId.clear();
  }
}

void OfxPositionsReader::onPositionListTag(std::string_view tag, std::string_view value) {
  OfxPosRecord& r = rec_;
  if (tag == "<DTSTART>") {
    OfxBankStatements::TakeStatementStartDate(OfxTagReader::DecodedValue(value));
    return;
  }
  if (tag == "<DTEND>") {
    OfxBankStatements::TakeStatementEndDate(OfxTagReader::DecodedValue(value));
    return;
  }
  if (const int kind = positionTag(tag); kind != 0) {
    // Any position's closing tag clears InPos, including one that ends a skip begun by an invalid
    // tag.
    if (kind < 0) {
      r.InPos = false;  // a finished position adds no row
      return;
    }
    // A new position opening inside another is only told with an OK box; the reader then carries
    // on with the new one.
    if (r.InPos) {
      kv::MsgBox("Starting a new OFX position: " + std::string(tag) + "\r\n" + " before finishing another position:" +
                     "\r\n" + r.LastPosTag + "\r\n" + "CUSIP:" + r.UniqueId,
                 kv::mb::OKOnly);
    }
    // Cleared so a position without its own SECID does not show the previous position's id.
    r.UniqueId.clear();
    r.InPos = true;
    r.LastPosTag.assign(tag.data(), tag.size());
    return;
  }
  if (tag == "<SECID>" || tag == "</SECID>") {
    r.InSecId = tag[1] != '/';
    return;
  }
  if (tag == "<UNIQUEID>") {
    // Only a UNIQUEID inside SECID is the position's id.
    if (r.InSecId) OfxTagReader::AssignValue(r.UniqueId, value);
    return;
  }
  if (tag == "</UNIQUEID>" || tag == "<INVPOS>" || tag == "</INVPOS>") return;
  // Inside an open position, every other tag is passed over.
  if (r.InPos) return;
  // A tag outside any position is alerted and InPos is set, so the tags after it are skipped
  // silently until a position's closing tag.
  MessageBoxes::AlertContinueMessages("Invalid transaction tag: " + std::string(tag) + "\r\n" + "Skip positions data",
                                     suppressInvalidTag);
  r.InPos = true;
}

// ---- the program's reader ----

namespace {

OfxTagReader::CurrentFile<OfxPositionsReader> file;

}  // namespace

void BeginOfxPositionsFile(std::vector<std::string> accountIds) {
  file.Begin(std::move(accountIds));
}

void ReadOfxPositionsLine(std::string_view line, bool& /*StopFlag*/) { file.reader().ReadLine(line); }

void ReadOfxPositionsPiece(std::string_view bytes) { file.reader().Feed(bytes); }

// Finish ends the last line before End drops the reader, so a tag carried on that line is still
// handled.
void EndOfxPositionsFile() {
  file.reader().Finish();
  file.End();
}

void reset() {
  file.End();
  suppressInvalidTag = false;
}

}  // namespace OfxPositions
