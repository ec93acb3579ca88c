// The grids' cell delegate draws every cell pixel for pixel as Qt's styled delegate does: texts
// that fit, wrap, elide or overflow the cell, every alignment, check boxes with and without text,
// colours, fonts, selected cells, in rows too low for a line and rows tall enough for several.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include "qtui/CellDelegate.h"
#include "qtui/QtTestSupport.h"

namespace {

using kvtest::qt::App;

const char* const kTexts[] = {
    "",
    "1,450.00",
    "CHECK 1003",
    "Groceries MAIN ST SUPERMARKET 0042 AUSTIN TX",
    "Wordwithoutanyspacesthatrunsfarbeyondthecell",
    "two\nlines",
    "one\ntwo\nthree\nfour",
    "A & B  ",
    "  padded",
    "\u00dcn\u00efc\u00f6d\u00e9 \u20ac 12",
    "\u2026",
    "x",
};

const Qt::Alignment kAlignments[] = {
    Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter,
    Qt::AlignCenter,  Qt::AlignLeft | Qt::AlignTop,    Qt::AlignRight | Qt::AlignBottom,
};

// One row per text, one column per alignment, with check boxes, colours and fonts across them.
void fill(QStandardItemModel& m) {
  const int rows = static_cast<int>(std::size(kTexts)), cols = static_cast<int>(std::size(kAlignments)) + 3;
  m.setRowCount(rows);
  m.setColumnCount(cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      auto* item = new QStandardItem(QString::fromUtf8(kTexts[r]));
      item->setTextAlignment(kAlignments[c % std::size(kAlignments)]);
      if (c >= static_cast<int>(std::size(kAlignments))) {
        // Check boxes: with the row's text, alone and centred, and partly checked.
        item->setCheckable(true);
        item->setCheckState(static_cast<Qt::CheckState>((r + c) % 3));
        if (c % 2 == 1) item->setData(QVariant(), Qt::DisplayRole);
      }
      if ((r + c) % 4 == 1) item->setBackground(QColor(255, 255, 0));
      if ((r + c) % 5 == 2) item->setForeground(QColor(200, 0, 0));
      if ((r * c) % 7 == 3) {
        QFont f = QApplication::font();
        f.setBold(true);
        f.setItalic(r % 2 == 0);
        if (r % 3 == 0) f.setPointSizeF(f.pointSizeF() * 1.6);
        item->setFont(f);
      }
      m.setItem(r, c, item);
    }
  }
}

QImage drawn(QTableView& view, QAbstractItemDelegate* delegate) {
  view.setItemDelegate(delegate);
  return view.grab().toImage();
}

TEST(CellDelegate, DrawsEveryCellAsTheStyledDelegate) {
  App();
  QStandardItemModel model;
  fill(model);
  struct Layout {
    const char* what;
    std::vector<int> widths;
    int rowHeight;
    bool wordWrap;
    Qt::TextElideMode elide;
  };
  const Layout layouts[] = {
      {"the register's cells", {8, 30, 60, 90, 140, 220, 18, 40, 75}, 16, true, Qt::ElideRight},
      {"rows of several lines", {8, 30, 60, 90, 140, 220, 18, 40, 75}, 44, true, Qt::ElideRight},
      {"rows lower than a line", {30, 60, 90, 140, 220, 260, 14, 40, 75}, 7, true, Qt::ElideRight},
      {"no wrapping", {8, 30, 60, 90, 140, 220, 18, 40, 75}, 30, false, Qt::ElideRight},
      {"elided in the middle", {20, 45, 70, 90, 120, 160, 18, 40, 75}, 16, true, Qt::ElideMiddle},
      {"elided at the left", {20, 45, 70, 90, 120, 160, 18, 40, 75}, 30, true, Qt::ElideLeft},
      {"not elided", {20, 45, 70, 90, 120, 160, 18, 40, 75}, 16, false, Qt::ElideNone},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    QTableView view;
    ASSERT_STREQ(view.style()->metaObject()->className(), "QFusionStyle");
    view.setModel(&model);
    view.setWordWrap(l.wordWrap);
    view.setTextElideMode(l.elide);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(l.rowHeight);
    for (int c = 0; c < static_cast<int>(l.widths.size()); ++c) view.setColumnWidth(c, l.widths[c]);
    view.resize(1200, 700);
    // Selected cells in the highlight's colours, some of them coloured or checked.
    view.selectionModel()->select(QItemSelection(model.index(2, 1), model.index(4, 7)), QItemSelectionModel::Select);
    QStyledItemDelegate styled;
    kv::qt::CellDelegate cells;
    const QImage expected = drawn(view, &styled);
    const QImage actual = drawn(view, &cells);
    view.setItemDelegate(nullptr);
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        if (expected.pixel(x, y) != actual.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
  }
}

}  // namespace
