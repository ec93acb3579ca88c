// Every window of the program, opened as the program opens it on the demo ledger (by the route the
// user takes, where there are several), at the size it first opens with, in the real desktop
// backend offscreen: no heading, label, button, check-box or frame caption is drawn wider than the
// room its control gives it, no control reaches beyond the window and no window is larger than a
// 1280 x 1024 screen (WindowFit.h). Some windows are checked again after the user changed them (the
// register after a post). The windows come from one list, kWindows; a test reads the sources and
// fails for a window class the list does not name.
//
// The program is started as the host starts it (the file-selection window loads the demo statement
// and the summary that follows is closed); each case then opens its window from there, checks it
// once it is the active window, and closes it as a user would (the window's close button). Windows
// a case passes through on its way are driven by its steps; any other window or message box that
// shows meanwhile is closed or cancelled (a box the case agrees to is answered Yes). Each window checked is saved as everywindow_<class>.png
// beside the test program. Built into both editions' test programs (qtui and qtui_broker).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Edition.h"
#include "platform/forms/AccessKeys.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TabStrip.h"
#include "program/RegisterWindow.h"
#include "qtui/EveryWindowCases.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "qtui/WindowFit.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using kvtest::qt::WindowCase;

// Closes a message box as a user who agrees: Yes or OK.
void agree(QMessageBox& box) {
  for (auto which : {QMessageBox::Yes, QMessageBox::Ok})
    if (QAbstractButton* b = box.button(which)) {
      b->click();
      return;
    }
}

// Closes a message box as a user who declines: Cancel, No, Ignore or the only button.
void decline(QMessageBox& box) {
  for (auto which : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ignore, QMessageBox::Ok})
    if (QAbstractButton* b = box.button(which)) {
      b->click();
      return;
    }
  if (QAbstractButton* b = box.escapeButton()) b->click();
  else box.reject();
}

class EveryWindow : public testing::Test {
 protected:
  void SetUp() override {
    hostledger::DemoOptions demo;
    demo.year = 2024;
    demo.broker = !Edition::IsBankEdition();
    ledger = std::make_unique<kvtest::TempLedger>(kv::Engine::SQLite, true, demo);
    kvtest::qt::prepareDemoStart(*ledger, windows, demo);
  }
  void TearDown() override { kvtest::qt::endProgram(); }

  // The program as the host starts it, on the demo statement; the summary after the load closed.
  RegisterWindow& start() {
    const bool bank = Edition::IsBankEdition();
    return kvtest::qt::startOnDemo(ui, bank ? ledger->demo().checking : ledger->demo().brokerage,
                                   bank ? "korvane" : "galdrin");
  }

  using Inspection = std::function<std::vector<std::string>(const WindowCase&, kv::Form&)>;

  // What the fit test finds in a window: its texts cut, and what else its case checks.
  std::vector<std::string> whatIsCut(const WindowCase& c, kv::Form& f) {
    std::vector<std::string> found = kvtest::qt::WhatIsCut(ui, f);
    if (c.alsoCheck)
      for (std::string& line : c.alsoCheck(f)) found.push_back(std::move(line));
    kvtest::qt::saveShot(ui, f, ("everywindow_" + c.type + ".png").c_str());
    return found;
  }

  // Each button that turns bold under the mouse (it has a MouseMove handler), enabled and on view,
  // with the mouse moved over it as the desktop delivers a move: it is bold, and drawn bold.
  std::vector<std::string> whatStaysPlainUnderTheMouse(const WindowCase&, kv::Form& f) {
    std::vector<std::string> found;
    for (kv::Control* c : f.controls()) {
      auto* b = dynamic_cast<kv::CommandButton*>(c);
      if (!b || !b->MouseMove) continue;
      QWidget* w = kvtest::qt::widgetOf(ui, *b);
      if (!w || !w->isVisible() || !w->isEnabled()) continue;
      kvtest::qt::moveMouse(w);
      if (!b->FontBold() || !w->font().bold())
        found.push_back(f.name() + ": button " + b->name() + (b->index() >= 0 ? "(" + std::to_string(b->index()) + ")" : "") +
                        " \"" + b->Caption() + "\" stays plain under the mouse");
    }
    return found;
  }

