// Views of the menus and the common controls. Collections (tree nodes, list items, toolbar
// buttons) are redrawn from the model in one pass after the program's changes have settled, so
// that filling a tree of a thousand nodes redraws it once, not a thousand times.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/forms/CommonControls.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TreeView.h"
#include "platform/print/PreviewPane.h"
#include "qtui/FormWindow.h"
#include "qtui/Pictures.h"
#include "qtui/QtPrintService.h"
#include "qtui/Units.h"
#include "qtui/Views.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

template <typename C, typename V>
void add(ControlKind kind) {
  registerViewFactory(kind, [](Control& c, FormWindow& w) -> std::unique_ptr<WidgetView> {
    return std::make_unique<V>(static_cast<C&>(c), w);
  });
}

// A picture of an image list. Toolbars and the list views that show their buttons take command
// pictures (iconFor); a tree's pictures are files of their own.
QIcon iconFrom(const kv::ImageList* images, int index, bool command = false) {
  if (!images || index < 1 || index > images->ListImages.Count()) return {};
  const std::string& name = images->ListImages(index).Picture();
  if (command) return iconFor(name);
  QPixmap p = pictureFor(name);
  return p.isNull() ? QIcon() : QIcon(p);
}

// A refresh that runs once, from the event loop, however many changes asked for it.
class Deferred {
 public:
  explicit Deferred(QObject* owner, std::function<void()> run) : owner_(owner), run_(std::move(run)) {}
  void request() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, owner_, [this] {
      pending_ = false;
      run_();
    });
  }

 private:
  QObject* owner_;
  std::function<void()> run_;
  bool pending_ = false;
};

// --- Menu ---

// While a pop-up runs, the chosen item is returned to the model instead of clicked here.
bool popupRunning = false;

class MenuView final : public WidgetView {
 public:
  MenuView(Menu& m, FormWindow& w) : WidgetView(m, w), m_(m), action_(new QAction(this)) {
    action_->setData(QVariant::fromValue<void*>(&m));
    QObject::connect(action_, &QAction::triggered, this, [this] {
      if (!popupRunning) fire([this] { m_.userClick(); });
    });
  }
  ~MenuView() override { delete submenu_; }

  QMenu* submenu() {
    if (!submenu_) {
      submenu_ = new QMenu;
      action_->setMenu(submenu_);
    }
    return submenu_;
  }
  QAction* action() const { return action_; }

 private:
  void syncContent() override {
    if (!attached_) attach();
    // A separator shows no text: a style may draw a separator's text as a section heading.
    QString text = m_.isSeparator() ? QString() : displayText(m_.Caption());
    if (m_.Shortcut() && !m_.isSeparator() && !text.contains('\t')) text += '\t' + qs(shortcutText(m_.Shortcut()));
    action_->setSeparator(m_.isSeparator());
    if (action_->text() != text) action_->setText(text);
    action_->setCheckable(m_.Checked());
    action_->setChecked(m_.Checked());
    action_->setEnabled(m_.Enabled());
    action_->setVisible(m_.Visible());
    if (!m_.items().empty()) submenu();
  }

  // Puts the item in its menu (or the menu bar) before the next item that is there already,
  // so that items loaded at run time keep their array's place.
  void attach() {
    MenuView* parentView = m_.parent() ? dynamic_cast<MenuView*>(window().viewFor(*m_.parent())) : nullptr;
    if (m_.parent() && !parentView) return;
    std::vector<Menu*> siblings = m_.parent() ? m_.parent()->items() : m_.form().menuBar();
    QAction* before = nullptr;
    auto me = std::find(siblings.begin(), siblings.end(), &m_);
    for (auto it = me == siblings.end() ? me : me + 1; it != siblings.end(); ++it) {
      auto* v = dynamic_cast<MenuView*>(window().viewFor(**it));
      if (v && v->attached_) {
        before = v->action_;
        break;
      }
    }
    if (parentView) parentView->submenu()->insertAction(before, action_);
    else window().menuBar()->insertAction(before, action_);
    attached_ = true;
  }

