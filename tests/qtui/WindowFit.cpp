#include "qtui/WindowFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextLayout>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/grids/FlexGrid.h"
#include "qtui/CaptionRoom.h"
#include "qtui/FormWindow.h"
#include "qtui/QtTestSupport.h"
#include "qtui/QtBackend.h"
#include "qtui/Units.h"
#include "qtui/WidgetView.h"

namespace kvtest::qt {
namespace {

// The text as drawn: "&" marks dropped, "&&" shown as "&".
QString shown(const QString& text) { return kv::qt::plainCaption(text); }

// Widths in fractions rounded up: a text a fraction wider than its room is elided.
int widest(const QFont& font, const QString& text) {
  const QFontMetricsF fm(font);
  qreal w = 0;
  for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
  return static_cast<int>(std::ceil(w));
}

class Findings {
 public:
  explicit Findings(std::string window) : window_(std::move(window)) {}
  void add(const std::string& what, const QString& text, int needs, int has, const char* unit = "px wide") {
    lines_.push_back(window_ + ": " + what + " \"" + shown(text).replace('\n', ' ').toStdString() + "\" needs " +
                     std::to_string(needs) + " " + unit + ", has " + std::to_string(has));
  }
  void addPlain(const std::string& what) { lines_.push_back(window_ + ": " + what); }
  std::vector<std::string> lines() const { return lines_; }

 private:
  std::string window_;
  std::vector<std::string> lines_;
};

std::string nameOf(const kv::Control& c) {
  return c.index() >= 0 ? c.name() + "(" + std::to_string(c.index()) + ")" : c.name();
}

// The widget that draws a control, as the kind given; null, noted as a finding, when none does.
template <typename W>
W* shownAs(Findings& f, kv::qt::QtBackend& ui, const kv::Control& c) {
  auto* w = qobject_cast<W*>(widgetOf(ui, c));
  if (!w) f.addPlain(nameOf(c) + " is not shown");
  return w;
}

// The size a text takes as the desktop draws it in a box of the given width, to the nearest pixel
// (a glyph's edge a fraction of a pixel past its room shows no cut): laid out by a painter, with
// its access key underlined when `mnemonic` (an underlined letter is shaped apart from its
// neighbours, which can make the text wider than its plain measure says).
QSize drawnSize(const QFont& font, const QString& text, int width, int flags, bool mnemonic) {
  static QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&canvas);
  p.setFont(font);
  QRectF drawn;
  p.drawText(QRectF(0, 0, std::max(1, width), 1 << 20), flags | (mnemonic ? Qt::TextShowMnemonic : 0), text, &drawn);
  return {static_cast<int>(std::lround(drawn.width())), static_cast<int>(std::lround(drawn.height()))};
}

// A text in a box of the given size, wrapped at words when `wrap`: too wide when it is drawn wider
// than the box, too high when its lines are (the last line's descent may be cut). `mnemonic`: the
// text holds an access key ("&") that the control draws underlined.
void fitText(Findings& f, const std::string& what, const QString& text, const QFont& font, QSize room, bool wrap,
             int alignment = Qt::AlignLeft | Qt::AlignTop, bool mnemonic = false) {
  if (shown(text).trimmed().isEmpty()) return;
  const QFontMetricsF fm(font);
  const QSize need = drawnSize(font, text, room.width(),
                               (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft | (wrap ? Qt::TextWordWrap : 0),
                               mnemonic);
  const int needsWidth = need.width(), needsHeight = need.height();
  if (needsWidth > room.width()) f.add(what, text, needsWidth, room.width());
  else if (needsHeight > room.height() + fm.descent()) f.add(what, text, needsHeight, room.height(), "px high");
}

void checkHeader(Findings& f, const std::string& what, const QHeaderView& header, const std::vector<int>& sections) {
  if (!header.isVisibleTo(header.window())) return;
  QFont font = header.font();
  if (header.highlightSections()) font.setBold(true);  // the current column's heading is bold
  const QFontMetrics fm(font);
  const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  for (int s : sections) {
    if (header.isSectionHidden(s) || header.sectionSize(s) <= 0) continue;
    const QString text = header.model()->headerData(s, header.orientation(), Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty()) continue;
    const int room = header.orientation() == Qt::Horizontal ? header.sectionSize(s) : header.width();
    const int needs = widest(font, text) + 2 * margin;
    if (needs > room) f.add(what + " heading " + std::to_string(s + 1), text, needs, room);
    const int lines = static_cast<int>(text.count('\n')) + 1;
    const int height = header.orientation() == Qt::Horizontal ? header.height() : header.sectionSize(s);
    if (lines > 1 && lines * fm.lineSpacing() > height + fm.descent())
      f.add(what + " heading " + std::to_string(s + 1), text, lines * fm.lineSpacing(), height, "px high");
  }
}

// The rows of a table on view, and its last row (the widest number of a row heading).
std::vector<int> rowsOnView(const QTableView& t) {
  std::vector<int> rows;
  const int count = t.model()->rowCount();
  if (count == 0) return rows;
  int first = std::max(0, t.rowAt(0)), last = t.rowAt(t.viewport()->height() - 1);
  if (last < 0) last = count - 1;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  if (rows.empty() || rows.back() != count - 1) rows.push_back(count - 1);
  return rows;
}

std::vector<int> allSections(const QHeaderView& h) {
  std::vector<int> s(static_cast<std::size_t>(h.count()));
  for (int i = 0; i < h.count(); ++i) s[static_cast<std::size_t>(i)] = i;
  return s;
}

// A cell of a grid must show its text whole: a heading cell (a flexible grid's fixed rows and
// columns, which its frozen views draw), or a cell of a column whose values are words of its own
// (WhatIsCutInColumn).
void checkCell(Findings& f, const std::string& what, const QTableView& t, int r, int c) {
  QTableView* view = viewShowing(const_cast<QTableView*>(&t), t.model()->index(r, c));
  if (view->isRowHidden(r) || view->isColumnHidden(c) || view->columnWidth(c) <= 0 || view->rowHeight(r) <= 0) return;
  const QModelIndex i = t.model()->index(r, c);
  const QString text = i.data(Qt::DisplayRole).toString();
  if (text.trimmed().isEmpty()) return;
  const QVariant fontRole = i.data(Qt::FontRole);
  const QFont font = fontRole.isValid() ? fontRole.value<QFont>() : view->font();
  const int margin = 2 * (t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t) + 1);
  // A grid's lines are drawn inside its cells, at their right and bottom edges.
  const int line = view->showGrid() ? 1 : 0;
  int width = view->columnWidth(c) - line - margin;
  if (i.data(Qt::CheckStateRole).isValid()) width -= t.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &t) + margin;
  const int height = view->rowHeight(r) - line;
  const bool wrap = height >= 2 * QFontMetrics(font).lineSpacing();
  fitText(f, what + " cell (" + std::to_string(r) + ", " + std::to_string(c) + ")", text, font, QSize(width, height), wrap,
          Qt::AlignLeft | Qt::AlignVCenter);
}

