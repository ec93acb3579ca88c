/*
 * Holds the font dialog's process-wide state: the two option switches, the section being edited
 * and whether OK was pressed. ShowFontDialog sets the section and shows the dialog modally. The
 * dialog reads the section through CurrentSection and LoadFontSettings, and on OK calls
 * SetFontApplied and SaveFontSettings. The applied flag is returned after the window is unloaded.
 */
#include "dialogs/FontPreference.h"

#include "desktop/ProgramSettings.h"
#include "dialogs/FontDialog.h"
#include "platform/runtime/Values.h"

namespace FontPreference {
namespace {

struct State {
  bool underlineOption = false, alignmentOption = false;
  std::string section;
  bool applied = false;
};
State& state() {
  static State s;
  return s;
}

}  // namespace

void SetFontUnderlineOption(bool on) { state().underlineOption = on; }
void SetFontAlignmentOption(bool on) { state().alignmentOption = on; }
bool FontUnderlineOption() { return state().underlineOption; }
bool FontAlignmentOption() { return state().alignmentOption; }
const std::string& CurrentSection() { return state().section; }
void SetFontApplied(bool applied) { state().applied = applied; }

bool ShowFontDialog(const std::string& section) {
  // Cleared first so Cancel or closing the window returns false.
  state().applied = false;
  state().section = section;
  FontDialog w;
  w.Show(kv::vbModal);
  w.Unload();
  return state().applied;
}

void LoadFontSettings(const std::string& section, FontSettings& s) {
  using namespace ProgramSettings;
  s.name = GetHVWinIni(section, "FontName");
  s.bold = IniTextToBool(GetHVWinIniDefault(section, "FontBold", "0"));
  s.italic = IniTextToBool(GetHVWinIniDefault(section, "FontItalic", "0"));
  s.size = GetHVWinIniLong(section, "FontSize", 0);
  s.textColour = GetHVWinIniLong(section, "FontForecolor", 0);
  s.backColour = GetHVWinIniLong(section, "FontBackcolor", 0xFFFFFF);
  // With an option off, its stored key is not read: underline becomes 1 (as is) and alignment -1
  // (as is).
  s.underline = state().underlineOption ? GetHVWinIniLong(section, "FontUnderline", 1) : 1;
  s.alignment = state().alignmentOption ? GetHVWinIniLong(section, "FontAlignment", 1) : -1;
}

void SaveFontSettings(const FontSettings& s) {
  using namespace ProgramSettings;
  const std::string& section = state().section;
  kv::ProfileKeys keys{{"FontName", s.name},
                       {"FontBold", BoolToIniText(s.bold)},
                       {"FontItalic", BoolToIniText(s.italic)},
                       {"FontSize", kv::StrForm(s.size)},
                       {"FontForecolor", kv::StrForm(s.textColour)},
                       {"FontBackcolor", kv::StrForm(s.backColour)}};
  // Keys of options that are off are not written.
  if (state().underlineOption) keys.emplace_back("FontUnderline", kv::StrForm(s.underline));
  if (state().alignmentOption) keys.emplace_back("FontAlignment", kv::StrForm(s.alignment));
  WriteHVWinIniKeys(section, keys);
}

// Puts both switches back to off, the section to empty and applied to false.
void reset() { state() = State(); }

}  // namespace FontPreference