  Menu& m_;
  QAction* action_;
  QMenu* submenu_ = nullptr;
  bool attached_ = false;
};

// --- Toolbar ---

class ToolbarView final : public WidgetView {
 public:
  ToolbarView(Toolbar& c, FormWindow& w) : WidgetView(c, w), c_(c), t_(new QToolBar) {
    t_->setMovable(false);
    t_->setFloatable(false);
    setWidget(t_);
  }
  bool followsContainer() const override { return true; }

 private:
  // A toolbar lies along the top of its container, as wide as it, whatever width the window gave
  // it (the window's outer width, at design time); its height is what its buttons take, as the
  // common control's is: the size of the pictures bound and whether captions show decide it.
  QRect placement() const override {
    QRect r = WidgetView::placement();
    r.setWidth(window().areaFor(c_.Container())->width());
    r.setHeight(t_->sizeHint().height());
    return r;
  }
  void syncContent() override {
    std::vector<const kv::Button*> now;
    for (auto& b : c_.Buttons) now.push_back(b.get());
    if (now != shape_) {
      for (QAction* a : actions_) {
        t_->removeAction(a);
        a->deleteLater();
      }
      actions_.clear();
      shape_ = now;
      for (auto& b : c_.Buttons) {
        kv::Button* button = b.get();
        QAction* a = new QAction(t_);
        QObject::connect(a, &QAction::triggered, this, [this, button] { fire([&] { c_.userButtonClick(*button); }); });
        t_->addAction(a);
        actions_.push_back(a);
      }
    }
    bool icons = false, captions = false;
    for (size_t i = 0; i < actions_.size(); ++i) {
      const kv::Button& b = *shape_[i];
      QAction* a = actions_[i];
      a->setSeparator(b.Style() == tbrstyle::Separator);
      a->setText(displayText(b.Caption()));
      a->setToolTip(qs(b.ToolTipText().empty() ? b.Description() : b.ToolTipText()));
      a->setIcon(iconFrom(c_.ImageList(), b.Image(), true));
      a->setEnabled(b.Enabled());
      a->setVisible(b.Visible() && b.Style() != tbrstyle::Placeholder);
      bool checkable = b.Style() == tbrstyle::Check || b.Style() == tbrstyle::ButtonGroup;
      a->setCheckable(checkable);
      a->setChecked(checkable && b.Value() == 1);
      icons = icons || !a->icon().isNull();
      captions = captions || !b.Caption().empty();
    }
    t_->setToolButtonStyle(icons && captions ? Qt::ToolButtonTextUnderIcon
                           : icons           ? Qt::ToolButtonIconOnly
                                             : Qt::ToolButtonTextOnly);
    // The image list bound (small or large pictures) gives the pictures' size.
    const kv::ImageList* list = c_.ImageList();
    const QSize iconSize = list ? QSize(std::max(1, list->ImageWidth()), std::max(1, list->ImageHeight())) : QSize(16, 16);
    if (t_->iconSize() != iconSize) t_->setIconSize(iconSize);
    // The window lays its controls out below the toolbar by its Height: it learns the height the
    // buttons take now.
    const QRect at = placement();
    if (t_->geometry() != at) t_->setGeometry(at);
    if (const int height = toTwips(at.height()); c_.Height() != height) c_.Height.setQuietly(height);
  }
  Toolbar& c_;
  QToolBar* t_;
  std::vector<const kv::Button*> shape_;
  std::vector<QAction*> actions_;
};

// --- StatusBar ---

class StatusView final : public WidgetView {
 public:
  StatusView(StatusBar& c, FormWindow& w) : WidgetView(c, w), c_(c), s_(new QStatusBar) {
    s_->setSizeGripEnabled(false);
    simple_ = new QLabel;
    s_->addWidget(simple_, 1);
    setWidget(s_);
  }
  bool followsContainer() const override { return c_.Width() <= 0; }

