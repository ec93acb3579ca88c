#include "ledger/SqlValues.h"

#include <cstdio>

#include "base/PackedDates.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace SqlValues {
namespace {

constexpr const char* NoDateText = "1801-01-01";

// The number as a literal: bound as a number, shown as quoted text in the general form.
kv::SqlText numberLiteral(kv::FieldValue value) {
  return kv::SqlText::value(std::move(value), kv::SqlText::Literal::QuotedGeneral);
}

kv::Recordset& recordset(QueryRunner::RecordsetVar& rs) {
  if (!rs) throw kv::RuntimeError(kv::err::ObjectNotSet);
  return *rs;
}

// The value of the current row, or nullopt for the empty result (no rows, empty text, Null).
// Failures show the reader's error box: Retry reads again; Abort and Ignore give the empty result.
// A follow-on failure (the statement that should have filled the recordset did not run, and was
// told) gives the empty result without a box.
// The box's last line is the phrase and the column, made only when the box is shown.
template <class Convert>
auto read(const std::string& column, QueryRunner::RecordsetVar& rs, const char* emptyNameMessage,
          const char* lastLinePhrase, decltype(std::declval<Convert>()(kv::FieldValue())) empty,
          Convert convert, bool testRows = true, int position = -1) -> decltype(empty) {
  if (column.empty()) {
    kv::MsgBox(emptyNameMessage);
    return empty;
  }
  for (;;) {
    try {
      kv::Recordset& r = recordset(rs);
      if (testRows && r.RecordCount() == 0) return empty;
      const kv::FieldValue& v = (position >= 0 ? r.Fields(position) : r.Fields(column)).Value();
      if (testRows && (v.isNull() || (v.kind() == kv::FieldValue::Kind::Text && v.text().empty()))) return empty;
      return convert(v);
    } catch (const kv::RuntimeError& e) {
      // A recordset whose statement did not run, or a lost link: that failure has been told.
      if (e.followOn()) return empty;
      const int answer = kv::MsgBox("SQL Error" + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n" +
                                        e.description() + "\r\n" + lastLinePhrase + column,
                                    kv::mb::AbortRetryIgnore);
      if (answer != kv::mb::Retry) return empty;
    }
  }
}

// The stored date, or nullopt for no date: not a date, or on or before 1900-01-01 (which takes
// in the stored 1801-01-01).
std::optional<kv::DateValue> storedDate(const kv::FieldValue& v) {
  // The form the ledger writes, yyyy-mm-dd, is read without the general date reader: a read of
  // every account meets five dates a row.
  if (const std::string_view t = v.text(); t.size() == 10 && t[4] == '-' && t[7] == '-') {
    int part[3] = {0, 0, 0};
    bool digits = true;
    for (std::size_t i = 0, p = 0; i < t.size(); ++i) {
      if (i == 4 || i == 7) {
        ++p;
        continue;
      }
      if (t[i] < '0' || t[i] > '9') digits = false;
      part[p] = part[p] * 10 + (t[i] - '0');
    }
    const int year = part[0], month = part[1], day = part[2];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (digits && year >= 100 && month >= 1 && month <= 12 && day >= 1 &&
        day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
      if (year < 1900 || (year == 1900 && month == 1 && day == 1)) return std::nullopt;
      return kv::DateSerial(year, month, day);
    }
  }
  const std::string text = v.toText();
  if (!kv::IsDate(text)) return std::nullopt;
  const kv::DateValue date = kv::CDate(text);
  if (date.serial <= kv::DateSerial(1900, 1, 1).serial) return std::nullopt;
  return date;
}

// The stored number (Null gives 0), found by name or, at 0 or above, at its position.
kv::FieldValue numberOf(const std::string& column, QueryRunner::RecordsetVar& rs, int position) {
  return read(column, rs, "No SQL index for field", "for number field: ", kv::FieldValue(0),
              [](const kv::FieldValue& v) { return v.isNull() ? kv::FieldValue(0) : v; }, false, position);
}

}  // namespace

kv::SqlText SQLQuote(const std::string& text) { return kv::SqlText::value(text); }

kv::SqlText SQLAssign(const std::string& column, const std::string& value) {
  if (value.empty()) return column + "=" + kv::SqlText::value(kv::FieldValue());
  return column + "=" + SQLQuote(value);
}

kv::SqlText SQLIntLiteral(std::int16_t value) { return numberLiteral(static_cast<int>(value)); }

