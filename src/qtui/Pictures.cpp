#include "qtui/Pictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include "qtui/Units.h"

namespace kv::qt {

QPixmap pictureFor(const std::string& name) {
  static QHash<QString, QPixmap> cache;
  QString key = qs(name);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QPixmap p;
  if (QFileInfo(key).isFile()) p.load(key);
  if (p.isNull()) {
    QString there = QCoreApplication::applicationDirPath() + "/images/" + key + ".png";
    if (QFileInfo(there).isFile()) p.load(there);
  }
  if (p.isNull()) p.load(":/pictures/" + key + ".png");
  cache.insert(key, p);
  return p;
}

}  // namespace kv::qt
