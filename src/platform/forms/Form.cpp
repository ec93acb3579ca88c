#include "platform/forms/Form.h"

#include <algorithm>

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

std::vector<Form*>& loadedForms() {
  static std::vector<Form*> forms;
  return forms;
}
Form* activeForm = nullptr;

// A standard frame: 4 pixels each side, and a caption bar of 23 pixels, in twips.
constexpr int kFrameTwips = 120;
constexpr int kCaptionTwips = 345;

// Whether the key (its code or its character) is an Escape that the target's open editor keeps.
bool escapeForEditor(const Control* target, int key) {
  return key == key::Escape && target && target->keepsEditingKeys();
}

// Whether the target's key events skip a key typed into its own editor (Control::editorTakesKeys).
// F1 asks for the window's help wherever it is pressed.
bool editorsKey(const Control* target, int keyCode) {
  return target && target->editorTakesKeys() && keyCode != key::F1;
}

}  // namespace

const std::vector<Form*>& Forms() { return loadedForms(); }
Form* ActiveForm() { return activeForm; }

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
  forgetDragForm(*this);
  // Controls are members of the derived window and are gone by now; forget them first.
  controls_.clear();
  active_ = nullptr;
  auto& forms = loadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (activeForm == this) activeForm = nullptr;
  if (loaded_ && hasBackend()) backend().formUnloaded(*this);
}

int Form::ScaleWidth() const {
  if (clientWidth_ >= 0) return clientWidth_;
  return std::max(0, Width() - (BorderStyle() == 0 ? 0 : kFrameTwips));
}

int Form::ScaleHeight() const {
  if (clientHeight_ >= 0) return clientHeight_;
  return std::max(0, Height() - (BorderStyle() == 0 ? 0 : kFrameTwips + kCaptionTwips));
}

void Form::setClientSize(int widthTwips, int heightTwips) {
  clientWidth_ = widthTwips;
  clientHeight_ = heightTwips;
}

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  loadedForms().push_back(this);
  Form_Initialize();
  if (hasBackend()) backend().formLoaded(*this);
  for (Control* c : std::vector<Control*>(controls_)) c->formLoadStateChanged();
  Form_Load();
}

void Form::becomeActive() {
  if (activeForm == this) return;
  if (activeForm && activeForm != this) activeForm->Form_Deactivate();
  activeForm = this;
  Form_Activate();
}

void Form::Show(int modal) {
  if (!loaded_) Load();
  if (!loaded_) return;  // Form_Load unloaded the window again
  if (modal == vbModal && visible_) throw RuntimeError(400, "Form already displayed; can't show modally");
  Form* previous = activeForm;
  // Known before the window shows, so that the desktop shows a modal dialog as one at once.
  if (modal == vbModal) modal_ = true;
  if (!visible_) {
    visible_ = true;
    if (hasBackend()) backend().formShown(*this);
  }
  becomeActive();
  if (modal != vbModal) return;
  backend().runModal(*this);
  modal_ = false;
  // Back in the window that opened the dialog: it is active again.
  if (previous && previous != this && previous->Loaded() && previous->Visible()) previous->becomeActive();
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (activeForm == this) activeForm = nullptr;
  if (hasBackend()) backend().formHidden(*this);
}

bool Form::Unload(int unloadMode) {
  if (!loaded_) return true;
  // The user's close (the close box, the window manager's close) is a command like Close or
  // Cancel: the text of an open editor is taken first, and a text refused there keeps the window.
  if (unloadMode == unloadmode::FormControlMenu && !CommitEdits()) return false;
  if (!loaded_) return true;  // what the text ran unloaded the window
  int cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  if (cancel) return false;
  Form_Unload(cancel);
  if (cancel) return false;
  forgetDragForm(*this);
  visible_ = false;
  loaded_ = false;
  auto& forms = loadedForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (activeForm == this) activeForm = nullptr;
  for (Control* c : std::vector<Control*>(controls_)) c->formLoadStateChanged();
  if (hasBackend()) backend().formUnloaded(*this);
  return true;
}

void Form::Move(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  if (width >= 0) Width = width;
  if (height >= 0) Height = height;
}

