// The unposted-transaction file: register rows left unposted, kept to be loaded again later like
// a statement. One line per row, ended by CR LF: the texts of columns 1 to 16 (the imported
// fields and the match number), each in double quotes, separated by commas:
//   "12345","DEBIT","01/05/2024","","","","-12.50","ACME, Inc.","", ... ,""
// A double quote inside a text is written doubled and read back as one, so any text survives a
// save and a reload. Owns nothing; the rows are the register grid's.
//
// A statement line the split editor made into several rows says so in field 16 of each of its
// rows: after the match number (and a blank when there is one) "split", the line's mark and the
// count of the line's rows written, as in "split 7/2" or "12 split 7/2": a line some of whose rows
// were posted is written as the rows it still has, one row by itself too ("split 7/1"). A line
// of shares adds its whole amount and
// quantity, the rows posted among them ("split 7/1 line 2400.00 40.0000"), so that each row posts
// the line's price however it is read back. Read back, rows of one mark are that line's rows again
// once all of them are read; every other row is a line of its own, whatever it shares with another
// (a FITID, a day, a name: a reinvestment's buy and dividend rows, two buys of one security on one
// day, a bank's reused FITID). A file written without these marks (by an older version) reads each
// row as a line of its own; an older version reading a marked file takes field 16 as it takes any
// match number: the display pass clears it.
//
// Payee memory gives a statement line one account, and each row of a split line has its own: the
// load gives such a row, and a row by itself of shares, only the account it had at the save. Its
// line says which after its 16 fields, past field 16's closing quote, in a note: "account" and the
// account's number (0 for none); for a row of a line of shares some of whose rows are in the
// ledger already (posted before the save, or read back without them), "posted" with their amount
// and quantity; and for a row of any split line some of whose rows are in the ledger already, "in"
// with each transaction they are in, as the ledger held it: its number, packed date, amount, check
// number and account:
//   ...,"","split 7/3 line 2400.00 40.0000" posted 800.00 0.0000 in 4711 22636 800.00 -2 12 account 57
// Read back, the row comes back on the account the note names where the load gives it that one,
// and any other without an account, unmarked and told, never on another; the line's figures are
// used where the rows with those posted give the line's price (a line posted in parts at its
// price, however it was split or which rows went first), a figure edited by hand told; and
// matching pairs the row only with its whole line, as one row whose amount those transactions'
// are part of, and with none of them where the ledger still holds them as named (they are the
// line's other rows: the 1,000.00 left of a line whose 800.00 and 200.00 were posted is no deposit
// of those two). Every older
// version passes over text after a field's closing quote; those without notes read the line as
// they read it without the note, and the others read the note word by word, refusing it whole
// (the row's account and its line's figures with it) at a word they do not know.
// A row of a file without notes (an older version's) comes back without an
// account, but a trade of a line of shares on the line's side, which the load gives its
// security's holding where it stood (see "apart" below). Such a file does not say which of a split
// line's rows it posted: a row of it that the load pairs with a ledger transaction may be paired
// with its own line's posted row (a row left equal to it, or to two of them together), so it is
// paired with nothing, waits unmarked for the user's check and is told (SettleRowsReadBack). Nor
// does it give the figures of a line of shares' rows it posted: where it holds every row of the
// line it wrote, they are the line's figures less those rows', as this version writes them.
//
// The user's choices of a row: "unmarked" for a row whose Post? box the user left clear
// (Register::PostLeftClearedByUser; read back, it is left unmarked again, also where it comes back
// without an account), "unpaired" for one whose Match? box the user cleared
// (Register::RowUnpairedByUser; read back, it pairs with nothing), "earlier" for one waiting since
// the load of an earlier version's file (see "check" below). They open the note, the one place the
// version before this one reads them ("unmarked" alone is the note of a row by itself):
//   ...,"12 split 7/2" unmarked unpaired posted 800.00 0.0000 in 4711 22636 800.00 -2 12 account 57
// The version before that refuses such a note whole: the row comes back without its account,
// unmarked and told, and without its line's posted figures and transactions, which the line's rows
// left marked still carry for it; where the rows do not agree with the line's figures without
// them, its post drops them with the box that says so. A version wrote the choices after field
// 15's closing quote, where every version passes over them; read back, they count there too:
//   ...,"OFX" unmarked,"12 split 7/2" posted 800.00 0.0000 in 4711 22636 800.00 -2 12 account 57
//
// A row of a line of shares on its side, or a row by itself of shares on an account, that at the
// save did not stand on the holding of its security (it was on an account holding no shares, on
// another holding, or, a split line's, on none; Register::RowStandsOnItsHolding) says so with
// "apart" and its own shares opening field 16 ("apart 25.0000 split 7/2 line ...", "apart 40.0000");
// its field 9 holds the shares it held (none where it lent them to the line's holding), as earlier
// versions wrote it. Read back, the row holds its own shares, lending them again where it lent
// them, and comes back on the account its note names or without one, never on the holding payee
// memory would give it. Where a row lent its shares and its line's rows took them
// some by amount and some typed, it names those by amount by their places in the line, each after
// its word ("apart 1.5000 by 2 by 3 12 split 7/4 ...", 12 the match number), so that they take them
// again as they did. An older version reads
// the word as a match number (the row a line of its own there, without an account where it held
// no shares).
//
// A row that waits for the user's check (Register::RowWaitsForCheck: another user changed the
// ledger transaction that may be its line) says so with "check" opening field 16 ("check 12",
// "check split 7/2"): read back, it waits again, whatever the load's matching leaves it, so that
// a line the ledger may hold already is never marked to post by a load. An older version reads the
// word as a match number too (a split row so marked is a line of its own there). A row waiting
// since the load of an earlier version's file (Register::RowWaitsForEarlierFile) says so among its
// choices with "earlier", so that it is told the same reason after another save and Open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace UnpostedFile {

