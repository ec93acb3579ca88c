/*
 * Keeps the state the window drivers share: the backend, the picture folder and a failure count.
 * OpenLedger must run first, since widgetOf and shoot use the backend it stores and shoot writes
 * to its folder. Keys go straight to a control's widget as a press and release pair, and check and
 * shoot both feed the count that exitCode reads.
 */
#include "WindowDriver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "base/Edition.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Folders.h"
#include "program/StartUpEntity.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtPrintService.h"
#include "qtui/WidgetView.h"

namespace WindowDriver {
namespace {

kv::qt::QtBackend* ui = nullptr;
std::string outFolder;
// Failed checks plus pictures not saved; any count above zero makes exitCode answer 1.
int failures = 0;

}  // namespace

void OpenLedger(kv::qt::QtBackend& backend, char** argv) {
  ui = &backend;
  kv::qt::installPrintService();
  kv::setApplicationTitle(Edition::ProductName);
  kv::SetAppPath(argv[1]);
  LedgerConnection::SetSQLIniPath(argv[2]);
  outFolder = argv[5];
  // ENTITY and YEAR are read with atoi, so a word that is not a number gives 0.
  LedgerConnection::SetCurrentEntityNo(static_cast<std::int16_t>(std::atoi(argv[3])));
  LedgerConnection::SetCurrentYear(static_cast<std::int16_t>(std::atoi(argv[4])));
  std::string entity;
  StartUpEntity::KVReadUser(entity);
  Session::SetCurrentEntity(entity);
  Session::CurrentMonth() = 1;
}

// Null when the form has no window or the control no view; sendKey then sends nothing.
QWidget* widgetOf(const kv::Control& c) {
  kv::qt::FormWindow* w = ui->windowOf(c.form());
  kv::qt::WidgetView* v = w ? w->viewFor(c) : nullptr;
  return v ? v->widget() : nullptr;
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  if (!w) return;
  QKeyEvent down(QEvent::KeyPress, key, mods, text), up(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &down);
  QCoreApplication::sendEvent(w, &up);
}

void press(const kv::Control& c, int key, Qt::KeyboardModifiers mods, const QString& text) {
  sendKey(widgetOf(c), key, mods, text);
}

void type(const kv::Control& c, const std::string& text) {
  for (char ch : text) press(c, std::toupper(static_cast<unsigned char>(ch)), Qt::NoModifier, QString(QChar(ch)));
}

void shoot(const kv::Form& form, const std::string& name) {
  // Pending events run first, so the picture shows the window after its last key.
  QCoreApplication::processEvents();
  const std::string path = outFolder + "/" + name;
  if (ui->grabForm(form).save(QString::fromStdString(path), "PNG")) std::printf("picture %s\n", path.c_str());
  else ++failures;
}

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

int exitCode() { return failures == 0 ? 0 : 1; }

}  // namespace WindowDriver
