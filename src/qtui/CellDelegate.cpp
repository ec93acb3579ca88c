#include "qtui/CellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

#include <utility>

namespace kv::qt {
namespace {

// Whether the cell is one this delegate draws as the style would: a cell of the Fusion style (the
// desktop's) with no icon, left to right, its text area the whole cell beside the check box, with
// no editor or focus frame, and no U+009C in its text (which makes the eliding look for the
// longest of several texts).
bool drawnHere(const QStyleOptionViewItem& o, const QStyle& style) {
  return qstrcmp(style.metaObject()->className(), "QFusionStyle") == 0 &&
         !(o.features & QStyleOptionViewItem::HasDecoration) && o.direction == Qt::LeftToRight &&
         o.decorationPosition == QStyleOptionViewItem::Left && o.showDecorationSelected &&
         !(o.state & (QStyle::State_HasFocus | QStyle::State_Editing)) && !o.text.contains(QChar(0x9c));
}

// Lays the text out in lines of the width given, as the style does. With a height, it stops after
// the last line whose next one would not fit, and names that line when text follows it.
void layOutLines(QTextLayout& layout, int lineWidth, int maxHeight = -1, int* lastVisibleLine = nullptr) {
  if (lastVisibleLine) *lastVisibleLine = -1;
  qreal height = 0;
  layout.beginLayout();
  for (int i = 0;; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lineWidth);
    line.setPosition(QPointF(0, height));
    height += line.height();
    if (maxHeight > 0 && lastVisibleLine && height + line.height() > maxHeight) {
      const QTextLine next = layout.createLine();
      *lastVisibleLine = next.isValid() ? i : -1;
      break;
    }
  }
  layout.endLayout();
}

// The cell's text in its rectangle, placed, wrapped and elided as the style does. The style lays
// the text out to find the lines it shows and where they elide, then lays those lines out again
// to draw them; when nothing was left out or elided, the first layout is what it draws.
void drawText(QPainter* p, const QStyleOptionViewItem& o, const QRect& rect, int margin) {
  const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
  QTextOption textOption;
  textOption.setWrapMode(o.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap : QTextOption::ManualWrap);
  textOption.setTextDirection(o.direction);
  textOption.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
  QTextLayout layout(o.text, o.font);
  layout.setTextOption(textOption);
  // Text centred on the height shows its first lines rather than its middle ones.
  int lastVisible = -1;
  layOutLines(layout, textRect.width(), o.displayAlignment.testFlag(Qt::AlignVCenter) ? textRect.height() : -1,
              &lastVisible);
  const QRect layoutRect =
      QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment, layout.boundingRect().size().toSize(), textRect);
  QPointF position(textRect.x(), layoutRect.top());

  QString shown;
  qreal height = 0;
  const int lineCount = layout.lineCount();
  for (int i = 0; i < lineCount; ++i) {
    const QTextLine line = layout.lineAt(i);
    height += line.height();
    if (height + layoutRect.top() <= textRect.top()) {  // above the cell
      position.ry() += line.height();
      continue;
    }
    const bool tooWide = line.naturalTextWidth() > textRect.width();
    bool lastShown = lastVisible == i;
    if (!tooWide && i + 1 < lineCount) {
      // The line before one of which less than half shows ends the text.
      const int nextHeight = static_cast<int>(height + layout.lineAt(i + 1).height() / 2);
      if (nextHeight + layoutRect.top() > textRect.height() + textRect.top()) lastShown = true;
    }
    QString part = layout.text().mid(line.textStart(), line.textLength());
    if (tooWide || lastShown) {
      if (lastShown) {
        if (part.endsWith(QChar::LineSeparator)) part.chop(1);
        part += QChar(0x2026);
      }
      shown += QFontMetrics(o.font).elidedText(part, o.textElideMode, textRect.width());
      if (i < lineCount - 1 && !shown.endsWith(QChar::LineSeparator)) shown += QChar::LineSeparator;
    } else {
      shown += part;
    }
    if (height + layoutRect.top() >= textRect.bottom() || (lastVisible >= 0 && lastVisible == i)) break;
  }
  if (shown == o.text) {
    layout.draw(p, position);
    return;
  }
  QTextLayout elided(shown, o.font);
  elided.setTextOption(textOption);
  layOutLines(elided, textRect.width());
  elided.draw(p, position);
}

}  // namespace

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  if (!drawnHere(o, *style)) {
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, widget);
    return;
  }
  p->save();
  p->setClipRect(o.rect);
  // The check box is centred in its column at the left; the text has the rest of the cell.
  QRect textArea = o.rect, box;
  const bool hasCheck = o.features & QStyleOptionViewItem::HasCheckIndicator;
  if (hasCheck) {
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &o, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &o, widget));
    const int column = size.width() + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, widget) + 1);
    box = QStyle::alignedRect(o.direction, Qt::AlignCenter, size, QRect(o.rect.x(), o.rect.y(), column, o.rect.height()));
    textArea.setLeft(o.rect.x() + column);
  }
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, widget);
  if (hasCheck) {
    QStyleOptionViewItem check(o);
    check.rect = box;
    switch (o.checkState) {
      case Qt::Unchecked: check.state |= QStyle::State_Off; break;
      case Qt::PartiallyChecked: check.state |= QStyle::State_NoChange; break;
      case Qt::Checked: check.state |= QStyle::State_On; break;
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, p, widget);
  }
  if (!o.text.isEmpty()) {
    QPalette::ColorGroup group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
    p->setPen(o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    drawText(p, o, textArea, style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
  }
  p->restore();
}

bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(watched);
  if (rightPress && editor) {
    // The desktop follows a right press with its menu request, which the press's taker answered.
    if (event->type() == QEvent::ContextMenu && std::exchange(pressTaken_, false)) return true;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
      return pressTaken_ = rightPress(editor, static_cast<QMouseEvent*>(event));
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace kv::qt
