// The generic drawing of window models: a sample window with every kind of control drawn
// offscreen (saved as qtui_smoke.png beside the test program), controls placed where their twips
// say, the model's changes shown on the widgets, and the user's actions on the widgets fired as
// the model's events.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TreeView.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/print/PreviewPane.h"
#include "platform/runtime/RuntimeError.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/Units.h"
#include "qtui/WidgetView.h"

namespace {

using namespace kv;
using kv::qt::FormWindow;
using kv::qt::QtBackend;
using kvtest::qt::App;
using kvtest::qt::click;
using kvtest::qt::pressKey;
using kvtest::qt::settle;

// A sample window with one control of each kind, laid out in twips; the tests below draw it
// through QtBackend and check the widgets it yields. Fifteen twips make one pixel here, so a
// control's twips divided by 15 give the pixel geometry the tests expect.
class SampleWindow : public Form {
 public:
  SampleWindow() : Form("frmSample") {
    Caption = "Every control";
    Move(0, 0, 9720, 9465);  // client 9600 x 9000 twips: 640 x 600 pixels, less the menu bar
    // The window hears keys before its controls do, which is what lets Form_KeyPress below rewrite
    // a key typed into txt.
    KeyPreview = true;
    mnuOpen.Caption = "&Open...";
    mnuOpen.Shortcut = KeyChord{'O', shiftmask::Ctrl};
    // A caption of "-" makes this item a separator; the smoke test checks the second File item is
    // one.
    mnuSep.Caption = "-";
    mnuExit.Caption = "E&xit";
    mnuFile.Caption = "&File";
    mnuView.Caption = "&View";
    mnuToolbar.Caption = "&Toolbar";
    mnuToolbar.Checked = true;
    mnuPop.Caption = "Popup";
    // The hidden title keeps Popup off the menu bar while its two items stay available to
    // PopupMenu.
    mnuPop.Visible = false;
    mnuPopA.Caption = "Row 1";
    mnuPopB.Caption = "Row 2";

    tbr.Move(0, 0, 9600, 450);
    tbr.Buttons.Add(0, "new", "New");
    tbr.Buttons.Add(0, "", "", tbrstyle::Separator);
    tbr.Buttons.Add(0, "post", "Post");

    lbl.Move(120, 600, 1800, 285);
    lbl.Caption = "&Payee name:";
    txt.Move(2040, 600, 2400, 315);
    txt.Text = "Acme Hardware";
    txt.TabIndex = 1;
    txtMemo.MultiLine = true;
    txtMemo.Move(2040, 1020, 2400, 600);
    txtMemo.Text = "Line one\r\nLine two";
    cbo.Move(4560, 600, 2000, 315);
    for (const char* s : {"Checking", "Savings", "Visa"}) cbo.AddItem(s);
    // List indexes count from zero, so this selects "Savings", the text the smoke test expects in
    // the combo box.
    cbo.ListIndex(1);
    lst.Move(6720, 600, 2760, 1020);
    for (const char* s : {"January", "February", "March"}) lst.AddItem(s);
    lst.ListIndex(2);

    fra.Move(120, 1740, 3000, 1200);
    fra.Caption = "Match by";
    fra.FontBold = true;
    // The options are placed inside the frame, so their twips count from the frame's corner and
    // their widgets must sit in the frame's child area.
    optRef.Container = &fra;
    optRef.Move(120, 300, 2400, 300);
    optRef.Caption = "&Reference";
    optRef.Value = true;
    optAmt.Container = &fra;
    optAmt.Move(120, 660, 2400, 300);
    optAmt.Caption = "&Amount";
    chk.Move(3240, 1740, 2000, 315);
    chk.Caption = "&Cleared";
    // Starts ticked, so the first click in UserActionsFireTheModelsEvents clears it and logs
    // "chk0".
    chk.Value = 1;
    cmdOK.Move(3240, 2160, 1200, 375);
    cmdOK.Caption = "OK";
    // Default makes Return press OK, and Cancel on the next button makes Escape press Cancel; both
    // are relied on by the key tests.
    cmdOK.Default = true;
    cmdCancel.Move(4560, 2160, 1200, 375);
    cmdCancel.Caption = "Cancel";
    cmdCancel.Cancel = true;

    pic.Move(120, 3060, 3000, 1500);
    pic.Line(0, 0, 1500, 750, 0x0000FF, true, true);  // a filled red box in the top-left
    pic.Line(0, 1499, 2970, 0, 0x008000);
    pic.CurrentX = 1560;
    pic.CurrentY = 120;
    pic.Print("Chart");
    img.Move(3240, 2700, 480, 480);
    vsb.Move(3240, 3300, 255, 1260);
    vsb.Max = 10;
    vsb.Value = 3;
    lin.X1 = 3600;
    lin.Y1 = 3300;
    lin.X2 = 5400;
    lin.Y2 = 3300;
    prg.Move(3600, 3420, 1800, 255);
    // Set through a call rather than by assignment; the smoke test reads 40 back from the
    // QProgressBar.
    prg.Value(40);

    tvw.Move(5880, 1740, 3600, 1800);
    Node& root = tvw.Nodes.Add("", tvw::Last, "a", "Assets");
    root.Expanded(true);
    tvw.Nodes.Add("a", tvw::Child, "c", "Cash");
    tvw.Nodes.Add("a", tvw::Child, "r", "Receivables");
    tvw.Nodes.Add("", tvw::Last, "l", "Liabilities");
    lvw.Move(5880, 3660, 3600, 1200);
    lvw.View = lvwview::Report;
    lvw.ColumnHeaders.Add(0, "", "Institution", 2000);
    lvw.ColumnHeaders.Add(0, "", "Files", 1200);
    lvw.ListItems.Add(0, "k1", "First Bank").SubItems(1, "3");
    lvw.ListItems.Add(0, "k2", "Second Bank").SubItems(1, "1");

    tabs.Move(120, 4680, 5400, 1500);
    // The tab count is set before the captions and placements that refer to tabs 0 to 2.
    tabs.Tabs(3);
    tabs.TabCaption(0, "&General");
    tabs.TabCaption(1, "&Options");
    tabs.TabCaption(2, "&Notes");
    // Each label is tied to one tab, so only the current tab's label is visible: tab 0 at first,
    // tab 1 after tabs.Tab(1).
    tabs.placeOnTab(lblOnTab0, 0);
    lblOnTab0.Move(240, 600, 3000, 285);
    lblOnTab0.Caption = "On the first tab";
    tabs.placeOnTab(lblOnTab1, 1);
    lblOnTab1.Move(240, 600, 3000, 285);
    lblOnTab1.Caption = "On the second tab";
    preview.Move(5640, 4980, 3840, 1200);

    grd.Move(120, 7050, 4560, 1200);
    grd.MaxRows = 3;
    grd.MaxCols = 3;
    grd.SetText(1, 1, "Deposit");
    grd.SetText(2, 1, "125.00");
    flex.Move(4800, 7050, 4680, 1200);
    flex.Rows = 3;
    flex.Cols = 3;
    flex.TextMatrix(0, 1) = "Payee";
    flex.TextMatrix(1, 1) = "Acme";
    sbr.Move(0, 0, 0, 0);  // no size of its own: along the bottom
    sbr.Panels(1).Text = "Ready";
    // An interval of 0 keeps the timer idle until TimersRunWhileTheWindowIsLoaded sets it to 1.
    tmr.Interval = 0;
  }

