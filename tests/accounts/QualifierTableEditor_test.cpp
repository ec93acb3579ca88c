// The qualifier-table editor driven as its user drives it, on both engines (its Add collects the
// qualifiers in use from the ledger): tables made, copied, renamed and deleted, qualifiers added,
// changed, removed, moved, sorted and pasted, saving and closing, and what a failed read or save
// leaves.
#include "accounts/QualifierTableEditorWindow.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountLookup.h"
#include "accounts/AddQualifierDialog.h"
#include "base/Session.h"
#include "desktop/SettingsMerge.h"
#include "dialogs/FindDialog.h"
#include "dialogs/ReplaceDialog.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Values.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

using E = QualifierTableEditorWindow;

class QualifierEditorTest : public kvtest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    if (IsSkipped()) return;
    kv::SetWindowsFolder(ledger->folder().path());
    Session::SetCurrentEntity("Test Co");
    seed({{2, "CASH/EAST"}, {3, "SALES"}});
  }
  void resetModules() override {
    AccountFixture::resetModules();
    AccountListCache::reset();
    AccountLookup::reset();
    AddQualifier::reset();
  }
  std::string file() const { return ledger->folder().file("Test Co.aqt"); }
  void writeFile(const std::string& text) { ledger->folder().write("Test Co.aqt", text); }
  std::string readFile() { return ledger->folder().read("Test Co.aqt"); }
  void open(const char* text = nullptr) {
    if (text) writeFile(text);
    editor = std::make_unique<E>();
    editor->Show();
  }
  // The current table's qualifiers as shown (rows not hidden), top down.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    kv::FlexGrid& g = editor->grdQualifiers;
    for (int r = 1; r < g.Rows(); ++r)
      if (!g.RowHidden(r)) out.push_back(g.TextMatrix(r, g.Col()));
    return out;
  }
  std::vector<std::string> tables() {
    std::vector<std::string> out;
    for (int r = 0; r < editor->grdTables.Rows(); ++r) out.push_back(editor->grdTables.TextMatrix(r, 0));
    return out;
  }
  void pick(int row) {
    editor->grdQualifiers.Row = row;
    editor->UpdateQualifierCommands();
  }
  bool enabled(int button) { return editor->cmdEditQualTable(button).Enabled(); }
  // The add-qualifier dialog answered with a text.
  void answerAdd(const std::string& text) {
    ui->onModal("frmAddQual", [text](kv::Form& f) {
      auto& d = static_cast<AddQualifierDialog&>(f);
      d.cboAcctQual.Text = text;
      d.chkAcctQual.Value = 1;
      kv::test::click(d.cmdAcctQual(AddQualifierDialog::OkButton));
    });
  }
  // The Replace dialog answered with Replace All of one text by another, and its question Yes.
  void answerReplaceAll(const std::string& find, const std::string& with) {
    ui->onModal("frmReplace", [find, with](kv::Form& f) {
      auto& w = static_cast<ReplaceDialog&>(f);
      w.cboReplace(0).Text = find;
      w.cboReplace(1).Text = with;
      kv::test::click(w.cmdReplace(4));
    });
    ui->expectMsgBox("Replace all occurences of:\r\n     " + find + "\r\nwith:\r\n     " + with, kv::mb::Yes);
  }
  std::unique_ptr<E> editor;
};

