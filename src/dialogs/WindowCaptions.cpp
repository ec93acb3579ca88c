/*
 * Builds window captions from the open entity's name and fiscal-year label, shortening the name
 * until the caption fits the window, and lists the captions of the loaded windows in a pick list.
 * SetFormCaption measures each candidate caption with FormTextWidth.
 */
#include "dialogs/WindowCaptions.h"

#include <cmath>
#include <vector>

#include "base/FiscalMonths.h"
#include "base/Session.h"
#include "dialogs/PickList.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Text.h"

namespace WindowCaptions {

long FormTextWidth(const kv::Form& window, const std::string& text) {
  try {
    return std::lround(window.TextWidth(text));
  } catch (...) {
    // A text that cannot be measured counts as 0 wide, so its caption fits any window wider than
    // 1400.
    return 0;
  }
}

void SetFormCaption(kv::Form& window, std::string_view title) {
  const std::string name = Session::CurrentEntityName();
  const std::string trimmed = kv::Trim(name);
  if (trimmed.empty()) {
    window.Caption = "  " + std::string(title);
    return;
  }
  const std::string year = FiscalMonths::FiscalYearLabel(FiscalMonths::MonthOrder());
  auto build = [&](const std::string& entity) { return "  " + std::string(title) + " - " + entity + " - " + year; };
  std::string caption = build(trimmed);
  if (window.Width() < FormTextWidth(window, caption) + 1400) {
    std::u32string letters = kv::ToCodePoints(trimmed);
    // Starts from the untrimmed name's length, clamped to the trimmed letters, and drops one
    // letter per pass; if nothing fits, one letter remains.
    for (size_t n = kv::CharCount(name); n >= 1; --n) {
      caption = build(kv::FromCodePoints(letters.substr(0, std::min(n, letters.size()))));
      if (window.Width() > FormTextWidth(window, caption) + 1400) break;
    }
  }
  window.Caption = caption;
}

void ShowFormsCollection() {
  std::vector<std::string> items = {"Forms Collection"};
  for (const kv::Form* f : kv::Forms()) items.push_back(f->Caption());
  // The heading at index 0 is not counted, and order[0] stays 0.
  long count = static_cast<long>(items.size()) - 1;
  std::vector<long> order(items.size());
  for (long r = 1; r <= count; ++r) order[r] = r;
  int width = 40, top = 1, left = 1, bottom = 0;
  PickList::ShowListBox(items, order, count, 1, width, top, left, bottom);
}

}  // namespace WindowCaptions
