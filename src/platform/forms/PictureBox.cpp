/*
 * Draws on a picture box by recording drawing steps, each converted at once from the control's
 * current scale into twips. A scale is either a fixed unit (twips, points or pixels per unit, with
 * the origin at 0) or a user scale with its own origin and extent, which Scale sets and each
 * Scale* setter rebuilds. CurrentX and CurrentY stay in scale units and move with Line and Print.
 * Text sizes come from the backend in twips and are turned back into scale units.
 */
#include "platform/forms/PictureBox.h"

#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerPoint = 20.0;

// Twips per unit of a fixed mode; Twips, and User, which the callers treat apart, give 1.
double unitTwips(int mode) {
  switch (mode) {
    case scalemode::Pixels: return kTwipsPerPixel;
    case scalemode::Points: return kTwipsPerPoint;
    default: return 1.0;
  }
}
}  // namespace

void PictureBox::ScaleMode(int mode) {
  if (mode < scalemode::User || mode > scalemode::Pixels) throw RuntimeError(err::InvalidPropertyValue);
  scaleMode_ = mode;
  // A fixed mode always draws from the corner; a user mode keeps whatever user extent was last
  // set.
  if (mode != scalemode::User) scaleLeft_ = scaleTop_ = 0;
}

double PictureBox::ScaleWidth() const {
  // In a fixed mode the extent follows the control's size: a Width of 1500 twips in pixels gives
  // 100.
  return scaleMode_ == scalemode::User ? scaleWidth_ : Width() / unitTwips(scaleMode_);
}

double PictureBox::ScaleHeight() const {
  return scaleMode_ == scalemode::User ? scaleHeight_ : Height() / unitTwips(scaleMode_);
}

// Setting any part of the scale makes it a user scale, keeping the other parts as they were.
void PictureBox::ScaleLeft(double v) {
  // Keeps the current extent and moves only the origin: in twips, ScaleLeft(10) on a control 1500
  // twips wide gives the user scale 10..1510.
  Scale(v, scaleTop_, v + ScaleWidth(), scaleTop_ + ScaleHeight());
}
void PictureBox::ScaleTop(double v) {
  Scale(scaleLeft_, v, scaleLeft_ + ScaleWidth(), v + ScaleHeight());
}
void PictureBox::ScaleWidth(double v) {
  Scale(scaleLeft_, scaleTop_, scaleLeft_ + v, scaleTop_ + ScaleHeight());
}
void PictureBox::ScaleHeight(double v) {
  Scale(scaleLeft_, scaleTop_, scaleLeft_ + ScaleWidth(), scaleTop_ + v);
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  // A zero extent would divide by zero in the conversions. Reversed corners are allowed: Scale(0,
  // 100, 100, 0) puts y = 100 at the top and y = 0 at the bottom.
  if (x1 == x2 || y1 == y2) throw RuntimeError(err::InvalidProcedureCall);
  scaleMode_ = scalemode::User;
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
}

double PictureBox::toTwipsX(double x) const {
  if (scaleMode_ != scalemode::User) return x * unitTwips(scaleMode_);
  // For example, Scale(0, 0, 100, 100) over a Width of 3000 maps x = 50 to 1500 twips.
  return (x - scaleLeft_) * Width() / scaleWidth_;
}

double PictureBox::toTwipsY(double y) const {
  if (scaleMode_ != scalemode::User) return y * unitTwips(scaleMode_);
  return (y - scaleTop_) * Height() / scaleHeight_;
}

double PictureBox::fromTwipsX(double t) const {
  if (scaleMode_ != scalemode::User) return t / unitTwips(scaleMode_);
  // A zero-sized control maps every twip position to the origin rather than dividing by zero.
  return Width() ? scaleLeft_ + t * scaleWidth_ / Width() : scaleLeft_;
}

double PictureBox::fromTwipsY(double t) const {
  if (scaleMode_ != scalemode::User) return t / unitTwips(scaleMode_);
  return Height() ? scaleTop_ + t * scaleHeight_ / Height() : scaleTop_;
}

long PictureBox::effectiveColor(long color) const {
  if (color >= 0) return color;
  // Any negative colour means ForeColor, and a negative ForeColor draws black (0).
  return ForeColor() >= 0 ? ForeColor() : 0;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, long color, bool box, bool filled) {
  DrawOp op;
  // filled wins over box, so "BF" draws a filled box whatever box says.
  op.kind = filled ? DrawOp::Kind::FilledBox : box ? DrawOp::Kind::Box : DrawOp::Kind::Line;
  op.x1 = toTwipsX(x1);
  op.y1 = toTwipsY(y1);
  op.x2 = toTwipsX(x2);
  op.y2 = toTwipsY(y2);
  op.color = effectiveColor(color);
  op.width = DrawWidth();
  ops_.push_back(std::move(op));
  // CurrentX/CurrentY stay in scale units; the recorded op is already in twips and does not move
  // if the scale changes later.
  CurrentX = x2;
  CurrentY = y2;
  propertyChanged();
}

void PictureBox::Print(const std::string& text, bool newLine) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.x1 = toTwipsX(CurrentX);
  op.y1 = toTwipsY(CurrentY);
  op.text = text;
  op.color = effectiveColor(-1);
  op.fontName = FontName();
  op.fontSize = FontSize();
  op.bold = FontBold();
  op.italic = FontItalic();
  // The width is measured before CurrentX moves, so x2/y2 bound the text where it was drawn.
  double w = TextWidth(text);
  op.x2 = toTwipsX(CurrentX + w);
  op.y2 = toTwipsY(CurrentY + TextHeight(text));
  ops_.push_back(std::move(op));
  if (newLine) {
    CurrentY += TextHeight(text);
    // Returns to the scale's left edge, which is 0 in every fixed mode.
    CurrentX = scaleMode_ == scalemode::User ? scaleLeft_ : 0;
  } else {
    CurrentX += w;
  }
  propertyChanged();
}

void PictureBox::PaintPicture(const std::string& picture, double x, double y, double width, double height) {
  DrawOp op;
  op.kind = DrawOp::Kind::Picture;
  op.text = picture;
  op.x1 = toTwipsX(x);
  op.y1 = toTwipsY(y);
  // Converting both corners keeps the rectangle right under a reversed user scale.
  op.x2 = toTwipsX(x + width);
  op.y2 = toTwipsY(y + height);
  ops_.push_back(std::move(op));
  propertyChanged();
}

void PictureBox::Cls() {
  ops_.clear();
  // Cls also returns the drawing position to the scale's top-left origin.
  CurrentX = scaleMode_ == scalemode::User ? scaleLeft_ : 0;
  CurrentY = scaleMode_ == scalemode::User ? scaleTop_ : 0;
  propertyChanged();
}

double PictureBox::TextWidth(const std::string& text) const {
  FontSpec f{FontName(), FontSize(), FontBold(), FontItalic()};
  double twips = hasBackend() ? backend().TextWidth(text, f) : 0;
  // Subtracting fromTwipsX(0) removes the origin and leaves a length: 600 twips of text on a
  // 0..100 scale over 3000 twips gives 20. Without a backend the size is 0, and under a reversed
  // scale it comes out negative.
  return fromTwipsX(twips) - fromTwipsX(0);
}

double PictureBox::TextHeight(const std::string& text) const {
  FontSpec f{FontName(), FontSize(), FontBold(), FontItalic()};
  double twips = hasBackend() ? backend().TextHeight(text, f) : 0;
  return fromTwipsY(twips) - fromTwipsY(0);
}

}  // namespace kv