 private:
  bool passiveMouse() const override { return true; }
  QRect placement() const override {
    QRect r = WidgetView::placement();
    // A status bar without a size of its own lies along the bottom of its container.
    QWidget* area = window().areaFor(c_.Container());
    if (c_.Height() <= 0) r.setHeight(s_->sizeHint().height());
    if (c_.Width() <= 0) {
      r.setWidth(area->width());
      if (c_.Top() <= 0) r.moveTop(area->height() - r.height());
    }
    return r;
  }
  void syncContent() override {
    std::vector<const Panel*> now;
    for (auto& p : c_.Panels) now.push_back(p.get());
    if (now != shape_) {
      for (QLabel* l : labels_) delete l;
      labels_.clear();
      shape_ = now;
      for (size_t i = 0; i < shape_.size(); ++i) {
        auto* l = new QLabel;
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        s_->addWidget(l, shape_[i]->AutoSize() == 1 ? 1 : 0);
        labels_.push_back(l);
      }
    }
    bool simple = c_.Style() == sbrstyle::Simple;
    simple_->setVisible(simple);
    simple_->setText(qs(c_.SimpleText()));
    for (size_t i = 0; i < labels_.size(); ++i) {
      const Panel& p = *shape_[i];
      QLabel* l = labels_[i];
      l->setText(qs(p.Text()));
      l->setToolTip(qs(p.ToolTipText()));
      l->setAlignment((p.Alignment() == 1 ? Qt::AlignHCenter : p.Alignment() == 2 ? Qt::AlignRight : Qt::AlignLeft) |
                      Qt::AlignVCenter);
      l->setMinimumWidth(toPixels(p.AutoSize() == 1 ? p.MinWidth() : p.Width()));
      l->setVisible(!simple && p.Visible());
    }
  }
  StatusBar& c_;
  QStatusBar* s_;
  QLabel* simple_;
  std::vector<const Panel*> shape_;
  std::vector<QLabel*> labels_;
};

// --- ProgressBar ---

class ProgressView final : public WidgetView {
 public:
  ProgressView(ProgressBar& c, FormWindow& w) : WidgetView(c, w), c_(c), p_(new QProgressBar) {
    p_->setTextVisible(false);
    setWidget(p_);
  }

 private:
  void syncContent() override {
    p_->setRange(c_.Min(), c_.Max());
    p_->setValue(c_.Value());
  }
  ProgressBar& c_;
  QProgressBar* p_;
};

// --- TreeView ---

// The editor of a node's label: what the user typed goes to the model's label edit, never straight
// into the item, so a refused name leaves the label as it was.
class LabelDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  std::function<void(const QString& text)> committed;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    return editor_ = QStyledItemDelegate::createEditor(parent, o, i);
  }
  void destroyEditor(QWidget* editor, const QModelIndex& i) const override {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, i);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && committed) committed(line->text());
  }
  // The editor open now; null once the tree has closed it.
  QWidget* editor() const { return editor_; }

 private:
  mutable QPointer<QWidget> editor_;
};

// A node's item: its text and picture, as the view last showed them, are kept as they are and given
// to the tree when it asks, instead of as the per-role data each item otherwise stores (a tree of
// thousands of nodes is built faster so). A change is told to the tree like an item's own.
class NodeItem final : public QTreeWidgetItem {
 public:
  void shownText(QString text) {
    text_ = std::move(text);
    if (treeWidget()) emitDataChanged();
  }
  void shownIcon(QIcon icon) {
    icon_ = std::move(icon);
    if (treeWidget()) emitDataChanged();
  }
  QVariant data(int column, int role) const override {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) return text_;
    if (column == 0 && role == Qt::DecorationRole) return icon_;
    return QTreeWidgetItem::data(column, role);
  }

 private:
  QString text_;
  QIcon icon_;
};

