// The lists of the font dialog: the font sizes, and the names of the printer's fonts, read once
// and kept for the life of the program (read again only when the printer reports a different
// number of fonts). Owns that cache; reset() empties it (test fixtures).
#pragma once

namespace kv {
class ListBox;
class ComboBox;
class Label;
}  // namespace kv

namespace FontLists {

// 6 to 12, 14 to 28 in steps of 2, 36, 48, 60 and 72 (19 entries), as texts.
void FillFontSizeList(kv::ListBox& list);
void FillFontSizeList(kv::ComboBox& list);
// Brings the cache up to date, then fills the list with the names in cache order.
// progressMode 0: the progress window "Loading Fonts" (Cancel stops reading); 1: the label
// counts "Loading Fonts n of m"; other: no progress.
void LoadFontNameList(kv::ListBox& list, int progressMode, kv::Label* progressLabel);
void LoadFontNameList(kv::ComboBox& list, int progressMode, kv::Label* progressLabel);
void LoadPrinterFontNames(int progressMode, kv::Label* progressLabel);

int CachedFontCount();
void reset();

}  // namespace FontLists