// The unposted file of a statement: its path with the last four characters replaced by ".unp";
// when that names the statement itself (compared in lower case without the last character), the
// path followed by ".unp". "" when no statement is loaded.
std::string UnpostedFileName(const std::string& statementPath);
// The file the register's rows are saved to as the statement at statementPath's, on every road
// that saves them (a post, File > Save Unposted, a File > Open over rows still to post): the
// UnpostedFileName, unless a file of that name holds rows that are not the register's. That file
// belongs to another statement of the same name, and this statement's file is its whole path
// followed by ".unp" instead, so one statement's unposted rows never replace another's. The file
// the statement's rows were last saved to stays its own while it holds what was saved
// (Register::IsSavedUnpostedFile): a second post rewrites it, though its rows were posted or split
// since. So is a file whose lines are all the statement lines of register rows, whatever match
// numbers they hold (an earlier run's, cut short, before the program was started again). A file
// that cannot be read is never taken for the statement's own. The register grid must hold the
// statement's rows.
std::string StatementUnpostedFileName(const std::string& statementPath);
// A row still to post: not already in the ledger, as its own state says (Register::NothingLeftToPost),
// shown or hidden from view. A matched row is in the ledger; it counts only while it is marked, its
// status still to go into its transaction.
bool IsUnpostedRow(std::int32_t row);
// The register's rows still to post.
std::int32_t UnpostedRowCount();
// Writes every row of the register still to post (IsUnpostedRow). With no data rows only the
// status bar says "No transactions to save." and an existing file stays as it is; an existing file
// is emptied at once, a missing one is created with the first line, so no empty file appears. The
// status bar then tells what was written: the path and the count of lines, an emptied file, or
// "No transactions to save." when nothing was; a file the save could not write is told as not
// saved, never with a count. A failing step shows the error box (Abort leaves, Retry repeats the
// step, Ignore goes on). An existing file keeps its mode; a new one is made 0644 as far as the
// umask allows. Returns what the file holds when the save wrote it, nothing when it wrote nothing.
// `also`: rows written besides (ascending): matched rows whose transactions could not be checked
// against the ledger, kept as lines still to post; a load matches them with the ledger again.
std::optional<std::string> SaveUnpostedTransactions(const std::string& path, const std::vector<std::int32_t>& also = {});
// The same for the unposted file of the statement at statementPath, which the file then belongs
// to while it holds what was saved (Register::IsSavedUnpostedFile). True when no row still to post
// is left out of a file: the save wrote them, or none is left; false when the save failed (its
// box answered Abort or Ignore), and the rows are in no file. formerPath: the statement's unposted
// file before the statement was renamed (stmt.unp.unp of a stmt.unp now stmt.un9), removed once
// the rows are safe when it is another file holding nothing but the statement's rows.
bool SaveStatementUnposted(const std::string& path, const std::string& statementPath,
                           const std::string& formerPath = "", const std::vector<std::int32_t>& also = {});