class TreeViewView final : public WidgetView {
 public:
  TreeViewView(TreeView& c, FormWindow& w)
      : WidgetView(c, w), c_(c), t_(new QTreeWidget), refresh_(this, [this] { quietly([this] { rebuild(); }); }) {
    t_->setHeaderHidden(true);
    t_->setColumnCount(1);
    // Every row is one line of the same font with a picture of the same size: the tree then lays
    // out thousands of rows without measuring each.
    t_->setUniformRowHeights(true);
    // Labels are edited only when the model starts it (TreeView::StartLabelEdit, or a second click
    // on the selected label in Automatic mode, below), never by Qt's own triggers.
    t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    labels_ = new LabelDelegate(t_);
    // The tree hears of an editor closing first (it closes it), then this view.
    t_->setItemDelegate(labels_);
    // The label typed reaches the tree's model once Qt has closed the editor: its AfterLabelEdit
    // may show a box, whose modal loop must not run while Qt is inside the editor's commit (as
    // with a grid's cell editor).
    labels_->committed = [this](const QString& text) {
      heldLabel_ = text;
      QTimer::singleShot(0, this, [this] {
        if (!dead() && !labels_->editor()) takeHeldLabel();
      });
    };
    labelClick_.setSingleShot(true);
    QObject::connect(&labelClick_, &QTimer::timeout, this, [this] { editAfterSecondClick(); });
    QObject::connect(labels_, &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
                       editorOpen_ = false;
                       if (heldLabel_) return takeHeldLabel();
                       if (c_.editing()) fire([&] { c_.userEndEdit({}, true); });
                     });
    setWidget(t_, {t_->viewport()});
    QObject::connect(t_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      labelClick_.stop();
      if (Node* n = nodeOf(item)) {
        justSelected_ = true;
        fire([&] { c_.userClickNode(*n); });
      }
    });
    QObject::connect(t_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
      // A click on the node already selected runs NodeClick again; the one that selected it ran it.
      if (justSelected_) {
        justSelected_ = false;
        return;
      }
      if (Node* n = nodeOf(item)) fire([&] { c_.userClickNode(*n); });
    });
    auto toggled = [this](QTreeWidgetItem* item) {
      if (Node* n = nodeOf(item); n && n->Expanded() != item->isExpanded()) fire([&] { c_.userToggle(*n); });
    };
    QObject::connect(t_, &QTreeWidget::itemExpanded, this, toggled);
    QObject::connect(t_, &QTreeWidget::itemCollapsed, this, toggled);
    // The model's hit test (a drop's target) counts rows from the first one shown.
    QObject::connect(t_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { reportScroll(); });
  }

 private:
  void closeEditorForModal() override {
    if (QWidget* editor = labels_->editor(); editor && editorOpen_)
      emit labels_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  }
  // As the editor's losing the focus does: the label typed is committed, then the editor closes
  // and the tree takes it (a menu command reads the tree after it).
  void commitEditor() override {
    if (QWidget* editor = labels_->editor(); editor && editorOpen_) {
      emit labels_->commitData(editor);
      if (!dead() && labels_->editor() == editor) emit labels_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  void takeHeldLabel() {
    if (!heldLabel_) return;
    const QString text = *std::exchange(heldLabel_, std::nullopt);
    editorOpen_ = false;
    if (Node* editing = c_.editing()) {
      // A label left as it was is no edit: an editor opened by a stray click renames nothing.
      const bool same = ss(text) == editing->Text();
      fire([&] { c_.userEndEdit(same ? std::string() : ss(text), same); });
    }
  }
  Node* nodeOf(QTreeWidgetItem* item) const {
    if (!item || syncing()) return nullptr;
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : it->second;
  }
  void syncContent() override { refresh_.request(); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!dead() && !syncing()) noteLabelClick(watched, event);
    if (watched == t_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !dead() && !syncing())
      return contextPress(static_cast<QMouseEvent*>(event));
    return WidgetView::eventFilter(watched, event);
  }
  // A right press on a node selects it, as a click does (NodeClick), before the window hears of
  // the press: its menu then acts on the node the user pressed. A label being typed is taken
  // first, and one refused there ends the press.
  bool contextPress(QMouseEvent* press) {
    if (labels_->editor() && editorOpen_) {
      commitEditor();
      if (dead() || c_.editRefused()) return true;
    }
    QTreeWidgetItem* item = t_->itemAt(press->position().toPoint());
    if (Node* pressed = nodeOf(item); pressed && item != t_->currentItem()) {
      t_->setCurrentItem(item);
      // The press is no click: the next click on this node runs NodeClick again.
      justSelected_ = false;
      if (dead() || c_.SelectedItem() != pressed) return true;
    }
    WidgetView::eventFilter(t_->viewport(), press);
    return true;
  }
  // In Automatic mode a second click on the selected node's label, slow enough not to be part of a
  // double click, edits the label as F2 does. Not when that press gave the tree the focus (a click
  // back into the tree), nor when it became a drag or a hold.
  void noteLabelClick(QObject* watched, QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
        if (watched == t_) focusedByPress_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        break;
      case QEvent::FocusOut:
        if (watched == t_) focusedByPress_ = false;
        break;
      case QEvent::MouseButtonPress: {
        if (watched != t_->viewport()) break;
        const bool gaveFocus = std::exchange(focusedByPress_, false);
        labelClick_.stop();
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = me->position().toPoint();
        QTreeWidgetItem* item = t_->itemAt(at);
        Node* n = nodeOf(item);
        if (gaveFocus || c_.LabelEdit() != tvw::Automatic || me->button() != Qt::LeftButton ||
            me->modifiers() != Qt::NoModifier || !n || n != c_.SelectedItem() || c_.editing() ||
            !t_->visualItemRect(item).contains(at))
          break;
        clickedNode_ = n;
        clickedAt_ = QCursor::pos();
        labelClick_.start(QApplication::doubleClickInterval());
        break;
      }
      case QEvent::MouseButtonDblClick:
        labelClick_.stop();
        break;
      default:
        break;
    }
  }
  void editAfterSecondClick() {
    if (dead() || c_.LabelEdit() != tvw::Automatic || c_.editing() || c_.SelectedItem() != clickedNode_) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton || DraggedControl()) return;
    if ((QCursor::pos() - clickedAt_).manhattanLength() >= QApplication::startDragDistance()) return;
    // A message the click led to (a refused drop) is answered first.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != t_->window()) return;
    Node* n = c_.SelectedItem();
    fire([&] { c_.userStartEdit(*n); });
  }

  // What an item shows of its node, kept so that a refresh touches only what changed.
  struct Shown {
    NodeItem* item = nullptr;
    std::string text;
    int image = 0;
    bool bold = false;
    long fore = -1;
    bool dropTarget = false;
  };
  int imageOf(const Node* n) const {
    return n == c_.SelectedItem() && n->SelectedImage() ? n->SelectedImage() : n->Image();
  }
  void show(Node* n, Shown& s) {
    if (s.text != n->Text()) s.item->shownText(qs(s.text = n->Text()));
    if (const int image = imageOf(n); s.image != image) s.item->shownIcon(iconFrom(c_.ImageList(), s.image = image));
    if (s.bold != n->Bold()) {
      QFont f = t_->font();
      f.setBold(s.bold = n->Bold());
      s.item->setFont(0, f);
    }
    if (s.fore != n->ForeColor()) {
      s.fore = n->ForeColor();
      const QColor fc = colorFromNumber(s.fore);
      s.item->setForeground(0, fc.isValid() ? QBrush(fc) : QBrush());
    }
    if (const bool drop = n == c_.DropHighlight(); s.dropTarget != drop) {
      s.dropTarget = drop;
      s.item->setBackground(0, drop ? t_->palette().brush(QPalette::Highlight) : QBrush());
      if (drop) s.item->setForeground(0, t_->palette().brush(QPalette::HighlightedText));
      else s.item->setForeground(0, colorFromNumber(s.fore).isValid() ? QBrush(colorFromNumber(s.fore)) : QBrush());
    }
  }
  // Tells the model which row of the open outline shows first, and how tall a row is.
  void reportScroll() {
    if (dead()) return;
    QTreeWidgetItem* top = t_->itemAt(QPoint(1, 1));
    auto it = top ? nodes_.find(top) : nodes_.end();
    if (it == nodes_.end()) return;
    const auto rows = c_.outline();
    const auto at = std::find(rows.begin(), rows.end(), it->second);
    if (at == rows.end()) return;
    c_.userScrolled(static_cast<int>(at - rows.begin()), toTwips(t_->visualItemRect(top).height()));
  }
  // The item of a node and those of its descendants, made outside the tree: an item that is not in
  // the tree yet tells no view of each text and picture it takes, and the tree takes them all in
  // one insertion. A picture is made once per image.
  QTreeWidgetItem* build(Node* n, std::unordered_map<int, QIcon>& icons) {
    auto* item = new NodeItem;
    Shown& s = shown_[n];
    s = {item, {}, -1, false, -1};
    item->shownText(qs(s.text = n->Text()));
    s.image = imageOf(n);
    auto icon = icons.find(s.image);
    if (icon == icons.end()) icon = icons.emplace(s.image, iconFrom(c_.ImageList(), s.image)).first;
    item->shownIcon(icon->second);
    if (n->Bold() || n->ForeColor() != -1) show(n, s);
    nodes_[item] = n;
    shape_.push_back(n);
    QList<QTreeWidgetItem*> children;
    children.reserve(n->Children());
    for (Node* child : n->children()) children.push_back(build(child, icons));
    item->addChildren(children);
    return item;
  }
  // The nodes in display order, the shape the items were built for; false when it changed.
  bool sameShape() const {
    std::size_t i = 0;
    bool same = true;
    const std::function<void(const std::vector<Node*>&)> visit = [&](const std::vector<Node*>& nodes) {
      for (Node* n : nodes) {
        if (!same) return;
        if (i >= shape_.size() || shape_[i] != n || shown_.at(n).item->childCount() != n->Children()) {
          same = false;
          return;
        }
        ++i;
        visit(n->children());
      }
    };
    visit(c_.Nodes.roots());
    return same && i == shape_.size();
  }
  void rebuild() {
    if (dead()) return;
    if (!shape_.empty() && sameShape()) {
      // The same nodes: only texts, pictures, fonts and states that changed are shown again, so a
      // selection in a tree of thousands of nodes redraws two items, not all of them.
      for (Node* n : shape_) {
        Shown& s = shown_[n];
        show(n, s);
        if (s.item->isExpanded() != n->Expanded()) s.item->setExpanded(n->Expanded());
      }
    } else {
      t_->clear();
      nodes_.clear();
      shown_.clear();
      shape_.clear();
      nodes_.reserve(static_cast<std::size_t>(c_.Nodes.Count()));
      shown_.reserve(static_cast<std::size_t>(c_.Nodes.Count()));
      std::unordered_map<int, QIcon> icons;
      QList<QTreeWidgetItem*> top;
      for (Node* n : c_.Nodes.roots()) top.push_back(build(n, icons));
      t_->addTopLevelItems(top);
      // Expanded once in the tree, parents before their children.
      for (Node* n : shape_)
        if (n->Expanded()) shown_[n].item->setExpanded(true);
      scrolledTo_ = nullptr;
    }
    Node* sel = c_.SelectedItem();
    auto it = sel ? shown_.find(sel) : shown_.end();
    if (it != shown_.end()) {
      if (t_->currentItem() != it->second.item) t_->setCurrentItem(it->second.item);
      // Only a newly selected node is scrolled to: a refresh for anything else (a drop target's
      // highlight while the user scrolls) leaves the view where the user put it.
      if (scrolledTo_ != sel) t_->scrollToItem(it->second.item);
      scrolledTo_ = sel;
    }
    if (Node* wanted = c_.takeScrollRequest())
      if (auto w = shown_.find(wanted); w != shown_.end()) t_->scrollToItem(w->second.item);
    reportScroll();
    if (Node* editing = c_.editing(); editing && !editorOpen_) {
      if (auto e = shown_.find(editing); e != shown_.end()) {
        QTreeWidgetItem* item = e->second.item;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        editorOpen_ = true;
        t_->editItem(item);
      }
    }
  }
  TreeView& c_;
  QTreeWidget* t_;
  Deferred refresh_;
  LabelDelegate* labels_ = nullptr;
  std::optional<QString> heldLabel_;  // the label committed, until the editor has closed
  bool editorOpen_ = false;
  std::unordered_map<QTreeWidgetItem*, Node*> nodes_;
  std::unordered_map<Node*, Shown> shown_;
  std::vector<Node*> shape_;
  bool justSelected_ = false;
  const Node* scrolledTo_ = nullptr;  // the selected node the view last scrolled to
  QTimer labelClick_;                 // a second click on the selected label, waiting out a double click
  const Node* clickedNode_ = nullptr;  // compared with the selection only, never followed
  QPoint clickedAt_;
  bool focusedByPress_ = false;  // the tree took the focus from the press being delivered
};

