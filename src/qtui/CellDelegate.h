// The item delegate the grids' tables draw their cells with. A cell looks exactly as Qt's styled
// delegate draws it under the Fusion style (background, check box, text laid out, wrapped and
// elided, pen and clip as the style sets them), but its text is laid out once instead of five
// times: the style measures the text for each of the cell's three rectangles, again to find where
// it elides, and again to draw it. A register shows some three hundred cells, drawn anew after
// every change of the statement, and the text layouts were most of their cost.
// Cells that need more than that (an icon, right-to-left text, an open editor's frame, the focus
// frame) and other styles are drawn by Qt's own path.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QMouseEvent;

namespace kv::qt {

class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // A right press on an open cell editor is the grid's, as on any of its cells: the grid's view
  // hears it here (true when it took it, as the grid of a window that hears the mouse does), and
  // the editor then shows no text menu of its own, so that the window's menu comes up wherever its
  // grid is pressed. Unset, or not taken: the editor keeps its own.
  std::function<bool(QWidget* editor, QMouseEvent* press)> rightPress;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool pressTaken_ = false;  // the last right press on an editor was the grid's
};

}  // namespace kv::qt