kv::SqlText SQLLongLiteral(std::int32_t value) { return numberLiteral(static_cast<long long>(value)); }

kv::SqlText SQLDoubleLiteral(double value) { return numberLiteral(value); }

std::string SQLBoolToText(std::int16_t flag) { return flag != 0 ? "1" : "0"; }

kv::SqlText SQLBoolLiteral(std::int16_t flag) { return numberLiteral(flag != 0 ? 1 : 0); }

bool SQLTextToBool(const std::string& text) {
  const std::string u = kv::UCase(text);
  return u == "TRUE" || u == "1" || u == "Y" || u == "YES" || u == "ON";
}

std::string SQLDateText(kv::DateValue date) {
  const std::string text = kv::Format(date, "yyyy-mm-dd");
  return kv::Trim(text).empty() ? NoDateText : text;
}

std::string SQLDayNoText(std::int16_t packedDate) {
  if (packedDate == 0) return NoDateText;
  // A day of its month, as every posted row has, is written from its parts; anything else goes
  // through the formatter, which shows its box for a date that cannot be.
  if (((packedDate >> 5) & 15) <= 12) {
    std::int16_t day = 0, month = 0, year = 0;
    std::string unpacked;
    PackedDates::UnpackDate(packedDate, day, month, year, unpacked);
    const int year4 = PackedDates::ExpandYear(year);
    if (day >= 1 && month >= 1 && day <= kv::DaysInMonthOf(year4, month)) {
      if (year4 < 0 || year4 > 9999) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year4, month, day);
        return text;
      }
      // yyyy-mm-dd digit by digit: every posted row writes one, and a formatted print costs more.
      std::string text = "0000-00-00";
      const auto put = [&text](std::size_t last, int value, int digits) {
        for (int d = 0; d < digits; ++d, value /= 10) text[last - static_cast<std::size_t>(d)] = static_cast<char>('0' + value % 10);
      };
      put(3, year4, 4);
      put(6, month, 2);
      put(9, day, 2);
      return text;
    }
  }
  const std::string text = PackedDates::FormatPackedDate(packedDate, "yyyy-mm-dd");
  return kv::Trim(text).empty() ? NoDateText : text;
}

std::string SQLFieldText(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for field", "for field:", std::string(),
              [](const kv::FieldValue& v) { return v.toText(); });
}

double SQLFieldDouble(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for field", "for field:", 0.0,
              [](const kv::FieldValue& v) { return v.toDouble(); });
}

std::int32_t SQLFieldLong(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for field", "for field:", std::int32_t{0}, LongOfValue);
}

std::int16_t SQLFieldDateNo(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for date field", "for date field:", std::int16_t{0}, DateNoOfValue);
}

kv::DateValue SQLFieldDate(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for date field", "for date field: ", kv::DateValue{}, DateOfValue);
}

kv::FieldValue SQLFieldNumber(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return numberOf(column, rs, -1);
}

kv::FieldValue SQLFieldNumberAt(int position, const std::string& column, QueryRunner::RecordsetVar& rs) {
  return numberOf(column, rs, position);
}

std::string SQLFieldNumberText(const std::string& column, QueryRunner::RecordsetVar& rs) {
  return read(column, rs, "No SQL index for field", "for number field: ", std::string(), NumberTextOfValue, false);
}

namespace {
// Null and the empty text: what the readers that test the row give their empty result for.
bool emptyValue(const kv::FieldValue& v) {
  return v.isNull() || (v.kind() == kv::FieldValue::Kind::Text && v.text().empty());
}
}  // namespace

double NumberOfValue(const kv::FieldValue& v) { return v.isNull() ? 0.0 : v.toDouble(); }

std::int32_t LongOfValue(const kv::FieldValue& v) { return emptyValue(v) ? 0 : kv::CLng(v.toDouble()); }

std::string NumberTextOfValue(const kv::FieldValue& v) { return v.toText(); }

std::int16_t DateNoOfValue(const kv::FieldValue& v) {
  if (emptyValue(v)) return 0;
  const auto date = storedDate(v);
  return date ? PackedDates::DateToPackedDate(*date) : std::int16_t{0};
}

kv::DateValue DateOfValue(const kv::FieldValue& v) {
  if (emptyValue(v)) return kv::DateValue{};
  return storedDate(v).value_or(kv::DateValue{});
}

}  // namespace SqlValues