// The line of one row as a save writes it (the grid's current row becomes that row).
std::string UnpostedLine(std::int32_t row);

// The split lines of one file being read: the rows that field 16 marks as rows of one statement
// line, gathered while the file is read, and made that line's rows (Register::RowsOfItsLine) when
// it ends, once every row of the line has been read. A line some of whose rows are missing (taken
// out of the file, or posted before a save by an older version, which counted them) leaves each
// row read a line of its own: the rows read are not the line, and are never matched as it. Only
// the split rows cost anything here.
class SplitLinesRead {
 public:
  // Register row `row` was read as a row of the file's split line `mark`, which has `rows` rows.
  void Add(std::int32_t row, std::int64_t mark, std::int64_t rows);
  // The line `mark`'s rows at these places (1-based, in the file's order) took their shares by
  // their amounts, not typed (a row that lent its shares says so).
  void ByAmount(std::int64_t mark, const std::vector<std::int64_t>& places);
  // The file has been read: the marks of its complete lines go to their rows, after the highest
  // mark the register holds (Register::HighestSplitLineMark), and the rows that took their shares
  // by amount say so (Register::SetRowSharesByAmount). Each row of a line not read whole takes a
  // mark of its own: a line by itself, which a save writes as a split line's row again.
  void End();

 private:
  struct Line {
    std::int64_t rows = 0;  // the count the file gives; -1 when its rows give different counts
    std::vector<std::int32_t> read;
    std::vector<std::int64_t> byAmount;  // places of the rows whose shares were by amount
  };
  std::vector<Line> lines_;  // in the order the file first names them
  std::unordered_map<std::int64_t, std::size_t> byMark_;
};

// Appends a register row from one line (not valid UTF-8: read as Windows-1252); field 3 not ten
// characters long that reads as a date is written as "mm/dd/yyyy". A line of more than 16 fields
// raises error 9, which the load driver reports as an error of reading the file. A line whose
// amount, shares or commission (fields 7, 9, 11) is no number as a whole adds no row: it is
// reported as a statement line is (StatementRows::RowNumber); so is a line that ends before its
// amount, one that leaves it empty though its kind moves money, and one without its date (field 3)
// or whose date (or field 12) is no day. An empty amount of a kind that moves none (a transfer of
// shares, an uncoded line, a description of a move of securities in field 14) reads 0; zeros or
// N/A in field 12 read as none. A blank line adds nothing. Field 16 goes to the row without its
// split mark, which `lines` takes (the load driver keeps one for each file it reads); the line's
// figures it gives go with the row (Register::CarryLineFigures).
void AddUnpostedRow(std::string_view line, SplitLinesRead& lines);
// One line read alone: a row of a split line of several rows is a line of its own.
void AddUnpostedRow(std::string_view line);
// After a load: the rows an unposted file brought back without an account, the load giving them
// none they had at the save (Register::RowCameBackApart), named in one box that says what to do;
// the load's mark is then let go (the rows wait unmarked, as any row without an account). Nothing
// when there are none.
void TellRowsBackWithoutTheirAccount();
// After the load's matching: a row of a split line of an earlier version's file (which notes none
// of the line's rows it posted) that the load paired with a ledger transaction may be paired with
// its own line's posted row: it waits unmarked for the user's check (Register::SetRowWaitsForEarlierFile),
// paired with nothing, and is named by TellRowsOfEarlierFilesLines. A row whose Post? box the user
// had left clear at the save is left unmarked again. A line of shares of such a file read whole
// carries the figures of its rows posted before, its figures less its rows'. The load's marks are
// then let go.
void SettleRowsReadBack();
// Names the rows SettleRowsReadBack left waiting in one box that says what to do; nothing when none.
void TellRowsOfEarlierFilesLines();

// The fields of a line: the trimmed line split at commas, leading blanks of each field dropped;
// a field that starts with a double quote runs to its closing quote ("" inside stands for one
// quote) and may hold commas; what follows a closing quote up to the next comma is passed over.
// `note`, when given, receives what follows the last field's closing quote, trimmed ("" for none);
// `choices`, what follows field 15's.
std::vector<std::string> SplitUnpostedLine(std::string_view line, std::string* note = nullptr,
                                           std::string* choices = nullptr);

}  // namespace UnpostedFile