  // The control a label names as the window shows it: the nearest one that takes the focus to its
  // right on its line, or below it under its text.
  kv::Control* controlBeside(kv::Form& f, QWidget* label) {
    QWidget* client = ui.windowOf(f)->clientArea();
    const auto placeOf = [&](QWidget* w) { return QRect(w->mapTo(client, QPoint(0, 0)), w->size()); };
    const QRect at = placeOf(label);
    kv::Control* nearest = nullptr;
    int distance = 1 << 20;
    for (kv::Control* other : f.controls()) {
      QWidget* w = kvtest::qt::widgetOf(ui, *other);
      if (!other->canTakeFocus() || !other->isEnabledInChain() || !w || !w->isVisible()) continue;
      const QRect r = placeOf(w);
      const bool beside = r.left() >= at.center().x() && r.top() < at.bottom() && r.bottom() > at.top();
      const bool below = r.top() >= at.center().y() && r.left() < at.right() && r.right() > at.left();
      const int d = beside ? r.left() - at.right() : below ? r.top() - at.bottom() : 1 << 20;
      if (d < distance) {
        distance = d;
        nearest = other;
      }
    }
    return nearest;
  }

  // The letter a caption marks as its access key ("&"), upper-cased; 0 when it marks none.
  static QChar accessKeyOf(const std::string& caption) {
    const std::size_t key = caption.find('&');
    if (key == std::string::npos || key + 1 >= caption.size() || caption[key + 1] == '&') return {};
    return QString::fromStdString(caption.substr(key + 1)).at(0).toUpper();
  }

  // Whether a title of the window's menu bar marks the letter: its menu opens by Alt and the
  // letter, whatever caption in the window marks it too.
  static bool menuTakes(const kv::Form& f, QChar letter) {
    for (const kv::Menu* title : f.menuBar())
      if (title->Visible() && title->Enabled() && accessKeyOf(title->Caption()) == letter) return true;
    return false;
  }