TEST_P(QualifierEditorTest, WithoutAFileOnlyNewPrintCloseAndHelp) {
  open();
  EXPECT_TRUE(tables().empty());
  EXPECT_EQ(editor->Caption(), "Edit Qualifier Table - Test Co");
  for (int b : {E::NewButton, E::PrintButton, E::CloseButton, E::HelpButton}) EXPECT_TRUE(enabled(b)) << b;
  for (int b : {E::SaveButton, E::CopyButton, E::RenameButton, E::DeleteButton, E::AddButton}) EXPECT_FALSE(enabled(b)) << b;
  EXPECT_FALSE(editor->cmdEditQualTable(E::ImportButton).Visible());
  editor->cmdEditQualTable(E::NewButton).SetFocus();
  kv::test::typeChar(*editor, 'a');  // Add is disabled: no dialog
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(QualifierEditorTest, NewCopyDeleteAndTheNamesTheyAccept) {
  open("TRAVEL;CAR;;AIR\r");
  ui->expectInputBox("Enter name for New Qualifier Table:", "travel");
  ui->expectMsgBox("Duplicate table name:\r\n\ttravel\r\nEnter unique name.", kv::mb::OK, {}, "New Qualifier Table");
  kv::test::click(editor->cmdEditQualTable(E::NewButton));
  ui->expectInputBox("Enter name for New Qualifier Table:", "A;B");
  ui->expectMsgBox("A qualifier table cannot hold a semicolon or a line break.");
  kv::test::click(editor->cmdEditQualTable(E::NewButton));
  ui->expectInputBox("Enter name for New Qualifier Table:", std::nullopt);
  kv::test::click(editor->cmdEditQualTable(E::NewButton));
  EXPECT_EQ(tables(), (std::vector<std::string>{"TRAVEL"}));
  EXPECT_FALSE(enabled(E::SaveButton));

  ui->expectInputBox("Enter name to copy Qualifier Table:\r\n\tTRAVEL\r\nto:", "TRIPS");
  kv::test::click(editor->cmdEditQualTable(E::CopyButton));
  EXPECT_EQ(tables(), (std::vector<std::string>{"TRAVEL", "TRIPS"}));
  EXPECT_EQ(editor->grdTables.Row(), 1);
  EXPECT_EQ(editor->TableQualifierExpression(1), "CAR;AIR");
  EXPECT_EQ(editor->grdQualifiers.TextMatrix(2, 1)(), "") << "the gap is copied too";
  EXPECT_TRUE(enabled(E::SaveButton));

  ui->expectMsgBox("Delete Qualifier Table:\r\n\tTRIPS", kv::mb::Yes, kv::mb::YesNoCancel + kv::mb::DefaultButton2,
                   "Delete Qualifer Table");
  kv::test::click(editor->cmdEditQualTable(E::DeleteButton));
  ui->expectMsgBox("Delete Qualifier Table:\r\n\tTRAVEL", kv::mb::Yes);
  kv::test::click(editor->cmdEditQualTable(E::DeleteButton));
  EXPECT_TRUE(tables().empty());
  EXPECT_EQ(editor->grdQualifiers.Cols(), 0);
  kv::test::click(editor->cmdEditQualTable(E::SaveButton));
  EXPECT_EQ(readFile(), "") << "no tables, no rows";
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(QualifierEditorTest, RenamingInPlace) {
  open("OFFICE;RENT\rTRAVEL;CAR\r");
  AccountQualifier::SetQualifierTable("travel");
  Session::QualifierExpression() = "CAR";
  editor.reset();
  open();
  EXPECT_EQ(editor->grdTables.Row(), 1) << "the current table, whatever its case";
  kv::FlexGrid& g = editor->grdTables;
  auto rename = [&](const std::string& to, int key = kv::key::Down) {
    kv::test::click(editor->cmdEditQualTable(E::RenameButton));
    EXPECT_TRUE(g.Editing());
    g.userEditorText(to);
    int k = key;
    g.userEditorKeyDown(k, 0);
  };
  // A name refused is told and stays in its editor; Escape leaves it.
  const auto refused = [&](const std::string& to, const std::string& told) {
    ui->expectMsgBox(told);
    rename(to);
    EXPECT_TRUE(g.Editing());
    EXPECT_EQ(g.EditText(), to);
    g.userFinishEdit(true);
  };
  refused("Office", "Duplicate table name:\r\n\tOffice\r\nEnter unique name.");  // another table's, in other case
  refused("", "Table name cannot be blank.\r\nEnter name for table.");
  EXPECT_EQ(tables(), (std::vector<std::string>{"OFFICE", "TRAVEL"})) << "a taken name and no name are refused";
  EXPECT_FALSE(enabled(E::SaveButton));
  refused("TRIP;S", "A qualifier table cannot hold a semicolon or a line break.");
  rename("Travel", kv::key::F2);
  EXPECT_EQ(tables(), (std::vector<std::string>{"OFFICE", "Travel"})) << "its own name in other case is a change";
  EXPECT_TRUE(enabled(E::SaveButton));
  rename("TRIPS", kv::key::Tab);
  EXPECT_EQ(editor->grdQualifiers.TextMatrix(0, 1)(), "TRIPS");
  // Saving after the current table was renamed leaves no qualifier expression.
  kv::test::click(editor->cmdEditQualTable(E::SaveButton));
  EXPECT_EQ(Session::QualifierExpression(), "");
  EXPECT_EQ(readFile(), "OFFICE;RENT\rTRIPS;CAR\r");
  EXPECT_FALSE(enabled(E::SaveButton));
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(QualifierEditorTest, AddingRemovingAndMovingQualifiers) {
  open("EMPTY\rTRAVEL;AIR;BUS;CAR\r");
  Session::QualifierExpression() = "KEPT";
  Session::EntitySettings()[45] = 0;
  EXPECT_FALSE(enabled(E::RemoveButton));
  answerAdd("hotel");
  kv::test::click(editor->cmdEditQualTable(E::AddButton));
  EXPECT_EQ(shown(), (std::vector<std::string>{"HOTEL"})) << "an empty table takes it in row 1";
  EXPECT_EQ(Session::QualifierExpression(), "KEPT");
  EXPECT_EQ(Session::EntitySettings()[45], 0) << "the Exclude flag the dialog set is put back too";

  editor->grdTables.Row = 1;
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "BUS", "CAR"}));
  pick(1);
  answerAdd("boat");
  kv::test::click(editor->cmdEditQualTable(E::AddButton));
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "BOAT", "BUS", "CAR"})) << "after the current one";
  EXPECT_EQ(editor->grdQualifiers.Rows(), 5) << "the grid grew by a row";
  answerAdd("AIR");
  ui->expectMsgBox("Account qualifier:\r\n\tAIR\r\nalready exists in qualifier table");
  kv::test::click(editor->cmdEditQualTable(E::AddButton));

  pick(4);
  kv::test::click(editor->cmdEditQualTable(E::RemoveButton));
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "BOAT", "BUS"}));
  EXPECT_EQ(editor->grdQualifiers.Row(), 3) << "the row above becomes current";
  pick(1);
  kv::test::click(editor->cmdEditQualTable(E::MoveDownButton));
  EXPECT_EQ(shown(), (std::vector<std::string>{"BOAT", "AIR", "BUS"}));
  kv::test::click(editor->cmdEditQualTable(E::SortButton));
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "BOAT", "BUS"}));
  EXPECT_EQ(editor->grdQualifiers.TextMatrix(editor->grdQualifiers.Row(), 1)(), "AIR") << "the current one follows";

  // A change in place: a taken qualifier is refused silently, the new one kept.
  kv::FlexGrid& q = editor->grdQualifiers;
  pick(2);
  kv::test::click(editor->cmdEditQualTable(E::EditButton));
  q.userEditorText("bus");
  q.FinishEditing();
  EXPECT_EQ(q.TextMatrix(2, 1)(), "BOAT");
  kv::test::click(editor->cmdEditQualTable(E::EditButton));
  q.userEditorText("");
  kv::test::click(editor->cmdEditQualTable(E::EditButton));  // Edit again ends the edit
  EXPECT_EQ(q.TextMatrix(2, 1)(), "") << "a qualifier edited to nothing leaves a gap";
  kv::test::click(editor->cmdEditQualTable(E::SaveButton));
  EXPECT_EQ(readFile(), "EMPTY;HOTEL;;;\rTRAVEL;AIR;;BUS;\r") << "every row as long as the grid";
}

