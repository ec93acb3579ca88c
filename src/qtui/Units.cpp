#include "qtui/Units.h"

#include <QApplication>
#include <QFontDatabase>
#include <cmath>
#include <map>
#include <string>

namespace kv::qt {

QString displayText(const std::string& s) {
  QString t = qs(s);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QColor colorFromNumber(long number) {
  if (number == -1) return {};
  unsigned long n = static_cast<unsigned long>(number) & 0xFFFFFFFFul;
  if (n & 0x80000000ul) {
    // The system colours the program names, by their index.
    QPalette p = QApplication::palette();
    switch (n & 0xFF) {
      case 0: return p.color(QPalette::Dark);              // scroll bars
      case 1: case 2: case 3: return p.color(QPalette::Window);  // desktop, caption bars
      case 4: return p.color(QPalette::Window);             // menu bar
      case 5: return p.color(QPalette::Base);               // window background
      case 6: return p.color(QPalette::Shadow);             // window frame
      case 7: return p.color(QPalette::WindowText);         // menu text
      case 8: return p.color(QPalette::Text);               // window text
      case 13: return p.color(QPalette::Highlight);
      case 14: return p.color(QPalette::HighlightedText);
      case 15: return p.color(QPalette::Button);            // button face
      case 16: return p.color(QPalette::Dark);              // button shadow
      case 17: return p.color(QPalette::Disabled, QPalette::Text);
      case 18: return p.color(QPalette::ButtonText);
      case 20: return p.color(QPalette::Light);
      case 23: return p.color(QPalette::ToolTipText);
      case 24: return p.color(QPalette::ToolTipBase);
      default: return p.color(QPalette::Window);
    }
  }
  return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

long numberFromColor(const QColor& c) {
  if (!c.isValid()) return -1;
  return static_cast<long>(c.red()) | (static_cast<long>(c.green()) << 8) | (static_cast<long>(c.blue()) << 16);
}

// The Liberation fonts have the widths of the fonts the windows were laid out for, so captions fit
// their twips; the desktop's own fonts serve when they are missing.
// Asked for every control's font: the answer is kept, since each question of the font database
// goes through fontconfig's aliases, and the fonts installed do not change while the program runs.
QString metricFamily(const char* family, QFontDatabase::SystemFont fallback) {
  static std::map<std::string, QString> known;
  auto it = known.find(family);
  if (it == known.end()) {
    QString chosen = QFontDatabase::hasFamily(family) ? QString(family) : QFontDatabase::systemFont(fallback).family();
    it = known.emplace(family, std::move(chosen)).first;
  }
  return it->second;
}

QString familyFor(const std::string& name) {
  QString n = qs(name).trimmed().toLower();
  if (n.isEmpty() || n == "ms sans serif" || n == "microsoft sans serif" || n == "arial" || n == "tahoma" ||
      n == "verdana" || n == "segoe ui" || n == "ms shell dlg" || n == "ms shell dlg 2" || n == "system" ||
      n == "helvetica" || n == "small fonts")
    return metricFamily("Liberation Sans", QFontDatabase::GeneralFont);
  if (n == "courier" || n == "courier new" || n == "fixedsys" || n == "lucida console" || n == "terminal" ||
      n == "consolas")
    return metricFamily("Liberation Mono", QFontDatabase::FixedFont);
  if (n == "ms serif" || n == "times new roman" || n == "times" || n == "georgia") {
    if (QFontDatabase::hasFamily("Liberation Serif")) return "Liberation Serif";
    QFont f;
    f.setStyleHint(QFont::Serif);
    return f.defaultFamily();
  }
  return qs(name);  // any other name: the desktop's font of that name when it has one
}

QFont fontFor(const std::string& name, double points, bool bold, bool italic) {
  QFont f(familyFor(name));
  if (points <= 0) points = 8.25;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace kv::qt