  // Menus without a parent are bar titles (File, View, Popup in that order); the rest hang under
  // the title passed last, which is why the tests index actions()[0], [1] and [2].
  Menu mnuFile{*this, "mnuFile"};
  Menu mnuOpen{*this, "mnuOpen", -1, &mnuFile};
  Menu mnuSep{*this, "mnuSep", -1, &mnuFile};
  Menu mnuExit{*this, "mnuExit", -1, &mnuFile};
  Menu mnuView{*this, "mnuView"};
  Menu mnuToolbar{*this, "mnuToolbar", -1, &mnuView};
  Menu mnuPop{*this, "mnuPop"};
  Menu mnuPopA{*this, "mnuPopA", -1, &mnuPop};
  Menu mnuPopB{*this, "mnuPopB", -1, &mnuPop};
  Toolbar tbr{*this, "tbr"};
  Label lbl{*this, "lbl"};
  TextBox txt{*this, "txt"};
  TextBox txtMemo{*this, "txtMemo"};
  ComboBox cbo{*this, "cbo"};
  ListBox lst{*this, "lst"};
  Frame fra{*this, "fra"};
  OptionButton optRef{*this, "optRef"}, optAmt{*this, "optAmt"};
  CheckBox chk{*this, "chk"};
  CommandButton cmdOK{*this, "cmdOK"}, cmdCancel{*this, "cmdCancel"};
  PictureBox pic{*this, "pic"};
  Image img{*this, "img"};
  ScrollBar vsb{*this, "vsb"};
  Line lin{*this, "lin"};
  ProgressBar prg{*this, "prg"};
  TreeView tvw{*this, "tvw"};
  ListView lvw{*this, "lvw"};
  TabStrip tabs{*this, "tabs"};
  Label lblOnTab0{*this, "lblOnTab0"}, lblOnTab1{*this, "lblOnTab1"};
  PreviewPane preview{*this, "preview"};
  SpreadGrid grd{*this, "grd"};
  FlexGrid flex{*this, "flex"};
  StatusBar sbr{*this, "sbr"};
  TimerControl tmr{*this, "tmr"};
  kv::ImageList ils{*this, "ils"};

