// Room for the captions of labels, check boxes, option buttons, command buttons and frames. The
// windows are laid out in twips for a narrower font than the desktop's stand-in and for controls
// that keep less margin than Qt's: a caption that fitted its control there may not fit here. So a
// caption is measured in the font it is drawn in (bold, since the windows bold captions while
// their control has the focus) and its control given what it needs, as far as the room beside it
// is free; long words of a wrapping caption are broken; what still does not fit is drawn
// condensed. Knows nothing of any window.
#pragma once

#include <QFont>
#include <functional>
#include <QRect>
#include <QString>

namespace kv {
class Control;
}

namespace kv::qt {

// How far a control may widen, in pixels of its container: up to the nearest edge of a control
// shown beside it (same container, overlapping rows) or the container's edge.
struct FreeRoom {
  int left = 0, right = 0;
};
FreeRoom freeRoomBeside(const Control& control, const QRect& at);

// The narrowest width from `width` to `widest` at which the text fits: true when one does.
bool narrowestFit(int width, int widest, int& fitting, const std::function<bool(int)>& fits);

// The stretch (percent, as QFont::setStretch) at which the caption's widest line, as drawn with its
// access key, fits `has` pixels in the font: 100 when it fits as it is, never below 60 (narrower
// reads no more).
int stretchToFit(const QString& caption, const QFont& font, int has);

// The text with a break point (a zero-width space) after each character of every word wider than
// `width` in the font, so that a wrapping caption breaks inside such a word (never right after an
// access-key "&").
QString breakLongWords(const QString& text, const QFont& font, int width);

// The width of a text's widest line as a painter lays it out, in whole pixels rounded up.
int textWidth(const QFont& font, const QString& text);
// The same for a caption drawn with its access keys underlined: an underlined letter is shaped
// apart from its neighbours, so a pair the font draws closer ("To") stands wider.
int captionWidth(const QFont& font, const QString& caption);

// Where a bordered frame draws its caption (with its access key): in the gap the caption leaves in
// the frame's top border, a little right of its left edge, as wide as the caption needs and no
// wider than the frame allows. In the frame's pixels.
QRect frameCaptionRect(const QFont& font, const QString& caption, int frameWidth);
// The widest a frame's caption may be drawn: what a frame of that width leaves for it.
int frameCaptionRoom(int frameWidth);

// The caption as drawn: each access-key "&" dropped, "&&" shown as "&".
QString plainCaption(const QString& text);

QFont boldOf(QFont font);

}  // namespace kv::qt
