// Texts the ledger's tables cannot hold, told to the user in one clear box: a character a column's
// character set lacks (a host's latin1 table holds no İ), or a text longer than the column. The
// program checks what it writes before it writes (TableSupport::RefuseTextsNotHeld); the MariaDB
// session's strict mode refuses what a check could not see (the host converted the table between
// the check and the write), and every error box of a write tells that refusal here instead of
// offering a Retry that could only fail again. Owns the count of refusals told, which an
// operation compares before and after its writes to leave its row or entry for the user to
// correct, without a second box. Knows nothing of windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Connection.h"
#include "platform/runtime/RuntimeError.h"

namespace TextRefusals {

// The box of a text refused: kind and shown name the record ("Payee/Payor:", "İstanbul Kebap"),
// what names the column's texts ("payee names").
void TellNotHeld(const std::string& kind, const std::string& shown, const std::string& what, char32_t character);
// The box of a text longer than its column holds: its most characters, or for a column that
// counts bytes (the TEXT types) its most bytes and those the text takes.
void TellTooLong(const std::string& kind, const std::string& shown, const std::string& what,
                 const kv::Connection::TooLong& tooLong);
// "hold at most 41 characters." or "hold at most 255 bytes, and this text takes 400.": the end of
// the sentence that names a column's texts.
std::string HoldAtMost(const kv::Connection::TooLong& tooLong);
// A box of the caller's own words about a text the ledger cannot hold, counted as told.
void Tell(const std::string& box);

// Where the error is the engine's refusal of a value its column cannot hold, tells it in the box
// above, naming the text and its character as the connection learned them afresh (or the length
// the column holds), and answers true; false for any other error, which is left to the caller.
bool TellRefused(const kv::RuntimeError& error);

// While one lives, a refusal of its text is told in the words it gives instead: an operation that
// writes a text the user never typed (a deleted account's marked name) names what the user knows.
class Reworded {
 public:
  using Words = std::function<std::string(const kv::Connection::RefusedText& refused)>;
  Reworded(std::string text, Words words);
  ~Reworded();
  Reworded(const Reworded&) = delete;
  Reworded& operator=(const Reworded&) = delete;

 private:
  std::string text_;
  Words words_;
  Reworded* outer_;
  friend bool TellRefused(const kv::RuntimeError& error);
};

// How many refusals have been told (either way) since the start.
std::uint32_t Told();

// How a column's texts are named in the box: {kind, what} ("Memo:", "memos").
std::pair<std::string, std::string> WordsOf(const std::string& table, const std::string& column);

void reset();

}  // namespace TextRefusals