  std::vector<std::string> log;
  // KeyAscii is passed by reference, so lowering it by 32 changes the key the text box receives;
  // for example 'z' (122) becomes 'Z' (90).
  void Form_KeyPress(int& KeyAscii) override {
    // Upper-cases what is typed into the name, as a window of the program does.
    if (ActiveControl() == &txt && KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii -= 32;
  }
};

// Finds the Qt widget drawn for a control; it returns null when the form has no window, the
// control has no view, or the widget is not a W.
template <typename W>
W* widgetOf(QtBackend& ui, const Control& c) {
  FormWindow* w = ui.windowOf(c.form());
  if (!w) return nullptr;
  kv::qt::WidgetView* v = w->viewFor(c);
  return v ? qobject_cast<W*>(v->widget()) : nullptr;
}

class QtViews : public testing::Test {
 protected:
  // Creates the shared QApplication before any widget; TearDown then runs the events still queued
  // so one test's deferred work does not reach the next.
  void SetUp() override { App(); }
  void TearDown() override { settle(); }
};

TEST_F(QtViews, SmokeDrawsEveryKindWhereItsTwipsSay) {
  QtBackend ui;
  SampleWindow f;
  f.preview.StartDoc();
  f.preview.AddText("Statement preview\r\nsecond line");
  f.preview.EndDoc();
  f.Show();
  settle();
  FormWindow* w = ui.windowOf(f);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->findChild<QMenuBar*>(), nullptr);
  // The window's 640 x 600 pixels include the menu bar, so the client area is that bar's height
  // shorter than 600.
  EXPECT_EQ(w->clientArea()->size(), QSize(640, 600 - w->findChild<QMenuBar*>()->sizeHint().height()));

  std::set<ControlKind> drawn;
  for (Control* c : f.controls()) {
    SCOPED_TRACE(c->name());
    kv::qt::WidgetView* v = w->viewFor(*c);
    ASSERT_NE(v, nullptr);
    drawn.insert(c->kind());
    // A Line has no widget geometry of its own, and the status bar ignores its zero size and docks
    // along the bottom, which is checked separately below.
    if (!v->widget() || c->kind() == ControlKind::Line || c->kind() == ControlKind::StatusBar) continue;
    EXPECT_EQ(v->widget()->geometry(), kv::qt::rectFromTwips(c->Left(), c->Top(), c->Width(), c->Height()));
    // A control inside a container is expected in the container view's child area; every other
    // control belongs directly to the client area.
    QWidget* expectedParent = c->Container() ? w->viewFor(*c->Container())->childArea() : w->clientArea();
    EXPECT_EQ(v->widget()->parentWidget(), expectedParent);
  }
  EXPECT_EQ(drawn.size(), 24u);  // every kind

  QRect bar = widgetOf<QWidget>(ui, f.sbr)->geometry();
  EXPECT_EQ(bar.bottom(), w->clientArea()->height() - 1);
  EXPECT_EQ(bar.width(), 640);
  EXPECT_EQ(widgetOf<QPushButton>(ui, f.cmdOK)->text(), "OK");
  EXPECT_EQ(widgetOf<QLineEdit>(ui, f.txt)->text(), "Acme Hardware");
  EXPECT_EQ(widgetOf<QComboBox>(ui, f.cbo)->currentText(), "Savings");
  EXPECT_EQ(widgetOf<QGroupBox>(ui, f.fra)->title(), "Match by");
  EXPECT_TRUE(widgetOf<QGroupBox>(ui, f.fra)->font().bold());
  // The frame's bold font must not reach its option buttons, even though Qt passes a parent's font
  // to children that set none.
  EXPECT_FALSE(widgetOf<QAbstractButton>(ui, f.optRef)->font().bold()) << "a bold frame makes no bold contents";
  EXPECT_EQ(widgetOf<QProgressBar>(ui, f.prg)->value(), 40);
  EXPECT_EQ(widgetOf<QTreeWidget>(ui, f.tvw)->topLevelItemCount(), 2);
  EXPECT_EQ(widgetOf<QTreeWidget>(ui, f.lvw)->topLevelItemCount(), 2);
  EXPECT_TRUE(widgetOf<QLabel>(ui, f.lblOnTab0)->isVisible());
  EXPECT_FALSE(widgetOf<QLabel>(ui, f.lblOnTab1)->isVisible());
  EXPECT_EQ(widgetOf<QLabel>(ui, f.lbl)->buddy(), widgetOf<QLineEdit>(ui, f.txt));
  QList<QAction*> fileItems = w->findChild<QMenuBar*>()->actions().front()->menu()->actions();
  ASSERT_EQ(fileItems.size(), 3);
  // The menu shortcut is shown after a tab, as the text Ctrl+O.
  EXPECT_EQ(fileItems[0]->text(), "&Open...\tCtrl+O");
  EXPECT_TRUE(fileItems[1]->isSeparator());
  // The third bar title is Popup, hidden since the constructor.
  EXPECT_FALSE(w->findChild<QMenuBar*>()->actions()[2]->isVisible()) << "a hidden title serves as a pop-up";