void checkHeadingCells(Findings& f, const std::string& what, const QTableView& t, int fixedRows, int fixedCols) {
  const int columns = t.model()->columnCount();
  for (int r = 0; r < std::min(fixedRows, t.model()->rowCount()); ++r)
    for (int c = 0; c < columns; ++c) checkCell(f, what, t, r, c);
  for (int r : rowsOnView(t))
    if (r >= fixedRows)
      for (int c = 0; c < std::min(fixedCols, columns); ++c) checkCell(f, what, t, r, c);
}

// Captions are measured bold: the windows bold a button's, a check box's, an option's, a label's
// or a frame's caption while it or its field has the focus or the mouse.
QFont bold(QFont font) {
  font.setBold(true);
  return font;
}

void checkControl(Findings& f, const kv::Control& c, QWidget* w, const QWidget* client) {
  const std::string name = nameOf(c);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->pixmap().isNull())
      fitText(f, "label " + name, l->text(), bold(l->font()), l->contentsRect().size(), l->wordWrap(),
              static_cast<int>(l->alignment()), l->buddy() != nullptr);
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    int iconWidth = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    fitText(f, "button " + name, b->text(), bold(b->font()), QSize(room.width() - iconWidth, room.height()), false,
            Qt::AlignLeft | Qt::AlignVCenter, true);
  } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    fitText(f, "check box " + name, box->text(), bold(box->font()),
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).size(), false,
            Qt::AlignLeft | Qt::AlignVCenter, true);
  } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(option);
    opt.text = option->text();
    fitText(f, "option " + name, option->text(), bold(option->font()),
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option).size(), false,
            Qt::AlignLeft | Qt::AlignVCenter, true);
  } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
    // A frame's caption is drawn in the gap the frame leaves for it in its border, which is as
    // wide as the font makes it: bold while a control in the frame has the focus, else regular.
    if (!frame->title().isEmpty())
      for (const QFont& font : {frame->font(), bold(frame->font())}) {
        const int room = kv::qt::frameCaptionRect(font, frame->title(), frame->width()).width();
        const int needs = drawnSize(font, frame->title(), 1 << 16, Qt::AlignLeft, true).width();
        if (needs > room) {
          f.add(std::string("frame ") + (font.bold() ? "" : "(regular) ") + name, frame->title(), needs, room);
          break;
        }
      }
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A box holding only blanks (an empty date) shows as empty: not as a block of selected blanks
    // in the desktop's selection colour.
    if (!edit->text().isEmpty() && edit->text().trimmed().isEmpty() && edit->hasSelectedText()) {
      const QImage drawn = edit->grab().toImage();
      const QRect inside = edit->rect().adjusted(3, 3, -3, -3);
      int block = 0;
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
          for (auto group : {QPalette::Active, QPalette::Inactive})
            if (drawn.pixelColor(x, y) == QApplication::palette().color(group, QPalette::Highlight)) {
              ++block;
              break;
            }
      if (block > 20)
        f.addPlain("text box " + name + " shows its " + std::to_string(edit->text().size()) +
                   " blanks as a selected block of " + std::to_string(block) + " px");
    }
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    checkHeader(f, "list " + name, *tree->header(), allSections(*tree->header()));
  } else if (auto* table = qobject_cast<QTableView*>(w)) {
    if (auto* flex = dynamic_cast<const kv::FlexGrid*>(&c)) {
      checkHeadingCells(f, "grid " + name, *table, flex->FixedRows(), flex->FixedCols());
    } else {
      checkHeader(f, "grid " + name, *table->horizontalHeader(), allSections(*table->horizontalHeader()));
      checkHeader(f, "grid " + name, *table->verticalHeader(), rowsOnView(*table));
    }
    // The first row on view lies whole under the headings.
    if (const int first = table->rowAt(0); first >= 0 && table->rowViewportPosition(first) < 0)
      f.addPlain("grid " + name + " shows only the lower " +
                 std::to_string(table->rowViewportPosition(first) + table->rowHeight(first)) + " px of row " +
                 std::to_string(first + 1) + " under its headings");
  }
  // What a control shows lies inside the window: its whole widget, or for a label its text. A
  // frame or text box without a border shows nothing of its own beyond its contents.
  QRect shows(w->mapTo(client, QPoint(0, 0)), w->size());
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().trimmed().isEmpty()) return;
    const QRect text = l->fontMetrics().boundingRect(l->contentsRect(), static_cast<int>(l->alignment()) |
                                                                           (l->wordWrap() ? Qt::TextWordWrap : 0),
                                                     shown(l->text()));
    shows = QRect(l->mapTo(client, text.topLeft()), text.size());
  }
  if (auto* box = qobject_cast<QAbstractButton*>(w); box && !qobject_cast<QPushButton*>(w)) {
    // A check box or option shows its indicator and its caption, not the rest of its width.
    QStyleOptionButton opt;
    opt.initFrom(box);
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    const QRect contents =
        box->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, box);
    const int textWidth = QFontMetrics(bold(box->font())).horizontalAdvance(shown(box->text()));
    QRect used = box->rect();
    if (box->layoutDirection() == Qt::LeftToRight) used.setRight(std::min(used.right(), contents.left() + textWidth));
    else used.setLeft(std::max(used.left(), contents.right() - textWidth));
    shows = QRect(box->mapTo(client, used.topLeft()), used.size());
  }
  if (c.kind() == kv::ControlKind::Line) return;
  if (auto* frame = qobject_cast<QGroupBox*>(w); frame && frame->title().isEmpty() && frame->isFlat()) return;
  if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->hasFrame()) return;
  if (!client->rect().contains(shows))
    f.addPlain(name + " reaches beyond the window's edge: (" + std::to_string(shows.left()) + ", " +
               std::to_string(shows.top()) + ") to (" + std::to_string(shows.right() + 1) + ", " +
               std::to_string(shows.bottom() + 1) + ") in " + std::to_string(client->width()) + " x " +
               std::to_string(client->height()));
}

}  // namespace