// --- ListView: a report of rows ---

class ListViewView final : public WidgetView {
 public:
  ListViewView(kv::ListView& c, FormWindow& w)
      : WidgetView(c, w), c_(c), t_(new QTreeWidget), refresh_(this, [this] { quietly([this] { rebuild(); }); }) {
    t_->setRootIsDecorated(false);
    t_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWidget(t_, {t_->viewport()});
    QObject::connect(t_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      if (syncing() || !item) return;
      int row = t_->indexOfTopLevelItem(item);
      if (row >= 0 && row < c_.ListItems.Count()) fire([&] { c_.userClickItem(c_.ListItems(row + 1)); });
    });
  }

 private:
  void syncContent() override { refresh_.request(); }
  void rebuild() {
    if (dead()) return;
    t_->clear();
    int columns = std::max(1, c_.ColumnHeaders.Count());
    t_->setColumnCount(columns);
    QStringList heads;
    for (int i = 1; i <= c_.ColumnHeaders.Count(); ++i) {
      heads << qs(c_.ColumnHeaders(i).Text());
      t_->setColumnWidth(i - 1, toPixels(c_.ColumnHeaders(i).Width()));
    }
    if (!heads.isEmpty()) t_->setHeaderLabels(heads);
    t_->setHeaderHidden(c_.HideColumnHeaders() || heads.isEmpty());
    t_->setSelectionBehavior(QAbstractItemView::SelectRows);
    const kv::ImageList* icons = c_.SmallIcons() ? c_.SmallIcons() : c_.Icons();
    for (int i = 1; i <= c_.ListItems.Count(); ++i) {
      const ListItem& li = c_.ListItems(i);
      auto* item = new QTreeWidgetItem(t_);
      item->setText(0, qs(li.Text()));
      item->setIcon(0, iconFrom(icons, li.SmallIcon() ? li.SmallIcon() : li.Icon(), true));
      for (int col = 1; col < columns; ++col) item->setText(col, qs(li.SubItems(col)));
      if (&li == c_.SelectedItem()) t_->setCurrentItem(item);
    }
  }
  kv::ListView& c_;
  QTreeWidget* t_;
  Deferred refresh_;
};