// Without a file the grid has no qualifier row and no current row: the first qualifier of a new
// table still goes under its name, never into the name's place.
TEST_P(QualifierEditorTest, TheFirstQualifierOfTheFirstTableGoesUnderItsName) {
  open();
  ui->expectInputBox("Enter name for New Qualifier Table:", "Travel");
  kv::test::click(editor->cmdEditQualTable(E::NewButton));
  answerAdd("Zed");
  kv::test::click(editor->cmdEditQualTable(E::AddButton));
  EXPECT_EQ(tables(), (std::vector<std::string>{"Travel"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"ZED"}));
  answerAdd("Air");
  kv::test::click(editor->cmdEditQualTable(E::AddButton));
  kv::test::click(editor->cmdEditQualTable(E::SaveButton));
  EXPECT_EQ(readFile(), "Travel;ZED;AIR\r");
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(QualifierEditorTest, PastedTextGoesInAsItIsExceptWhatTheFileCannotKeep) {
  open("TRAVEL;AIR;BUS\r");
  kv::FlexGrid& q = editor->grdQualifiers;
  q.SetFocus();
  pick(2);
  ui->setClipboard("AIR\r\n");
  kv::test::pressKey(*editor, 'V', kv::shiftmask::Ctrl);
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "AIR"})) << "no duplicate check on paste";
  ui->setClipboard("A;B");
  ui->expectMsgBox("A qualifier table cannot hold a semicolon or a line break.");
  kv::test::pressKey(*editor, 'V', kv::shiftmask::Ctrl);
  EXPECT_EQ(shown(), (std::vector<std::string>{"AIR", "AIR"}));
}

