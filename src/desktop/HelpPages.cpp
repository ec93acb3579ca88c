#include "desktop/HelpPages.h"

#include "base/Session.h"

#include "desktop/Launchers.h"
#include "desktop/ProgramFiles.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace HelpPages {
namespace {

bool helpMessagesOff = false;
std::string helpFilePath;

// Test mode: run mode (entity setting 16) above 8.
bool testMode() { return Session::IsTestMode(); }

bool pageExists(const std::string& page) { return kv::FileExists(page) && kv::FileLength(page) > 0; }

// Opens a page of the help folder; a missing page falls back to the index, and a help folder
// without even an index is reported as a missing help file.
void openPage(const std::string& folder, const std::string& name) {
  std::string page = ProgramFiles::AddPath(folder, name + ".htm");
  if (!pageExists(page)) page = ProgramFiles::AddPath(folder, "index.htm");
  if (!pageExists(page)) {
    ShowMissingHelpFile(folder);
    return;
  }
  OpenHelpPage(page);
}

bool readsAsNumber(const std::string& text) {
  if (!kv::IsNumeric(text)) return false;
  double v = kv::Val(text);
  // A number beyond a 32-bit context id is looked up as a keyword.
  return v >= -2147483648.0 && v <= 2147483647.0;
}

}  // namespace

bool IsCompiledHelpFile(std::string_view path) {
  return path.size() >= 4 && kv::LCase(path.substr(path.size() - 4)) == ".chm";
}

std::string TopicFileName(std::string_view topic) {
  std::string out;
  for (char c : kv::LCase(kv::Trim(topic))) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (keep) out += c;
  }
  return out;
}

void ShowHelp(const std::string& text) {
  if (testMode() && !helpMessagesOff) {
    int answer = kv::MsgBox("call Help for \r\n" + text + "\r\n" +
                                kv::StrForm(static_cast<std::int64_t>(kv::CharCount(text))) +
                                "\r\n\r\nContinue to receive these messages?",
                            kv::mb::YesNoCancel, "Help");
    if (answer != kv::mb::Yes) helpMessagesOff = true;
  }
  std::string folder = ProgramFiles::GetHelpFilePath();
  if (text.empty() || text == "Index") return openPage(folder, "index");
  if (text == "Contents" || text == "How to Use Help") return openPage(folder, "contents");
  if (text == "Search for Help on") return openPage(folder, "search");
  if (readsAsNumber(text)) return openPage(folder, std::to_string(kv::CLng(kv::Val(text))));
  std::string topic = TopicFileName(text);
  // A window's caption names what it shows after " - " (an account, a file): the window's page is
  // the one of the caption before it.
  if (const std::size_t dash = text.find(" - ");
      dash != std::string::npos && !pageExists(ProgramFiles::AddPath(folder, topic + ".htm")))
    topic = TopicFileName(text.substr(0, dash));
  openPage(folder, topic);
}

void ShowHelpForForm(const kv::Form& form) { ShowHelp(form.Caption()); }

void CloseHelp() {}

void CloseHelpAndEnd(kv::EndReason reason) {
  CloseHelp();
  kv::EndProgramNow(reason);
}

const std::string& HelpFilePath() { return helpFilePath; }
void SetHelpFilePath(std::string path) { helpFilePath = std::move(path); }

void OpenHelpPage(const std::string& page) { Launchers::OpenWithDesktop(page, "the help page", "Help"); }

void ShowMissingHelpFile(const std::string& path) {
  kv::MsgBox("Help file not found.\r\n\r\n   " + path +
                 "\r\n\r\nReinstall application or contact Halvorn, Inc. for support",
             kv::mb::Exclamation, "Missing help file");
}

void reset() {
  helpMessagesOff = false;
  helpFilePath.clear();
}

}  // namespace HelpPages