// --- TabStrip: the tab row over a panel; controls on the tabs lie over it ---

class TabsWidget final : public QWidget {
 public:
  TabsWidget() : bar(new QTabBar(this)), panel(new QFrame(this)) {
    bar->setDrawBase(false);
    bar->setExpanding(false);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  }
  QTabBar* bar;
  QFrame* panel;

 protected:
  void resizeEvent(QResizeEvent*) override {
    int h = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), h);
    panel->setGeometry(0, h - 1, width(), height() - h + 1);
    panel->lower();
  }
};

class TabView final : public WidgetView {
 public:
  TabView(TabStrip& c, FormWindow& w) : WidgetView(c, w), c_(c), t_(new TabsWidget) {
    setWidget(t_);
    QObject::connect(t_->bar, &QTabBar::tabBarClicked, this, [this](int tab) {
      if (tab >= 0) fire([&] { c_.userSelectTab(tab); });
    });
    // A tab's access key (Alt and the letter after "&") changes the tab without a click.
    QObject::connect(t_->bar, &QTabBar::currentChanged, this, [this](int tab) {
      if (tab >= 0 && tab != c_.Tab() && !syncing()) fire([&] { c_.userSelectTab(tab); });
    });
  }
  bool showsChild(const Control& child) const override { return c_.isOnShownTab(child); }