TEST_P(QualifierEditorTest, ClosingAndFailedSaves) {
  // A file whose name leaves no room for a temporary name beside it: every save fails.
  const std::string entity(245, 'Q');
  Session::SetCurrentEntity(entity);
  const std::string path = ledger->folder().file(entity + ".aqt");
  ledger->folder().write(entity + ".aqt", "TRAVEL;AIR\r");
  open();
  EXPECT_FALSE(enabled(E::SortButton)) << "one qualifier: nothing to sort";
  pick(1);
  kv::test::click(editor->cmdEditQualTable(E::RemoveButton));
  ui->expectMsgBox("Save changes?", kv::mb::Cancel);
  kv::test::click(editor->cmdEditQualTable(E::CloseButton));
  EXPECT_TRUE(editor->Loaded()) << "Cancel keeps the window";

  // A save that fails keeps the changes, Save, the window and the old file.
  const kv::RuntimeError error = kv::FileError(ENAMETOOLONG, path, "replacing");
  ui->expectMsgBox("Save changes?", kv::mb::Yes);
  ui->expectMsgBox("Error Saving Data from Qualifier Table file:\r\n" + path + "\r\nError:" +
                       kv::StrForm(static_cast<std::int64_t>(error.number())) + "\r\n" + error.description(),
                   kv::mb::Ignore);
  kv::test::pressKey(*editor, kv::key::Escape);
  EXPECT_TRUE(editor->Loaded());
  EXPECT_TRUE(enabled(E::SaveButton));
  EXPECT_EQ(ledger->folder().read(entity + ".aqt"), "TRAVEL;AIR\r");
  ui->expectMsgBox("Save changes?", kv::mb::No);
  kv::test::closeWindow(*editor);
  EXPECT_FALSE(editor->Loaded());
  EXPECT_EQ(ledger->folder().read(entity + ".aqt"), "TRAVEL;AIR\r");
  EXPECT_TRUE(ui->allAnswered());
}

TEST_P(QualifierEditorTest, AFileThatCouldNotBeReadIsNeverSavedOver) {
  std::filesystem::create_directory(file());  // a folder where the file should be
  ui->expectMsgBox("Error Loading Data from Qualifier Table file:\r\n" + file() + "\r\nError: 75\r\nPath/File access error",
                   kv::mb::Abort);
  open();
  ui->expectInputBox("Enter name for New Qualifier Table:", "NEW");
  kv::test::click(editor->cmdEditQualTable(E::NewButton));
  ui->expectMsgBox("The qualifier table file could not be read, so it is not saved over:\r\n" + file());
  kv::test::click(editor->cmdEditQualTable(E::SaveButton));
  EXPECT_TRUE(enabled(E::SaveButton));
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  ui->expectMsgBox("Save changes?", kv::mb::No);
  editor->Unload();
}