  QImage shot = ui.grabForm(f);
  ASSERT_FALSE(shot.isNull());
  std::string png = QCoreApplication::applicationDirPath().toStdString() + "/qtui_smoke.png";
  // The saved PNG is taken from the window widget, while the colour checks below use the backend's
  // own grabForm image.
  EXPECT_TRUE(w->grab().save(QString::fromStdString(png)));
  std::set<QRgb> colours;
  // Every third pixel in each direction is sampled; more than 20 distinct colours shows something
  // was drawn.
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 20u) << "the window is blank";
  // The picture box replays its drawing: the filled red box at its top-left.
  QRect pic = widgetOf<QWidget>(ui, f.pic)->geometry();
  // The filled box is 1500 x 750 twips, so 100 x 50 pixels, and a point 20 pixels in from the
  // picture's corner lies well inside it.
  EXPECT_EQ(QColor(shot.pixel(pic.left() + 20, pic.top() + 20)), QColor(255, 0, 0));
}

TEST_F(QtViews, ModelChangesShowOnTheWidgets) {
  QtBackend ui;
  SampleWindow f;
  f.Show();
  f.cmdOK.Caption = "&Post";
  f.cmdOK.Enabled = false;
  f.txt.Text = "Beta Supplies";
  // The selection starts after the first character and runs four, so in "Beta Supplies" it covers
  // "eta ".
  f.txt.SelStart(1);
  f.txt.SelLength(4);
  f.chk.Value = 0;
  f.cbo.AddItem("Loan");
  // "Loan" was appended as the fourth item, so index 3 selects it.
  f.cbo.ListIndex(3);
  f.prg.Value(75);
  f.sbr.Panels(1).Text = "Posting...";
  f.lbl.Visible = false;
  f.cmdCancel.Move(6000, 2160);
  f.mnuToolbar.Checked = false;
  f.mnuExit.Enabled = false;
  f.tvw.Nodes.Add("", tvw::Last, "e", "Equity");
  f.tabs.Tab(1);
  settle();
  EXPECT_EQ(widgetOf<QPushButton>(ui, f.cmdOK)->text(), "&Post");
  EXPECT_FALSE(widgetOf<QPushButton>(ui, f.cmdOK)->isEnabled());
  auto* txt = widgetOf<QLineEdit>(ui, f.txt);
  EXPECT_EQ(txt->text(), "Beta Supplies");
  EXPECT_EQ(txt->selectedText(), "eta ");
  EXPECT_EQ(widgetOf<QCheckBox>(ui, f.chk)->checkState(), Qt::Unchecked);
  EXPECT_EQ(widgetOf<QComboBox>(ui, f.cbo)->currentText(), "Loan");
  EXPECT_EQ(widgetOf<QProgressBar>(ui, f.prg)->value(), 75);
  EXPECT_NE(widgetOf<QStatusBar>(ui, f.sbr)->findChildren<QLabel*>().size(), 0);
  bool found = false;
  for (QLabel* l : widgetOf<QStatusBar>(ui, f.sbr)->findChildren<QLabel*>()) found |= l->text() == "Posting...";
  EXPECT_TRUE(found);
  EXPECT_FALSE(widgetOf<QLabel>(ui, f.lbl)->isVisible());
  // The new position in pixels is 6000/15 by 2160/15, which is (400, 144).
  EXPECT_EQ(widgetOf<QPushButton>(ui, f.cmdCancel)->pos(), QPoint(400, 144));
  EXPECT_EQ(widgetOf<QTreeWidget>(ui, f.tvw)->topLevelItemCount(), 3);
  EXPECT_FALSE(widgetOf<QLabel>(ui, f.lblOnTab0)->isVisible());
  EXPECT_TRUE(widgetOf<QLabel>(ui, f.lblOnTab1)->isVisible());
  QMenu* view = ui.windowOf(f)->findChild<QMenuBar*>()->actions()[1]->menu();
  EXPECT_FALSE(view->actions()[0]->isChecked());
  QMenu* file = ui.windowOf(f)->findChild<QMenuBar*>()->actions()[0]->menu();
  // File holds Open, the separator and Exit, so index 2 is Exit, disabled above.
  EXPECT_FALSE(file->actions()[2]->isEnabled());
}

