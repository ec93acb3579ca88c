// File primitives of the runtime: existence, length, whole-file read and write, append, rename,
// delete, and sequential text files opened for input, output or append. Failures raise
// RuntimeError with the runtime's file error numbers taken from errno (52, 53, 57, 58, 61, 67,
// 70, 75, 76) and a context phrase naming the action and the path. Writes go straight to the
// file (no buffer of our own), so an immediate end of the program loses nothing written.
// Nothing here opens, replaces, renames or deletes a file an open database holds
// (DatabaseFiles.h): that raises 70 and leaves the file alone.
// Bytes are written as given: callers pass UTF-8 with the line ends their format needs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"

namespace kv {

// The runtime error number of an errno value met while working on path: ENOENT is 53 when the
// folder exists and 76 when it does not.
long FileErrorNumber(int errnoValue, const std::string& path);
// The error raised for errnoValue; context is action + " " + path ("opening /x/y").
RuntimeError FileError(int errnoValue, const std::string& path, std::string_view action);

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// True when a file (not a folder) exists at path; never raises.
bool FileExists(const std::string& path);
// True when this user may not read the file at path: the file, or a folder on the way to it, does
// not let this user in. A missing file is not refused. Never raises.
bool MayNotRead(const std::string& path);
// Size in bytes (FileLen); 53 when the file is missing.
std::int64_t FileLength(const std::string& path);
// What stands at a name that is not a plain file, by its mode (st_mode), as a user knows it: "a
// FIFO (a pipe to another program)", "a socket", "a device", "a folder".
const char* NotPlainFileKind(unsigned mode);
// Opens the file at `path` to be read, never waiting for it: a FIFO (whose open waits for a
// writer, and holds the program with it), a socket or a device at the name raises error 75 saying
// what it is (context: action and path), as does a failed open (from errno). A folder opens, to
// fail at its read.
int OpenToRead(const std::string& path, std::string_view action);
// The file's bytes.
std::string ReadWholeFile(const std::string& path);
// Replaces the file's contents (Open ... For Output). mode applies when the file is created:
// files holding credentials pass 0600.
void WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// The file a save of `path` replaces: `path` itself, or where a symbolic link stands there the file
// it names (through every link on the way, relative ones from the link's folder), so that a file
// linked into another folder (one options file of two program folders) stays the one file both
// names write. Every link the way to the file takes is judged, the name's and those standing in
// place of a folder of the path alike. A link this user or root made is followed wherever it leads;
// one another user made (the folder's owner too), only to a file that user could have written
// anyway: another member of a shared install's group linking two folders of that group, a folder's
// owner linking two files of the folder. One that another user of a shared folder planted there, at
// a file's name or in place of a subfolder, is no way into this user's files elsewhere, and is
// refused (error 70, context: action and path) rather than written through. What another user
// could write is judged by the classes of the files' modes: that user's account's groups, and the
// group of the folder the link stands in where the link could only have been made there as a
// member. The path returned follows the name's links only: its folders stay as named.
std::string FileBehindLinks(const std::string& path, std::string_view action = "replacing");
// Replaces the file's contents in one step: the bytes go to a new file made beside it (created
// exclusively under a fresh name, never through a link or over a file already there) with the
// mode given, reach the disk, and are renamed over the file. A failure leaves the file as it was
// and no temporary file behind. The new file (".name.saving-XXXXXX") is locked while the save runs; a
// save that ended before its rename (its program killed) leaves it behind, and the first save of the
// same file in each run of a program removes it (and each save after, while a save still running
// was met), never one whose save is still running (its lock tells).
// A link at `path` is saved through (FileBehindLinks). A file marked read-only (no write permission
// for anyone) is refused with error 75, ReadOnlyFileText, and left as it is. The file keeps its
// group where this user may give it that group; a new file in a folder its group may write takes
// the folder's group, as every user who may write the folder must open it (a folder without the
// set-group-ID bit would give it the primary group of its maker). Where the file's group or others'
// bits leave out the folder's group or its owner (an owner outside the group, or a member's file such
// an owner is outside of), its access list gives them what its mode gives its group
// (ModeForFolderSharers).
void ReplaceFile(const std::string& path, std::string_view bytes, unsigned mode);
// True for the refusal of a write through a link (FileBehindLinks), or into a file of several names
// (AppendToFile), that another user may have made.
bool IsLinkRefusal(const RuntimeError& error);
// Replaces `to` (ReplaceFile) with a copy of the file at `from`, in from's mode: a backup. The file
// is read only where a save of `from` would write it (FileBehindLinks, context "copying"): a copy
// never carries a file out from behind a link this program does not write through; the file judged
// so is the one read (a link put at its name since is refused), and what is not a plain file is
// refused (75), as ReadWholeFile refuses a FIFO.
void CopyFileOver(const std::string& from, const std::string& to);
// What the refusal of a file marked read-only says, the file aside.
inline constexpr const char* ReadOnlyFileText =
    "The file is marked read-only, so it was left as it is. Clear its read-only mark to save it.";
// The description of the refusal of the file marked read-only at `path`: a box that shows the
// description alone names the file.
std::string ReadOnlyRefusalText(const std::string& path);
// True for ReplaceFile's refusal of a file marked read-only.
bool IsReadOnlyRefusal(const RuntimeError& error);
// The ask of a save of a settings file through which a file marked read-only is told once a run: the
// first refusal of the file, its mark as it stands, is asked about; a later one, of any save, is let
// go without a word (Ignore: the run goes on without writing the file) where `userAsked` is false,
// a save the user did not ask for (a remembered payee, the dates of a load, a post's date). A save
// the user asked for (the OK of a window) is asked about each time: its change would else be dropped
// without a word. Retry asks again.
StepAsk ReadOnlyToldOnce(StepAsk ask, bool userAsked);
// The mode of a file every user who may write its folder must read (the user profiles): the mode
// of the file when it exists, else read and write for its owner, and for the group when the
// folder is the group's to write.
unsigned SharedFileMode(const std::string& path);
// Test hook: run with the path by ReplaceFile once the new bytes are on disk, before they are
// renamed over the file (a program stopped between its read of a file and its replacement). An
// empty hook turns it off.
void SetReplaceFileHook(std::function<void(const std::string& path)> hook);
// The permission bits of the file when it exists, else `fallback` narrowed by the process's
// file-creation mask, as a file created with it gets them: a replaced file keeps its mode, and a
// new one is no more open than the user's umask allows.
unsigned FileModeOr(const std::string& path, unsigned fallback);
// True while the name `path` still names the file open at `fd`: a file removed or replaced since it
// was opened (and its name perhaps made again) is no longer the one at the name.
bool StillNamed(const std::string& path, int fd);
// Runs `look` (a search of a folder for the files of programs that ended on their way, removing
// them) once in this process for `what`: again only where it returned false, having met such a file
// of a program still at work, which may yet be left. The search reads a whole folder; such a file
// is left only by a program that ended, whose next run (or any other program's first search)
// removes it.
void LookForEndedFilesOnce(const std::string& what, const std::function<bool()>& look);
// Appends to the file, creating it when missing. A link at `path` is written through as a save's
// is (FileBehindLinks). A file of more than one name (a hard link) is written into only as a link
// at its name would be: any user who may write the folder it stands in could have given it that
// name, so each of them (its owner, a member of its group, anyone, as the folder's mode lets them)
// must be able to write the file anyway; else error 70 (IsLinkRefusal), and nothing is written.
// What is not a plain file (a FIFO at a log's name) is refused at once, 75, never waited on.
void AppendToFile(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// Makes the file behind the links at `path` (FileBehindLinks) readable and writable by its owner
// only: a log of requests or statements. Nothing where the file is missing, is not a plain file or
// has more than one name (closed here, it would be closed at its other names too), where the link
// is refused or the mode is not this user's to set: the write that follows tells what stands in
// its way.
void MakeOwnerOnly(const std::string& path);
// Name ... As ...: 58 when the new name exists, 53 when the old one is missing. A move to
// another file system copies and deletes.
void RenameFile(const std::string& from, const std::string& to);
// Renames from to to in one step, replacing a file of that name: where from is gone (another
// program renamed it meanwhile), the error is 53 and to stays as it was. Both must lie on one
// file system (a file renamed beside itself does).
void RenameFileOver(const std::string& from, const std::string& to);
// Kill: 53 when the file is missing.
void DeleteFile(const std::string& path);

// Lines of a text as Line Input reads them: a line ends at CR LF or at a lone CR; a lone LF
// stays inside the line. A final line without an end counts; a text ending in a line end has
// no empty line after it.
std::vector<std::string> SplitLines(std::string_view text);
// As SplitLines, and a lone LF ends a line too: for files an editor may have saved with either
// line end.
std::vector<std::string> SplitAnyLines(std::string_view text);

// The line ends of a text, one after another: the first CR or LF at or after a position, each of
// the two searched for from where its last search stopped, so that a text without LFs (or CRs) is
// not searched to its end for one at every line.
class LineEndSearch {
 public:
  // The first CR or LF in text at or after `from`; text.size() when there is none. `from` goes
  // only forward, and the text only grows at its end (or loses its front: Shift).
  std::size_t Next(std::string_view text, std::size_t from) {
    return std::min(next(text, from, cr_, '\r'), next(text, from, lf_, '\n'));
  }
  // The text's first `gone` bytes are dropped: what was found moves with the rest.
  void Shift(std::size_t gone) {
    cr_ = cr_ > gone ? cr_ - gone : 0;
    lf_ = lf_ > gone ? lf_ - gone : 0;
  }

 private:
  // No `c` stands from `from` up to `at`, and the next one stands at `at` if the text holds it there.
  static std::size_t next(std::string_view text, std::size_t from, std::size_t& at, char c) {
    at = std::max(at, from);
    if (at < text.size() && text[at] != c) {
      const void* found = std::memchr(text.data() + at, c, text.size() - at);
      at = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    }
    return at;
  }

  std::size_t cr_ = 0, lf_ = 0;
};

// The bytes of the line end that starts at `at` (a CR or an LF of the text), as TextFile's
// AnyLineInput passes over them: CR LF, LF CR LF and LF CR are one line end each, as are a lone
// CR and a lone LF. 0 when `at` is the text's end.
inline std::size_t LineEndLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto is = [&](std::size_t i, char c) { return i < text.size() && text[i] == c; };
  if (text[at] == '\r') return is(at + 1, '\n') ? 2 : 1;
  if (!is(at + 1, '\r')) return 1;
  return is(at + 2, '\n') ? 3 : 2;
}

// A sequential text file. Input reads the file a block at a time as its lines are asked for, so
// a statement of many megabytes is never held whole; output and append write through.
class TextFile {
 public:
  enum class Mode { Input, Output, Append };

