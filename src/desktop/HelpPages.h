// The program's help: pages of HTML in the program folder's "help" folder, opened in the
// desktop's browser through the shell runner. ShowHelp takes the Help menus' command words
// ("Contents", "Index", "Search for Help on", "How to Use Help"), a context number or a keyword
// (usually a window's caption); a keyword names a page by the topic-name rule (a caption without
// a page of its own by its part before " - "), and a keyword without a page shows the index, as a
// keyword missing from a help index does. A desktop without a program to open the page is told
// so in a box. The build ships the pages (help/ of the sources). Also the
// program's one orderly end, CloseHelpAndEnd. Owns HelpFilePath and the flag that silences the
// test-mode diagnostic.
//
// Pages: index.htm (the index), contents.htm (table of contents), search.htm (search), and one
// page per topic or context number: <topic name>.htm.
#pragma once

#include "platform/runtime/ProgramEnd.h"

#include <string>
#include <string_view>

#include "platform/forms/Form.h"

namespace HelpPages {

// True when the path ends in ".chm" in any letter case.
bool IsCompiledHelpFile(std::string_view path);
// The page name of a topic: lower-cased, trimmed, without blanks, and then only letters, digits,
// "-" and "_", so that no topic text can name a file outside the help folder.
std::string TopicFileName(std::string_view topic);

void ShowHelp(const std::string& text);
void ShowHelpForForm(const kv::Form& form);
// Help pages live in the desktop's browser, which the program does not own: nothing to close.
void CloseHelp();
// Closes help and ends the process at once, for the reason given (after a failure it told, with an
// exit status a host tells apart); nothing of the program runs after it.
void CloseHelpAndEnd(kv::EndReason reason = kv::EndReason::Done);

// The help folder as set by the update check and the toolbar customisation; "" until then.
const std::string& HelpFilePath();
void SetHelpFilePath(std::string path);
// Opens a page in the desktop's browser; without a program to open it, a box titled "Help" says so.
void OpenHelpPage(const std::string& page);
// The missing-help message: exclamation box titled "Missing help file".
void ShowMissingHelpFile(const std::string& path);

void reset();

}  // namespace HelpPages