  // Alt and the key pressed while the first control in tab order that the key is not meant for
  // has the focus, again while the key is another control's too (the desktop goes round them),
  // until the focus is `there`: the control the focus reached.
  kv::Control* pressAccessKey(kv::Form& f, QChar letter, const std::function<bool(const kv::Control*)>& meantFor,
                              const std::function<bool(const kv::Control*)>& there) {
    for (kv::Control* other : f.tabOrder())
      if (!meantFor(other)) {
        other->SetFocus();
        break;
      }
    kvtest::qt::settle();
    kv::Control* reached = nullptr;
    for (int press = 0; press < 3 && !(reached && there(reached)); ++press) {
      kvtest::qt::pressShortcut(QApplication::focusWidget(), static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
      kvtest::qt::settle();
      kv::qt::WidgetView* view = QApplication::focusWidget() ? kv::qt::viewOf(QApplication::focusWidget()) : nullptr;
      reached = view ? &view->control() : nullptr;
    }
    return reached;
  }

  // Each label on view whose caption has an access key: the focus reaches the label's control,
  // the one that shows the label bold as its own, or for a label none shows so, the control the
  // label stands before. Each frame's access key moves the focus into the frame. A letter that a
  // window key or a menu title takes is theirs.
  std::vector<std::string> whatAccessKeyMissesItsControl(const WindowCase&, kv::Form& f) {
    std::vector<std::string> found;
    const auto nameOf = [](const kv::Control* c) {
      if (!c) return std::string("nothing");
      return c->index() >= 0 ? c->name() + "(" + std::to_string(c->index()) + ")" : c->name();
    };
    for (kv::Control* c : f.controls()) {
      auto* label = dynamic_cast<kv::Label*>(c);
      const QChar letter = label ? accessKeyOf(label->Caption()) : QChar();
      auto* shown = qobject_cast<QLabel*>(kvtest::qt::widgetOf(ui, *c));
      if (letter.isNull() || !shown || !label->isShown() || !label->isEnabledInChain()) continue;
      // A window key of the same letter wins over the label's (the file-selection window's Alt+A),
      // and so does a menu's.
      if (f.isWindowKey(letter.toUpper().unicode(), kv::shiftmask::Alt) || menuTakes(f, letter)) continue;
      const std::string what = f.name() + ": label " + nameOf(label) + " \"" + label->Caption() + "\"";
      if (!shown->buddy()) {
        found.push_back(what + " moves the focus nowhere");
        continue;
      }
      kv::Control* beside = controlBeside(f, shown);
      const auto meantFor = [&](const kv::Control* at) {
        return at == beside || kvtest::qt::widgetOf(ui, *at) == shown->buddy();
      };
      kv::Control* reached =
          pressAccessKey(f, letter, meantFor, [&](const kv::Control* at) { return label->FontBold() || at == beside; });
      if (!reached || !(label->FontBold() || reached == beside))
        found.push_back(what + " moves the focus to " + nameOf(reached) + ", not to " + nameOf(beside));
    }
    for (kv::Control* c : f.controls()) {
      auto* frame = dynamic_cast<kv::Frame*>(c);
      const QChar letter = frame ? accessKeyOf(frame->Caption()) : QChar();
      if (letter.isNull() || !frame->isShown() || !frame->isEnabledInChain() || frame->BorderStyle() == 0) continue;
      // A menu of the same letter wins over the frame's (the register's "&Help").
      if (menuTakes(f, letter)) continue;
      const auto inside = [&](const kv::Control* at) {
        for (; at; at = at->Container())
          if (at == frame) return true;
        return false;
      };
      kv::Control* reached = pressAccessKey(f, letter, inside, inside);
      if (!inside(reached))
        found.push_back(f.name() + ": frame " + nameOf(frame) + " \"" + frame->Caption() + "\" moves the focus to " +
                        nameOf(reached) + ", not into the frame");
    }
    return found;
  }

  // The controls of the window that show a caption with an access key, where two of them can be on
  // view together and mark one letter while the letters of their captions would let each have one
  // of its own. What is on view together: the window's controls shown now (on any tab of a tab
  // control) and the tabs' captions; a control on a tab is on view with the others of that tab only.
  // A menu title's letter and a window key's are taken: a caption marking one is theirs to decide.
  std::vector<std::string> whatSharesAnAccessKey(const WindowCase&, kv::Form& f) {
    struct Marked {
      std::string what;                                     // for the report
      int key;                                              // the letter it marks
      std::string letters;                                  // the letters its caption could mark
      std::vector<std::pair<const kv::Control*, int>> tabs;  // the tab it stands on, of each tab control
    };
    const auto lettersOf = [](const std::string& caption) {
      std::string letters;
      for (char ch : caption) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (((up >= 'A' && up <= 'Z') || (up >= '0' && up <= '9')) && letters.find(up) == std::string::npos)
          letters += up;
      }
      return letters;
    };
    const auto nameOf = [](const kv::Control& c) {
      return c.index() >= 0 ? c.name() + "(" + std::to_string(c.index()) + ")" : c.name();
    };
    std::vector<Marked> marked;
    std::vector<const kv::TabStrip*> strips;
    for (kv::Control* c : f.controls()) {
      bool onView = true;
      std::vector<std::pair<const kv::Control*, int>> tabs;
      for (const kv::Control* at = c; at && onView; at = at->Container()) {
        onView = at->Visible();
        if (auto* strip = dynamic_cast<const kv::TabStrip*>(at->Container())) tabs.emplace_back(strip, strip->tabOf(*at));
      }
      if (!onView) continue;
      if (auto* strip = dynamic_cast<const kv::TabStrip*>(c)) {
        strips.push_back(strip);
        for (int t = 0; t < strip->Tabs(); ++t)
          if (const int key = kv::AccessKeyOf(strip->TabCaption(t)); key != 0 && strip->TabVisible(t))
            marked.push_back({"tab \"" + strip->TabCaption(t) + "\"", key, lettersOf(strip->TabCaption(t)), tabs});
        continue;
      }
      if (const int key = kv::AccessKeyOf(*c); key != 0)
        marked.push_back({nameOf(*c) + " \"" + c->captionText() + "\"", key, lettersOf(c->captionText()), tabs});
    }
    std::string taken;
    for (const kv::Menu* title : f.menuBar())
      if (const int key = kv::AccessKeyOf(title->Caption()); title->Visible() && key != 0) taken += static_cast<char>(key);
    for (const kv::KeyChord& chord : f.WindowKeys)
      if (chord.shift == kv::shiftmask::Alt && chord.keyCode < 128) taken += static_cast<char>(chord.keyCode);
    // Each choice of a tab on every tab control: the captions on view together then.
    std::vector<std::size_t> choice(strips.size(), 0);
    std::set<std::string> found;
    for (;;) {
      std::vector<const Marked*> together;
      for (const Marked& m : marked) {
        bool shown = true;
        for (const auto& [strip, tab] : m.tabs) {
          const auto at = std::find(strips.begin(), strips.end(), strip);
          shown = shown && at != strips.end() && choice[static_cast<std::size_t>(at - strips.begin())] == static_cast<std::size_t>(tab);
        }
        if (shown && taken.find(static_cast<char>(m.key)) == std::string::npos) together.push_back(&m);
      }
      // The most captions that can mark letters of their own (a matching of captions to the free
      // letters of their texts), against how many letters they mark now.
      std::map<char, const Marked*> holder;
      const std::function<bool(const Marked*, std::set<char>&)> place = [&](const Marked* m, std::set<char>& seen) {
        for (char letter : m->letters) {
          if (taken.find(letter) != std::string::npos || !seen.insert(letter).second) continue;
          if (!holder.count(letter) || place(holder[letter], seen)) {
            holder[letter] = m;
            return true;
          }
        }
        return false;
      };
      std::map<int, std::vector<const Marked*>> byKey;
      for (const Marked* m : together) {
        std::set<char> seen;
        place(m, seen);
        byKey[m->key].push_back(m);
      }
      if (holder.size() > byKey.size())
        for (const auto& [key, sharing] : byKey)
          if (sharing.size() > 1) {
            std::string line = f.name() + ": " + std::string(1, static_cast<char>(key)) + " is marked by";
            for (const Marked* m : sharing) line += " " + m->what;
            found.insert(line);
          }
      std::size_t s = 0;
      while (s < strips.size() && ++choice[s] == static_cast<std::size_t>(strips[s]->Tabs())) choice[s++] = 0;
      if (s == strips.size()) break;
    }
    return {found.begin(), found.end()};
  }

