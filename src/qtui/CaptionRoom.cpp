/*
 * Finds the width a caption needs and the room a control may take. freeRoomBeside bounds widening
 * by shown siblings, using model rectangles converted from twips. captionWidth and textWidth
 * measure drawn text, narrowestFit searches widths with a caller's test, and stretchToFit and
 * breakLongWords handle what still does not fit. Nothing is kept between calls.
 */
#include "qtui/CaptionRoom.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/forms/Control.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "qtui/Units.h"

namespace kv::qt {
namespace {

constexpr int kGap = 2;  // pixels kept free between a widened control and its neighbour

// Where a control lies in its container by its model, in pixels; empty for kinds without a place.
QRect modelRect(const Control& c) {
  // Menus, timers and image lists have no place; a line's box spans its two end points, normalized
  // so reversed coordinates still give a positive size.
  switch (c.kind()) {
    case ControlKind::Menu:
    case ControlKind::Timer:
    case ControlKind::ImageList:
      return {};
    case ControlKind::Line: {
      const auto& l = static_cast<const Line&>(c);
      return QRect(QPoint(toPixels(l.X1()), toPixels(l.Y1())), QPoint(toPixels(l.X2()), toPixels(l.Y2()))).normalized();
    }
    default:
      return rectFromTwips(c.Left(), c.Top(), c.Width(), c.Height());
  }
}

}  // namespace

FreeRoom freeRoomBeside(const Control& control, const QRect& at) {
  const Control* holder = control.Container();
  const int width = toPixels(holder ? holder->Width() : control.form().ScaleWidth());
  FreeRoom room{0, std::max(width, at.right() + 1)};
  for (const Control* other : control.form().controls()) {
    if (other == &control || other->Container() != holder || !other->isShown()) continue;
    const QRect r = modelRect(*other);
    if (r.width() <= 0 || r.height() <= 0) continue;
    // Only controls sharing a pixel row can block; e.g. at rows 10 to 20, one at rows 21 to 30 is
    // ignored.
    if (r.top() > at.bottom() || r.bottom() < at.top()) continue;  // not beside it
    // A neighbour to the right caps room.right at its left edge minus kGap; one to the left raises
    // room.left past its right edge plus kGap; one overlapping horizontally changes neither.
    if (r.left() > at.right()) room.right = std::min(room.right, r.left() - kGap);
    else if (r.right() < at.left()) room.left = std::max(room.left, r.right() + 1 + kGap);
  }
  // The result always contains the control's own rectangle, even when a neighbour already overlaps
  // it.
  room.right = std::max(room.right, at.right() + 1);
  room.left = std::min(room.left, at.left());
  return room;
}

// Binary search for the smallest fitting width, assuming fits stays true once true; e.g. width 50,
// widest 80, fitting from 63 up, tests 65, 57, 61, 63 and 62, ending at 63.
bool narrowestFit(int width, int widest, int& fitting, const std::function<bool(int)>& fits) {
  if (widest < width || !fits(widest)) return false;
  int low = width, high = widest;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (fits(middle)) high = middle;
    else low = middle + 1;
  }
  fitting = low;
  return true;
}

int stretchToFit(const QString& caption, const QFont& font, int has) {
  constexpr int kNarrowest = 60;
  const auto widest = [&](const QFont& f) { return captionWidth(f, caption); };
  const int needs = widest(font);
  if (needs <= has || needs <= 0) return 100;
  // The synthetic stretch rounds glyph by glyph: the first guess is checked and narrowed.
  QFont f = font;
  // The guess scales by room over need, e.g. has 90, needs 120 gives 75; it then drops one percent
  // at a time until the measured width fits, stopping at 60 even if it still does not fit.
  int stretch = std::max(kNarrowest, has * 100 / needs);
  for (; stretch > kNarrowest; --stretch) {
    f.setStretch(stretch);
    if (widest(f) <= has) break;
  }
  return stretch;
}

QString breakLongWords(const QString& text, const QFont& font, int width) {
  const QFontMetrics fm(font);
  QString out, word;
  const auto flush = [&] {
    if (fm.horizontalAdvance(word) > width) {
      for (int i = 0; i < word.size(); ++i) {
        out += word[i];
        // No break after a high surrogate, so a surrogate pair stays whole, nor after '&', so an
        // access key stays with its letter.
        if (i + 1 < word.size() && !word[i].isHighSurrogate() && word[i] != '&') out += QChar(0x200B);
      }
    } else {
      out += word;
    }
    word.clear();
  };
  for (QChar ch : text) {
    if (ch.isSpace()) {
      flush();
      out += ch;
    } else {
      word += ch;
    }
  }
  flush();
  return out;
}

int textWidth(const QFont& font, const QString& text) {
  // Measured in fractions and rounded up: a text laid out a fraction wider than its room is elided.
  const QFontMetricsF fm(font);
  qreal w = 0;
  for (const QString& line : text.split('\n')) w = std::max({w, fm.horizontalAdvance(line), fm.boundingRect(line).width()});
  return static_cast<int>(std::ceil(w));
}

int captionWidth(const QFont& font, const QString& caption) {
  int widest = 0;
  for (const QString& line : caption.split('\n')) {
    // The line as drawn, with the letter after each single "&" underlined.
    QString plain;
    QList<QTextLayout::FormatRange> underlined;
    for (int i = 0; i < line.size(); ++i) {
      if (line[i] == '&' && i + 1 < line.size()) {
        // For '&&' the first is skipped and the second kept as text; a lone trailing '&' is kept
        // as drawn text.
        if (line[++i] != '&') {
          QTextLayout::FormatRange range;
          range.start = static_cast<int>(plain.size());
          range.length = 1;
          range.format.setFontUnderline(true);
          underlined.append(range);
        }
      }
      plain += line[i];
    }
    int width = textWidth(font, plain);
    if (!underlined.isEmpty()) {
      QTextLayout layout(plain, font);
      layout.setFormats(underlined);
      layout.beginLayout();
      QTextLine laid = layout.createLine();
      laid.setLineWidth(1 << 20);
      layout.endLayout();
      width = std::max(width, static_cast<int>(std::ceil(laid.naturalTextWidth())));
    }
    widest = std::max(widest, width);
  }
  return widest;
}

namespace {
constexpr int kFrameCaptionLeft = 6;  // pixels from a frame's left edge to its caption's gap
constexpr int kFrameGapMargin = 2;    // pixels of the gap on either side of the caption
}  // namespace

// Each side gives up 8 pixels, e.g. a 100-pixel frame leaves 84; never negative.
int frameCaptionRoom(int frameWidth) { return std::max(0, frameWidth - 2 * (kFrameCaptionLeft + kFrameGapMargin)); }

QRect frameCaptionRect(const QFont& font, const QString& caption, int frameWidth) {
  return {kFrameCaptionLeft + kFrameGapMargin, 0, std::min(captionWidth(font, caption), frameCaptionRoom(frameWidth)),
          QFontMetrics(font).height()};
}

QString plainCaption(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QFont boldOf(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace kv::qt