 private:
  void syncContent() override {
    QTabBar* bar = t_->bar;
    while (bar->count() > c_.Tabs()) bar->removeTab(bar->count() - 1);
    while (bar->count() < c_.Tabs()) bar->addTab(QString());
    for (int i = 0; i < c_.Tabs(); ++i) {
      bar->setTabText(i, displayText(c_.TabCaption(i)));
      bar->setTabEnabled(i, c_.TabEnabled(i));
      bar->setTabVisible(i, c_.TabVisible(i));
    }
    if (bar->currentIndex() != c_.Tab()) bar->setCurrentIndex(c_.Tab());
    // The controls on the tabs show or hide with the current tab.
    for (Control* child : c_.form().controls())
      if (child->Container() == &c_)
        if (WidgetView* v = window().viewFor(*child)) v->sync();
  }
  TabStrip& c_;
  TabsWidget* t_;
};

// --- PreviewPane: the current page of the document, fitted to the width ---

class PageWidget final : public QFrame {
 public:
  explicit PageWidget(PreviewPane& c) : c_(c) { setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    QRect inner = contentsRect().adjusted(8, 8, -8, -8);
    p.fillRect(contentsRect(), palette().color(QPalette::Dark));
    const PrintDocument& doc = c_.document();
    int page = std::clamp(c_.PreviewPage(), 1, std::max(1, doc.pageCount()));
    double w = doc.setup.pageWidth(), h = doc.setup.pageHeight();
    if (w <= 0 || h <= 0 || inner.width() <= 0) return;
    // The page is painted at its size on the screen (a pixel per 15 twips, fonts at their point
    // size) and shrunk to fit as a whole, so text keeps its place on the sheet.
    double zoom = std::min(inner.width() * kTwipsPerPixel / w, inner.height() * kTwipsPerPixel / h);
    QRectF sheet(inner.left(), inner.top(), w / kTwipsPerPixel * zoom, h / kTwipsPerPixel * zoom);
    p.fillRect(sheet, Qt::white);
    if (doc.pageCount() == 0) return;
    p.save();
    p.translate(sheet.topLeft());
    p.scale(zoom, zoom);
    PaintPage(p, doc, page, 1.0 / kTwipsPerPixel);
    p.restore();
  }

