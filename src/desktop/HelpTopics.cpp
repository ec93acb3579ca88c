#include "desktop/HelpTopics.h"

#include "desktop/HelpPages.h"
#include "desktop/ProgramFiles.h"
#include "platform/runtime/Files.h"

namespace HelpTopics {
namespace {

// An empty help path counts as missing, and the message then shows it empty.
void openOrReport(const std::string& helpFilePath, const std::string& pageName) {
  std::string page = helpFilePath.empty() ? std::string() : ProgramFiles::AddPath(helpFilePath, pageName);
  if (page.empty() || !kv::FileExists(page) || kv::FileLength(page) <= 0) {
    HelpPages::ShowMissingHelpFile(page);
    return;
  }
  HelpPages::OpenHelpPage(page);
}

}  // namespace

void ShowHelpTopic(const kv::Form&, const std::string& helpFilePath, const std::string& topic) {
  openOrReport(helpFilePath, HelpPages::TopicFileName(topic) + ".htm");
}

void ShowHelpTopicPrint(const kv::Form&, const std::string& helpFilePath) {
  openOrReport(helpFilePath, "contents.htm");
}

}  // namespace HelpTopics
