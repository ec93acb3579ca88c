// Views of the intrinsic controls. Each pushes its control's own properties in syncContent and
// reports the user's doings through the control's user... functions, which change the model as
// the user did and run the events the windows expect.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <algorithm>
#include <functional>

#include "platform/forms/AccessKeys.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/PictureBox.h"
#include "qtui/CaptionRoom.h"
#include "qtui/FormWindow.h"
#include "qtui/Pictures.h"
#include "qtui/Units.h"
#include "qtui/Views.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

Qt::Alignment alignmentOf(int a) {
  switch (a) {
    case align::Right: return Qt::AlignRight;
    case align::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// A caption's text with its access key as Qt writes it ("&Name"); both use "&&" for "&".
QString caption(const std::string& s) { return displayText(s); }

template <typename C, typename V>
void addIntrinsic(ControlKind kind) {
  registerViewFactory(kind, [](Control& c, FormWindow& w) -> std::unique_ptr<WidgetView> {
    return std::make_unique<V>(static_cast<C&>(c), w);
  });
}

// --- CommandButton ---

class ButtonView final : public WidgetView {
 public:
  ButtonView(CommandButton& c, FormWindow& w) : WidgetView(c, w), c_(c), b_(new QPushButton) {
    // Enter on the focused button presses it, as Space does.
    b_->setAutoDefault(true);
    setWidget(b_);
    QObject::connect(b_, &QPushButton::clicked, this, [this] { fire([this] { c_.userClick(); }); });
  }

 private:
  // A caption wider than the button's face (bold, as it is while the button has the focus) is
  // drawn condensed: buttons keep their size, which lines them up with their neighbours.
  void adjustFont(QFont& font) const override {
    const QString text = caption(c_.Caption());
    if (plainCaption(text).isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b_);
    opt.rect = QRect(QPoint(0, 0), placement().size());
    opt.features = QStyleOptionButton::AutoDefaultButton;
    int has = b_->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b_).width();
    if (!c_.Picture().empty()) has -= b_->iconSize().width() + 4;
    if (const int stretch = stretchToFit(text, boldOf(font), has); stretch != 100) font.setStretch(stretch);
  }
  void syncContent() override {
    if (b_->text() != caption(c_.Caption())) b_->setText(caption(c_.Caption()));
    b_->setDefault(c_.Default());
    b_->setIcon(c_.Picture().empty() ? QIcon() : QIcon(pictureFor(c_.Picture())));
  }
  CommandButton& c_;
  QPushButton* b_;
};

// --- Label ---

class LabelView final : public WidgetView {
 public:
  LabelView(Label& c, FormWindow& w) : WidgetView(c, w), c_(c), l_(new QLabel) {
    l_->setWordWrap(true);
    l_->setTextFormat(Qt::PlainText);
    setWidget(l_);
  }

 private:
  bool passiveMouse() const override { return true; }
  // The access key moves the focus to the control the label names as the window stands now.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != l_ || event->type() != QEvent::Shortcut || dead()) return WidgetView::eventFilter(watched, event);
    if (Control* named = LabelTarget(c_, true))
      if (WidgetView* v = window().viewFor(*named); v && v->widget() && v->widget()->focusPolicy() != Qt::NoFocus)
        v->widget()->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  // The text as drawn: without its access-key marks unless the label shows its caption as it stands.
  QString drawn(const QString& text) const { return c_.UseMnemonic() ? plainCaption(text) : text; }
  // The caption's room (CaptionRoom.h): a label that draws no box of its own widens into the free
  // room beside it as far as its caption needs; then its long words break where it wraps; what is
  // still too wide is drawn condensed.
  QRect placement() const override {
    const QRect at = WidgetView::placement();
    fit_ = {at, caption(c_.Caption()), 100};
    const QString plain = drawn(fit_.text);
    if (plain.trimmed().isEmpty()) return at;
    const QFont bold = boldOf(controlFont());
    const QFontMetrics fm(bold);
    const int flags = static_cast<int>(alignmentOf(c_.Alignment()) | Qt::AlignTop) | Qt::TextWordWrap;
    // What the underlined access key adds to the width of its line.
    const int keyExtra = c_.UseMnemonic() ? std::max(0, captionWidth(bold, fit_.text) - textWidth(bold, plain)) : 0;
    const auto fitsText = [&](const QString& text, int width) {
      const QRect need = fm.boundingRect(QRect(0, 0, width - keyExtra, 1 << 20), flags, drawn(text));
      return need.width() + keyExtra <= width && need.height() <= at.height() + fm.descent();
    };
    const auto fits = [&](int width) { return fitsText(fit_.text, width); };
    if (fits(at.width())) return at;
    int widest = at.width();
    const bool boxed = c_.BorderStyle() != 0 || (c_.BackStyle() != 0 && c_.BackColor() != -1);
    const FreeRoom room = boxed ? FreeRoom{at.left(), at.right() + 1} : freeRoomBeside(c_, at);
    const auto widened = [&](int width) {
      switch (c_.Alignment()) {
        case align::Right: return QRect(at.right() + 1 - width, at.top(), width, at.height());
        case align::Center: return QRect(at.center().x() + 1 - (width + 1) / 2, at.top(), width, at.height());
        default: return QRect(at.left(), at.top(), width, at.height());
      }
    };
    switch (c_.Alignment()) {
      case align::Right: widest = at.right() + 1 - room.left; break;
      case align::Center: widest = 2 * std::min(room.right - at.center().x() - 1, at.center().x() - room.left) + 1; break;
      default: widest = room.right - at.left(); break;
    }
    widest = std::max(widest, at.width());
    if (int width = 0; narrowestFit(at.width(), widest, width, fits)) return fit_.rect = widened(width);
    fit_.rect = widened(widest);
    if (at.height() + fm.descent() >= 2 * fm.lineSpacing()) {
      const QString broken = breakLongWords(fit_.text, bold, widest);
      if (fitsText(broken, widest)) {
        fit_.text = broken;
        return fit_.rect;
      }
    }
    fit_.stretch = stretchToFit(fit_.text, bold, widest);
    return fit_.rect;
  }
  void adjustFont(QFont& font) const override {
    if (fit_.stretch != 100) font.setStretch(fit_.stretch);
  }
  void syncContent() override {
    QString text = fit_.text;
    if (l_->text() != text) l_->setText(text);
    l_->setAlignment(alignmentOf(c_.Alignment()) | Qt::AlignTop);
    l_->setFrameStyle(c_.BorderStyle() ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    if (c_.BackStyle() == 0) l_->setAutoFillBackground(false);
    // The access key moves the focus to the control that follows the label: the next one made
    // after it (windows declare a label just before its field), unless TabIndex puts that one
    // before the label; then the next in the form's tab order.
    QWidget* buddy = nullptr;
    const bool marked = c_.UseMnemonic() && text.contains('&');
    if (marked)
      if (Control* next = LabelTarget(c_, false))
        if (WidgetView* v = window().viewFor(*next)) buddy = v->widget();
    l_->setBuddy(buddy);
    // Without a control to move to, the access letter is still marked, not shown as "&".
    if (!buddy && marked) {
      QString plain = plainCaption(text);
      if (l_->text() != plain) l_->setText(plain);
    }
  }
  struct Fit {
    QRect rect;
    QString text;  // the caption as shown: its long words may have break points
    int stretch = 100;
  };
  Label& c_;
  QLabel* l_;
  mutable Fit fit_;  // what placement() found for the caption; syncContent() shows it
};

// --- TextBox ---

// Text in the model keeps "\r\n" line ends; a multi-line edit shows "\n". Positions are converted
// by counting the line ends before them.
int modelPos(const QString& shown, int pos) {
  return pos + static_cast<int>(shown.left(pos).count('\n'));
}
int shownPos(const std::string& model, int pos) {
  QString m = qs(model);
  return pos - static_cast<int>(m.left(pos).count(QLatin1String("\r\n")));
}

class TextBoxView final : public WidgetView {
 public:
  TextBoxView(TextBox& c, FormWindow& w) : WidgetView(c, w), c_(c) {
    if (c.MultiLine()) {
      multi_ = new QPlainTextEdit;
      multi_->setTabChangesFocus(true);
      setWidget(multi_, {multi_->viewport()});
      QObject::connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
        QString t = multi_->toPlainText();
        std::string text = ss(t.replace('\n', QLatin1String("\r\n")));
        int caret = modelPos(multi_->toPlainText(), multi_->textCursor().position());
        fire([&] { c_.userEdited(text, caret); }, false);
      });
      QObject::connect(multi_, &QPlainTextEdit::selectionChanged, this, [this] { reportSelection(); });
    } else {
      line_ = new QLineEdit;
      setWidget(line_);
      QObject::connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) {
        fire([&] { c_.userEdited(ss(t), line_->cursorPosition()); }, false);
      });
      QObject::connect(line_, &QLineEdit::selectionChanged, this, [this] { reportSelection(); });
      QObject::connect(line_, &QLineEdit::cursorPositionChanged, this, [this] { reportSelection(); });
    }
  }

 private:
  void reportSelection() {
    if (syncing() || dead()) return;
    int start, length;
    if (line_) {
      start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
      length = line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size()) : 0;
    } else {
      QTextCursor cur = multi_->textCursor();
      QString shown = multi_->toPlainText();
      start = modelPos(shown, cur.selectionStart());
      length = modelPos(shown, cur.selectionEnd()) - start;
    }
    if (start == c_.SelStart() && length == c_.SelLength()) return;
    quietly([&] {
      c_.SelStart(start);
      c_.SelLength(length);
    });
  }

  // A box holding only blanks (the windows write an empty date as nine of them) is drawn empty:
  // its selection shows no block, and the caret stands at its start.
  bool onlyBlanks() const {
    const std::string& t = c_.Text();
    return line_ && !t.empty() && t.find_first_not_of(' ') == std::string::npos;
  }
  void adjustPalette(QPalette& palette) const override {
    if (!onlyBlanks()) return;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
      palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
  }

  void syncContent() override {
    if (line_) {
      QString t = qs(c_.Text());
      if (line_->text() != t) line_->setText(t);
      line_->setEchoMode(c_.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
      line_->setMaxLength(c_.MaxLength() > 0 ? c_.MaxLength() : 32767);
      line_->setReadOnly(c_.Locked());
      line_->setFrame(c_.BorderStyle() != 0);
      line_->setAlignment(alignmentOf(c_.Alignment()) | Qt::AlignVCenter);
      int len = static_cast<int>(t.size());
      int start = std::min(c_.SelStart(), len), length = std::min(c_.SelLength(), len - start);
      bool same = line_->hasSelectedText() ? (line_->selectionStart() == start && line_->selectedText().size() == length)
                                           : (length == 0 && line_->cursorPosition() == start);
      if (!same) {
        if (length > 0 && onlyBlanks()) line_->setSelection(start + length, -length);
        else if (length > 0) line_->setSelection(start, length);
        else line_->setCursorPosition(start);
      }
    } else {
      QString t = displayText(c_.Text());
      if (multi_->toPlainText() != t) multi_->setPlainText(t);
      multi_->setReadOnly(c_.Locked());
      int bars = c_.ScrollBars();
      multi_->setVerticalScrollBarPolicy(bars & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      multi_->setHorizontalScrollBarPolicy(bars & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      multi_->setLineWrapMode(bars & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      QTextCursor cur = multi_->textCursor();
      int start = shownPos(c_.Text(), c_.SelStart());
      int end = shownPos(c_.Text(), c_.SelStart() + c_.SelLength());
      int len = static_cast<int>(t.size());
      start = std::clamp(start, 0, len);
      end = std::clamp(end, start, len);
      if (cur.selectionStart() != start || cur.selectionEnd() != end) {
        cur.setPosition(start);
        cur.setPosition(end, QTextCursor::KeepAnchor);
        multi_->setTextCursor(cur);
      }
    }
  }
  TextBox& c_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
};

// --- CheckBox and OptionButton ---

// A check box or an option button: its caption (bold while it has the focus) widens the control
// into the free room on the caption's side as far as it needs; what is still too wide is drawn
// condensed.
template <typename C, typename W, QStyle::SubElement Contents>
class ChoiceView : public WidgetView {
 public:
  ChoiceView(C& c, FormWindow& w) : WidgetView(c, w), c_(c), b_(new W) { setWidget(b_); }

 protected:
  C& c_;
  W* b_;

 private:
  // The style's room for the caption in a control of that size.
  int contents(const QRect& at) const {
    QStyleOptionButton opt;
    opt.initFrom(b_);
    opt.rect = QRect(QPoint(0, 0), at.size());
    return b_->style()->subElementRect(Contents, &opt, b_).width();
  }
  QRect placement() const override {
    const QRect at = WidgetView::placement();
    rect_ = at;
    stretch_ = 100;
    const QString text = caption(c_.Caption());
    if (plainCaption(text).trimmed().isEmpty()) return at;
    const QFont bold = boldOf(controlFont());
    const int needs = captionWidth(bold, text);
    int has = contents(at);
    if (needs > has) {
      const FreeRoom room = freeRoomBeside(c_, at);
      const int more = needs - has;
      if (c_.Alignment() == align::Right) rect_.setLeft(std::max(room.left, at.left() - more));
      else rect_.setRight(std::min(room.right - 1, at.right() + more));
      has = contents(rect_);
    }
    stretch_ = stretchToFit(text, bold, has);
    return rect_;
  }
  void adjustFont(QFont& font) const override {
    if (stretch_ != 100) font.setStretch(stretch_);
  }
  mutable QRect rect_;
  mutable int stretch_ = 100;
};

class CheckView final : public ChoiceView<CheckBox, QCheckBox, QStyle::SE_CheckBoxContents> {
 public:
  CheckView(CheckBox& c, FormWindow& w) : ChoiceView(c, w) {
    QObject::connect(b_, &QCheckBox::clicked, this, [this] { fire([this] { c_.userClick(); }); });
  }

 private:
  void syncContent() override {
    if (b_->text() != caption(c_.Caption())) b_->setText(caption(c_.Caption()));
    b_->setTristate(c_.Value() == 2);
    b_->setCheckState(c_.Value() == 1 ? Qt::Checked : c_.Value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    b_->setLayoutDirection(c_.Alignment() == align::Right ? Qt::RightToLeft : Qt::LeftToRight);
  }
};

class OptionView final : public ChoiceView<OptionButton, QRadioButton, QStyle::SE_RadioButtonContents> {
 public:
  OptionView(OptionButton& c, FormWindow& w) : ChoiceView(c, w) {
    // The model keeps the groups (window and container) and moves the choice with the arrow keys
    // (FormWindow::routeKey); Qt must not uncheck on its own.
    b_->setAutoExclusive(false);
    QObject::connect(b_, &QRadioButton::clicked, this, [this] { fire([this] { c_.userClick(); }); });
  }

 private:
  void syncContent() override {
    if (b_->text() != caption(c_.Caption())) b_->setText(caption(c_.Caption()));
    b_->setChecked(c_.Value());
    b_->setLayoutDirection(c_.Alignment() == align::Right ? Qt::RightToLeft : Qt::LeftToRight);
  }
};

// --- Frame ---

// A frame's border runs through the middle of its caption, as the windows were laid out for: a
// control a few twips below the frame's top lies inside the border, where Qt's group box, whose
// border runs below its caption, would cross it. A frame without a border draws nothing of its
// own; its controls lie on it. (A style sheet could hide the border, but would hand every control
// inside to Qt's style-sheet style, which draws the grids' cells its own way.)
class FrameBox final : public QGroupBox {
 public:
  bool bordered = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!bordered) return;
    QPainter p(this);
    const QString text = title();
    const QFontMetrics fm(font());
    // The style's own group-box frame always starts below a caption: the border is drawn here, in
    // the colour of the style's frames.
    const QRect border = rect().adjusted(0, text.isEmpty() ? 0 : fm.height() / 2, -1, -1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::Window).darker(140));
    p.drawRoundedRect(QRectF(border).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (text.isEmpty()) return;
    const QRect caption = frameCaptionRect(font(), text, width());
    p.fillRect(caption.adjusted(-2, 0, 2, 0), palette().brush(QPalette::Window));
    style()->drawItemText(&p, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                          text, QPalette::WindowText);
  }
};

class FrameView final : public WidgetView {
 public:
  FrameView(Frame& c, FormWindow& w) : WidgetView(c, w), c_(c), g_(new FrameBox) { setWidget(g_); }

 private:
  bool passiveMouse() const override { return true; }
  // The access key moves the focus to the first control in the frame in the window's tab order,
  // as the window stands now (the group box's own choice may be a field the window hid since).
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != g_ || event->type() != QEvent::Shortcut || dead()) return WidgetView::eventFilter(watched, event);
    if (Control* first = FrameTarget(c_))
      if (WidgetView* v = window().viewFor(*first); v && v->widget() && v->widget()->isVisible())
        v->widget()->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  // A caption wider than the frame (bold while a control in it has the focus) is drawn condensed.
  void adjustFont(QFont& font) const override {
    const QString text = caption(c_.Caption());
    if (c_.BorderStyle() == 0 || plainCaption(text).isEmpty()) return;
    if (const int stretch = stretchToFit(text, boldOf(font), frameCaptionRoom(placement().width())); stretch != 100)
      font.setStretch(stretch);
  }
  void syncContent() override {
    bool bordered = c_.BorderStyle() != 0;
    g_->setTitle(bordered ? caption(c_.Caption()) : QString());
    g_->setFlat(!bordered);
    if (g_->bordered != bordered) {
      g_->bordered = bordered;
      g_->update();
    }
  }
  Frame& c_;
  FrameBox* g_;
};

// --- Image ---

class ImageView final : public WidgetView {
 public:
  ImageView(Image& c, FormWindow& w) : WidgetView(c, w), c_(c), l_(new QLabel) { setWidget(l_); }

 private:
  bool passiveMouse() const override { return true; }
  void syncContent() override {
    l_->setPixmap(c_.Picture().empty() ? QPixmap() : pictureFor(c_.Picture()));
    l_->setScaledContents(c_.Stretch());
    l_->setFrameStyle(c_.BorderStyle() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  }
  Image& c_;
  QLabel* l_;
};

// --- PictureBox: replays the recorded drawing ---

class Canvas final : public QFrame {
 public:
  explicit Canvas(PictureBox& c) : c_(c) {}
  std::function<void()> resized;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    QRect inner = contentsRect();
    p.setClipRect(inner);
    p.translate(inner.topLeft());
    if (!c_.Picture().empty()) p.drawPixmap(0, 0, pictureFor(c_.Picture()));
    const double k = 1.0 / kTwipsPerPixel;
    for (const DrawOp& op : c_.drawing()) {
      QColor color = colorFromNumber(op.color);
      if (!color.isValid()) color = Qt::black;
      QRectF r(QPointF(op.x1 * k, op.y1 * k), QPointF(op.x2 * k, op.y2 * k));
      switch (op.kind) {
        case DrawOp::Kind::Line:
          p.setPen(QPen(color, std::max(1, op.width)));
          p.drawLine(r.topLeft(), r.bottomRight());
          break;
        case DrawOp::Kind::Box:
          p.setPen(QPen(color, std::max(1, op.width)));
          p.setBrush(Qt::NoBrush);
          p.drawRect(r.normalized());
          break;
        case DrawOp::Kind::FilledBox:
          p.fillRect(r.normalized(), color);
          break;
        case DrawOp::Kind::Text:
          p.setPen(color);
          p.setFont(op.fontName.empty() && op.fontSize <= 0 ? font()
                                                            : fontFor(op.fontName, op.fontSize, op.bold, op.italic));
          p.drawText(QPointF(r.left(), r.top() + p.fontMetrics().ascent()), qs(op.text));
          break;
        case DrawOp::Kind::Picture:
          p.drawPixmap(r.normalized().toRect(), pictureFor(op.text));
          break;
      }
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    if (resized) resized();
  }

 private:
  PictureBox& c_;
};

class PictureView final : public WidgetView {
 public:
  PictureView(PictureBox& c, FormWindow& w) : WidgetView(c, w), c_(c), canvas_(new Canvas(c)) {
    setWidget(canvas_);
    // Without AutoRedraw the program draws again when the picture box is laid out anew.
    canvas_->resized = [this] {
      if (!c_.AutoRedraw() && c_.Paint) fire(c_.Paint, false);
    };
  }

 private:
  bool passiveMouse() const override { return true; }
  void syncContent() override {
    canvas_->setFrameStyle(c_.BorderStyle() ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    switch (c_.MousePointer()) {
      case 7: canvas_->setCursor(Qt::SizeVerCursor); break;
      case 9: canvas_->setCursor(Qt::SizeHorCursor); break;
      case 0: canvas_->unsetCursor(); break;
      default: canvas_->setCursor(Qt::ArrowCursor); break;
    }
    canvas_->update();
  }
  PictureBox& c_;
  Canvas* canvas_;
};

// --- ScrollBar ---

class ScrollView final : public WidgetView {
 public:
  ScrollView(ScrollBar& c, FormWindow& w)
      : WidgetView(c, w), c_(c), s_(new QScrollBar(c.vertical() ? Qt::Vertical : Qt::Horizontal)) {
    setWidget(s_);
    QObject::connect(s_, &QScrollBar::sliderMoved, this, [this](int v) { fire([&] { c_.userScroll(v, false); }); });
    QObject::connect(s_, &QScrollBar::valueChanged, this, [this](int v) {
      if (!s_->isSliderDown()) fire([&] { c_.userScroll(v, true); });
    });
    QObject::connect(s_, &QScrollBar::sliderReleased, this, [this] { fire([&] { c_.userScroll(s_->value(), true); }); });
  }

 private:
  void syncContent() override {
    // A scroll bar whose Min is above Max runs backwards.
    bool reversed = c_.Min() > c_.Max();
    s_->setInvertedAppearance(reversed);
    s_->setRange(std::min(c_.Min(), c_.Max()), std::max(c_.Min(), c_.Max()));
    s_->setSingleStep(c_.SmallChange());
    s_->setPageStep(c_.LargeChange());
    s_->setValue(c_.Value());
  }
  ScrollBar& c_;
  QScrollBar* s_;
};

// --- Line ---

class LineWidget final : public QWidget {
 public:
  explicit LineWidget(Line& c) : c_(c) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor color = colorFromNumber(c_.BorderColor());
    Qt::PenStyle style = c_.BorderStyle() == 2 ? Qt::DashLine : c_.BorderStyle() == 3 ? Qt::DotLine : Qt::SolidLine;
    p.setPen(QPen(color.isValid() ? color : Qt::black, std::max(1, c_.BorderWidth()), style));
    QPoint origin = geometry().topLeft();
    p.drawLine(QPoint(toPixels(c_.X1()), toPixels(c_.Y1())) - origin, QPoint(toPixels(c_.X2()), toPixels(c_.Y2())) - origin);
  }

 private:
  Line& c_;
};

class LineView final : public WidgetView {
 public:
  LineView(Line& c, FormWindow& w) : WidgetView(c, w), c_(c), l_(new LineWidget(c)) { setWidget(l_); }

 private:
  QRect placement() const override {
    int pen = std::max(1, c_.BorderWidth());
    QRect r = QRect(QPoint(toPixels(c_.X1()), toPixels(c_.Y1())), QPoint(toPixels(c_.X2()), toPixels(c_.Y2()))).normalized();
    return r.adjusted(-pen, -pen, pen, pen);
  }
  void syncContent() override { l_->update(); }
  Line& c_;
  LineWidget* l_;
};

// --- Controls that draw nothing: timers (the backend runs them) ---

class IntrinsicInvisibleView final : public WidgetView {
 public:
  IntrinsicInvisibleView(Control& c, FormWindow& w) : WidgetView(c, w) {}
};

// --- ComboBox ---

class Combo final : public QComboBox {
 public:
  std::function<void(bool)> dropped;
  // A box without items of its own (the register's payee and account boxes) opens the program's
  // list instead: its own empty list never shows.
  void showPopup() override {
    if (count() == 0) {
      if (dropped) dropped(true);
      if (dropped) dropped(false);
      return;
    }
    QComboBox::showPopup();
    if (dropped) dropped(true);
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (dropped) dropped(false);
  }
};

bool sameItems(const ListEntries& items, const QStringList& shown) {
  if (items.count() != shown.size()) return false;
  for (int i = 0; i < items.count(); ++i)
    if (qs(items.text(i)) != shown[i]) return false;
  return true;
}

class ComboView final : public WidgetView {
 public:
  ComboView(ComboBox& c, FormWindow& w) : WidgetView(c, w), c_(c), b_(new Combo) {
    b_->setInsertPolicy(QComboBox::NoInsert);
    setWidget(b_);
    b_->dropped = [this](bool open) { fire([&] { c_.userDropDown(open); }, false); };
    QObject::connect(b_, &QComboBox::activated, this, [this](int i) { fire([&] { c_.userSelect(i); }); });
  }

 private:
  void syncContent() override {
    bool editable = c_.Style() != combostyle::DropDownList;
    if (b_->isEditable() != editable) {
      b_->setEditable(editable);
      if (editable) {
        // An editable box would complete what is typed from its items, taking text the user did
        // not type and an Escape to take it back: the program's own look-ups complete instead.
        b_->setCompleter(nullptr);
        QObject::connect(b_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
          fire([&] { c_.userEdited(ss(t), b_->lineEdit()->cursorPosition()); }, false);
        });
      }
    }
    QStringList shown;
    for (int i = 0; i < b_->count(); ++i) shown << b_->itemText(i);
    if (!sameItems(c_.items(), shown)) {
      b_->clear();
      for (int i = 0; i < c_.ListCount(); ++i) b_->addItem(qs(c_.List(i)));
    }
    if (b_->currentIndex() != c_.ListIndex()) b_->setCurrentIndex(c_.ListIndex());
    if (editable) {
      QLineEdit* e = b_->lineEdit();
      if (e->text() != qs(c_.Text())) e->setText(qs(c_.Text()));
      e->setReadOnly(c_.Locked());
      e->setMaxLength(c_.MaxLength() > 0 ? c_.MaxLength() : 32767);
      int len = static_cast<int>(e->text().size());
      int start = std::min(c_.SelStart(), len), length = std::min(c_.SelLength(), len - start);
      if (length > 0) {
        if (e->selectionStart() != start || e->selectedText().size() != length) e->setSelection(start, length);
      } else if (e->cursorPosition() != start || e->hasSelectedText()) {
        e->setCursorPosition(start);
      }
    }
    if (c_.DropHeight() > 0) {
      int row = std::max(1, b_->fontMetrics().height() + 2);
      b_->setMaxVisibleItems(std::max(1, c_.DropHeight() / row));
    }
    if (c_.droppedDown() != b_->view()->isVisible() && b_->isVisible()) {
      if (c_.droppedDown()) b_->showPopup();
      else b_->hidePopup();
    }
  }
  ComboBox& c_;
  Combo* b_;
};

// --- ListBox ---

class ListView final : public WidgetView {
 public:
  ListView(ListBox& c, FormWindow& w) : WidgetView(c, w), c_(c), l_(new QListWidget) {
    setWidget(l_, {l_->viewport()});
    QObject::connect(l_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0) fire([&] { c_.userSelect(row); });
    });
    QObject::connect(l_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      int row = l_->row(item);
      if (row >= 0 && row == c_.ListIndex() && c_.Style() == 1) fire([&] { c_.userSelect(row); });
    });
  }

 private:
  void syncContent() override {
    QStringList shown;
    for (int i = 0; i < l_->count(); ++i) shown << l_->item(i)->text();
    if (!sameItems(c_.items(), shown)) {
      l_->clear();
      for (int i = 0; i < c_.ListCount(); ++i) l_->addItem(qs(c_.List(i)));
    }
    l_->setSelectionMode(c_.MultiSelect() == 0 ? QAbstractItemView::SingleSelection
                         : c_.MultiSelect() == 1 ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < l_->count(); ++i) {
      QListWidgetItem* item = l_->item(i);
      bool sel = c_.Selected(i);
      if (c_.Style() == 1) item->setCheckState(sel ? Qt::Checked : Qt::Unchecked);
      if (item->isSelected() != sel) item->setSelected(sel);
    }
    if (l_->currentRow() != c_.ListIndex()) l_->setCurrentRow(c_.ListIndex(), QItemSelectionModel::NoUpdate);
  }
  ListBox& c_;
  QListWidget* l_;
};

}  // namespace

void registerIntrinsicViews() {
  addIntrinsic<CommandButton, ButtonView>(ControlKind::CommandButton);
  addIntrinsic<Label, LabelView>(ControlKind::Label);
  addIntrinsic<TextBox, TextBoxView>(ControlKind::TextBox);
  addIntrinsic<CheckBox, CheckView>(ControlKind::CheckBox);
  addIntrinsic<OptionButton, OptionView>(ControlKind::OptionButton);
  addIntrinsic<Frame, FrameView>(ControlKind::Frame);
  addIntrinsic<Image, ImageView>(ControlKind::Image);
  addIntrinsic<PictureBox, PictureView>(ControlKind::PictureBox);
  addIntrinsic<ScrollBar, ScrollView>(ControlKind::ScrollBar);
  addIntrinsic<Line, LineView>(ControlKind::Line);
  addIntrinsic<Control, IntrinsicInvisibleView>(ControlKind::Timer);
  addIntrinsic<ComboBox, ComboView>(ControlKind::ComboBox);
  addIntrinsic<ListBox, ListView>(ControlKind::ListBox);
}

}  // namespace kv::qt
