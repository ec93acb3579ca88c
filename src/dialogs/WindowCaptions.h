// Window captions that carry the entity and its fiscal year, fitted to the window's width; the
// width of a text in a window's font; and the list of the windows that are loaded.
#pragma once

#include <string>
#include <string_view>

namespace kv {
class Form;
}

namespace WindowCaptions {

// "  " + title, and when an entity is open " - " + its name + " - " + the fiscal-year label. A
// name too long for the window is shortened letter by letter until the caption fits.
void SetFormCaption(kv::Form& window, std::string_view title);
// The text's width in the window's font, in twips, rounded; 0 when it cannot be measured.
long FormTextWidth(const kv::Form& window, const std::string& text);
// The pick list "Forms Collection" with the captions of all loaded windows, in load order.
void ShowFormsCollection();

}  // namespace WindowCaptions
