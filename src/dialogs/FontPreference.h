// A window's text font and colours as a user preference in its HVWIN.INI section, and the font
// dialog that sets it. Owns the two option switches (underline and alignment parts of the dialog
// and the settings; off until set, kept between calls), the section of the dialog being shown
// and whether it was applied.
//
// Keys: FontName, FontBold, FontItalic ("1"/"0"), FontSize, FontForecolor, FontBackcolor, and
// while their options are on FontUnderline and FontAlignment (numbers with a blank before a
// value that is not negative). Underline: 1 as is, 0 none, -1 single. Alignment: -1 as is, else
// a flexible-grid alignment code (0, 1, 2, 9 left; 3, 4, 5 centre; 6, 7, 8 right).
#pragma once

#include <string>

namespace FontPreference {

struct FontSettings {
  std::string name;        // empty: keep the current font
  bool bold = false, italic = false;
  int size = 0;            // points; 0 or less: keep the current size
  int underline = 1;
  int alignment = -1;
  long textColour = 0;
  long backColour = 0xFFFFFF;
};

void SetFontUnderlineOption(bool on);
void SetFontAlignmentOption(bool on);
bool FontUnderlineOption();
bool FontAlignmentOption();

// Shows the font dialog for the section; True when the user applied a font (OK).
bool ShowFontDialog(const std::string& section);
void LoadFontSettings(const std::string& section, FontSettings& settings);
// Into the section of the dialog being shown.
void SaveFontSettings(const FontSettings& settings);

// For the dialog: its section, and marking it applied.
const std::string& CurrentSection();
void SetFontApplied(bool applied);

void reset();

}  // namespace FontPreference