void Form::PrintForm() { backend().PrintForm(*this); }

void Form::PopupMenu(Menu& menu, int flags, float x, float y, Menu* defaultItem) {
  // The command chosen reads what is being typed (Menu::userClick), and the menu's own showing
  // would close an open editor without its text: it is taken first, as a click elsewhere takes
  // it, and a text refused there shows no menu.
  if (!CommitEdits()) return;
  Menu* chosen = backend().PopupMenu(*this, menu, flags, x, y, defaultItem);
  if (chosen) chosen->userClick();
}

double Form::TextWidth(const std::string& text) const {
  return backend().TextWidth(text, FontSpec{FontName(), FontSize(), false, false});
}

double Form::TextHeight(const std::string& text) const {
  return backend().TextHeight(text, FontSpec{FontName(), FontSize(), false, false});
}

std::vector<Control*> Form::tabOrder(const Control* also) const {
  const auto stop = [](const Control* c) {
    return c->canTakeFocus() && c->TabStop() && c->isShown() && c->isEnabledInChain();
  };
  // A group of options is one stop, its chosen option; without one that Tab reaches, each option.
  std::vector<const Control*> chosenIn;
  for (Control* c : controls_)
    if (c->kind() == ControlKind::OptionButton && static_cast<OptionButton*>(c)->Value() && stop(c))
      chosenIn.push_back(c->Container());
  const auto passedOver = [&](const Control* c) {
    return c->kind() == ControlKind::OptionButton && !static_cast<const OptionButton*>(c)->Value() &&
           std::find(chosenIn.begin(), chosenIn.end(), c->Container()) != chosenIn.end();
  };
  std::vector<Control*> order;
  for (Control* c : controls_)
    if (c == also || (stop(c) && !passedOver(c))) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  return order;
}

void Form::moveFocus(bool backward) {
  // The focused control keeps its place in the order, also where Tab would not stop (an option
  // not chosen): the next stop is the one after it.
  auto order = tabOrder(active_);
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), active_);
  Control* next;
  if (it == order.end()) {
    next = backward ? order.back() : order.front();
  } else if (backward) {
    next = it == order.begin() ? order.back() : *(it - 1);
  } else {
    next = (it + 1 == order.end()) ? order.front() : *(it + 1);
  }
  next->focusWithoutChoosing();
}

std::vector<Menu*> Form::menuBar() const {
  std::vector<Menu*> bar;
  for (Control* c : controls_)
    if (c->kind() == ControlKind::Menu && !static_cast<Menu*>(c)->parent()) bar.push_back(static_cast<Menu*>(c));
  return bar;
}

void Form::Refresh() { propertyChanged(); }

Control* Form::findControl(const std::string& name, int index) const {
  for (Control* c : controls_)
    if (c->name() == name && c->index() == index) return c;
  return nullptr;
}

bool Form::hookKey(int& keyCode, int shift, bool released, bool autoRepeat) {
  if (!KeyHook || keyCode == 0) return false;
  const long keyData = (released ? 0x80000000L : 0) | (autoRepeat ? 0x40000000L : 0);
  bool handled = false;
  const KeyHookHandler hook = KeyHook;  // the handler may switch the hook off
  hook(keyCode, keyData, shift, handled);
  if (handled) keyCode = 0;
  return handled;
}

