// The automatic-entry and address windows come with the automatic entries and addresses. Until
// they are linked into the program their entry points are weak here: payee maintenance asks
// AutoEntryWindowLinked and AddressWindowLinked (PayeeMaintenance.h), the register keeps their
// commands disabled, and no navigation reaches them. Include this file before any use of the
// entry points; drop it once those windows are part of the program.
#pragma once

#include <cstdint>
#include <string>

#include "payees/AddressInfo.h"
#include "payees/AutoEntryEditor.h"

namespace AutoEntryEditor {
[[gnu::weak]] void ShowAutoEntryWindow(std::int16_t& md, AutoEntryLinesTable::AutoEntryLines& lines,
                                       std::string& title, std::int16_t& result);
[[gnu::weak]] void UnloadAutoEntryWindow();
}  // namespace AutoEntryEditor

namespace AddressInfo {
[[gnu::weak]] std::int16_t ShowAddressInfoWindow(AddressInfoFill& fill);
[[gnu::weak]] void UnloadAddressInfoWindow();
}  // namespace AddressInfo
