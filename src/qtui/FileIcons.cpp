#include "qtui/FileIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace kv::qt {
namespace {

// The type a file's name gives: its extension, never its contents.
QMimeType typeByName(const QFileInfo& info) {
  return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

// Qt's widget provider for its pictures of drives, folders and files (the style's, when the icon
// theme has none), which read nothing.
class NameOnlyIcons final : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QMimeType type = typeByName(info);
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(File) : themed;
  }

  QString type(const QFileInfo& info) const override {
    // Qt's words for drives, folders and links read nothing; only a file's would.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType type = typeByName(info);
    // A name the type database does not know is typed by its extension: "OFX File".
    if (type.isDefault()) return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix().toUpper() + " File";
    return type.comment().isEmpty() ? type.name() : type.comment();
  }
};

}  // namespace

QAbstractFileIconProvider* nameOnlyFileIcons() {
  static NameOnlyIcons icons;
  return &icons;
}

void keepFileModelsToNames(QObject* root) {
  if (!root) return;
  QList<QFileSystemModel*> models = root->findChildren<QFileSystemModel*>();
  if (auto* self = qobject_cast<QFileSystemModel*>(root)) models.append(self);
  for (QFileSystemModel* model : models)
    if (model->iconProvider() != nameOnlyFileIcons()) model->setIconProvider(nameOnlyFileIcons());
}

}  // namespace kv::qt