  // Every window of the list in this edition, each inspected so; what they found, a line each.
  std::string inspectEveryWindow(const Inspection& inspect) {
    RegisterWindow& reg = start();
    std::string found;
    for (const WindowCase& c : kvtest::qt::kWindows())
      if (c.inEdition() && !c.isBox)
        for (const std::string& line : run(c, reg, inspect)) found += line + "\n";
    return found;
  }

  // Opens the case's window, inspects it once shown, closes it; what the inspection found. The
  // watch never waits itself: what it sets off (a step, a close that asks a question) runs from
  // the event loop.
  std::vector<std::string> run(const WindowCase& c, RegisterWindow& reg, const Inspection& inspect) {
    std::vector<std::string> found;
    bool checked = false, acting = false;
    std::set<const kv::Form*> stepped;
    const auto later = [&](std::function<void()> action) {
      acting = true;
      QTimer::singleShot(0, [&acting, action = std::move(action)] {
        acting = false;
        kv::RunEvent(action);
      });
    };
    const auto close = [&](kv::Form* f) { later([f] { f->Unload(kv::unloadmode::FormControlMenu); }); };
    const auto check = [&](kv::Form& f) {
      QApplication::setActiveWindow(ui.windowOf(f));
      kvtest::qt::settle();
      for (std::string& line : inspect(c, f)) found.push_back(std::move(line));
      checked = true;
    };
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (acting) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
        if (!checked && c.isBox) {
          const std::vector<std::string> cut = kvtest::qt::WhatIsCut(*box);
          found.insert(found.end(), cut.begin(), cut.end());
          checked = true;
        }
        const bool agreed = !c.agreesTo.empty() && box->text().startsWith(QString::fromStdString(c.agreesTo));
        later([box, agreed] { agreed ? agree(*box) : decline(*box); });
        return;
      }
      // A dialog of the desktop's own (a file or printer dialog) is cancelled.
      if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
        later([dialog] { dialog->reject(); });
        return;
      }
      kv::Form* f = kv::ActiveForm();
      if (!f || !f->Visible() || f == &reg) return;
      if (!checked && !c.isBox && c.isIt(*f)) {
        check(*f);
        if (c.leave) later([&c, f] { c.leave(*f); });
        else close(f);
        return;
      }
      if (!checked)
        for (const auto& step : c.steps)
          if (step.isIt(*f) && stepped.insert(f).second) {
            later([&step, f] { step.run(*f); });
            return;
          }
      close(f);
    });
    watch.start();
    kv::RunEvent([&] { c.open(reg); });
    // A window the case opened without waiting for it (the register, a progress window) is checked
    // now, and left as the case says.
    if (!checked && !c.isBox)
      for (kv::Form* f : kv::Forms())
        if (f->Visible() && c.isIt(*f)) {
          check(*f);
          if (c.leave) kv::RunEvent([&] { c.leave(*f); });
          else if (f != &reg) kv::RunEvent([f] { f->Unload(kv::unloadmode::FormControlMenu); });
          break;
        }
    while (acting) kvtest::qt::settle();
    watch.stop();
    kvtest::qt::settle();
    if (!checked) found.push_back(std::string(c.type) + ": never shown");
    return found;
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder windows;
  std::unique_ptr<kvtest::TempLedger> ledger;
  kv::qt::QtBackend ui;
};