std::vector<std::string> WhatIsCut(kv::qt::QtBackend& ui, const kv::Form& form) {
  Findings f(form.name());
  kv::qt::FormWindow* window = ui.windowOf(form);
  if (!window || !window->isVisible()) {
    f.addPlain("is not shown");
    return f.lines();
  }
  const int width = kv::qt::toPixels(form.Width()), height = kv::qt::toPixels(form.Height());
  if (width > kScreenWidth || height > kScreenHeight || window->width() > kScreenWidth ||
      window->height() > kScreenHeight)
    f.addPlain("is " + std::to_string(std::max(width, window->width())) + " x " +
               std::to_string(std::max(height, window->height())) + " px, larger than the screen");
  for (const kv::Control* c : form.controls()) {
    kv::qt::WidgetView* view = window->viewFor(*c);
    QWidget* w = view ? view->widget() : nullptr;
    if (!w || !w->isVisibleTo(window)) continue;
    checkControl(f, *c, w, window->clientArea());
  }
  return f.lines();
}

std::vector<std::string> WhatIsCutInColumn(kv::qt::QtBackend& ui, const kv::Control& grid, int column) {
  Findings f(grid.form().name());
  auto* t = shownAs<QTableView>(f, ui, grid);
  if (!t) return f.lines();
  for (int r : rowsOnView(*t)) checkCell(f, "grid " + nameOf(grid), *t, r, column);
  return f.lines();
}

