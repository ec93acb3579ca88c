/*
 * Resolves a command or picture name to an icon, a pixmap, or the source an icon came from.
 * findIcon normalizes the name and looks it up in kCommands. For a known command it tries the
 * desktop theme, then the style's standard picture, then bundled resource files, and it falls back
 * to pictureFor's file search when none of these yields an icon. pictureFor and iconFor each keep
 * a process-wide cache that is never cleared, while pictureSourceFor repeats the whole search on
 * every call.
 */
#include "qtui/Pictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStyle>
#include <array>

#include "qtui/Units.h"

namespace kv::qt {
namespace {

// Marks a row that has no style picture, so findIcon moves on to the next source.
constexpr int kNoStandard = -1;

// A command's picture: freedesktop icon names tried in order, then one of Qt's standard pictures,
// then ours (a file under :/pictures/16 and :/pictures/24). Every command has a standard picture or
// one of ours, so the chain never ends empty.
struct CommandPicture {
  const char* name;  // lower case, letters and digits only
  // Up to two theme names, tried in order. Unused slots stay null and findIcon skips them.
  std::array<const char*, 2> theme;
  // A QStyle::StandardPixmap value stored as int, or kNoStandard.
  int standard;
  // Base name of the bundled PNGs, or null when the row relies on the theme or the standard
  // picture.
  const char* own;
};

// Searched linearly by commandFor, so a name matches only once it is in commandName's form.
// Several commands share a theme name or an own file, e.g. find and findinprop.
constexpr CommandPicture kCommands[] = {
    {"post", {"document-save"}, QStyle::SP_DialogSaveButton, nullptr},
    {"split", {}, kNoStandard, "split"},
    {"help", {"help-contents", "help-browser"}, QStyle::SP_DialogHelpButton, nullptr},
    {"close", {"window-close"}, QStyle::SP_DialogCloseButton, nullptr},
    {"open", {"document-open"}, QStyle::SP_DialogOpenButton, nullptr},
    {"print", {"document-print"}, kNoStandard, "print"},
    {"printscreen", {"document-print"}, kNoStandard, "print"},
    {"printproperties", {}, kNoStandard, "printproperties"},
    {"pagesetup", {"document-page-setup"}, kNoStandard, "pagesetup"},
    {"find", {"edit-find"}, kNoStandard, "find"},
    {"findinprop", {"edit-find"}, kNoStandard, "find"},
    {"findnext", {}, kNoStandard, "findnext"},
    {"findnextinprop", {}, kNoStandard, "findnext"},
    {"options", {"preferences-system", "document-properties"}, kNoStandard, "options"},
    {"calc", {"accessories-calculator"}, kNoStandard, "calc"},
    {"calendar", {"x-office-calendar", "office-calendar"}, kNoStandard, "calendar"},
    {"notepad", {"accessories-text-editor"}, kNoStandard, "notepad"},
    {"cofa", {}, kNoStandard, "cofa"},
    {"email", {"mail-send", "mail-message-new"}, kNoStandard, "email"},
    {"update", {"system-software-update"}, kNoStandard, "update"},
    {"web", {"applications-internet", "internet-web-browser"}, kNoStandard, "web"},
    {"subtotal", {}, kNoStandard, "subtotal"},
    {"summary", {}, kNoStandard, "summary"},
    {"prev", {"go-previous"}, QStyle::SP_ArrowBack, nullptr},
    {"next", {"go-next"}, QStyle::SP_ArrowForward, nullptr},
    {"load", {}, kNoStandard, "load"},
    {"viewfile", {}, kNoStandard, "viewfile"},
    {"add", {"list-add"}, kNoStandard, "add"},
    {"rename", {}, kNoStandard, "rename"},
    {"delete", {"edit-delete"}, QStyle::SP_TrashIcon, nullptr},
    {"copy", {"edit-copy"}, kNoStandard, "copy"},
    {"paste", {"edit-paste"}, kNoStandard, "paste"},
    {"up", {"go-up"}, QStyle::SP_ArrowUp, nullptr},
    {"down", {"go-down"}, QStyle::SP_ArrowDown, nullptr},
    {"refresh", {"view-refresh"}, QStyle::SP_BrowserReload, nullptr},
    {"expand", {}, kNoStandard, "expand"},
    {"collapse", {}, kNoStandard, "collapse"},
    {"coacustom", {}, kNoStandard, "coacustom"},
    {"coamaster", {}, kNoStandard, "coamaster"},
    {"qualifier", {}, kNoStandard, "qualifier"},
    {"gotochart", {}, kNoStandard, "gotochart"},
    {"gotoprop", {}, kNoStandard, "gotoprop"},
    {"coaasset", {}, kNoStandard, "coaasset"},
    {"coaliab", {}, kNoStandard, "coaliab"},
    {"coaequity", {}, kNoStandard, "coaequity"},
    {"coainc", {}, kNoStandard, "coainc"},
    {"coaexp", {}, kNoStandard, "coaexp"},
    {"sortaz", {"view-sort-ascending"}, kNoStandard, "sortaz"},
    {"sortza", {"view-sort-descending"}, kNoStandard, "sortza"},
    // The register's month buttons: a calendar page with the month.
    {"jan", {}, kNoStandard, "jan"}, {"feb", {}, kNoStandard, "feb"}, {"mar", {}, kNoStandard, "mar"},
    {"apr", {}, kNoStandard, "apr"}, {"may", {}, kNoStandard, "may"}, {"jun", {}, kNoStandard, "jun"},
    {"jul", {}, kNoStandard, "jul"}, {"aug", {}, kNoStandard, "aug"}, {"sep", {}, kNoStandard, "sep"},
    {"oct", {}, kNoStandard, "oct"}, {"nov", {}, kNoStandard, "nov"}, {"dec", {}, kNoStandard, "dec"},
};

// Keeps only letters and digits and lowers them, so "Find Next" and "find_next" both become
// "findnext".
QString commandName(const std::string& name) {
  QString n;
  for (QChar ch : qs(name))
    if (ch.isLetterOrNumber()) n += ch.toLower();
  return n;
}

// Returns null for names not in kCommands, which sends findIcon straight to the file search.
const CommandPicture* commandFor(const QString& name) {
  for (const CommandPicture& c : kCommands)
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

struct Found {
  QIcon icon;
  PictureSource source = PictureSource::None;
};

// Each step returns as soon as it yields something. If a command's theme names are all missing,
// its standard icon is null and it has no own file, the search continues to pictureFor. That file
// search uses the name as given, not the normalized form.
Found findIcon(const std::string& name) {
  if (const CommandPicture* c = commandFor(commandName(name))) {
    for (const char* theme : c->theme)
      if (theme && QIcon::hasThemeIcon(theme)) return {QIcon::fromTheme(theme), PictureSource::Theme};
    if (c->standard != kNoStandard) {
      QIcon standard = QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(c->standard));
      if (!standard.isNull()) return {standard, PictureSource::Standard};
    }
    if (c->own) {
      QIcon own;
      // Both sizes go into one icon so Qt can pick the one closer to the size being drawn.
      for (const char* size : {"16", "24"}) own.addFile(QStringLiteral(":/pictures/%1/%2.png").arg(size, c->own));
      return {own, PictureSource::Own};
    }
  }
  const QPixmap file = pictureFor(name);
  if (!file.isNull()) return {QIcon(file), PictureSource::File};
  return {};
}

}  // namespace

// Tries the name as a file path, then as <name>.png under the program's images folder, then as a
// bundled resource. The result is cached under the raw name whether it loaded or is null, so a
// missing picture is searched for only once per run.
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
  // Last resort: if this load also fails, p stays null and is cached that way.
  if (p.isNull()) p.load(":/pictures/" + key + ".png");
  cache.insert(key, p);
  return p;
}

QIcon iconFor(const std::string& name) {
  // Kept per theme: the desktop may change its theme while the program runs.
  static QHash<QString, QIcon> cache;
  // The theme name and a newline prefix the key. After a theme change the same name is therefore
  // looked up again, while entries for the old theme stay cached.
  const QString key = QIcon::themeName() + QLatin1Char('\n') + qs(name);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  // The found icon is stored and returned from the inserted entry, even when it is null for an
  // unknown name.
  return *cache.insert(key, findIcon(name).icon);
}

// Not cached, so every call reruns the full search. Only its pictureFor step benefits from that
// function's own cache.
PictureSource pictureSourceFor(const std::string& name) { return findIcon(name).source; }

}  // namespace kv::qt
