// Pictures named by the program (a resource name or a file path), loaded once and kept, and the
// pictures of the toolbar commands: the desktop's icon theme where it has a fitting one, else Qt's
// standard picture, else one of our own (src/qtui/pictures, 16 and 24 pixels), so a command always
// has a picture whether or not the desktop has a theme.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <string>

namespace kv::qt {

// The picture of that name; an empty pixmap when there is none. A name that is not a readable
// file is looked for as <program folder>/images/<name>.png, then among the pictures built into
// the program (src/qtui/pictures/<name>.png).
QPixmap pictureFor(const std::string& name);

// The picture of a toolbar command, by the name its image list gives it; case, blanks and
// punctuation do not count ("Find Next", "findnext" and "&Find Next" are one). A name that is
// no command is looked for as pictureFor does; a null icon when nothing is found.
QIcon iconFor(const std::string& name);

// Where a command's picture comes from now (the desktop's theme may change while the program runs).
enum class PictureSource { None, Theme, Standard, Own, File };
PictureSource pictureSourceFor(const std::string& name);

}  // namespace kv::qt
