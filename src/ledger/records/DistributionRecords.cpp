#include "ledger/records/DistributionRecords.h"

#include "ledger/LedgerConnection.h"
#include "ledger/RecordErrorPrompt.h"

namespace DistributionRecords {

namespace {

// `read` run until it answers, a failure shown through FileErrorPrompt and `read` repeated after
// Retry; `given` is the answer when the user gives up.
template <typename Read, typename Answer>
Answer readRetried(Read read, Answer given) {
  int silent = 0;
  for (;;) {
    try {
      return read();
    } catch (const kv::RuntimeError& e) {
      // Error 52 (bad file name or number) used to clear by itself on a second try; it is tried
      // again a few times without a message, never for ever.
      if (e.number() == 52 && silent < SilentRetriesOf52) {
        ++silent;
        continue;
      }
      silent = 0;
      if (!RecordErrorPrompt::PromptRetry(e, 0)) return given;
    }
  }
}

}  // namespace

bool ReadDisRecord(DistributionsTable::DisLine& line) {
  return readRetried([&line] { return DistributionsTable::DISSQLRead(line); }, false);
}

DistributionsTable::LinesRead ReadJournalLines(std::int32_t journal, std::int16_t fromMonth, std::int16_t toMonth) {
  return readRetried(
      [&] { return DistributionsTable::DISReadJournalLines(LedgerConnection::CurrentYear(), journal, fromMonth, toMonth); },
      DistributionsTable::LinesRead{});
}

bool WriteDisRecord(const DistributionsTable::DisLine& line) { return DistributionsTable::DISSQLWrite(line); }

bool ReadDisCurrentYear(std::int32_t disNo, std::string& memo, std::int32_t& next, std::int32_t transNo,
                        std::int16_t lineNo) {
  DistributionsTable::DisLine line;
  line.disNo = -disNo;
  line.transNo = transNo;
  line.lineNo = lineNo;
  bool found = false;
  try {
    found = DistributionsTable::DISSQLReadwithYear(LedgerConnection::CurrentYear(), line);
  } catch (const kv::RuntimeError& e) {
    // A failure goes to the caller, unless it follows one already told (a lost link).
    if (!e.followOn()) throw;
  }
  memo = line.memo;
  next = line.next;
  return found;
}

bool WriteDisCurrentYear(std::int32_t disNo, const std::string& memo, std::int32_t next, std::int32_t transNo,
                         std::int16_t lineNo) {
  return DistributionsTable::DISSQLWritewithYear(
      LedgerConnection::CurrentYear(),
      {.disNo = -disNo, .account = 0, .memo = memo, .amount = 0, .next = next, .transNo = transNo, .lineNo = lineNo});
}

}  // namespace DistributionRecords
