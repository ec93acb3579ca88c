// The transaction summary's entry and the register heading template, as the register window
// calls them. Built with the summary window and the heading template; declared weak until then,
// and the register keeps its Summary commands disabled while the summary is missing.
#pragma once

#include <cstdint>
#include <string>

namespace TransactionSummaryEntry {

// Fills and shows the summary window with the register's per-code tallies (downloaded and posted
// counts and amounts), the institution text and the statement period ("" without one).
[[gnu::weak]] void ViewTransactionSummary(const std::string& institution, const std::string& period);

// Builds the program-wide register heading template for an account class (the register builds
// it once, for 102, a checking account) and hands it back.
[[gnu::weak]] void BuildRegisterColumnTitles(std::int32_t accountClass, std::string& titles);
// Columns 41 to 44 of the heading template, left-trimmed: the deposit word ("Dep").
[[gnu::weak]] std::string RegisterTitleTail();

}  // namespace TransactionSummaryEntry