// Find searches from the current cell on, over the tables at and right of it; a match in another
// table shows that table. Replace cannot leave a semicolon in a qualifier.
TEST_P(QualifierEditorTest, FindAndReplaceOverTheTables) {
  open("AUTO;FUEL;PARKING;TOLLS\rHOME;RENT;WATER;POWER\r");
  kv::FlexGrid& q = editor->grdQualifiers;
  ui->onModal("frmFind", [](kv::Form& f) {
    auto& w = static_cast<FindDialog&>(f);
    w.cboFind.Text = "";
    kv::test::type(w.cboFind, "r");
    kv::test::pressKey(f, kv::key::Return);
  });
  pick(3);  // TOLLS
  kv::test::click(editor->cmdEditQualTable(E::FindButton));
  EXPECT_EQ(q.Col(), 1) << "PARKING and RENT lie above the current row: the match is HOME's POWER";
  EXPECT_EQ(q.Row(), 3);
  EXPECT_FALSE(q.ColHidden(1));
  EXPECT_TRUE(q.ColHidden(0));
  EXPECT_EQ(editor->grdTables.Row(), 0) << "the table list stays where the search began";
  EXPECT_TRUE(editor->mnuFindNext.Enabled());

  answerReplaceAll("WATER", "A;B");
  ui->expectMsgBox(" 1 replacements made.", kv::mb::OK);
  ui->expectMsgBox("A qualifier table cannot hold a semicolon or a line break.");
  pick(1);
  kv::test::click(editor->cmdEditQualTable(E::ReplaceButton));
  EXPECT_EQ(q.TextMatrix(2, 1)(), "WATER") << "the replacement is undone";
  EXPECT_TRUE(ui->allAnswered());
}

// X1 to X3 of BANK dragged over and a right press on X2, which makes X2 current and keeps the
// block: Replace All of X by Y from the pop-up replaces within the block, leaving X4 and CARD's X5
// as they were, as it does over a block that no right press went into.
TEST_P(QualifierEditorTest, ReplaceAfterARightPressInsideABlockStaysWithinTheBlock) {
  open("BANK;X1;X2;X3;X4\rCARD;X5\r");
  kv::FlexGrid& q = editor->grdQualifiers;
  q.Select(1, 0, 3, 0);
  ASSERT_TRUE(q.userContextPress(2, 0));
  ASSERT_EQ(q.Row(), 2);
  ASSERT_TRUE(q.BlockKept());
  answerReplaceAll("X", "Y");
  ui->expectMsgBox(" 3 replacements made.", kv::mb::OK);
  kv::test::chooseMenu(editor->mnuReplace);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Y1", "Y2", "Y3", "X4"}));
  EXPECT_EQ(q.TextMatrix(1, 1)(), "X5");
  EXPECT_TRUE(ui->allAnswered());
}

// X1 to X3 of BANK dragged over either way (the current cell is where the drag ended): Find of X2
// finds it, and Replace All of X by Y replaces within the block, leaving X4 and CARD's X5.
TEST_P(QualifierEditorTest, FindAndReplaceKeepToABlockDraggedEitherWay) {
  for (const bool downwards : {true, false}) {
    SCOPED_TRACE(downwards ? "dragged from X1 down to X3" : "dragged from X3 up to X1");
    open("BANK;X1;X2;X3;X4\rCARD;X5\r");
    kv::FlexGrid& q = editor->grdQualifiers;
    const auto drag = [&] { downwards ? q.Select(3, 0, 1, 0) : q.Select(1, 0, 3, 0); };
    drag();
    ui->onModal("frmFind", [](kv::Form& f) {
      auto& w = static_cast<FindDialog&>(f);
      w.cboFind.Text = "X2";
      kv::test::pressKey(f, kv::key::Return);
    });
    kv::test::click(editor->cmdEditQualTable(E::FindButton));
    EXPECT_EQ(q.Row(), 2);
    EXPECT_EQ(q.Col(), 0);

    drag();
    answerReplaceAll("X", "Y");
    ui->expectMsgBox(" 3 replacements made.", kv::mb::OK);
    kv::test::click(editor->cmdEditQualTable(E::ReplaceButton));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Y1", "Y2", "Y3", "X4"}));
    EXPECT_EQ(q.TextMatrix(1, 1)(), "X5");
    EXPECT_TRUE(ui->allAnswered());
    ui->expectMsgBox("Save changes?", kv::mb::No);
    editor->Unload();
  }
}