 private:
  PreviewPane& c_;
};

class PreviewView final : public WidgetView {
 public:
  PreviewView(PreviewPane& c, FormWindow& w) : WidgetView(c, w), page_(new PageWidget(c)) { setWidget(page_); }

 private:
  void syncContent() override { page_->update(); }
  PageWidget* page_;
};

class InvisibleView final : public WidgetView {
 public:
  InvisibleView(Control& c, FormWindow& w) : WidgetView(c, w) {}
};

}  // namespace

Menu* runPopupMenu(FormWindow& window, Menu& menu, QPoint global, Menu* defaultItem) {
  auto* view = dynamic_cast<MenuView*>(window.viewFor(menu));
  if (!view) return nullptr;
  QMenu* popup = view->submenu();
  QAction* def = nullptr;
  if (defaultItem)
    if (auto* dv = dynamic_cast<MenuView*>(window.viewFor(*defaultItem))) def = dv->action();
  popup->setDefaultAction(def);
  bool was = popupRunning;
  popupRunning = true;
  QAction* chosen = popup->exec(global);
  popupRunning = was;
  popup->setDefaultAction(nullptr);
  return chosen ? static_cast<Menu*>(chosen->data().value<void*>()) : nullptr;
}

void registerCommonViews() {
  add<Menu, MenuView>(ControlKind::Menu);
  add<Toolbar, ToolbarView>(ControlKind::Toolbar);
  add<StatusBar, StatusView>(ControlKind::StatusBar);
  add<ProgressBar, ProgressView>(ControlKind::ProgressBar);
  add<TreeView, TreeViewView>(ControlKind::TreeView);
  add<kv::ListView, ListViewView>(ControlKind::ListView);
  add<TabStrip, TabView>(ControlKind::TabStrip);
  add<PreviewPane, PreviewView>(ControlKind::PreviewPane);
  add<Control, InvisibleView>(ControlKind::ImageList);
}

}  // namespace kv::qt
