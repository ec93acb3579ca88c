// Pictures named by the program (a resource name or a file path), loaded once and kept.
#pragma once

#include <QPixmap>
#include <string>

namespace kv::qt {

// The picture of that name; an empty pixmap when there is none. A name that is not a readable
// file is looked for as <program folder>/images/<name>.png, then among the pictures built into
// the program (src/qtui/pictures/<name>.png).
QPixmap pictureFor(const std::string& name);

}  // namespace kv::qt
