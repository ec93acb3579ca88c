#include "desktop/SymbolFile.h"

#include "base/DataFileSpecs.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/NameCharacters.h"
#include "desktop/BusyPointer.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"

namespace SymbolFile {

namespace {

constexpr int kSymbolFileEntry = 48;
constexpr const char* CrLf = "\r\n";

// The file's bytes; false when there is no file or it cannot be read.
bool readFile(const std::string& path, std::string& bytes) {
  if (path.empty() || !kv::FileExists(path)) return false;
  try {
    bytes = kv::ReadWholeFile(path);
  } catch (const kv::RuntimeError&) {
    return false;
  }
  return true;
}

}  // namespace

std::string SymbolFilePath() { return DataFileSpecs::FileSpecs()[kSymbolFileEntry]; }

std::string NormaliseSymbolLine(std::string_view line) {
  const std::size_t end = line.find_first_of(std::string_view(",\0", 2));
  // A control character (a tab an editor left) is a blank: a symbol is listed, compared and
  // written on a line of its own.
  std::string symbol = kv::RTrim(NameCharacters::BlankControlCharacters(line.substr(0, end)));
  std::size_t first = 0;
  while (first < symbol.size() && symbol[first] == '"') ++first;
  symbol.erase(0, first);
  while (!symbol.empty() && symbol.back() == '"') symbol.pop_back();
  return kv::UCase(symbol);
}

void LoadSymbolFile(std::vector<std::string>& list, std::int32_t& next) {
  next = 1;
  std::string bytes;
  if (!readFile(SymbolFilePath(), bytes)) return;
  BusyPointer::PleaseWaitOn();
  // Lines end at CR LF, CR or LF alike: a line end left inside a symbol would never match it,
  // and every buy would add the symbol again.
  for (const std::string& line : kv::SplitAnyLines(kv::DecodeFileText(bytes))) {
    if (static_cast<std::size_t>(next) >= list.size()) list.resize(static_cast<std::size_t>(next) + 101);
    list[static_cast<std::size_t>(next)] = NormaliseSymbolLine(line);
    ++next;
  }
  BusyPointer::PleaseWaitOff();
}

bool SymbolInList(const std::vector<std::string>& list, std::int32_t next, std::string_view symbol) {
  const std::string wanted = kv::UCase(symbol);
  for (std::int32_t i = 1; i < next && static_cast<std::size_t>(i) < list.size(); ++i)
    if (kv::UCase(list[static_cast<std::size_t>(i)]) == wanted) return true;
  return false;
}

void AppendSymbolToFile(std::string_view symbol) {
  const std::string path = SymbolFilePath();
  std::string bytes;
  if (readFile(path, bytes)) bytes = kv::DecodeFileText(bytes);
  // A last line the file's writer left without its end is not joined to the new one.
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += CrLf;
  bytes.append(symbol).append(CrLf);
  // Reading drops one byte-order mark at the start: a first symbol that begins with U+FEFF keeps
  // it behind a mark of the file's own.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.insert(0, "\xEF\xBB\xBF");
  kv::ReplaceFile(path, bytes, kv::FileModeOr(path, 0644));
}

void AddSymbolToSymbolFile(std::string_view symbol) {
  const std::string normal = NormaliseSymbolLine(kv::Trim(NameCharacters::BlankControlCharacters(symbol)));
  if (normal.empty() || normal == ",") return;
  const auto inFile = [&] {
    std::vector<std::string> list(101);
    std::int32_t next = 1;
    LoadSymbolFile(list, next);
    return SymbolInList(list, next, normal);
  };
  if (inFile()) return;
  // Read again and replaced holding the folder's lock: a symbol another program adds meanwhile is
  // neither lost nor written twice. A symbol file marked read-only is told once a run: each
  // purchase posted after goes on without a box.
  kv::RunLockedStep(
      SymbolFilePath(),
      [&] {
        if (!inFile()) AppendSymbolToFile(normal);
      },
      kv::ReadOnlyToldOnce(
          [](const kv::RuntimeError& e, std::string_view) {
            const std::string where = CrLf + std::string("Appending to file: ") + SymbolFilePath();
            // A retry meets the mark again: Enter goes on without the symbol, where it showed the box
            // again each time.
            if (kv::IsReadOnlyRefusal(e))
              return kv::StepChoiceFromButton(MessageBoxes::AlertError(std::string(kv::ReadOnlyFileText) + CrLf + where));
            const std::string why =
                kv::IsLockRefusal(e) ? e.description() + CrLf : FileErrorTexts::FileErrorAdvice(e);
            return kv::StepChoiceFromButton(MessageBoxes::AlertAbortRetryIgnoreDefRetry(why + where));
          },
          false));
}

}  // namespace SymbolFile