  static TextFile Open(const std::string& path, Mode mode, unsigned createMode = 0644);

  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Line Input: the next line without its end; false (line untouched) at the end of the file.
  bool LineInput(std::string& line);
  // The same line as a view into the file's buffer, valid until the file is read again: a
  // statement's lines are handed on without a copy each.
  bool LineInput(std::string_view& line);
  // As LineInput (a view), and a lone LF ends a line too, so that a file saved with either line
  // end is read a line at a time: a line ends at CR LF, CR or LF, and an LF right before a CR ends
  // its line with it (LF CR, LF CR LF), as LineInput's lines split again at their LFs read.
  bool AnyLineInput(std::string_view& line) {
    // Nearly every line: its end and the byte after it are read already.
    if (mode_ == Mode::Input && ended_ == Ended::Whole) {
      const std::size_t end = lineEnds_.Next(std::string_view(buffer_.data(), end_), pos_);
      if (end < end_) {
        line = std::string_view(buffer_.data() + pos_, end - pos_);
        pos_ = end + 1;
        passLineEnd(buffer_[end]);
        return true;
      }
    }
    return anyLineInputReading(line);
  }
  // The lines read next that the file's buffer holds whole (at least one, however long), their
  // ends included, as one view valid until the file is read again: for a pass that looks at a
  // few bytes of each line and at no more. Line ends as AnyLineInput's; none is split between
  // two views.
  bool WholeLinesInput(std::string_view& lines);
  // As AnyLineInput, but a line of more than `most` bytes is handed on as its first `most` bytes
  // alone, the rest of it passed over without being held: a file whose line ends were lost is
  // never read into memory whole. `length`: the whole line's bytes.
  bool AnyLineInputUpTo(std::string_view& line, std::size_t most, std::uint64_t& length) {
    if (mode_ == Mode::Input && ended_ == Ended::Whole) {
      const std::size_t end = lineEnds_.Next(std::string_view(buffer_.data(), end_), pos_);
      if (end < end_ && end - pos_ <= most) {
        line = std::string_view(buffer_.data() + pos_, end - pos_);
        length = line.size();
        pos_ = end + 1;
        passLineEnd(buffer_[end]);
        return true;
      }
    }
    return anyLineInputUpToReading(line, most, length);
  }
  // The bytes of the file read and handed on so far, line ends included: a long read's progress.
  std::uint64_t Position() const { return passed_ + pos_; }
  // True when no byte is left to read (it reads ahead to know).
  bool Eof();
  // Print # without and with the line end (CR LF).
  void Write(std::string_view text);
  void PrintLine(std::string_view text);
  void Close();