bool Form::sendKeyDown(Control* target, int& keyCode, int shift, bool autoRepeat) {
  if (hookKey(keyCode, shift, false, autoRepeat)) return false;
  if (escapeForEditor(target, keyCode)) return true;
  // A control editing text in place keeps the keys it edits with.
  const bool editingKey = target && target->keepsEditingKeys() && shift == shiftmask::Ctrl &&
                          (keyCode == 'A' || keyCode == 'C' || keyCode == 'V' || keyCode == 'X');
  if (keyCode != 0 && !editingKey) {
    KeyChord pressed{keyCode, shift};
    for (Control* c : controls_) {
      if (c->kind() != ControlKind::Menu) continue;
      auto* m = static_cast<Menu*>(c);
      if (m->Shortcut() == pressed && m->Enabled() && m->Visible()) {
        keyCode = 0;
        m->userClick();
        return false;
      }
    }
  }
  // Enter in an edit box of a control's own (a flexible grid's cell, a tree's label) ends its edit
  // and presses no button.
  if ((keyCode == key::Return || keyCode == key::Escape) && shift == 0 &&
      !(keyCode == key::Return && target && (target->keepsEnter() || target->editorTakesKeys()))) {
    for (Control* c : controls_) {
      bool wanted = keyCode == key::Return ? c->isDefaultButton() : c->isCancelButton();
      if (wanted && c->Visible() && c->Enabled()) {
        keyCode = 0;
        // As a click on the button would, an open editor's text reaches its control first, and a
        // text refused there leaves the button unpressed (a Cancel drops the text).
        if (!EditsBeforePress(*c)) return false;
        if (c->Click && c->Visible() && c->Enabled()) c->Click();
        return false;
      }
    }
  }
  if (KeyPreview()) Form_KeyDown(keyCode, shift);
  if (keyCode == 0) return false;
  if (target && target->KeyDown && !editorsKey(target, keyCode)) target->KeyDown(keyCode, shift);
  return keyCode != 0;
}

bool Form::sendKeyPress(Control* target, int& keyAscii) {
  if (escapeForEditor(target, keyAscii)) return true;
  if (KeyPreview()) Form_KeyPress(keyAscii);
  if (keyAscii == 0) return false;
  if (target && target->KeyPress && !(target->editorTakesKeys())) target->KeyPress(keyAscii);
  return keyAscii != 0;
}

bool Form::sendKeyUp(Control* target, int& keyCode, int shift) {
  if (hookKey(keyCode, shift, true)) return false;
  if (KeyPreview()) Form_KeyUp(keyCode, shift);
  if (keyCode == 0) return false;
  if (target && target->KeyUp && !editorsKey(target, keyCode)) target->KeyUp(keyCode, shift);
  return keyCode != 0;
}

bool Form::CommitEdits() {
  if (!loaded_ || !hasBackend()) return true;
  std::vector<Control*> open;
  for (Control* c : controls_)
    if (c->keepsEditingKeys()) open.push_back(c);
  if (open.empty()) return true;
  backend().commitEditors(*this);
  return std::none_of(open.begin(), open.end(), [](const Control* c) { return c->editRefused(); });
}

void Form::DropEdits() {
  if (loaded_ && hasBackend()) backend().dropEditors(*this);
}

bool Form::EditsBeforePress(const Control& button) {
  if (button.kind() == ControlKind::CommandButton && static_cast<const CommandButton&>(button).DiscardsEdits()) {
    DropEdits();
    return true;
  }
  return CommitEdits();
}

void Form::setActive(Control* c) {
  if (active_ == c) return;
  Control* old = active_;
  active_ = c;
  if (old && old->LostFocus) old->LostFocus();
  if (active_ == c && c && c->GotFocus) c->GotFocus();
}

bool Form::isWindowKey(int keyCode, int shift) const {
  return std::find(WindowKeys.begin(), WindowKeys.end(), KeyChord{keyCode, shift}) != WindowKeys.end();
}

void Form::focusMovedTo(Control* control) { setActive(control); }

void Form::activatedByUser() {
  if (visible_) becomeActive();
}

void Form::resizedByUser(int widthTwips, int heightTwips) {
  setClientSize(widthTwips, heightTwips);
  lastWidth_ = Width();
  lastHeight_ = Height();
  lastState_ = WindowState();
  Form_Resize();
}

void Form::addControl(Control* c) { controls_.push_back(c); }

void Form::removeControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  if (active_ == c) active_ = nullptr;
}

void Form::propertyChanged() {
  if (loaded_ && hasBackend()) backend().formChanged(*this);
  if (Width() == lastWidth_ && Height() == lastHeight_ && WindowState() == lastState_) return;
  // The program changed the size: the inner size follows the frame until the backend reports it.
  if (Width() != lastWidth_ || Height() != lastHeight_) clientWidth_ = clientHeight_ = -1;
  lastWidth_ = Width();
  lastHeight_ = Height();
  lastState_ = WindowState();
  if (loaded_ && visible_) Form_Resize();
}

}  // namespace kv
