// Type-ahead search for a list box: characters typed within a short time of each other build a
// search text, and the list moves to the first item that begins with it (ignoring case). The
// owner feeds it the list's key presses and gives the list the key code it returns. Each instance
// searches its own client with its own text; nothing is shared.
//
// States: idle --key--> searching (a new search from the item after the selected one)
//         searching --key within TimeLimit of the last hit--> searching (from the top of the list)
//         searching --key after TimeLimit--> a new search, as from idle
// A failed search keeps the text it had before the failing character.
#pragma once

#include <string>

namespace kv {
class Control;
class ListBox;
}  // namespace kv

class TypeAheadSearch {
 public:
  // Attaches the list to search; anything but a list box raises &H80040001 and keeps the old
  // client. Attaching counts as a hit for the time limit.
  void Client(kv::Control* control);
  kv::ListBox* Client() const { return client_; }
  // Milliseconds within which a further key continues the search; below 1 is stored as 0.
  void TimeLimit(long ms) { timeLimit_ = ms < 1 ? 0 : ms; }
  long TimeLimit() const { return timeLimit_; }
  // Beep when a search finds nothing.
  void AudibleError(bool on) { audible_ = on; }
  bool AudibleError() const { return audible_; }

  // Processes one typed character; returns the key code the list box should still receive
  // (0 when the key was used).
  int KeyPress(int keyAscii);

 private:
  int search(int start, long long now);
  kv::ListBox* client_ = nullptr;
  bool searching_ = false;
  long long lastHit_ = 0;  // the clock's date and time in whole seconds
  long timeLimit_ = 2000;
  bool audible_ = true;
  std::string text_;
};