  const std::string& path() const { return path_; }

 private:
  TextFile(std::string path, Mode mode, int fd);
  // Reads the next block after what is unread; false at the end of the file.
  bool readMore();
  // Passes over the rest of the line end that ended the line last handed on as a view: the LF of
  // a CR LF, the CR (and LF) of an LF CR. True where it passed a CR.
  bool skipLineEnd();
  // AnyLineInput where the buffer may not hold the line's end.
  bool anyLineInputReading(std::string_view& line);
  // AnyLineInputUpTo where the buffer may not hold the line's end, or the line is longer.
  bool anyLineInputUpToReading(std::string_view& line, std::size_t most, std::uint64_t& length);
  // pos_ is past the byte that ended a line (`first`): the rest of its end (the LF of a CR LF, the
  // CR of an LF CR) is passed over now where the buffer holds the byte after it, else before the
  // next line.
  void passLineEnd(char first) {
    if (pos_ == end_) {
      ended_ = first == '\r' ? Ended::AtCr : Ended::AtLf;
    } else if (first == '\r') {
      if (buffer_[pos_] == '\n') ++pos_;
    } else if (buffer_[pos_] == '\r') {
      ++pos_;
      ended_ = Ended::AtCr;  // an LF may follow the CR
    }
  }

  std::string path_;
  Mode mode_;
  int fd_ = -1;
  std::string buffer_;  // input: the room read into; what is read and not yet handed on is pos_ to end_
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t passed_ = 0;  // input: bytes of the file before the buffer's front
  std::string start_;         // input: the start of a line longer than AnyLineInputUpTo keeps in place
  bool atEnd_ = false;  // input: the last read found the end of the file
  // input: how the last line ended, when the rest of its end may follow unread
  enum class Ended : unsigned char { Whole, AtCr, AtLf } ended_ = Ended::Whole;
  LineEndSearch lineEnds_;  // input: AnyLineInput's
};

}  // namespace kv
