#include "data/SubDisFile.h"

#include "data/SQLConnectBas.h"
#include "data/Sub50130Bas.h"

namespace SubDisFile {

bool ReadDisRecord(SQLDisBas::DisLine& line) {
  int silent = 0;
  for (;;) {
    try {
      return SQLDisBas::DISSQLRead(line);
    } catch (const kv::RuntimeError& e) {
      // Error 52 (bad file name or number) used to clear by itself on a second try; it is tried
      // again a few times without a message, never for ever.
      if (e.number() == 52 && silent < SilentRetriesOf52) {
        ++silent;
        continue;
      }
      silent = 0;
      Sub50130Bas::FileErrorPrompt(e.number(), 0);
    }
  }
}

bool WriteDisRecord(const SQLDisBas::DisLine& line) { return SQLDisBas::DISSQLWrite(line); }

bool ReadDisCurrentYear(std::int32_t disNo, std::string& memo, std::int32_t& next, std::int32_t transNo,
                        std::int16_t lineNo) {
  SQLDisBas::DisLine line;
  line.disNo = -disNo;
  line.transNo = transNo;
  line.lineNo = lineNo;
  const bool found = SQLDisBas::DISSQLReadwithYear(SQLConnectBas::CurrentYear(), line);
  memo = line.memo;
  next = line.next;
  return found;
}

bool WriteDisCurrentYear(std::int32_t disNo, const std::string& memo, std::int32_t next, std::int32_t transNo,
                         std::int16_t lineNo) {
  return SQLDisBas::DISSQLWritewithYear(
      SQLConnectBas::CurrentYear(),
      {.disNo = -disNo, .account = 0, .memo = memo, .amount = 0, .next = next, .transNo = transNo, .lineNo = lineNo});
}

}  // namespace SubDisFile
