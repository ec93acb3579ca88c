/*
 * Fills font size lists with fixed sizes and font name lists from a process-wide cache of the
 * printer's font names. The cache is refreshed by LoadPrinterFontNames whenever the printer's font
 * count differs from the cached count. FillNames refreshes the cache first and then copies it into
 * the list under the busy pointer. Errors while reading or filling ask Abort, Retry or Ignore.
 */
#include "dialogs/FontLists.h"

#include <cmath>
#include <string>
#include <vector>

#include "desktop/BusyPointer.h"
#include "dialogs/Progress.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListControls.h"
#include "platform/print/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Values.h"

namespace FontLists {
namespace {

// count is the number of names stored; after a cancelled read it is below the printer's count, so
// the next call reads the list again.
struct Cache {
  std::vector<std::string> names;
  int count = 0;
};
Cache& cache() {
  static Cache c;
  return c;
}

// "Error:", the number, the description and the step, with Abort, Retry and Ignore.
int AskAfterError(const kv::RuntimeError& e, const std::string& step) {
  return kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" + step,
                    kv::mb::AbortRetryIgnore);
}

template <typename List>
void FillSizes(List& list) {
  for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 60, 72})
    list.AddItem(std::to_string(size));
}

template <typename List>
void FillNames(List& list, int mode, kv::Label* label) {
  LoadPrinterFontNames(mode, label);
  BusyPointer::PleaseWaitOn();
  while (true) {
    try {
      // The list is cleared inside the loop, so a Retry starts again from empty instead of adding
      // names twice.
      list.Clear();
      for (const std::string& name : cache().names) list.AddItem(name);
      break;
    } catch (const kv::RuntimeError& e) {
      if (AskAfterError(e, "Loading Font Names") != kv::mb::Retry) break;
    }
  }
  BusyPointer::PleaseWaitOff();
}

}  // namespace

void FillFontSizeList(kv::ListBox& list) { FillSizes(list); }
void FillFontSizeList(kv::ComboBox& list) { FillSizes(list); }
void LoadFontNameList(kv::ListBox& list, int mode, kv::Label* label) { FillNames(list, mode, label); }
void LoadFontNameList(kv::ComboBox& list, int mode, kv::Label* label) { FillNames(list, mode, label); }

void LoadPrinterFontNames(int mode, kv::Label* label) {
  // The printer lists its fonts once per call; the count and every name come from that one list
  // (asking for each name in turn would list them all again each time).
  std::vector<std::string> fonts;
  auto ask = [](const kv::RuntimeError& e, std::string_view) {
    return kv::StepChoiceFromButton(AskAfterError(e, "Getting Printer Fonts"));
  };
  // If reading the printer's fonts does not finish, the cache stays as it was, and the list is
  // filled from it.
  if (kv::RunStep("", [&] { fonts = kv::printer().FontNames(); }, ask) != kv::StepOutcome::Done) return;
  const int count = static_cast<int>(fonts.size());
  // An equal count keeps the cached names without comparing them.
  if (count == cache().count) return;
  BusyPointer::PleaseWaitOn();
  if (mode == 0) Progress::ShowProgress("Loading Fonts", "Loading Fonts", "");
  cache().names.clear();
  cache().count = 0;
  for (int i = 1; i <= count; ++i) {
    cache().names.push_back(fonts[static_cast<size_t>(i - 1)]);
    cache().count = i;
    std::string counts = kv::StrForm(i) + " of " + kv::StrForm(count);
    if (mode == 0) {
      // E.g. the 5th of 20 names shows 25 percent.
      std::int16_t percent = static_cast<std::int16_t>(std::lround(i * 100.0 / count));
      bool cancelled = false;
      Progress::UpdateProgress("Font " + counts, percent, cancelled);
      // Cancel stops after the current name and keeps the names read so far.
      if (cancelled) break;
    } else if (mode == 1 && label) {
      label->Caption = "Loading Fonts " + counts;
      label->Refresh();
    }
  }
  if (mode == 0) Progress::CloseProgress();
  BusyPointer::PleaseWaitOff();
}

int CachedFontCount() { return cache().count; }

void reset() { cache() = Cache(); }

}  // namespace FontLists
