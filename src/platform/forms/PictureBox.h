// The picture box: a control the program draws on with lines, boxes, text and pictures in a
// scale of its own choosing (twips, pixels, or a custom scale set by Scale). Drawing is recorded
// as a list of operations in twips from the control's top-left corner; the desktop backend replays
// the list, and tests read it. Cls empties the list. With AutoRedraw off the backend also runs
// Paint when the control needs repainting, and the program redraws in it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

namespace scalemode {
inline constexpr int User = 0, Twips = 1, Points = 2, Pixels = 3;
}  // namespace scalemode

// One recorded drawing step; coordinates in twips inside the control.
struct DrawOp {
  enum class Kind { Line, Box, FilledBox, Text, Picture };
  Kind kind = Kind::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Text: x1,y1 top-left; Picture: the target rectangle
  long color = 0;                          // RGB as 0x00BBGGRR
  int width = 1;                           // line width in pixels
  std::string text;                        // Text: the text; Picture: the picture name
  std::string fontName;
  double fontSize = 0;
  bool bold = false, italic = false;
  bool operator==(const DrawOp&) const = default;
};

class PictureBox : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::PictureBox; }

  Property<bool> AutoRedraw{this}, AutoSize{this};
  Property<std::string> Picture{this};
  Property<int> BorderStyle{this, 1};
  Property<long> FillColor{this, 0};
  Property<int> DrawWidth{this, 1};
  Property<int> MousePointer{this, 0};
  // Where the next Print goes, in the control's scale.
  double CurrentX = 0, CurrentY = 0;

  // The scale: ScaleMode 1 twips, 3 pixels, 0 user (set by Scale or the Scale* values).
  int ScaleMode() const { return scaleMode_; }
  void ScaleMode(int mode);
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const;
  double ScaleHeight() const;
  void ScaleLeft(double v);
  void ScaleTop(double v);
  void ScaleWidth(double v);
  void ScaleHeight(double v);
  // Scale (x1, y1)-(x2, y2): the top-left corner is (x1, y1), the bottom-right (x2, y2).
  void Scale(double x1, double y1, double x2, double y2);

  // Line (x1, y1)-(x2, y2), colour; box: "B"; filled: "BF". Leaves CurrentX/Y at (x2, y2).
  // color -1: ForeColor (black when the system colour).
  void Line(double x1, double y1, double x2, double y2, long color = -1, bool box = false, bool filled = false);
  // Prints the text at CurrentX/CurrentY. With a line end CurrentX returns to ScaleLeft and
  // CurrentY moves down one text height; without, CurrentX moves past the text.
  void Print(const std::string& text, bool newLine = true);
  // Copies a picture into the rectangle (PaintPicture).
  void PaintPicture(const std::string& picture, double x, double y, double width, double height);
  void Cls();
  // Text size in the control's scale and font.
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  const std::vector<DrawOp>& drawing() const { return ops_; }
  std::function<void()> Paint;

  // Conversions between the control's scale and twips inside it.
  double toTwipsX(double x) const;
  double toTwipsY(double y) const;
  double fromTwipsX(double twips) const;
  double fromTwipsY(double twips) const;

 private:
  long effectiveColor(long color) const;
  int scaleMode_ = scalemode::Twips;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;  // user scale
  std::vector<DrawOp> ops_;
};

}  // namespace kv
