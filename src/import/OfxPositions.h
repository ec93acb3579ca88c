// The OFX positions reader (broker edition): walks the positions list <INVPOSLIST> and the
// security list of an investment statement file. Positions add no rows: the reader keeps the
// statement period and tells of positions it cannot make sense of. It reads the same one-pass
// tag stream as the statement readers, with their account filter (an ACCTID inside a
// transaction never switches it).
//
// Life of one file (OfxPositionsReader, one per file): started - matched (the statement's
// account belongs to the download) - <INVPOSLIST>: a POSSTOCK, POSMF, POSDEBT, POSOPT or
// POSOTHER aggregate is one position - finished.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/OfxTagReader.h"

namespace OfxPositions {

// The reader's state, kept from tag to tag.
struct OfxPosRecord {
  bool InOfx = false, AcctMatched = false, InPosList = false, InSecList = false, InPos = false, InSecId = false;
  std::string AcctId, BrokerId, LastPosTag, UniqueId;
};

class OfxPositionsReader : private OfxTagReader::OfxTagHandler {
 public:
  explicit OfxPositionsReader(std::vector<std::string> accountIds);
  void Feed(std::string_view bytes);
  void ReadLine(std::string_view line);
  void Finish();
  const OfxPosRecord& record() const { return rec_; }

 private:
  void OnTag(std::string_view tag, std::string_view value) override;
  void onPositionListTag(std::string_view tag, std::string_view value);

  std::vector<std::string> accountIds_;
  OfxTagReader::OfxTagStream stream_;
  OfxPosRecord rec_;
  bool inAnyTransaction_ = false;  // a transaction aggregate is open, whatever the account
};

// ---- the program's reader ----
void BeginOfxPositionsFile(std::vector<std::string> accountIds);
// StopFlag is part of the readers' contract; this reader never needs to end a file early.
// Error 91 when no file was begun.
void ReadOfxPositionsLine(std::string_view line, bool& StopFlag);
void ReadOfxPositionsPiece(std::string_view bytes);
void EndOfxPositionsFile();

// The questions speaking again (test fixtures).
void reset();

}  // namespace OfxPositions
