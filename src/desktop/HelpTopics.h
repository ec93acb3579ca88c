// Help by topic name: the Help buttons of the toolbar customisation and network-test windows open
// a named page of the help folder, the print preview its table of contents. A missing page or
// help folder gets the missing-help message; no viewer opens then.
#pragma once

#include <string>

#include "platform/forms/Form.h"

namespace HelpTopics {

// Opens <helpFilePath>/<topic name>.htm (HelpPages::TopicFileName).
void ShowHelpTopic(const kv::Form& owner, const std::string& helpFilePath, const std::string& topic);
// Opens <helpFilePath>/contents.htm.
void ShowHelpTopicPrint(const kv::Form& owner, const std::string& helpFilePath);

}  // namespace HelpTopics
