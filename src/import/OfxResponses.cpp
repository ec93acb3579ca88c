#include "import/OfxResponses.h"

#include <functional>

#include "base/MessageBoxes.h"
#include "import/OfxTagReader.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace OfxResponses {

namespace {

constexpr const char* CrLf = "\r\n";

// Hands each tag on in answer order while the handler returns true.
void walkTags(const std::string& text, const std::function<bool(const OfxTagReader::OfxTag&)>& handle) {
  std::size_t position = 1;
  while (true) {
    const OfxTagReader::OfxTag tag = OfxTagReader::NextOfxTag(text, position);
    if (tag.tag.empty()) return;
    if (!handle(tag)) return;
    if (tag.next == 0 || tag.next >= text.size()) return;
    position = tag.next;
  }
}

// The readers' error box: what failed, on which tag, in which answer (cut to what a box shows).
kv::StepAsk readerAsk(const char* phrase, const std::string& response, const std::string& tag) {
  return [phrase, &response, &tag](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(MessageBoxes::AlertError(
        "Error:" + e.description() + kv::StrForm(static_cast<std::int64_t>(e.number())) + " " + phrase + CrLf +
        "tag:" + tag + CrLf + "for data:" + CrLf + MessageBoxes::ShortForBox(response)));
  };
}

// An account-information answer is read into a list counted in 16 bits.
constexpr std::size_t kMostAccountIds = 32767;

}  // namespace

void ParseStatementStatus(const std::string& response, std::string& message, std::string& statusCode,
                          bool* anyCodeFailed) {
  message.clear();
  if (anyCodeFailed) *anyCodeFailed = false;
  std::string lastCode, lastMessage;
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    if (t.tag == "<CODE>") {
      statusCode = t.value;
      // A code that cannot be read as a number (one too large for it) is no success either.
      bool failing = true;
      const kv::StepOutcome read = kv::RunStepInline(
          "", [&] { failing = kv::Val(t.value) != 0; }, readerAsk("parsing OFX Stmt Response", response, t.tag));
      if (failing) {
        if (anyCodeFailed) *anyCodeFailed = true;
        if (t.value != lastCode) {
          message += "Error: " + t.value + CrLf;
          lastCode = t.value;
        }
      }
      return read != kv::StepOutcome::Aborted;
    }
    if (t.tag == "<MESSAGE>") {
      if (!t.value.empty() && kv::UCase(t.value) != "SUCCESS" && t.value != lastMessage) {
        message += t.value + CrLf;
        lastMessage = t.value;
      }
    }
    return true;
  });
}

void ParseAccountInfoResponse(const std::string& response, std::vector<std::string>& list) {
  if (list.empty()) list.emplace_back();
  list.resize(1);
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    if (t.tag != "<ACCTID>") return true;
    const kv::StepOutcome taken = kv::RunStepInline(
        "",
        [&] {
          if (list.size() > kMostAccountIds) throw kv::RuntimeError(kv::err::Overflow);
          list.push_back(t.value);
        },
        readerAsk("parsing OFX Acct Info Response", response, t.tag));
    // Past the count's limit no further id can be taken, whatever the answer.
    return taken == kv::StepOutcome::Done;
  });
}

bool PasswordChangeConfirmed(const std::string& response) {
  bool inReply = false, succeeded = false, answered = false;
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    if (t.tag == "<PINCHTRNRS>") inReply = true;
    else if (t.tag == "</PINCHTRNRS>") inReply = false;
    else if (inReply && t.tag == "<CODE>") {
      const std::string code = kv::Trim(t.value);
      succeeded = !code.empty() && code.find_first_not_of('0') == std::string::npos;
    } else if (inReply && t.tag == "<PINCHRS>") {
      answered = true;
    }
    return true;
  });
  return succeeded && answered;
}

std::string IncompleteResponseReason(const std::string& response) {
  bool code = false, end = false;
  walkTags(response, [&](const OfxTagReader::OfxTag& t) {
    code = code || t.tag == "<CODE>";
    end = end || t.tag == "</OFX>";
    return true;
  });
  if (!code) return "The answer holds no <CODE>.";
  if (!end) return "The answer ends before </OFX>.";
  return "";
}

}  // namespace OfxResponses
