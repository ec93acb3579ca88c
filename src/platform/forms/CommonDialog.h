// The common dialog: file open and save, colour, font and printer choices. A window keeps one as
// a member, sets its properties, and calls a Show method; the backend shows the desktop's dialog
// and fills the properties back in. When the user cancels and CancelError is set, the Show method
// raises error 32755 ("Cancel was selected."); otherwise the properties stay as they were. A file
// chosen in the Save dialog that is one of the program's own (platform/runtime/OwnFiles.h) is
// refused with error 70: FileName names it, and no file is chosen.
#pragma once

#include <string>

namespace kv {

inline constexpr long errCancelSelected = 32755;

// Flags of the file dialogs (the ones the program uses).
namespace cdlflags {
inline constexpr long ReadOnly = 0x1, OverwritePrompt = 0x2, HideReadOnly = 0x4, NoChangeDir = 0x8;
inline constexpr long ShowHelp = 0x10, PathMustExist = 0x800, FileMustExist = 0x1000;
inline constexpr long PrinterPrintSetup = 0x40;
}  // namespace cdlflags

enum class DialogKind { Open, Save, Color, Font, Printer };

class CommonDialog {
 public:
  // File dialogs.
  std::string FileName, FileTitle, Filter, InitDir, DialogTitle, DefaultExt;
  int FilterIndex = 1;
  long Flags = 0;
  bool CancelError = false;
  std::string HelpFile;
  long HelpContext = 0;
  // Colour dialog.
  long Color = 0;
  // Font dialog.
  std::string FontName;
  double FontSize = 0;
  bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
  // Printer dialog.
  bool PrinterDefault = true;
  int Copies = 1, Orientation = 1, FromPage = 0, ToPage = 0;

  void ShowOpen() { show(DialogKind::Open); }
  void ShowSave() { show(DialogKind::Save); }
  void ShowColor() { show(DialogKind::Color); }
  void ShowFont() { show(DialogKind::Font); }
  void ShowPrinter() { show(DialogKind::Printer); }

  // The pattern of entry `index` (from 1) of a filter of description|pattern pairs
  // ("Text (*.txt)|*.txt|All|*.*" gives "*.*" for 2); "" when there is no such entry.
  static std::string filterPattern(const std::string& filter, int index);

 private:
  void show(DialogKind kind);
};

}  // namespace kv