TEST_F(QtViews, UserActionsFireTheModelsEvents) {
  QtBackend ui;
  SampleWindow f;
  std::string log;
  f.cmdOK.Click = [&] { log += "ok "; };
  f.cmdCancel.Click = [&] { log += "cancel "; };
  f.chk.Click = [&] { log += "chk" + std::to_string(f.chk.Value()) + " "; };
  f.optAmt.Click = [&] { log += "amt "; };
  f.txt.Change = [&] { log += "change "; };
  f.txt.GotFocus = [&] { log += "focus "; };
  f.cbo.Click = [&] { log += "cbo" + std::to_string(f.cbo.ListIndex()) + " "; };
  f.mnuExit.Click = [&] { log += "exit "; };
  f.mnuOpen.Click = [&] { log += "open "; };
  f.tbr.ButtonClick = [&](kv::Button& b) { log += "tbr:" + b.Key() + " "; };
  f.tvw.NodeClick = [&](Node& n) { log += "node:" + n.Key() + " "; };
  f.tabs.TabClick = [&](int previous) { log += "tab" + std::to_string(previous) + " "; };
  f.Show();
  settle();

  click(widgetOf<QPushButton>(ui, f.cmdOK));
  // Check and option buttons take a click on their box or caption, at their left.
  click(widgetOf<QCheckBox>(ui, f.chk), QPoint(6, 10));
  click(widgetOf<QAbstractButton>(ui, f.optAmt), QPoint(6, 10));
  EXPECT_EQ(log, "ok chk0 amt ");
  EXPECT_EQ(f.chk.Value(), 0);
  EXPECT_FALSE(f.optRef.Value());
  EXPECT_FALSE(widgetOf<QAbstractButton>(ui, f.optRef)->isChecked());

  log.clear();
  auto* txt = widgetOf<QLineEdit>(ui, f.txt);
  f.txt.SetFocus();
  f.txt.SelStart(0);
  f.txt.SelLength(100);
  // The text is fully selected, so the one key replaces it; the lower-case "z" arrives upper-cased
  // because Form_KeyPress runs first.
  pressKey(txt, Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_EQ(f.txt.Text(), "Z") << "the window's KeyPress rewrote the key";
  EXPECT_EQ(txt->text(), "Z");
  // Return presses the Default button, Escape the Cancel button, and Ctrl+O the Open item,
  // producing "ok cancel open" in that order.
  pressKey(txt, Qt::Key_Return);
  pressKey(txt, Qt::Key_Escape);
  pressKey(txt, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(log, "focus change ok cancel open ");

  log.clear();
  emit widgetOf<QComboBox>(ui, f.cbo)->activated(2);
  EXPECT_EQ(f.cbo.Text(), "Visa");
  // Index 2 of File is Exit; on the toolbar, index 2 is "post", after "new" and the separator.
  ui.windowOf(f)->findChild<QMenuBar*>()->actions()[0]->menu()->actions()[2]->trigger();
  widgetOf<QToolBar>(ui, f.tbr)->actions()[2]->trigger();
  auto* tree = widgetOf<QTreeWidget>(ui, f.tvw);
  // Child 1 of "Assets" is "Receivables", key "r", which fires NodeClick.
  tree->setCurrentItem(tree->topLevelItem(0)->child(1));
  EXPECT_EQ(f.tvw.SelectedItem(), &f.tvw.Nodes("r"));
  auto* bar = widgetOf<QWidget>(ui, f.tabs)->findChild<QTabBar*>();
  // TabClick is given the tab that was current before, 0, and the first tab's label is then
  // hidden.
  emit bar->tabBarClicked(2);
  EXPECT_EQ(f.tabs.Tab(), 2);
  EXPECT_FALSE(widgetOf<QLabel>(ui, f.lblOnTab0)->isVisible());
  EXPECT_EQ(log, "cbo2 exit tbr:post node:r tab0 ");
}

// A right press on a node selects it, as a click does (NodeClick), before the window hears of the
// press: a menu of the window acts on the node pressed, not on the one selected before.
TEST_F(QtViews, ARightPressOnANodeSelectsItFirst) {
  QtBackend ui;
  SampleWindow f;
  std::string log;
  f.tvw.NodeClick = [&](Node& n) { log += "node:" + n.Key() + " "; };
  f.tvw.MouseDown = [&](int button, int, float, float) {
    if (button == mousebutton::Right)
      log += "menu on " + (f.tvw.SelectedItem() ? f.tvw.SelectedItem()->Key() : "none") + " ";
  };
  f.Show();
  settle();
  auto* tree = widgetOf<QTreeWidget>(ui, f.tvw);
  // Selecting "Assets" first logs "node:a", so the menu handler's report shows which node it sees.
  tree->setCurrentItem(tree->topLevelItem(0));
  // The same node is right-pressed twice: the first press selects it and fires NodeClick, and the
  // second finds it selected already, so only the menu line is logged again.
  for (QTreeWidgetItem* item : {tree->topLevelItem(1), tree->topLevelItem(1)}) {
    kvtest::qt::rightClickAsUser(tree->viewport(), tree->visualItemRect(item).center());
    settle();
  }
  EXPECT_EQ(log, "node:a node:l menu on l menu on l ");
}

// An editable combo box takes what is typed and nothing more: a letter that begins one of its
// items stays the letter (the program's own look-ups are the only completion), and Escape then
// reaches the window's Cancel button at once.
TEST_F(QtViews, AnEditableComboBoxCompletesNothingByItself) {
  QtBackend ui;
  SampleWindow f;
  std::string log;
  f.cbo.Change = [&] { log += "change:" + f.cbo.Text() + " "; };
  f.cmdCancel.Click = [&] { log += "cancel "; };
  f.Show();
  settle();
  auto* box = widgetOf<QComboBox>(ui, f.cbo);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEditable());
  f.cbo.SetFocus();
  // The box is emptied first so that the typed letter is the whole text, letting any completion
  // show up as extra characters.
  f.cbo.Text = "";
  settle();
  log.clear();
  pressKey(box, Qt::Key_S, Qt::NoModifier, "s");
  settle();
  EXPECT_EQ(f.cbo.Text(), "s");
  EXPECT_EQ(box->lineEdit()->text().toStdString(), "s");
  pressKey(box, Qt::Key_Escape);
  settle();
  // Exactly one Change, carrying "s" alone and not "Savings", followed by Cancel from the Escape.
  EXPECT_EQ(log, "change:s cancel ");
  EXPECT_EQ(f.cbo.Text(), "s");
}

TEST_F(QtViews, AnErrorLeftInAnEventShowsTheErrorBoxInsteadOfReachingTheEventLoop) {
  QtBackend ui;
  SampleWindow f;
  f.cmdOK.Click = [] { throw std::length_error("too long"); };
  f.txt.KeyPress = [](int&) { throw RuntimeError(13); };
  f.Show();
  settle();
  std::vector<std::string> shown;
  // The answer is queued before the action because the error box runs its own modal loop and
  // blocks; the zero-delay timer fires inside that loop, records the box's text and presses Abort.
  auto answerAbort = [&] {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown.push_back(box->text().toStdString());
      box->button(QMessageBox::Abort)->click();
    });
  };
  answerAbort();
  click(widgetOf<QPushButton>(ui, f.cmdOK));
  auto* txt = widgetOf<QLineEdit>(ui, f.txt);
  f.txt.SetFocus();
  answerAbort();
  pressKey(txt, Qt::Key_Z, Qt::NoModifier, "z");
  // The standard exception shows with the number 51 and its own message; the RuntimeError shows
  // number 13 and the text "Type mismatch".
  EXPECT_EQ(shown, (std::vector<std::string>{"Error:  51\ntoo long", "Error:  13\nType mismatch"}));
  // The KeyPress handler threw, so the "z" was not typed and the text is unchanged.
  EXPECT_EQ(f.txt.Text(), "Acme Hardware") << "the key whose handler failed went no further";
}

