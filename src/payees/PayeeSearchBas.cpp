/*
 * Finds a payee's place in PayeeIndex by name with a binary search over index positions. Each
 * probed payee is read into CurrentPayee through ReadPayeeHeader, and the upper-cased,
 * blank-padded prefixes of its name and "for" text are compared with the key. A first probe may
 * take the current payee directly when it already is the key. A full match may be followed by a
 * scan of its neighbours for a second acceptable match, and a miss by a scan around the last name
 * hit. The switch and match state persist across calls until reset.
 */
#include "payees/PayeeSearchBas.h"

#include <cstdlib>

#include "data/SQLPayIdxBas.h"
#include "data/SubPayFile.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace PayeeSearchBas {

namespace {

// Switched on through the reference DuplicateCheckOn returns; at -1 an acceptable full hit scans
// its neighbours for a second one.
std::int16_t duplicateCheckOn = 0;
// Set back to -32767 at the start of every FindPayeeByName, before the type check, so a call
// raising error 255 leaves it there too.
std::int16_t matchState = -32767;

std::u32string upper(const std::string& text) { return kv::ToCodePoints(kv::UCase(text)); }
// Padded with blanks or cut to n characters.
std::u32string padCut(std::u32string text, std::size_t n) {
  // Padding keeps a shorter stored text from matching a longer key: "SM" padded to 3 is "SM " and
  // never equals "SMI".
  text.resize(n, U' ');
  return text;
}
std::u32string cut(std::u32string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

std::int32_t count() {
  const auto& index = SQLPayIdxBas::PayeeIndex();
  // Element 0 of PayeeIndex holds the entry count; payee numbers occupy positions 1 to count.
  return index.empty() ? 0 : index[0];
}

// The number at a position; entries may carry a minus sign as a mark.
std::int32_t entryAt(std::int32_t position) {
  return std::abs(SQLPayIdxBas::PayeeIndex()[static_cast<std::size_t>(position)]);
}

struct Search {
  std::u32string name, forText;  // the key's name part (n characters) and "for" part (m characters)
  std::int16_t opposite = 0;     // the payee type a filter passes over: 2 for payees, 1 for payors
  // Set once an acceptable full match has been seen; a second acceptable one then makes the match
  // ambiguous.
  bool seenAcceptable = false;

  bool nameMatches() const { return padCut(upper(SubPayFile::CurrentPayee().Name), name.size()) == name; }
  bool forMatches() const { return padCut(upper(SubPayFile::CurrentPayee().For), forText.size()) == forText; }
  bool acceptable() const { return opposite == 0 || SubPayFile::CurrentPayee().PayeePayor != opposite; }
};

enum class ScanMode { Duplicate, Prefer, Rescue };

// Looks at the neighbours of a position, up then down, while the name part still matches.
void scanNeighbours(Search& s, std::int32_t from, ScanMode mode, std::int32_t& result) {
  const std::int32_t last = count();
  for (int direction : {1, -1}) {
    // Each direction stops at the first neighbour whose name part no longer matches, relying on
    // name order to keep matching names together; a matching name with another "for" text is
    // skipped.
    for (std::int32_t p = from + direction; p >= 1 && p <= last; p += direction) {
      ReadPayeeHeader(entryAt(p));
      if (!s.nameMatches()) break;
      if (!s.forMatches()) continue;
      const bool acceptable = s.acceptable();
      // Rescue takes any neighbour whose "for" text matches, Prefer only acceptable ones; each
      // later one overwrites result, so the last one read before the scan ends wins.
      if (mode == ScanMode::Rescue || (mode == ScanMode::Prefer && acceptable)) result = p;
      if (!acceptable) continue;
      if (!s.seenAcceptable) {
        s.seenAcceptable = true;
        continue;
      }
      // Reached on the second acceptable match; in Duplicate mode the hit itself counts as the
      // first.
      matchState = -1;
      return;
    }
  }
}

// The first probe's shortcut: the current payee already is the one typed with its "for" text.
bool currentPayeeIsTheKey(const std::string& key, std::size_t nameLength, std::int32_t& position) {
  const std::size_t slash = key.find('/');
  // Without a "/" after the first character, the "for" key is 255 blanks, so only a payee whose
  // upper-cased For equals that qualifies.
  const std::string forKey = slash != std::string::npos && slash > 0 ? kv::Trim(kv::UCase(key.substr(slash + 1)))
                                                                     : std::string(255, ' ');
  const std::string nameKey = kv::FromCodePoints(upper(key).substr(0, nameLength));
  auto same = [&] {
    const auto& payee = SubPayFile::CurrentPayee();
    return kv::UCase(payee.Name) == nameKey && kv::UCase(payee.For) == forKey;
  };
  if (!same()) return false;
  // The comparison is repeated on a fresh read of the same payee number, so a match resting only
  // on the copy already held is not taken.
  ReadPayeeHeader(SubPayFile::CurrentPayee().PayNo);
  if (!same()) return false;
  std::int32_t found = 0;
  FindPayeeIndex(found);
  if (found < 1) return false;
  position = found;
  return true;
}

}  // namespace

void ReadPayeeHeader(std::int32_t payeeNo) {
  SQLPayBas::PayeeRecord& payee = SubPayFile::CurrentPayee();
  // LoadEntries is forced to 0 for the read and restored afterwards, so the caller's setting
  // survives every probe.
  const std::int16_t loadEntries = payee.LoadEntries;
  payee.PayNo = payeeNo;
  payee.LoadEntries = 0;
  SubPayFile::ReadPayeeRecord(payee);
  payee.LoadEntries = loadEntries;
}

void FindPayeeIndex(std::int32_t& position) {
  position = 0;
  const std::int32_t payNo = SubPayFile::CurrentPayee().PayNo;
  const std::int32_t last = count();
  if (last < 1 || payNo < 0) return;
  for (std::int32_t i = 1; i <= last; ++i) {
    if (entryAt(i) == payNo) {
      position = i;
      return;
    }
  }
}

void FindPayeeByName(const std::string& key, std::int32_t& position, std::int16_t type) {
  std::u32string joined = upper(key);
  const std::size_t slash = joined.find(U'/');
  std::size_t n = joined.size();
  // Only the first "/" splits the key: it is removed and its place becomes the name length, so
  // "SMITH/HO" gives name "SMITH" and "for" text "HO".
  if (slash != std::u32string::npos) {
    joined.erase(slash, 1);
    n = slash;
  }
  if (n == 0) n = joined.size();  // a key beginning with "/" searches the text after it as a name
  matchState = -32767;
  if (type < 0 || type > 2) throw kv::RuntimeError(255);
  Search s;
  s.name = joined.substr(0, n);
  s.forText = joined.substr(n);
  s.opposite = type == 1 ? 2 : type == 2 ? 1 : 0;

  const std::int32_t last = count();
  if (last < 1) {
    position = -1;
    return;
  }
  // span becomes the smallest power of two above last: for last 5 it grows 2, 4, 8, so the first
  // probe is 4 with step 4.
  std::int32_t span = 2;
  while (last > span - 1) span *= 2;
  std::int32_t p = span / 2, step = span / 2;
  std::int32_t lastNameHit = 0;
  bool up = true;
  bool first = true;
  for (;;) {
    if (first) {
      first = false;
      // On success the position is set and matchState stays -32767.
      if (currentPayeeIsTheKey(key, n, position)) return;
    }
    ReadPayeeHeader(entryAt(p));
    up = true;
    const std::u32string probeName = upper(SubPayFile::CurrentPayee().Name);
    if (padCut(probeName, n) != s.name) {
      // The key sorts after the probe when it is greater than the probe's name cut to n: "SMI"
      // against "SMALL" compares with "SMA" and moves up.
      up = s.name > cut(probeName, n);
    } else {
      lastNameHit = p;
      const std::u32string probeFor = upper(SubPayFile::CurrentPayee().For);
      if (padCut(probeFor, s.forText.size()) == s.forText) {
        // A full match: a payee of the filtered-out kind gives way to an acceptable neighbour.
        position = p;
        matchState = 0;
        if (s.acceptable()) {
          s.seenAcceptable = true;
          if (duplicateCheckOn == -1) {
            std::int32_t ignored = p;
            scanNeighbours(s, p, ScanMode::Duplicate, ignored);
          }
        } else {
          // The hit is of the filtered-out type, so an acceptable neighbour with the same texts
          // replaces it when one exists.
          scanNeighbours(s, p, ScanMode::Prefer, position);
        }
        // Neighbour scans overwrite CurrentPayee, so the payee at the final position is read
        // again.
        ReadPayeeHeader(entryAt(position));
        return;
      }
      up = s.forText > cut(probeFor, s.forText.size());
    }
    bool moved = false;
    // Halves the step until a position within 1..last is reached; a probe beyond last turns the
    // direction down. With last 5, probe 4 moving up goes to 6, which is too far, and then falls
    // back to 5.
    while (!moved) {
      step /= 2;
      if (step < 1) break;
      p = up ? p + step : p - step;
      if (p > last) {
        up = false;
        continue;
      }
      moved = true;
    }
    if (!moved) break;
  }
  // A key above the last probe belongs at p + 1, otherwise at p, negated.
  position = up ? -(p + 1) : -p;
  // A miss whose name part matched somewhere takes a neighbour of that hit whose "for" text
  // matches, making position positive; a 255-character name part is not rescued.
  if (lastNameHit > 0 && n != 255) scanNeighbours(s, lastNameHit, ScanMode::Rescue, position);
  if (position > 0) ReadPayeeHeader(entryAt(position));
}

std::int16_t& DuplicateCheckOn() { return duplicateCheckOn; }
std::int16_t PayeeMatchState() { return matchState; }

void reset() {
  duplicateCheckOn = 0;
  matchState = -32767;
}

}  // namespace PayeeSearchBas
