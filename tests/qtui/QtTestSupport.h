// Helpers of the Qt backend tests: the one QApplication of the test program (offscreen, as
// ctest sets QT_QPA_PLATFORM) and simulated keys and clicks sent as a user's would be.
#pragma once

#include <QApplication>
#include <QString>

class QWidget;

namespace kvtest::qt {

QApplication& App();
// Sends a key press and its release to the widget, through the application's event filters.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// A left click at the widget's centre (or at the point given).
void click(QWidget* w, QPoint at = {-1, -1});
// Serves pending events, deferred deletions included.
void settle();

}  // namespace kvtest::qt