TEST_F(QtViews, PopupMenuReturnsTheChosenItem) {
  QtBackend ui;
  SampleWindow f;
  std::string log;
  f.mnuPopB.Click = [&] { log += "row2 "; };
  f.Show();
  // PopupMenu blocks in the menu's own loop, so the choice is queued to run once that menu is the
  // active pop-up.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->setActiveAction(menu->actions()[1]);
    pressKey(menu, Qt::Key_Return);
  });
  // Index 1 of the pop-up is "Row 2", so only mnuPopB's Click should run.
  f.PopupMenu(f.mnuPop, 0, 300, 300);
  EXPECT_EQ(log, "row2 ");
}

TEST_F(QtViews, TimersRunWhileTheWindowIsLoaded) {
  QtBackend ui;
  SampleWindow f;
  int ticks = 0;
  f.tmr.Timer = [&] {
    // The handler switches the timer off on its second tick, so no third tick can follow.
    if (++ticks == 2) f.tmr.Enabled = false;
  };
  f.Show();
  f.tmr.Interval = 1;
  QEventLoop loop;
  QTimer guard;
  // The guard polls every millisecond and ends the loop once the timer has stopped or has ticked
  // twice; the single shot ends it after 5000 ms if neither happens.
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
    if (!f.tmr.running() || ticks >= 2) loop.quit();
  });
  guard.start(1);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(f.tmr.running());
}

TEST_F(QtViews, ArrayElementsLoadedAtRunTimeAreDrawn) {
  QtBackend ui;
  class RowsWindow : public Form {
   public:
    RowsWindow() : Form("frmRows") { lbl.add(0).Move(120, 120, 1200, 285); }
    ControlArray<Label> lbl{*this, "lblRow"};
  } f;
  f.Show();
  // Element 1 is loaded after Show, so its widget must be created for an open window; Move(120,
  // 480) becomes (8, 32) pixels.
  Label& second = f.lbl.Load(1);
  second.Move(120, 480);
  second.Caption = "Row two";
  second.Visible = true;
  auto* shown = widgetOf<QLabel>(ui, second);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->text(), "Row two");
  EXPECT_EQ(shown->pos(), QPoint(8, 32));
  f.lbl.Unload(1);
  settle();
  // After Unload(1), only element 0's label remains in the client area.
  EXPECT_EQ(ui.windowOf(f)->clientArea()->findChildren<QLabel*>().size(), 1);
}

}  // namespace