// Two programs at once, each with the editor open on the entity's tables: the other program
// saves first; this program's save then keeps the other's change of another table, and a change
// of the same table (or the same new name) is refused with the window showing the file's tables.
// A file the other deleted gets only what was made or changed here; a save while the other is
// writing the file is refused.
TEST_P(QualifierEditorTest, TheSecondSaveKeepsTheOtherProgramsTables) {
  enum class Act { AddHotels, AddTrips, AddRailToTravel, AddLeaseToOffice, CopyTravelToTrips, RenameTravelToTrips, DeleteTravel, DeleteFile, EmptyFile };
  const auto act = [this](Act a) {
    const auto table = [this](const char* name) { editor->grdTables.Row = editor->FindTableIndex(name); };
    switch (a) {
      case Act::AddHotels:
      case Act::AddTrips:
        ui->expectInputBox("Enter name for New Qualifier Table:", a == Act::AddHotels ? "HOTELS" : "TRIPS");
        kv::test::click(editor->cmdEditQualTable(E::NewButton));
        break;
      case Act::AddRailToTravel:
      case Act::AddLeaseToOffice:
        table(a == Act::AddRailToTravel ? "TRAVEL" : "OFFICE");
        pick(1);
        answerAdd(a == Act::AddRailToTravel ? "rail" : "lease");
        kv::test::click(editor->cmdEditQualTable(E::AddButton));
        break;
      case Act::CopyTravelToTrips:
        table("TRAVEL");
        ui->expectInputBox("Enter name to copy Qualifier Table:\r\n\tTRAVEL\r\nto:", "TRIPS");
        kv::test::click(editor->cmdEditQualTable(E::CopyButton));
        break;
      case Act::RenameTravelToTrips: {
        table("TRAVEL");
        kv::test::click(editor->cmdEditQualTable(E::RenameButton));
        editor->grdTables.userEditorText("TRIPS");
        int key = kv::key::Down;
        editor->grdTables.userEditorKeyDown(key, 0);
        break;
      }
      case Act::DeleteTravel:
        table("TRAVEL");
        ui->expectMsgBox("Delete Qualifier Table:\r\n\tTRAVEL", kv::mb::Yes);
        kv::test::click(editor->cmdEditQualTable(E::DeleteButton));
        break;
      case Act::DeleteFile: std::filesystem::remove(file()); break;
      case Act::EmptyFile: writeFile(""); break;
    }
  };
  struct Case {
    const char* name;
    Act there, here;  // the other program saves first, while this program's editor is open
    bool refused;
    bool byClose;         // this program saves by closing the editor ("Save changes?" Yes)
    const char* file;     // the file afterwards
    const char* shown;    // the tables this program's editor shows afterwards, with the current one
    // This program saves while the other's save is stopped before its write: the save waits for
    // it, or finds it still under way once the wait is over.
    enum class Writing { No, WaitedFor, StillUnderWay } writing = Writing::No;
  };
  using Writing = Case::Writing;
  const Case cases[] = {
      {"a table added there, one copied here", Act::AddHotels, Act::CopyTravelToTrips, false, false,
       "HOTELS;;\rOFFICE;RENT;\rTRAVEL;CAR;AIR\rTRIPS;CAR;AIR\r", "HOTELS OFFICE TRAVEL TRIPS, TRIPS"},
      {"a table changed there, another renamed here", Act::AddLeaseToOffice, Act::RenameTravelToTrips, false, false,
       "OFFICE;RENT;LEASE\rTRIPS;CAR;AIR\r", "OFFICE TRIPS, TRIPS"},
      {"a table changed there, deleted here", Act::AddRailToTravel, Act::DeleteTravel, true, false,
       "OFFICE;RENT;;\rTRAVEL;CAR;RAIL;AIR\r", "OFFICE TRAVEL, OFFICE"},
      {"the same name given in both, saved on closing", Act::AddTrips, Act::CopyTravelToTrips, true, true,
       "OFFICE;RENT;\rTRAVEL;CAR;AIR\rTRIPS;;\r", "OFFICE TRAVEL TRIPS, TRIPS"},
      {"the file deleted there, a table changed here", Act::DeleteFile, Act::AddRailToTravel, false, false,
       "TRAVEL;CAR;RAIL;AIR\r", "TRAVEL, TRAVEL"},
      {"every table deleted there, a table changed here", Act::EmptyFile, Act::AddRailToTravel, true, false, "",
       ", "},
      {"the file deleted there, a table copied here", Act::DeleteFile, Act::CopyTravelToTrips, false, false,
       "TRIPS;CAR;AIR\r", "TRIPS, TRIPS"},
      {"a table added there, one copied here while there it is written", Act::AddHotels, Act::CopyTravelToTrips, false,
       false, "HOTELS;;\rOFFICE;RENT;\rTRAVEL;CAR;AIR\rTRIPS;CAR;AIR\r", "HOTELS OFFICE TRAVEL TRIPS, TRIPS",
       Writing::WaitedFor},
      // Told by the save's error box, nothing written: the editor keeps this user's tables.
      {"a table added there, one copied here while there it is still written", Act::AddHotels,
       Act::CopyTravelToTrips, false, false, "OFFICE;RENT;\rTRAVEL;CAR;AIR\rHOTELS;;\r",
       "OFFICE TRAVEL TRIPS, TRIPS, changed", Writing::StillUnderWay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("OFFICE;RENT\rTRAVEL;CAR;AIR\r");
    std::optional<kvtest::LockWaitWatch> unwatched;
    const kvtest::TwoOutputs outputs = twoPrograms(
        Entity, Year, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") {
            program.hear();  // the first's editor is open
            act(c.there);
            // Writing: stopped in its save until the first has tried its own.
            std::optional<kvtest::StopBeforeReplacing> stop;
            if (c.writing != Writing::No) stop.emplace(file(), program);
            const bool saves = c.there != Act::DeleteFile && c.there != Act::EmptyFile;
            if (saves) kv::test::click(editor->cmdEditQualTable(E::SaveButton));
            if (c.writing == Writing::No) program.tell();
            return std::string(ui->allAnswered() ? "" : "an expected box was not shown\n");
          }
          program.tell();
          program.hear();  // the other has saved, or is writing
          act(c.here);
          if (c.byClose) ui->expectMsgBox("Save changes?", kv::mb::Yes);
          if (c.refused) ui->expectMsgBox(SettingsMerge::ChangedThereMessage);
          if (c.writing == Writing::StillUnderWay)
            ui->expectMsgBox("Error Saving Data from Qualifier Table file:\r\n" + file() + "\r\n" +
                                 kv::SettingsBusyText,
                             kv::mb::Abort);
          {
            std::optional<kvtest::LockWaits> waits;
            if (c.writing != Writing::No)
              waits.emplace(c.writing == Writing::WaitedFor ? kvtest::LockWaits::Until::TheOtherLetsGo
                                                            : kvtest::LockWaits::Until::AtOnce,
                            program);
            kv::test::click(editor->cmdEditQualTable(c.byClose ? E::CloseButton : E::SaveButton));
          }
          if (c.writing == Writing::StillUnderWay) program.tell();
          // Refused on closing, the editor stays open on the file's tables.
          if (!editor->Loaded()) return std::string("closed");
          std::string out;
          for (const std::string& t : tables()) out += (out.empty() ? "" : " ") + t;
          out += ", " + (tables().empty() ? std::string() : editor->grdTables.TextMatrix(editor->grdTables.Row(), 0)());
          if (enabled(E::SaveButton)) out += ", changed";
          return out + (ui->allAnswered() ? "" : ", an expected box was not shown");
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "");
    EXPECT_EQ(outputs.first, c.shown);
    EXPECT_EQ(readFile(), c.file);
    editor.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, QualifierEditorTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
