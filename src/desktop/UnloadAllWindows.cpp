/*
 * Unloads every open window except the one to keep, walking the forms list from its end. The count
 * is re-read after each unload, because unloading can change the list.
 */
#include "desktop/UnloadAllWindows.h"

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "desktop/EventWaits.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"

namespace UnloadAllWindows {
namespace {

constexpr long kModalShown = 402;

kv::StepChoice ask(const kv::RuntimeError& e, std::string_view) {
  // Error 402 is passed over; any other error shows the advice box, and its button chooses Retry,
  // Abort or Ignore.
  if (e.number() == kModalShown) return kv::StepChoice::Ignore;  // passed over without a message
  return kv::StepChoiceFromButton(MessageBoxes::AlertError("Unload all forms " + FileErrorTexts::FileErrorAdvice(e)));
}

int openCount() { return static_cast<int>(kv::Forms().size()); }

}  // namespace

void UnloadAllForms(const kv::Form& keep) {
  EventWaits::Pause(0.1f);
  int i = openCount() - 1;
  int notedIndex = 0, notedLast = 0;
  std::string notedCaption;
  while (i >= 0 && i <= openCount() - 1) {
    kv::Form* form = kv::Forms()[i];
    if (form->Caption() == keep.Caption()) {
      --i;
      continue;
    }
    int before = openCount();
    if (kv::RunStep("Unload all forms", [form] { form->Unload(); }, ask) == kv::StepOutcome::Aborted) return;
    // The walk restarts at the last window. If the same index, caption and last position are seen
    // twice in a row, the list has stopped changing and the walk ends.
    if (openCount() > 1) {
      i = openCount() - 1;
      const std::string& caption = kv::Forms()[i]->Caption();
      if (i == notedIndex && caption == notedCaption && openCount() - 1 == notedLast) return;
      notedIndex = i;
      notedCaption = caption;
      notedLast = openCount() - 1;
    }
    // A count that did not drop means the window refused to close.
    if (openCount() >= before) return;
  }
}

}  // namespace UnloadAllWindows
