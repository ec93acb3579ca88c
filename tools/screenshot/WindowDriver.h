// What the window drivers (account-windows, payee-windows, auto-entry-windows) share: the program
// opened on a ledger from the command line, keys sent to a control's widget as the keyboard would,
// pictures of windows, checks counted, and scripts run once a window is shown.
#pragma once

#include <QString>
#include <QTimer>
#include <Qt>
#include <functional>
#include <string>

#include "platform/forms/Form.h"

class QWidget;
namespace kv {
class Control;
namespace qt {
class QtBackend;
}
}  // namespace kv

namespace WindowDriver {

// argv: PROGRAM_FOLDER HVSQL_INI ENTITY YEAR OUT_FOLDER after the program's name. Opens the
// entity's year on the ledger for the backend's program, in month 1; pictures go to OUT_FOLDER.
void OpenLedger(kv::qt::QtBackend& backend, char** argv);

QWidget* widgetOf(const kv::Control& c);
// The key pressed and released in the widget.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
void press(const kv::Control& c, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
void type(const kv::Control& c, const std::string& text);
// Saves the window's picture as OUT_FOLDER/name; a picture not saved counts as a failure.
void shoot(const kv::Form& form, const std::string& name);
void check(bool ok, const std::string& what);
// The driver's exit code: 0 when every check passed and every picture was saved.
int exitCode();

// Runs the script once a window of type T is shown and active.
template <typename T>
void whenShown(std::function<void(T&)> script) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script)] {
    auto* f = dynamic_cast<T*>(kv::ActiveForm());
    if (!f || !f->Visible()) return;
    timer->stop();
    timer->deleteLater();
    script(*f);
  });
  timer->start();
}

}  // namespace WindowDriver