namespace {

TEST_F(QtViews, MouseEventsReachTheControlInTwips) {
  QtBackend ui;
  SampleWindow f;
  std::string log;
  f.pic.MouseDown = [&](int button, int shift, float x, float y) {
    log += "down " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(int(x)) + "," +
           std::to_string(int(y)) + " ";
  };
  f.pic.Click = [&] { log += "click"; };
  f.Show();
  // Positions count from the inside of the picture box's sunken border.
  auto* pic = widgetOf<QFrame>(ui, f.pic);
  // The sunken border's width is added so the click lands 10 by 4 pixels inside the content, which
  // the event reports as 150, 60 twips.
  QPoint border = pic->contentsRect().topLeft();
  kvtest::qt::click(pic, border + QPoint(10, 4));
  // Button 1 with shift 0 is a plain left press, and Click follows MouseDown.
  EXPECT_EQ(log, "down 1 0 150,60 click");
}

}  // namespace

namespace {

// A frame's border runs through the middle of its caption, so what lies a few twips below the
// frame's top (an option at 300 twips) is inside it; a frame without a border draws nothing.
TEST_F(QtViews, AFramesBorderRunsThroughItsCaption) {
  QtBackend ui;
  SampleWindow f;
  f.Show();
  settle();
  auto* frame = widgetOf<QGroupBox>(ui, f.fra);
  ASSERT_NE(frame, nullptr);
  const QImage drawn = frame->grab().toImage();
  // Half the caption font's height is the row where the border is expected to cross the caption.
  const int middle = QFontMetrics(frame->font()).height() / 2;
  const QColor background = drawn.pixelColor(frame->width() / 2, frame->height() / 2);
  // Two pixels above that row the frame shows only its background, the same as its corner.
  EXPECT_EQ(drawn.pixelColor(0, middle - 2), drawn.pixelColor(0, 0)) << "above the border";
  EXPECT_NE(drawn.pixelColor(0, middle + 3), background) << "the left border";
  EXPECT_NE(drawn.pixelColor(frame->width() - 10, middle), background) << "the top border, right of the caption";
  f.fra.BorderStyle = 0;
  settle();
  const QImage plain = frame->grab().toImage();
  // With BorderStyle 0, the left column at the border's height matches the middle of the frame, so
  // no line is drawn.
  EXPECT_EQ(plain.pixelColor(0, middle + 3), plain.pixelColor(frame->width() / 2, frame->height() / 2));
}

}  // namespace

