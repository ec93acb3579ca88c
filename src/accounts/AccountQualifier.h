// The current account qualifier: its expression (kept program-wide in Session), the qualifier
// table it was taken from, the rule by which the qualifier dialog stores a choice, the text that
// shows the qualifier, and the collection of the qualifiers the entity's accounts use. Owns the
// table name and the qualifier dialog's list of qualifiers; the matching itself is QualifierMatch's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AccountQualifier {

// Qualifiers offered by the qualifier boxes: Items 0 to Count, an item may be empty (boxes skip
// empty items and sort the rest).
struct QualifierList {
  std::vector<std::string> Items{""};
  std::int16_t Count = 0;  // the last index in use
  std::string EntityName;  // the entity the list was built for
};

// The qualifier dialog's list, kept until the program ends.
QualifierList& RecentQualifierList();

// The name of the qualifier table chosen in the dialog; "" when the expression was typed.
void SetQualifierTable(const std::string& name);
const std::string& GetQualifierTable();

// How the qualifier dialog's choice was made.
enum class QualifierChoice { None, Expression, Table };
// Stores a choice: a typed expression (left-trimmed, upper-cased unless names keep their case,
// no table) or a table's expression (as the table holds it; the table becomes current); without
// a choice the expression is empty and the table stays. Leading "/" are dropped. The Exclude flag
// (EntitySettings element 45) takes the check box's value (0 or 1), or 0 for an empty expression.
void ApplyQualifierChoice(QualifierChoice choice, const std::string& expression, const std::string& tableName,
                          const std::string& tableExpression, std::int16_t exclude);

// The text without its leading "/" characters (//A gives A): a qualifier is kept without them.
std::string StripLeadingSlashes(std::string text);

// The qualifier as windows show it: the table's name, or the expression with "/" in front when
// it holds none (a blank when it holds one further on), followed by " (Exclude)" while element 45
// is above 0. "" when no qualifier is set.
std::string CurrentQualifierText();

// The qualifier cut before "_sld#", or else before "_s#" (letter case ignored): accounts holding
// sold positions carry these after their qualifier.
std::string StripSoldSuffix(std::string_view qualifier);
// The index of the item equal to the text (case counts), or -1; firstEmpty gets the index of the
// first empty item, -1 when none.
int FindQualifierInList(const QualifierList& list, const std::string& text, int& firstEmpty);
// Adds every distinct qualifier of the entity's accounts (deleted ones too) that the list does
// not hold: into the first empty item, else appended.
void CollectAccountQualifiers(QualifierList& list);

// The account qualifier window: the user chooses an expression, a qualifier table or none, and
// whether it includes or excludes; OK stores the choice (ApplyQualifierChoice), Cancel changes
// nothing. Built with the qualifier window.
void ShowAccountQualifierDialog();

// No table, no expression, an empty recent list (test fixtures).
void reset();

}  // namespace AccountQualifier
