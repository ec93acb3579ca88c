// What a posting run checks of the split investment lines among its rows before any row posts:
// that each row posts only shares of its own, and that a line's figures read back from an
// unposted file are the line of its rows. A check that finds otherwise says so in a box, and the
// run posts without what it could not be sure of. Owns nothing; the rows are the register's. The
// broker edition's only: a bank row holds no shares, and carries no line's figures.
#pragma once

#include <cstdint>
#include <vector>

namespace SplitLineChecks {

// Over `rows`, the rows the run will post (register order), before it posts any:
// - a row that holds shares lent by rows of its line this run leaves (their accounts hold none,
//   and they are not marked or lie outside the block) would take shares those rows come back
//   for: it is unmarked, left for the user, and named in a box with the rows that lent them;
// - a line the figures of any of whose rows (read back from an unposted file, each row's own) do
//   not agree with its rows (Register::CarriedFiguresAgree) posts its rows' own price: its figures
//   are dropped, and the box names the line with both prices.
void CheckLinesBeforeRun(const std::vector<std::int32_t>& rows);

}  // namespace SplitLineChecks