TEST_F(EveryWindow, ShowsEveryTextWholeAndFitsTheScreen) {
  RegisterWindow& reg = start();
  std::vector<std::string> cut;
  for (const WindowCase& c : kvtest::qt::kWindows()) {
    if (!c.inEdition()) continue;
    for (std::string& line : run(c, reg, [this](const WindowCase& c, kv::Form& f) { return whatIsCut(c, f); }))
      cut.push_back(std::move(line));
  }
  std::string all;
  for (const std::string& line : cut) all += line + "\n";
  EXPECT_TRUE(cut.empty()) << cut.size() << " found:\n" << all;
}

// In every window, each label's access key reaches the control that follows the label.
TEST_F(EveryWindow, ALabelsAccessKeyMovesTheFocusToItsControl) {
  EXPECT_EQ(inspectEveryWindow([this](const WindowCase& c, kv::Form& f) { return whatAccessKeyMissesItsControl(c, f); }),
            "");
}

// In every window, no two controls on view together mark one letter as their access key while
// their captions hold letters enough for each to have its own.
TEST_F(EveryWindow, NoTwoCaptionsShareAnAccessKeyWhereEachCouldHaveItsOwn) {
  EXPECT_EQ(inspectEveryWindow([this](const WindowCase& c, kv::Form& f) { return whatSharesAnAccessKey(c, f); }), "");
}

// In every window whose buttons turn bold under the mouse, each does so with real mouse moves.
TEST_F(EveryWindow, AButtonUnderTheMouseTurnsBold) {
  EXPECT_EQ(inspectEveryWindow([this](const WindowCase& c, kv::Form& f) { return whatStaysPlainUnderTheMouse(c, f); }),
            "");
}

// Every window class of the program is on the list: a new window joins the check by one line.
TEST(EveryWindowList, NamesEveryWindowOfTheProgram) {
  std::set<std::string> listed;
  for (const WindowCase& c : kvtest::qt::kWindows()) listed.insert(c.type);
  const QRegularExpression declared(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:kv::)?Form\b)");
  std::vector<std::string> missing;
  QDir src(QStringLiteral(KV_SOURCE_DIR "/src"));
  std::function<void(const QDir&)> walk = [&](const QDir& dir) {
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (f.isDir()) {
        walk(QDir(f.filePath()));
        continue;
      }
      if (f.suffix() != "h") continue;
      QFile file(f.filePath());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
      auto matches = declared.globalMatch(QString::fromUtf8(file.readAll()));
      while (matches.hasNext()) {
        const std::string name = matches.next().captured(1).toStdString();
        if (!listed.count(name)) missing.push_back(name + " (" + f.filePath().toStdString() + ")");
      }
    }
  };
  walk(src);
  for (const std::string& m : missing) ADD_FAILURE() << "not on the window list: " << m;
}

}  // namespace
