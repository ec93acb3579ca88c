#include "import/OfxResponses.h"

#include <functional>

#include "import/OfxTagReader.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace OfxResponses {

namespace {

constexpr const char* CrLf = "\r\n";

void walkTags(const std::string& text, const std::function<void(const OfxTagReader::OfxTag&)>& handle) {
  std::size_t position = 1;
  while (true) {
    const OfxTagReader::OfxTag tag = OfxTagReader::NextOfxTag(text, position);
    if (tag.tag.empty()) return;
    handle(tag);
    if (tag.next == 0 || tag.next >= text.size()) return;
    position = tag.next;
  }
}

}  // namespace

void ParseStatementStatus(const std::string& response, std::string& message, std::string& statusCode,
                          bool* anyCodeFailed) {
  message.clear();
  if (anyCodeFailed) *anyCodeFailed = false;
  std::string lastCode, lastMessage;
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    if (t.tag == "<CODE>") {
      statusCode = t.value;
      if (kv::Val(t.value) != 0) {
        if (anyCodeFailed) *anyCodeFailed = true;
        if (t.value != lastCode) {
          message += "Error: " + t.value + CrLf;
          lastCode = t.value;
        }
      }
    } else if (t.tag == "<MESSAGE>") {
      if (!t.value.empty() && kv::UCase(t.value) != "SUCCESS" && t.value != lastMessage) {
        message += t.value + CrLf;
        lastMessage = t.value;
      }
    }
  });
}

void ParseAccountInfoResponse(const std::string& response, std::vector<std::string>& list) {
  if (list.empty()) list.emplace_back();
  list.resize(1);
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    if (t.tag == "<ACCTID>") list.push_back(t.value);
  });
}

std::string IncompleteResponseReason(const std::string& response) {
  bool code = false, end = false;
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    code = code || t.tag == "<CODE>";
    end = end || t.tag == "</OFX>";
  });
  if (!code) return "The answer holds no <CODE>.";
  if (!end) return "The answer ends before </OFX>.";
  return "";
}

}  // namespace OfxResponses
