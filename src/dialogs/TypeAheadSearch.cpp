/*
 * Moves a list box's selection as the user types. KeyPress adds each character to a search text,
 * asks the list for the first item that begins with it and swallows the key. A pause longer than
 * the time limit since the last successful find starts a fresh text.
 */
#include "dialogs/TypeAheadSearch.h"

#include <cmath>
#include <cstdint>

#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace {

// The date and time to the second, as the system's clock gives it.
long long NowSeconds() { return static_cast<long long>(std::floor(kv::Now().serial * 86400.0 + 1e-6)); }

// Removes a whole code point, so a multi-byte UTF-8 character never loses only its last byte.
void DropLastCharacter(std::string& text) {
  std::u32string chars = kv::ToCodePoints(text);
  if (!chars.empty()) chars.pop_back();
  text = kv::FromCodePoints(chars);
}

}  // namespace

void TypeAheadSearch::Client(kv::Control* control) {
  auto* list = dynamic_cast<kv::ListBox*>(control);
  // A null control also fails the cast and raises the same error.
  if (!list)
    throw kv::RuntimeError(static_cast<std::int32_t>(0x80040001u), "Client property must be of type ListBox.",
                           "CListSearch.Client");
  client_ = list;
  lastHit_ = NowSeconds();
}

int TypeAheadSearch::KeyPress(int keyAscii) {
  if (!client_) throw kv::RuntimeError(kv::err::ObjectNotSet);
  long long now = NowSeconds();
  // Both sides are in seconds, so a limit of 2000 gives 2.0. With whole-second clock values, a key
  // 2 seconds after the last hit continues the search and one 3 seconds after starts over.
  if (searching_ && double(now - lastHit_) > timeLimit_ / 1000.0) searching_ = false;
  int start = -1;
  if (!searching_) {
    text_.clear();
    searching_ = true;
    start = client_->ListIndex();
  }
  if (keyAscii == 8) {
    if (text_.empty()) return keyAscii;
    DropLastCharacter(text_);
    return search(start, now);
  }
  if (keyAscii < 32) return keyAscii;
  std::string typed;
  kv::AppendUtf8(typed, static_cast<char32_t>(keyAscii));
  // The same letter again: the list's own first-letter jump moves on to the next such item.
  if (text_ == typed) return keyAscii;
  text_ += typed;
  return search(start, now);
}

int TypeAheadSearch::search(int start, long long now) {
  int found = client_->FindString(text_, start);
  if (found >= 0) {
    client_->ListIndex(found);
    lastHit_ = now;
    return 0;
  }
  // A failed find still swallows the key and leaves lastHit_ unchanged, so the time limit keeps
  // counting from the last success.
  DropLastCharacter(text_);
  if (audible_) kv::backend().Beep();
  return 0;
}