namespace {

// A box holding only blanks (an empty date) is drawn empty with the caret at its start, yet its
// blanks stay selected: what is typed replaces them. Once it holds text, its selection shows again.
TEST_F(QtViews, ABoxOfBlanksShowsEmptyAndTypingReplacesTheBlanks) {
  QtBackend ui;
  SampleWindow f;
  f.Show();
  settle();
  auto* txt = widgetOf<QLineEdit>(ui, f.txt);
  // Nine blanks stand for an empty field; selecting all nine means the next key replaces them.
  f.txt.Text = "         ";
  f.txt.SetFocus();
  f.txt.SelStart(0);
  f.txt.SelLength(9);
  settle();
  EXPECT_EQ(txt->cursorPosition(), 0);
  EXPECT_EQ(txt->selectedText(), "         ");
  // While only blanks are selected, the highlight colour equals the base colour, so the selection
  // is invisible.
  EXPECT_EQ(txt->palette().color(QPalette::Highlight), txt->palette().color(QPalette::Base));
  pressKey(txt, Qt::Key_M, Qt::NoModifier, "m");
  // The typed "m" replaces all nine blanks and is upper-cased by Form_KeyPress.
  EXPECT_EQ(f.txt.Text(), "M");
  f.txt.SelStart(0);
  f.txt.SelLength(1);
  settle();
  EXPECT_EQ(txt->selectedText(), "M");
  // Once the box holds real text, its selection is drawn in a colour of its own again.
  EXPECT_NE(txt->palette().color(QPalette::Highlight), txt->palette().color(QPalette::Base));
}

// A box of each kind, a list grid and a spreadsheet grid, beside an enabled "O&K" and a disabled
// "&Zero"; the window notes the Alt keys its key handling sees.
class AccessKeyWindow : public Form {
 public:
  // Unlike SampleWindow, this window rewrites no keys, so the letters typed in the access-key test
  // reach each control unchanged.
  AccessKeyWindow() : Form("frmAccessKeys") {
    Move(0, 0, 9000, 4500);
    KeyPreview = true;
    txt.Move(120, 120, 2400, 315);
    txtMemo.MultiLine = true;
    txtMemo.Move(120, 540, 2400, 600);
    cbo.Move(120, 1260, 2400, 315);
    cboList.Style = combostyle::DropDownList;
    cboList.Move(120, 1680, 2400, 315);
    for (const char* item : {"Kilo", "Quebec", "Zulu"}) cboList.AddItem(item);
    cboList.ListIndex(0);
    flex.Move(2640, 120, 3000, 1500);
    flex.Rows = 3;
    flex.Cols = 2;
    flex.Editable = flex::EDKbdMouse;
    grd.Move(2640, 1740, 3000, 1500);
    grd.MaxRows = 3;
    grd.MaxCols = 2;
    cmdOK.Caption = "O&K";
    cmdOK.Move(6000, 120, 1200, 375);
    cmdOK.Click = [this] { ++oks; };
    cmdZero.Caption = "&Zero";
    cmdZero.Move(6000, 600, 1200, 375);
    cmdZero.Enabled = false;
  }
  // Only Alt alone with a capital letter is recorded; Alt with other modifiers, and letters
  // without Alt, are ignored.
  void Form_KeyDown(int& KeyCode, int Shift) override {
    if (Shift == shiftmask::Alt && KeyCode >= 'A' && KeyCode <= 'Z') altKeys.push_back(KeyCode);
  }
  TextBox txt{*this, "txt"};
  TextBox txtMemo{*this, "txtMemo"};
  ComboBox cbo{*this, "cbo"};
  ComboBox cboList{*this, "cboList"};
  FlexGrid flex{*this, "flex"};
  SpreadGrid grd{*this, "grd"};
  CommandButton cmdOK{*this, "cmdOK"}, cmdZero{*this, "cmdZero"};
  int oks = 0;
  std::vector<int> altKeys;  // letters
};

// Alt with a letter is a command in every box and cell, never text: the access letter of a disabled
// button (Alt+Z) or of none (Alt+Q) types nothing and picks no item, and reaches the window's key
// handling; an enabled button's (Alt+K) presses it once, with the text typed taken.
TEST_F(QtViews, AnAccessKeyNeverTypesItsLetter) {
  QtBackend ui;
  AccessKeyWindow f;
  f.Show();
  settle();
  QWidget* window = ui.windowOf(f);
  // Shortcuts are matched only in the active window, so it is made active before any Alt keys are
  // sent.
  QApplication::setActiveWindow(window);
  const struct Case {
    const char* name;
    Control* control;
    // Typing "ab" in the drop-down list would pick items, so it types nothing and its expected
    // text is the item already shown, "Kilo".
    const char* typed;  // "" types nothing (a list's letters pick its items)
    std::function<std::string()> shown;
  } cases[] = {
      {"text box", &f.txt, "ab", [&] { return f.txt.Text(); }},
      {"multi-line box", &f.txtMemo, "ab", [&] { return f.txtMemo.Text(); }},
      {"combo box", &f.cbo, "ab", [&] { return f.cbo.Text(); }},
      {"drop-down list", &f.cboList, "", [&] { return f.cboList.Text(); }},
      {"list grid's cell", &f.flex, "ab", [&] { return f.flex.TextMatrix(1, 1)(); }},
      {"spreadsheet cell", &f.grd, "ab", [&] { return f.grd.GetText(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.oks = 0;
    f.altKeys.clear();
    // Both grids start on cell (1, 1) in every case, so the typed letters land in the cell that
    // shown() reads.
    f.flex.Select(1, 1);
    f.grd.SetActiveCell(1, 1);
    c.control->SetFocus();
    settle();
    for (const char ch : std::string(c.typed))
      pressKey(QApplication::focusWidget(), std::toupper(static_cast<unsigned char>(ch)), Qt::NoModifier,
               QString(QChar(ch)));
    const std::string expected = c.typed[0] ? c.typed : c.shown();
    for (const Qt::Key letter : {Qt::Key_Z, Qt::Key_Q})
      kvtest::qt::pressShortcut(QApplication::focusWidget(), letter, Qt::AltModifier);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    const bool cell = c.control == &f.flex || c.control == &f.grd;
    // In a grid, the typed letters sit in an open line-edit editor, not yet in the cell, so the
    // check reads the editor; if none is open the result is "(no editor)".
    if (cell) EXPECT_EQ(editor ? editor->text().toStdString() : "(no editor)", expected);
    else EXPECT_EQ(c.shown(), expected);
    // The letter of the disabled button and the letter with no button both reach the window's
    // KeyDown, in the order pressed.
    EXPECT_EQ(f.altKeys, (std::vector<int>{'Z', 'Q'}));
    kvtest::qt::pressShortcut(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    // The button's click comes once it has been drawn pressed.
    EXPECT_TRUE(kvtest::qt::servedUntil([&f] { return f.oks > 0; }));
    settle();
    EXPECT_EQ(f.oks, 1);
    // Pressing OK leaves the text as typed: Alt+K neither adds a "k" nor drops the letters already
    // typed.
    EXPECT_EQ(c.shown(), expected);
  }
}

}  // namespace
