// Helpers of the Qt backend tests: the one QApplication of the test program (offscreen, as
// ctest sets QT_QPA_PLATFORM) and simulated keys and clicks sent as a user's would be.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace kv {
class Control;
class Form;
namespace qt {
class QtBackend;
}
}  // namespace kv

namespace kvtest::qt {

QApplication& App();
// Sends a key press and its release to the widget, through the application's event filters.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// A left click at the widget's centre (or at the point given).
void click(QWidget* w, QPoint at = {-1, -1});
// Serves pending events, deferred deletions included.
void settle();
// The widget that draws a control of a shown window; null while none does.
QWidget* widgetOf(kv::qt::QtBackend& ui, const kv::Control& c);
// Saves the window as a PNG beside the test program and checks that it is not blank.
void saveShot(kv::qt::QtBackend& ui, const kv::Form& form, const char* name);
// Runs the script inside the next modal window's event loop, on the window then active.
void whenShown(std::function<void(kv::Form&)> script);
// Runs the script once the window of that name is the active one (checked every 20 ms, up to
// 20 s of waiting): for a modal window that opens after other work.
void whenFormShown(const std::string& name, std::function<void(kv::Form&)> script);

}  // namespace kvtest::qt