std::vector<std::string> WhatIsCutAtTheRight(kv::qt::QtBackend& ui, const kv::Control& grid) {
  Findings f(grid.form().name());
  auto* t = shownAs<QTableView>(f, ui, grid);
  if (!t) return f.lines();
  const int right = t->viewport()->width();
  for (int c = 0; c < t->model()->columnCount(); ++c) {
    if (t->isColumnHidden(c) || t->columnWidth(c) <= 0) continue;
    const int left = t->columnViewportPosition(c);
    if (left + t->columnWidth(c) <= right) continue;
    const QString heading = t->model()->index(0, c).data().toString();
    f.addPlain("grid " + nameOf(grid) + " shows " + std::to_string(std::max(0, right - left)) + " px of the " +
               std::to_string(t->columnWidth(c)) + " of column " + std::to_string(c + 1) + " (\"" +
               heading.toStdString() + "\") before its right edge");
    break;
  }
  return f.lines();
}

std::vector<std::string> WhatIsLeftEmptyBelow(kv::qt::QtBackend& ui, const kv::Control& grid, const kv::Control& below,
                                              int spareRows, int gapTwips) {
  Findings f(grid.form().name());
  auto* t = shownAs<QTableView>(f, ui, grid);
  auto* under = shownAs<QWidget>(f, ui, below);
  if (!t || !under || t->model()->rowCount() < 2) return f.lines();
  const int bottom = t->mapTo(t->window(), QPoint(0, t->height())).y();
  const int top = under->mapTo(under->window(), QPoint(0, 0)).y();
  const int row = t->rowHeight(t->model()->rowCount() - 1);
  const int empty = top - bottom - kv::qt::toPixels(gapTwips);
  if (row > 0 && empty >= (spareRows + 1) * row)
    f.addPlain("grid " + nameOf(grid) + " leaves " + std::to_string(top - bottom) + " px empty above " + nameOf(below) +
               ", room for " + std::to_string(empty / row) + " more rows of " + std::to_string(row) + " px");
  return f.lines();
}

std::vector<std::string> WhatIsCutAtTheBottom(kv::qt::QtBackend& ui, const kv::Control& grid) {
  Findings f(grid.form().name());
  auto* t = shownAs<QTableView>(f, ui, grid);
  if (!t) return f.lines();
  const int bottom = t->viewport()->height();
  if (const int last = t->rowAt(bottom - 1); last >= 0 && t->rowViewportPosition(last) + t->rowHeight(last) > bottom)
    f.addPlain("grid " + nameOf(grid) + " shows only the upper " + std::to_string(bottom - t->rowViewportPosition(last)) +
               " px of row " + std::to_string(last + 1) + " at its bottom");
  return f.lines();
}

