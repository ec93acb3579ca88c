/*
 * Keeps the program-wide file-spec table in a function-local static, fills it from a constant
 * entry list, and puts the program folder in front of entries whose class is above 0. SetFileSpecs
 * must run before ResolveFileSpecs, which reads the classes it writes, and the accessors return
 * whatever the table holds at the time they are called.
 */
#include "base/DataFileSpecs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/Session.h"
#include "platform/runtime/Folders.h"

namespace DataFileSpecs {
namespace {

// One slot of the 76-slot table: its index, its text and its class.
struct Entry {
  int index;
  const char* text;
  std::int16_t cls;
};

// Every entry that is not empty or not of class 0.
constexpr Entry entries[] = {
    {1, "C:ACT2.DAT", 0},    {2, "C:IAC2.DAT", 0},    {3, "C:PAY2.DAT", 0},     {4, "C:IPA2.DAT", 0},
    {5, "C:TRN2.DAT", 0},    {6, "C:DIS2.DAT", 0},    {7, "C:BAT2.DAT", 0},     {8, "C:MEM2.DAT", 0},
    {9, "C:GRP2.DAT", 0},    {10, "C:IGR2.DAT", 0},   {11, "C:USR2.DAT", 0},    {12, "HV090EN.ENT", 4},
    {13, "C:RPT2.DAT", 0},   {14, "HV090MCA.MCA", 4}, {15, "HV090QUE.QUE", 4},  {16, "HVWIN.HLP", 4},
    {17, "C:ALB2.DAT", 0},   {18, "C:ADR2.DAT", 0},   {19, "C:IAD2.DAT", 0},    {20, "C:PAE2.DAT", 0},
    {22, "C:GALDRIN.HVO", 0}, {23, "C:KORVANE.HVO", 0}, {24, "C:hvdata.log", 0}, {25, "HVWIN", 5},
    {26, "", 4},             {27, "", 1},             {28, "", 1},              {29, "", 3},
    {30, "", 5},             {31, "HVW82GRP.GRP", 4}, {32, "HVW82IGR.IGR", 4},  {33, "", 7},
    {34, "", 6},             {35, "", 2},             {36, "", 6},              {37, "", 3},
    {38, "", 3},             {41, "", 4},             {42, "", 5},              {43, "", 3},
    {44, "TIMELOG.PRN", 0},  {45, "C:CHK2.DAT", 0},   {47, "FPR2.PRN", 2},      {48, "SYM2.PRN", 2},
    {49, "APR2.PRN", 2},
};

}  // namespace

FileSpecTexts& FileSpecs() {
  static FileSpecTexts specs;
  return specs;
}

void SetFileSpecs(FileSpecTexts& texts, FileSpecClasses& classes) {
  // Indexes missing from the list (0, 21, 39, 40, 46, 50 to 75) stay empty with class 0.
  texts.fill({});
  classes.fill(0);
  for (const auto& e : entries) {
    texts[static_cast<size_t>(e.index)] = e.text;
    classes[static_cast<size_t>(e.index)] = e.cls;
  }
}

void ResolveFileSpecs(FileSpecTexts& texts, const FileSpecClasses& classes) {
  const std::string folder = kv::AppPath();
  std::error_code ec;
  const std::string current = std::filesystem::current_path(ec).string();
  // With no program folder, or when the current folder is the program folder, the entries stay as
  // written.
  if (folder.empty() || folder == current) return;
  // The last index comes from EntitySettings element 62, capped at 75; a negative value resolves
  // nothing.
  const int last = std::min<int>(Session::EntitySettings()[62], static_cast<int>(texts.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    auto& text = texts[static_cast<size_t>(i)];
    // An entry that already begins with the folder is skipped, so resolving twice adds no second
    // prefix; an empty entry of a class above 0 becomes the folder and "/".
    if (classes[static_cast<size_t>(i)] > 0 && text.compare(0, folder.size(), folder) != 0)
      text = folder + "/" + text;
  }
}

// Entry 24 has class 0, so it is returned as written; both accessors give "" until SetFileSpecs
// has filled the table.
std::string DataLogFileSpec() { return FileSpecs()[24]; }
std::string PriceFileSpec() { return FileSpecs()[49]; }

void reset() { FileSpecs().fill({}); }

}  // namespace DataFileSpecs
