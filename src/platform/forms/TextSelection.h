// The character selection of an editable text, shared by TextBox and ComboBox. Texts are UTF-8;
// selections count characters.
#pragma once

#include <cstddef>
#include <string>

namespace kv::textsel {

std::size_t byteOffset(const std::string& s, int chars);
int charLength(const std::string& s);

// Keeps start and length inside the text.
void clamp(const std::string& text, int& start, int& length);
// Error 380 below 0; the length becomes 0 (start) and both are clamped.
void setStart(const std::string& text, int value, int& start, int& length);
void setLength(const std::string& text, int value, int& start, int& length);
std::string selected(const std::string& text, int start, int length);
// The text with the selection replaced; caret: the character after the inserted text.
std::string replaced(const std::string& text, int start, int length, const std::string& with, int& caret);

}  // namespace kv::textsel