std::vector<std::string> WhatOverlapsInPicture(kv::qt::QtBackend& ui, const kv::PictureBox& picture) {
  Findings f(picture.form().name());
  QWidget* w = shownAs<QWidget>(f, ui, picture);
  if (!w) return f.lines();
  struct Drawn {
    std::string text;
    QRectF at;
  };
  std::vector<Drawn> texts;
  std::vector<QLineF> uprights;
  const auto px = [](double twips) { return twips / kv::qt::kTwipsPerPixel; };
  for (const kv::DrawOp& op : picture.drawing()) {
    if (op.kind == kv::DrawOp::Kind::Line && op.x1 == op.x2) uprights.emplace_back(px(op.x1), px(op.y1), px(op.x2), px(op.y2));
    if (op.kind != kv::DrawOp::Kind::Text || op.text.empty()) continue;
    const QFont font = op.fontName.empty() && op.fontSize <= 0
                           ? w->font()
                           : kv::qt::fontFor(op.fontName, op.fontSize, op.bold, op.italic);
    const QFontMetricsF fm(font);
    texts.push_back({op.text, QRectF(px(op.x1), px(op.y1), fm.horizontalAdvance(QString::fromStdString(op.text)),
                                     fm.height())});
  }
  // A text drawn again over itself (a day printed again after its cell was filled) is one text.
  const auto where = [](const Drawn& d) {
    return "\"" + d.text + "\" at (" + std::to_string(std::lround(d.at.left())) + ", " +
           std::to_string(std::lround(d.at.top())) + ")";
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const QRectF at = texts[i].at.adjusted(0.5, 0.5, -0.5, -0.5);  // a touch at the edge is no overlap
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (!(texts[j].text == texts[i].text && texts[j].at == texts[i].at) &&
          at.intersects(texts[j].at.adjusted(0.5, 0.5, -0.5, -0.5)))
        f.addPlain(nameOf(picture) + " draws " + where(texts[i]) + " over " + where(texts[j]));
    for (const QLineF& line : uprights)
      if (line.x1() > at.left() && line.x1() < at.right() && std::min(line.y1(), line.y2()) < at.bottom() &&
          std::max(line.y1(), line.y2()) > at.top())
        f.addPlain(nameOf(picture) + " draws " + where(texts[i]) + " across its line at x = " +
                   std::to_string(std::lround(line.x1())));
  }
  return f.lines();
}

std::vector<std::string> WhatIsNotOverItsOpener(kv::qt::QtBackend& ui, const kv::Form& form) {
  Findings f(form.name());
  kv::qt::FormWindow* window = ui.windowOf(form);
  const QWindow* opener = window && window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
  if (!opener) {
    f.addPlain("has no window it was opened over");
    return f.lines();
  }
  const QRect at = window->frameGeometry(), over = opener->frameGeometry();
  if (!over.contains(at.center()))
    f.addPlain("opens at (" + std::to_string(at.left()) + ", " + std::to_string(at.top()) + "), " +
               std::to_string(at.width()) + " x " + std::to_string(at.height()) + ", not over " +
               opener->title().toStdString() + " at (" + std::to_string(over.left()) + ", " +
               std::to_string(over.top()) + "), " + std::to_string(over.width()) + " x " +
               std::to_string(over.height()));
  return f.lines();
}

std::vector<std::string> WhatStandsRagged(kv::qt::QtBackend& ui, const kv::Control& label) {
  Findings f(label.form().name());
  auto* l = shownAs<QLabel>(f, ui, label);
  if (!l) return f.lines();
  const QString text = l->text();
  const QStringList given = text.split('\n');
  // The lines as the label lays them out in its width and alignment.
  QTextLayout layout(text, l->font());
  QTextOption option(QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignHorizontal_Mask);
  option.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  std::vector<QTextLine> lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(l->contentsRect().width());
    lines.push_back(line);
  }
  layout.endLayout();
  if (lines.size() > static_cast<std::size_t>(given.size())) {
    f.addPlain("label " + nameOf(label) + " wraps its " + std::to_string(given.size()) + " lines into " +
               std::to_string(lines.size()));
    return f.lines();
  }
  std::set<long> starts;
  for (const QTextLine& line : lines) {
    const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
    if (shown.isEmpty() || text.at(line.textStart()).isSpace()) continue;
    starts.insert(std::lround(line.naturalTextRect().left()));
  }
  if (starts.size() > 1)
    f.addPlain("label " + nameOf(label) + " starts its lines at " + std::to_string(starts.size()) +
               " different places");
  return f.lines();
}

std::vector<std::string> WhatIsCut(const QMessageBox& box) {
  Findings f("message box \"" + box.windowTitle().toStdString() + "\"");
  if (box.width() > kScreenWidth || box.height() > kScreenHeight)
    f.addPlain("is " + std::to_string(box.width()) + " x " + std::to_string(box.height()) +
               " px, larger than the screen");
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
    fitText(f, "text", label->text(), label->font(), label->contentsRect().size(), label->wordWrap());
  return f.lines();
}

}  // namespace kvtest::qt
