#include "qtui/GridViews.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include "platform/forms/Backend.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "qtui/CaptionRoom.h"
#include "qtui/CellDelegate.h"
#include "qtui/FormWindow.h"
#include "qtui/KeyMap.h"
#include "qtui/Units.h"
#include "qtui/WidgetView.h"

namespace kv::qt {
namespace {

QVariant colourRole(long number) {
  QColor c = colorFromNumber(number);
  return c.isValid() ? QVariant(c) : QVariant();
}

Qt::Alignment spreadAlignment(int hAlign) {
  switch (hAlign) {
    case spread::AlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    case spread::AlignCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

Qt::Alignment flexAlignment(int a) {
  if (a >= 6 && a <= 8) return Qt::AlignRight | Qt::AlignVCenter;
  if (a >= 3 && a <= 5) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The table's timers of no interval, which Qt fires right after the events at hand: its layout of
// new rows and widths, its redraw after sections were resized.
std::vector<int> dueTimers(QTableView& table) {
  std::vector<int> due;
  if (const QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance())
    for (const auto& timer : events->registeredTimers(&table))
      if (timer.interval == 0) due.push_back(timer.timerId);
  return due;
}

// Runs now what a table has queued: its due timers, as Qt fires them, and the laying out of the
// scroll bars its new ranges or a bar shown or hidden ask for (calls and a layout request it posted
// to itself). Run before the window draws, all of it is drawn in that drawing instead of the table
// being drawn again after it (each layout of the bars raises both, which are then drawn again even
// where nothing changed). Each may queue the others again.
void runQueuedTableLayout(QTableView& table) {
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<int> due = dueTimers(table);
    for (int id : due) {
      QTimerEvent fired(id);
      QCoreApplication::sendEvent(&table, &fired);
    }
    const QRect before = table.viewport()->geometry();
    QCoreApplication::sendPostedEvents(&table, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(&table, QEvent::LayoutRequest);
    if (due.empty() && table.viewport()->geometry() == before) break;
  }
}

// Makes the index the table's current cell, and the only one selected (or the block from it to
// `to`), as the program's move, not the user's: the table draws the cells left and reached and its
// headings' highlight again, as for any move, but does not scroll to the cell, since the program
// scrolls its grids itself (TopRow, LeftCol), and the keys held (Ctrl of the Ctrl+U that moved)
// add nothing to the selection. The view ignores the signals meanwhile (quietly).
void moveCurrent(QTableView& table, const QModelIndex& index, const QModelIndex& to) {
  QItemSelectionModel::SelectionFlags select = QItemSelectionModel::ClearAndSelect;
  if (table.selectionBehavior() == QAbstractItemView::SelectRows) select |= QItemSelectionModel::Rows;
  const bool scrolls = table.hasAutoScroll();
  table.setAutoScroll(false);
  table.selectionModel()->setCurrentIndex(index, select);
  if (to.isValid() && to != index) table.selectionModel()->select(QItemSelection(index, to), select);
  table.setAutoScroll(scrolls);
}

// The text an editor commits, held until Qt has closed the editor. The commit reaches the program
// (a grid's Change, ValidateEdit or AfterEdit), which may ask a question or show a box; the box's
// modal loop must not run while Qt is inside the commit of an open editor: Qt uses the editor again
// when the commit returns, and whatever the loop runs meanwhile (the view closing the editor after
// the program moved its cell or filled the grid anew) may have deleted it. Qt closes the editor
// right after committing it (Enter, Tab, the focus leaving it, another cell made current); the view
// hands the held text to the grid then, before it reports anything else.
struct HeldCommit {
  int row = 0, col = 0;  // the view's (model) row and column
  std::string text;
};

// ---------------------------------------------------------------- spreadsheet grid

// The rectangle around the selected cells (model rows and columns); false when nothing is selected.
bool selectedRect(const QItemSelectionModel& sel, int& top, int& left, int& bottom, int& right) {
  const QModelIndexList cells = sel.selectedIndexes();
  if (cells.isEmpty()) return false;
  top = bottom = cells.front().row();
  left = right = cells.front().column();
  for (const QModelIndex& i : cells) {
    top = std::min(top, i.row()), bottom = std::max(bottom, i.row());
    left = std::min(left, i.column()), right = std::max(right, i.column());
  }
  return true;
}


class SpreadModel final : public QAbstractTableModel {
 public:
  // The view tells when its grid is gone: the widget may outlive it until Qt deletes it, and
  // must then read nothing of it.
  SpreadModel(SpreadGrid& g, const WidgetView& v) : g_(g), v_(v) {}
  // The view starts again: selection, current cell and open editor go.
  void reset() {
    beginResetModel();
    rows_ = g_.MaxRows(), cols_ = g_.MaxCols();
    endResetModel();
  }
  // Takes the grid's row and column counts as rows and columns taken away and added at the end (the
  // grid's rows and columns beyond those it kept throughout go, even where as many came back), so
  // that the view keeps the selection, the current cell and an open editor in what stayed.
  void resize(int keptRows, int keptCols) {
    const int rows = g_.MaxRows(), cols = g_.MaxCols();
    if (const int kept = std::min(keptRows, rows); kept < rows_) {
      beginRemoveRows({}, kept, rows_ - 1);
      rows_ = kept;
      endRemoveRows();
    }
    if (const int kept = std::min(keptCols, cols); kept < cols_) {
      beginRemoveColumns({}, kept, cols_ - 1);
      cols_ = kept;
      endRemoveColumns();
    }
    if (cols > cols_) {
      beginInsertColumns({}, cols_, cols - 1);
      cols_ = cols;
      endInsertColumns();
    }
    if (rows > rows_) {
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    }
  }
  void cellsChanged(int c1, int r1, int c2, int r2) {
    if (rowCount() == 0 || columnCount() == 0) return;
    r1 = std::clamp(r1, 1, rows_), r2 = std::clamp(r2, 1, rows_);
    c1 = std::clamp(c1, 1, cols_), c2 = std::clamp(c2, 1, cols_);
    emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
  }
  // The view's counts: the grid's own change first, and reach the view with its next sync.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || v_.dead() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() || v_.dead() ? 0 : cols_; }

  QVariant data(const QModelIndex& i, int role) const override {
    if (!inGrid(i)) return {};
    const int col = i.column() + 1, row = i.row() + 1;
    const auto& f = g_.cellFormat(col, row);
    switch (role) {
      case Qt::DisplayRole:
        if (f.type == spread::TypeCheckBox) return {};
        return displayText(g_.ShownText(col, row));
      case Qt::EditRole:
        return qs(g_.GetText(col, row));
      case Qt::CheckStateRole:
        if (f.type != spread::TypeCheckBox) return {};
        return g_.GetText(col, row) == "1" ? Qt::Checked : Qt::Unchecked;
      case Qt::BackgroundRole: return colourRole(g_.cellBackColor(col, row));
      case Qt::ForegroundRole: return colourRole(g_.cellForeColor(col, row));
      case Qt::FontRole: {
        if (!g_.cellBold(col, row) && !g_.cellItalic(col, row) && g_.cellFontName(col, row).empty() &&
            g_.cellFontSize(col, row) <= 0)
          return {};
        double size = g_.cellFontSize(col, row);
        return fontFor(g_.cellFontName(col, row), size > 0 ? size : 8.25, g_.cellBold(col, row), g_.cellItalic(col, row));
      }
      case Qt::TextAlignmentRole:
        if (f.type == spread::TypeCheckBox && f.checkCenter) return QVariant::fromValue(Qt::AlignCenter);
        if (f.type == spread::TypeFloat || f.type == spread::TypeInteger)
          return QVariant::fromValue(f.hAlign == spread::AlignLeft ? Qt::AlignRight | Qt::AlignVCenter : spreadAlignment(f.hAlign));
        return QVariant::fromValue(spreadAlignment(f.hAlign));
      default: return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || v_.dead()) return {};
    return o == Qt::Horizontal ? displayText(g_.headingText(section + 1, 0)) : displayText(g_.headingText(0, section + 1));
  }

  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (!inGrid(i)) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = i.column() + 1, row = i.row() + 1;
    if (g_.cellLocked(col, row) || g_.OperationMode() == spread::OpReadOnly) return fl;
    if (g_.cellFormat(col, row).type == spread::TypeCheckBox) return fl | Qt::ItemIsUserCheckable;
    return fl | Qt::ItemIsEditable;
  }

  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (!inGrid(i)) return false;
    const int col = i.column() + 1, row = i.row() + 1;
    if (role == Qt::CheckStateRole) return g_.userToggleCheck(col, row);
    if (role != Qt::EditRole) return false;
    // An editor's text goes only into the cell its edit began in, while that edit lasts; the view
    // hands an open editor's text to the grid once the editor has closed.
    if (HeldCommit c{i.row(), i.column(), ss(v.toString())}; holdCommit && holdCommit(c)) return true;
    return g_.userCommitEdit(col, row, ss(v.toString()));
  }
  // Holds the commit of an editor Qt has open; false when none is.
  std::function<bool(HeldCommit&)> holdCommit;

 private:
  // A cell the grid still has: between the grid's change of its counts and the next sync the view
  // may ask after rows or columns the grid no longer has.
  bool inGrid(const QModelIndex& i) const {
    return !v_.dead() && i.row() < g_.MaxRows() && i.column() < g_.MaxCols();
  }

  SpreadGrid& g_;
  const WidgetView& v_;
  int rows_ = 0, cols_ = 0;
};

// The editor of a spreadsheet cell takes no key or paste that would give it a text its cell does
// not take (SpreadGrid::userEditorTakes): a letter typed into a figure, or the access letter of a
// disabled button pressed there, goes nowhere. A text the editor opened with may be corrected: the
// line edit undoes only a change from a text it takes.
class CellTextRule final : public QValidator {
 public:
  CellTextRule(const SpreadGrid& g, int col, int row, QObject* parent)
      : QValidator(parent), g_(g), col_(col), row_(row) {}
  State validate(QString& input, int&) const override {
    return g_.userEditorTakes(col_, row_, ss(input)) ? Acceptable : Invalid;
  }

 private:
  const SpreadGrid& g_;
  int col_, row_;
};

// Combo-box cells edit with their list. Knows the editor it has open.
class SpreadDelegate final : public CellDelegate {
 public:
  SpreadDelegate(SpreadGrid& g, QObject* parent) : CellDelegate(parent), g_(g) {}
  // A cell's mark (SpreadGrid::CellMark) is drawn over the cell as it shows, whatever its font.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const override {
    paintCell(p, option, i);
    if (g_.cellMarked(i.column() + 1, i.row() + 1)) paintMark(p, option, i);
  }
  // The active cell alone is no selection: while another control has the focus it is drawn plain,
  // not taken for a highlight left behind. A block or rows the user selected stay highlighted.
  void paintCell(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if ((option.state & QStyle::State_Selected) && view && !view->hasFocus() && view->selectionModel()) {
      const QItemSelection selected = view->selectionModel()->selection();
      if (selected.size() == 1 && selected.front().width() == 1 && selected.front().height() == 1) {
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_Selected;
        // The table has drawn the row's panel highlighted under the cell already.
        p->fillRect(option.rect, option.palette.brush(QPalette::Base));
        CellDelegate::paint(p, plain, i);
        return;
      }
    }
    CellDelegate::paint(p, option, i);
  }
  // A filled triangle in the cell's top right corner, in the colour of the cell's text: it stands
  // out on any back colour the user's font settings give, beside the text in any font, bold or not.
  void paintMark(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, i);
    const QPalette::ColorGroup group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor colour = o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const int side = std::clamp(o.rect.height() / 2, 5, 9);
    const QRect r = o.rect;
    const QPoint corner = r.topRight() + QPoint(1, 0);
    const QPolygon triangle({corner - QPoint(side, 0), corner, corner + QPoint(0, side)});
    p->save();
    p->setClipRect(r);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(Qt::NoPen);
    p->setBrush(colour);
    p->drawPolygon(triangle);
    p->restore();
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    const auto& f = g_.cellFormat(i.column() + 1, i.row() + 1);
    if (f.type != spread::TypeComboBox) {
      editor_ = QStyledItemDelegate::createEditor(parent, o, i);
      if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
        line->setValidator(new CellTextRule(g_, i.column() + 1, i.row() + 1, line));
        QObject::connect(line, &QLineEdit::inputRejected, line, [] { QApplication::beep(); });
      }
      return editor_;
    }
    auto* box = new QComboBox(parent);
    for (const auto& item : f.comboItems) box->addItem(qs(item));
    box->setEditable(f.comboEditable);
    if (f.comboEditable) box->setCompleter(nullptr);  // no text the user did not type
    return editor_ = box;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& i) const override {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, i);
  }
  QWidget* editor() const { return editor_; }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentText(i.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      m->setData(i, box->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, m, i);
  }

 private:
  SpreadGrid& g_;
  mutable QPointer<QWidget> editor_;
};

// A table that scrolls by whole rows shows its top row whole also at the end of its rows, as the
// grids do, with the room below the last row left empty: there Qt lines the last row up with the
// bottom edge instead and shows only part of the top row under the headings.
class WholeRowsTable : public QTableView {
 public:
  using QTableView::QTableView;
  void doItemsLayout() override {
    QTableView::doItemsLayout();
    keepTopRowWhole();
  }
  // Letters typed into the table go to the next row whose cell in the current column begins with
  // them, as the desktop's own search does, but only among the rows the table shows: that search
  // lands on a row a filter hides, or on a fixed row that another view draws.
  void keyboardSearch(const QString& search) override {
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0 || m->columnCount() == 0) return;
    const bool fresh = search.isEmpty() || !typedAt_.isValid() ||
                       typedAt_.elapsed() > QApplication::keyboardInputInterval();
    typedAt_.start();
    typed_ = fresh ? search : typed_ + search;
    if (typed_.isEmpty()) return;
    // The same letter again steps on to the next row it begins.
    const bool sameKey = typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size();
    const QString wanted = sameKey ? QString(typed_.back()) : typed_;
    const QModelIndex current = currentIndex();
    const int col = current.isValid() ? current.column() : 0, rows = m->rowCount();
    const int from = current.isValid() ? current.row() + (fresh || sameKey ? 1 : 0) : 0;
    for (int i = 0; i < rows; ++i) {
      const int r = (from + i) % rows;
      const QModelIndex at = m->index(r, col);
      if (isRowHidden(r) || !(m->flags(at) & Qt::ItemIsEnabled)) continue;
      if (!at.data(Qt::DisplayRole).toString().startsWith(wanted, Qt::CaseInsensitive)) continue;
      setCurrentIndex(at);
      return;
    }
  }

 protected:
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    keepTopRowWhole();
  }
  void updateGeometries() override {
    QTableView::updateGeometries();
    keepTopRowWhole();
  }

 private:
  void keepTopRowWhole() {
    const QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() != ScrollPerItem || bar->maximum() <= 0 || bar->value() != bar->maximum()) return;
    QHeaderView* rows = verticalHeader();
    const int was = rows->offset();
    rows->setOffsetToSectionPosition(bar->value());
    if (rows->offset() != was) viewport()->update();
  }
  QString typed_;  // the letters of the search going on
  QElapsedTimer typedAt_;
};

// The table of a grid whose cells the user edits: tells whether a cell editor is open, and lets
// the grid decide whether one opens for the user.
class EditingTable : public WholeRowsTable {
 public:
  using WholeRowsTable::edit;
  bool editing() const { return state() == EditingState; }

  // Asked before an editor opens for the user's key, F2 or double click: false opens none.
  std::function<bool(const QModelIndex& index, bool byDoubleClick)> beginEdit;
  // The editor asked for did not open after all.
  std::function<void()> editNotOpened;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    const bool asked = beginEdit && index.isValid() && !editing() &&
                       (trigger == DoubleClicked || trigger == EditKeyPressed || trigger == AnyKeyPressed ||
                        trigger == AllEditTriggers) &&
                       (model()->flags(index) & Qt::ItemIsEditable);
    if (asked && !beginEdit(index, trigger == DoubleClicked)) return false;
    const bool answer = WholeRowsTable::edit(index, trigger, event);
    if (asked && !editing() && editNotOpened) editNotOpened();
    return answer;
  }
};

// The table of the spreadsheet grid.
class SpreadTable final : public EditingTable {
 public:
  // Runs the table's geometry update (the scroll ranges after a layout, a resize or a show); the
  // view wraps it, so that what Qt scrolls there is not taken for the user's scroll.
  std::function<void(const std::function<void()>& update)> aroundGeometries;

 protected:
  void updateGeometries() override {
    if (aroundGeometries) aroundGeometries([this] { EditingTable::updateGeometries(); });
    else EditingTable::updateGeometries();
  }
};

// A heading of the spreadsheet grid, whose thickness the grid fixes. The table asks its headings'
// size hints on every geometry update, and a heading's hint measures up to two hundred section texts
// through the style; the table clamps the hint to the fixed thickness, so with the thickness fixed
// that is the hint.
class SpreadHeader final : public QHeaderView {
 public:
  SpreadHeader(Qt::Orientation o, QWidget* parent) : QHeaderView(o, parent) {
    // As the table's own headings are.
    setSectionsClickable(true);
    setHighlightSections(true);
  }
  QSize sizeHint() const override {
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight()) return {width(), maximumHeight()};
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth()) return {maximumWidth(), height()};
    return QHeaderView::sizeHint();
  }
};

class SpreadView final : public WidgetView {
 public:
  SpreadView(SpreadGrid& g, FormWindow& w) : WidgetView(g, w), g_(g), model_(g, *this) {
    table_ = new SpreadTable;
    table_->setHorizontalHeader(new SpreadHeader(Qt::Horizontal, table_));
    table_->setVerticalHeader(new SpreadHeader(Qt::Vertical, table_));
    // Fixed before the table has its model, so that neither the model nor the window's font, when
    // the table joins it, has the headings measured; the first sync lays them out with the view's font.
    applyHeadings();
    table_->setModel(&model_);
    delegate_ = new SpreadDelegate(g, table_);
    // A grid whose window hears no mouse leaves its editor's own text menu.
    delegate_->rightPress = [this](QWidget* editor, QMouseEvent* press) {
      return (g_.MouseDown || g_.MouseUp) && contextPress(editor, press);
    };
    table_->setItemDelegate(delegate_);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->beginEdit = [this](const QModelIndex& i, bool byDoubleClick) {
      return g_.userBeginEdit(i.column() + 1, i.row() + 1, byDoubleClick);
    };
    table_->editNotOpened = [this] { g_.userEndEdit(); };
    setWidget(table_, {table_->viewport()});
    model_.holdCommit = [this](HeldCommit& c) {
      if (!table_->editing()) return false;
      hold(std::move(c));
      return true;
    };
    // Enter in a cell editor commits the text and closes the editor with this hint; then the
    // active cell moves as the grid's Enter action says (the editor is gone by then). An editor
    // closed any other way has ended its edit, committed or not.
    QObject::connect(delegate_, &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget* closed, QAbstractItemDelegate::EndEditHint hint) {
                       if (dead()) return;
                       const bool refused = takeHeldCommit();
                       if (dead()) return;
                       // Tab and Shift+Tab in an editor open the next cell's editor before this is
                       // heard: the edit that ends is the closed editor's, not the new one's.
                       const QWidget* open = delegate_->editor();
                       if (!(table_->editing() && open && open != closed)) g_.userEndEdit();
                       // Enter moves on from a figure taken, not from one refused.
                       if (hint == QAbstractItemDelegate::SubmitModelCache && !syncing() && !refused)
                         fire([&] { g_.userEnterKey(); });
                     });
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& now, const QModelIndex&) {
                       if (syncing() || !now.isValid()) return;
                       // Tab's next cell is made current before the editor's close is heard. A
                       // figure refused there keeps its cell the active one.
                       if (takeHeldCommit()) {
                         if (!dead()) showActive();
                         return;
                       }
                       if (dead()) return;
                       fire([&] {
                         if (!g_.userMoveTo(now.column() + 1, now.row() + 1)) showActive();
                       });
                     });
    // The user's block (or, in the row-selection modes, rows) reaches the model, which the copy
    // and total commands ask; one cell selected is no block.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection&, const QItemSelection&) {
                       if (!syncing()) fire([&] { reportSelection(); }, false);
                     });
    QObject::connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
      if (!syncing()) fire([&] { if (g_.Click) g_.Click(i.column() + 1, i.row() + 1); });
    });
    QObject::connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
      if (!syncing()) fire([&] { g_.userDoubleClick(i.column() + 1, i.row() + 1); });
    });
    QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
      if (!syncing()) fire([&] { g_.userDoubleClick(section + 1, 0); });
    });
    QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
      if (!syncing()) fire([&] { g_.userResizeColumn(section + 1, g_.TwipsToColWidth(toTwips(size))); });
    });
    QObject::connect(table_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
      if (!syncing()) fire([&] { g_.userResizeRow(section + 1, toTwips(size)); });
    });
    for (QScrollBar* bar : {table_->verticalScrollBar(), table_->horizontalScrollBar()}) {
      QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int) { scrolled(); });
      QObject::connect(bar, &QScrollBar::sliderReleased, this, [this] { scrolled(); });
    }
    // The scroll ranges are known only once Qt has laid the rows out, which it does later (and not
    // at all before the window shows): the program's scroll is applied again then.
    table_->aroundGeometries = [this](const std::function<void()>& update) {
      quietly([&] {
        update();
        if (scrollPending_) applyScroll();
      });
      checkCornerLater();
    };
  }
  bool wantsTab() const override { return true; }
  QTableView* table() const { return table_; }
  void closeEditorForModal() override {
    if (QWidget* editor = delegate_->editor(); editor && table_->editing())
      emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  }
  // As the editor's losing the focus does: its text is committed (and held), then the editor
  // closes and the grid takes the text.
  void commitEditor() override {
    if (QWidget* editor = delegate_->editor(); editor && table_->editing()) {
      emit delegate_->commitData(editor);
      if (!dead() && delegate_->editor() == editor) emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
  // After rows or columns came, went or changed size, the table lays them out again and draws them
  // anew from timers of its own that fire at once.
  bool redrawQueued() const override { return !dueTimers(*table_).empty(); }
  void runQueuedLayout() override { runQueuedTableLayout(*table_); }

 protected:
  // Enter outside an editor moves the active cell as the grid's Enter action says; with no action
  // it goes on as before (to the window's default button).
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == table_ && event->type() == QEvent::KeyPress && !syncing() &&
        !table_->editing()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && g_.EditEnterAction() != spread::EnterNone) {
        fire([&] { g_.userEnterKey(); });
        return true;
      }
    }
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
      return contextPress(table_->viewport(), static_cast<QMouseEvent*>(event));
    return WidgetView::eventFilter(watched, event);
  }

  void syncContent() override {
    measureFont();
    const auto d = g_.damage();
    g_.clearDamage();
    // Only rows moved or a sheet replaced start the view again; rows added or taken away at the
    // end, columns shown or hidden and new widths keep the user's selection and open editor.
    const bool resized = d.keptRows < model_.rowCount() || d.keptCols < model_.columnCount() ||
                         model_.rowCount() != g_.MaxRows() || model_.columnCount() != g_.MaxCols();
    const bool laidOut = d.layout || resized;
    // The first row whose height and hidden flag the view has yet to take.
    int firstRow = g_.MaxRows() + 1;
    if (d.reset || d.rows) {
      firstRow = 1;
    } else if (resized) {
      firstRow = std::min(d.keptRows, model_.rowCount()) + 1;
    }
    if (d.reset) model_.reset();
    else if (resized) model_.resize(d.keptRows, d.keptCols);
    if (laidOut) {
      applyLayout(firstRow);
      // Headings and cells are read as they are drawn: what the layout changed is drawn anew.
      table_->viewport()->update();
      table_->horizontalHeader()->viewport()->update();
      table_->verticalHeader()->viewport()->update();
    }
    if (d.any && !d.reset) model_.cellsChanged(d.col1, d.row1, d.col2, d.row2);
    showActive();
    // The program scrolled the grid (TopRow, LeftCol), or its rows and columns changed: the view
    // shows the grid's top row and left column. What the user scrolled is already on view.
    if (laidOut || g_.TopRow() != shownTop_ || g_.LeftCol() != shownLeft_ || g_.TopRowOffset() != shownTopCut_ ||
        g_.LeftColOffset() != shownLeftCut_) {
      shownTop_ = g_.TopRow();
      shownLeft_ = g_.LeftCol();
      shownTopCut_ = g_.TopRowOffset();
      shownLeftCut_ = g_.LeftColOffset();
      scrollPending_ = true;
    }
    if (scrollPending_) applyScroll();
    // The grid ended the edit of an open editor's cell (the program moved the active cell): the
    // editor goes without its text once the event that moved it is over.
    if (table_->editing() && !g_.Editing()) {
      QTimer::singleShot(0, this, [this] {
        QWidget* editor = delegate_->editor();
        if (dead() || !editor || !table_->editing() || g_.Editing()) return;
        emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
      });
    }
  }

 private:
  // The grid model converts widths and places cells with the real font's measures, so its cell
  // positions (where the register's boxes go) are the view's.
  void measureFont() {
    const QFont font = table_->font();
    // The headings take the grid's font: a heading keeps the desktop's default font otherwise,
    // and would be measured in one font and drawn in another.
    for (QHeaderView* heading : {table_->horizontalHeader(), table_->verticalHeader()})
      if (heading->font() != font) heading->setFont(font);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics plain(font);
    const int charTwips = toTwips(plain.horizontalAdvance(QLatin1Char('0')));
    QStyle* style = table_->style();
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1) + 1;
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table_->horizontalHeader()) + 1;
    const int paddingTwips = toTwips(std::max(cellMargin, headerMargin));
    if (charTwips == measuredChar_ && paddingTwips == measuredPadding_ && bold == measuredFont_) return;
    measuredChar_ = charTwips;
    measuredPadding_ = paddingTwips;
    measuredFont_ = bold;
    // Only headings and a date sample are measured, again on every redraw and cell placement: each
    // text is measured once per font.
    g_.setTextMetrics(charTwips, paddingTwips,
                      [bold, widths = std::make_shared<std::unordered_map<std::string, int>>()](
                          const std::string& text) {
                        auto [at, added] = widths->try_emplace(text, 0);
                        if (added) at->second = toTwips(textWidth(bold, qs(text)));
                        return at->second;
                      });
  }
  void applyHeadings() {
    table_->horizontalHeader()->setVisible(g_.DisplayColHeaders());
    table_->verticalHeader()->setVisible(g_.DisplayRowHeaders());
    // Headings of the model's sizes: the cells then lie where the model says they do.
    table_->horizontalHeader()->setFixedHeight(toPixels(g_.RowHeightToTwips(0)));
    table_->verticalHeader()->setFixedWidth(toPixels(g_.ColumnTwips(0)));
  }
  // Rows from firstRow on take their heights and hidden flags: only those that may have changed
  // are gone through, since a statement has many thousands of rows.
  void applyLayout(int firstRow) {
    applyHeadings();
    table_->setSelectionBehavior(g_.OperationMode() >= spread::OpRow ? QAbstractItemView::SelectRows
                                                                      : QAbstractItemView::SelectItems);
    table_->setShowGrid(g_.GridShowHoriz() || g_.GridShowVert());
    // The grid lays out again for each column the program hides or sizes, and a statement's grid
    // has some sixty columns: only what changed reaches the heading. A new default width goes to
    // every column shown, which then takes its own again; a hidden column gets its width when it
    // shows.
    QHeaderView* columns = table_->horizontalHeader();
    columns->setMinimumSectionSize(0);
    if (const int width = toPixels(g_.ColumnTwips(1)); columns->defaultSectionSize() != width)
      columns->setDefaultSectionSize(width);
    // A column 0 wide is hidden as well: the table's keys then pass over it, as over a hidden one.
    for (int c = 1; c <= g_.MaxCols(); ++c) {
      const bool hidden = !g_.ColShown(c);
      if (columns->isSectionHidden(c - 1) != hidden) table_->setColumnHidden(c - 1, hidden);
      if (hidden) continue;
      if (const int w = toPixels(g_.ColumnTwips(c)); columns->sectionSize(c - 1) != w) table_->setColumnWidth(c - 1, w);
    }
    // The rows are given only what changed, since a new default height or a row's own goes
    // through every row of the table.
    QHeaderView* rows = table_->verticalHeader();
    rows->setMinimumSectionSize(1);
    // The default is the first row's height; a grid emptied for a load keeps the one it had, which
    // its rows then have again (a new default goes through every row, and gives it to every row).
    if (const int height = toPixels(g_.RowHeightToTwips(1));
        firstRow == 1 && g_.MaxRows() >= 1 && rows->defaultSectionSize() != height)
      rows->setDefaultSectionSize(height);
    for (int r = firstRow, last = g_.MaxRows(); r <= last; ++r) {
      const bool hidden = g_.RowHidden(r);
      if (rows->isSectionHidden(r - 1) != hidden) table_->setRowHidden(r - 1, hidden);
      // A hidden row gets its height when it shows again.
      if (hidden) continue;
      if (const int h = toPixels(g_.RowHeightToTwips(r)); rows->sectionSize(r - 1) != h) table_->setRowHeight(r - 1, h);
    }
  }
  // A right press on a cell, or on the open editor over one: the text typed goes to its cell
  // first, as a press elsewhere takes it, and a text refused there ends the press; the cell
  // pressed then becomes the active one (SpreadGrid::userContextPress) before the window hears of
  // the press, whose menu then acts on the row the user pressed. Qt's own press (its selection)
  // does not follow.
  bool contextPress(QWidget* from, QMouseEvent* press) {
    if (dead() || syncing()) return false;
    const QModelIndex index = table_->indexAt(from->mapTo(table_->viewport(), press->position().toPoint()));
    if (table_->editing()) {
      commitEditor();
      if (dead() || g_.editRefused()) return true;
    }
    if (index.isValid()) {
      bool moved = true;
      fire([&] { moved = g_.userContextPress(index.column() + 1, index.row() + 1); });
      if (dead() || !moved) return true;
    }
    WidgetView::eventFilter(from, press);
    return true;
  }
  void showActive() {
    QModelIndex i = model_.index(g_.ActiveRow() - 1, g_.ActiveCol() - 1);
    if (!i.isValid() || table_->currentIndex() == i) return;
    // Moved inside the selection (a right press there): the selection stays drawn, as it stays
    // for the commands on it.
    if (g_.SelectionHolds(g_.ActiveCol(), g_.ActiveRow()) && table_->selectionModel()->isSelected(i)) {
      quietly([&] { table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate); });
      return;
    }
    quietly([&] { moveCurrent(*table_, i, {}); });
  }
  void reportSelection() {
    if (g_.OperationMode() >= spread::OpRow) {
      std::vector<int> rows;
      for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
      g_.userSelectRows(rows);
      return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!selectedRect(*table_->selectionModel(), top, left, bottom, right) || (top == bottom && left == right)) {
      if (g_.IsBlockSelected()) g_.userClearSelection();
      return;
    }
    g_.userSelectBlock(left + 1, top + 1, right + 1, bottom + 1);
  }
  // Scrolls to the grid's top row and left column, each cut by its offset. The scroll stays
  // pending until the view has its size and the ranges of these rows: the corner is then at the
  // top left, or as near as the end of the grid lets it come.
  void applyScroll() {
    // Qt scrolls to no hidden cell: the row is reached through a column on show (the ledger grid
    // hides its first columns), a hidden row through the next row shown.
    int row = shownTop_ - 1, column = 0;
    while (row < model_.rowCount() && table_->isRowHidden(row)) ++row;
    while (column < model_.columnCount() && table_->isColumnHidden(column)) ++column;
    const QModelIndex corner = model_.index(row, column);
    if (!corner.isValid()) {
      scrollPending_ = false;
      return;
    }
    table_->scrollTo(corner, QAbstractItemView::PositionAtTop);
    QScrollBar* across = table_->horizontalScrollBar();
    QScrollBar* down = table_->verticalScrollBar();
    across->setValue(scrollValueOf(Qt::Horizontal, shownLeft_ - 1, shownLeftCut_));
    if (shownTopCut_ > 0 || table_->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
      down->setValue(scrollValueOf(Qt::Vertical, row, shownTopCut_));
    checkCornerLater();
    if (!table_->isVisible() || table_->viewport()->height() <= 0) return;
    const bool rowReached = table_->rowAt(0) == row || down->value() == down->maximum();
    const bool columnReached = table_->columnAt(0) + 1 == shownLeft_ || across->value() == across->maximum();
    if (rowReached && columnReached) scrollPending_ = false;
  }
  // The scroll value that puts a row (a column) at the top (left) edge, cut by `cut` twips: in
  // pixels, or in shown sections when the view scrolls by item, where only the end of the range
  // cuts the first section shown.
  int scrollValueOf(Qt::Orientation orientation, int section, int cut) const {
    const bool across = orientation == Qt::Horizontal;
    QHeaderView* header = across ? table_->horizontalHeader() : table_->verticalHeader();
    if ((across ? table_->horizontalScrollMode() : table_->verticalScrollMode()) == QAbstractItemView::ScrollPerPixel)
      return header->sectionPosition(section) + toPixels(cut);
    if (cut > 0) return (across ? table_->horizontalScrollBar() : table_->verticalScrollBar())->maximum();
    int shownBefore = 0;
    for (int i = 0; i < section; ++i) shownBefore += !header->isSectionHidden(i);
    return shownBefore;
  }
  // The user's scroll: the grid takes the row and column the view shows at its corner, whole
  // (the view shows them whole once the check below has run). At the end of a range the view
  // shows the last row or column at the edge and cuts the first one: that corner is taken with
  // its cut, or the check would scroll the view back to the whole corner, away from the cell
  // the user moved to (a Right key onto a column past the edge).
  void scrolled() {
    if (syncing()) return;
    scrollPending_ = false;
    const Corner c = shownCorner();
    if (c.top < 1 || c.left < 1) return;
    const auto atEnd = [](const QScrollBar* bar) { return bar->maximum() > 0 && bar->value() == bar->maximum(); };
    takeCorner({c.top, c.left, atEnd(table_->verticalScrollBar()) ? c.topCut : 0,
                atEnd(table_->horizontalScrollBar()) ? c.leftCut : 0});
    checkCornerLater();
  }
  // Qt keeps a scroll inside its ranges: a top row or left column asked for near the end of the
  // grid stops where the last rows or columns fill the view and the first one shown is cut, and
  // new ranges move what is shown (rows or columns shown or hidden, the view resized). What the
  // program places over the cells by their positions (the register's payee and account boxes)
  // would then miss them. Once the table's queued layout has run, the grid's corner is shown again
  // as near as the ranges let it, and the grid takes the corner the view shows, cut included.
  void checkCornerLater() {
    if (cornerCheckQueued_) return;
    cornerCheckQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      cornerCheckQueued_ = false;
      if (dead() || !table_->isVisible() || table_->viewport()->height() <= 0) return;
      // The user still drags a scroll bar: its release checks again.
      if (table_->verticalScrollBar()->isSliderDown() || table_->horizontalScrollBar()->isSliderDown()) return;
      runQueuedTableLayout(*table_);
      if (cornerShown()) return;
      quietly([&] {
        shownTop_ = g_.TopRow();
        shownLeft_ = g_.LeftCol();
        shownTopCut_ = g_.TopRowOffset();
        shownLeftCut_ = g_.LeftColOffset();
        applyScroll();
      });
      if (cornerShown()) return;
      scrollPending_ = false;
      takeCorner(shownCorner());
    });
  }
  // The top row and left column the view shows (from 1; 0 when none) and the twips of each that
  // the edge cuts.
  struct Corner {
    int top = 0, left = 0, topCut = 0, leftCut = 0;
  };
  Corner shownCorner() const {
    Corner c{table_->rowAt(0) + 1, table_->columnAt(0) + 1, 0, 0};
    if (c.top >= 1) c.topCut = toTwips(std::max(0, -table_->rowViewportPosition(c.top - 1)));
    if (c.left >= 1) c.leftCut = toTwips(std::max(0, -table_->columnViewportPosition(c.left - 1)));
    return c;
  }
  // Whether the view shows the grid's corner: its top row and left column (or the first rows and
  // columns after them that are not hidden), cut as the grid says.
  bool cornerShown() const {
    const Corner c = shownCorner();
    return c.top < 1 || c.left < 1 ||
           (firstShown(c.top, g_.TopRow(), [this](int r) { return g_.RowHidden(r); }) &&
            firstShown(c.left, g_.LeftCol(), [this](int col) { return !g_.ColShown(col); }) &&
            c.topCut == g_.TopRowOffset() && c.leftCut == g_.LeftColOffset());
  }
  // Whether `shown` is the first row or column from `from` on that is not hidden.
  template <typename Hidden>
  static bool firstShown(int shown, int from, const Hidden& hidden) {
    if (shown < from) return false;
    for (int i = std::max(from, 1); i < shown; ++i)
      if (!hidden(i)) return false;
    return true;
  }
  // The grid takes a corner as the user's scroll.
  void takeCorner(const Corner& c) {
    if (c.top < 1 || c.left < 1) return;
    shownTop_ = c.top;
    shownLeft_ = c.left;
    shownTopCut_ = c.topCut;
    shownLeftCut_ = c.leftCut;
    fire([&] { g_.userScrollTo(c.left, c.top, c.leftCut, c.topCut); });
  }

  void hold(HeldCommit c) {
    held_ = std::move(c);
    // Should Qt commit without closing the editor, the text is taken once it is closed.
    QTimer::singleShot(0, this, [this] {
      if (!dead() && !table_->editing()) takeHeldCommit();
    });
  }
  // Hands the held text to the grid. True when the grid refused it as a figure: the figure goes
  // back into its cell's editor (keepRefusedFigure), and what committed it goes no further.
  bool takeHeldCommit() {
    if (!held_) return false;
    const HeldCommit c = std::move(*held_);
    held_.reset();
    const auto commit = [&] { g_.userCommitEdit(c.col + 1, c.row + 1, c.text); };
    // Qt commits an editor when the program moves the active cell too (the view syncing); the
    // grid, whose edit that move ended, takes no text then.
    if (syncing()) {
      commit();
      g_.takeRefusedFigure();
      return false;
    }
    fire(commit);
    return !dead() && keepRefusedFigure();
  }
  // A figure the cell refused ("1,2", or past its limits) is told by the grid's window; then it is
  // back in the cell's editor, selected, for the user to correct, rather than lost. It comes back
  // once the event that committed it is over: the command that stopped at the refusal (OK, a right
  // press) reads the refusal first.
  bool keepRefusedFigure() {
    std::optional<SpreadGrid::RefusedFigure> refused = g_.takeRefusedFigure();
    if (!refused) return false;
    QTimer::singleShot(0, this, [this, r = std::move(*refused)] {
      if (dead() || table_->editing() || !table_->isVisible() || g_.ActiveCol() != r.col || g_.ActiveRow() != r.row)
        return;
      const QModelIndex i = model_.index(r.row - 1, r.col - 1);
      if (!i.isValid()) return;
      quietly([&] { moveCurrent(*table_, i, {}); });
      table_->edit(i);
      auto* line = qobject_cast<QLineEdit*>(delegate_->editor());
      if (!line || !table_->editing()) return;
      line->setText(qs(r.text));
      line->selectAll();
      line->setFocus();
    });
    return true;
  }

  SpreadGrid& g_;
  SpreadModel model_;
  SpreadTable* table_;
  SpreadDelegate* delegate_;
  std::optional<HeldCommit> held_;
  int shownTop_ = 1, shownLeft_ = 1;  // the top-left cell the view was last scrolled to
  int shownTopCut_ = 0, shownLeftCut_ = 0;  // and the twips of it the edge cuts
  int measuredChar_ = 0, measuredPadding_ = 0;
  QFont measuredFont_;
  bool scrollPending_ = false;        // that scroll is still to reach the view
  bool cornerCheckQueued_ = false;    // checkCornerLater's check is queued
};

// ---------------------------------------------------------------- flexible grid

class FlexModel final : public QAbstractTableModel {
 public:
  FlexModel(FlexGrid& g, const WidgetView& v) : g_(g), v_(v) {}
  void reset() {
    beginResetModel();
    endResetModel();
  }
  void allChanged() {
    if (rowCount() && columnCount()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || v_.dead() ? 0 : g_.Rows(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() || v_.dead() ? 0 : g_.Cols(); }
  bool fixed(const QModelIndex& i) const { return i.row() < g_.FixedRows() || i.column() < g_.FixedCols(); }

  QVariant data(const QModelIndex& i, int role) const override {
    if (v_.dead()) return {};
    const int r = i.row(), c = i.column();
    switch (role) {
      case Qt::DisplayRole: return displayText(g_.TextDisplay(r, c));
      case Qt::EditRole: return qs(g_.TextMatrix(r, c)());
      case Qt::CheckStateRole: {
        int check = g_.cellCheck(r, c);
        if (check == flex::NoCheckbox) return {};
        return check == flex::Checked ? Qt::Checked : Qt::Unchecked;
      }
      case Qt::BackgroundRole: {
        long back = g_.cellBackColor(r, c);
        if (back == -1 && fixed(i)) back = g_.BackColorFixed();
        if (back == -1 && g_.BackColorAlternate() != -1 && r % 2 == 0) back = g_.BackColorAlternate();
        // Cells take the grid's own colour; the view's background shows below the last row.
        if (back == -1) back = g_.BackColor() != -1 ? g_.BackColor() : 0x80000005;
        return colourRole(back);
      }
      case Qt::ForegroundRole: return colourRole(g_.cellForeColor(r, c));
      case Qt::FontRole:
        if (!g_.cellBold(r, c) && !g_.cellItalic(r, c)) return {};
        return fontFor("", 8.25, g_.cellBold(r, c), g_.cellItalic(r, c));
      case Qt::TextAlignmentRole: return QVariant::fromValue(flexAlignment(g_.cellAlignment(r, c)));
      default: return {};
    }
  }

  // The cell of the grid's edit session, which the program opened.
  bool sessionCell(const QModelIndex& i) const { return g_.Editing() && i.row() == g_.EditRow() && i.column() == g_.EditCol(); }

  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (v_.dead()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (sessionCell(i)) return fl | Qt::ItemIsEditable;
    if (g_.Editable() == flex::EDNone) return fl;
    // A box in a heading row is the user's to tick as well; heading texts are not edited.
    if (g_.cellCheck(i.row(), i.column()) != flex::NoCheckbox) return fl | Qt::ItemIsUserCheckable;
    return fixed(i) ? fl : fl | Qt::ItemIsEditable;
  }

  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (v_.dead()) return false;
    if (role == Qt::CheckStateRole) return g_.userToggleCheck(i.row(), i.column());
    if (role != Qt::EditRole) return false;
    HeldCommit c{i.row(), i.column(), ss(v.toString())};
    if (holdCommit && holdCommit(c)) return true;
    return commit(c);
  }
  // The editor's text reaches the grid: the editor of a session commits it by ending the session.
  bool commit(const HeldCommit& c) {
    if (g_.Editing() && c.row == g_.EditRow() && c.col == g_.EditCol()) {
      g_.userEditorText(c.text);
      g_.userFinishEdit(false);
      return true;
    }
    return g_.userEditCell(c.row, c.col, c.text);
  }
  // Holds the commit of an editor Qt has open; false when none is.
  std::function<bool(HeldCommit&)> holdCommit;

 private:
  FlexGrid& g_;
  const WidgetView& v_;
};

// The table of the flexible grid: it keeps room above and left of its cells for the fixed rows and
// columns, which frozen views draw there.
class FlexTable final : public EditingTable {
 public:
  // Called as the table starts to go, before its frozen views (children) are deleted: their
  // viewports' events must no longer reach the table's view.
  std::function<void()> goingAway;
  // Called when the table has laid its cells' area out again, where the frozen views go.
  std::function<void()> cellsPlaced;
  ~FlexTable() override {
    if (goingAway) goingAway();
  }
  void setFrozenMargins(int left, int top) {
    left_ = left;
    top_ = top;
    setViewportMargins(left, top, 0, 0);
  }
  // Whether the table is laying its cells' area out: it may pass through other places first.
  bool placing() const { return placing_; }

 protected:
  // The table sets its margins for its headings here, which moves the cells' area for a moment;
  // the frozen views need theirs kept, and follow the area once it is laid out.
  void updateGeometries() override {
    const bool outer = !placing_;
    placing_ = true;
    EditingTable::updateGeometries();
    setViewportMargins(left_, top_, 0, 0);
    if (!outer) return;
    placing_ = false;
    if (cellsPlaced) cellsPlaced();
  }

 private:
  int left_ = 0, top_ = 0;
  bool placing_ = false;
};

// The text editor of a cell. In an edit session the grid hears every change of its text and
// sees the keys pressed in it first (KeyDownEdit), and Escape ends the session unchanged.
class FlexDelegate final : public CellDelegate {
 public:
  FlexDelegate(FlexGrid& g, QObject* parent) : CellDelegate(parent), g_(g) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, o, i);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString& t) { g_.userEditorText(ss(t)); });
    editor_ = editor;
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && g_.Editing()) {
      line->setText(qs(g_.EditText()));
      line->selectAll();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
  }
  void destroyEditor(QWidget* editor, const QModelIndex& i) const override {
    if (editor_ == editor) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, i);
  }
  QWidget* editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && g_.Editing()) {
      auto* ke = static_cast<QKeyEvent*>(event);
      int code = keyCodeFromQt(ke->key(), ke->modifiers());
      if (code != 0 && code != key::Escape && code != key::Return) {
        bool taken = false;
        RunEvent([&] { taken = !g_.userEditorKeyDown(code, shiftFromQt(ke->modifiers())); });
        if (taken) return true;
      }
    }
    return CellDelegate::eventFilter(watched, event);
  }

 private:
  FlexGrid& g_;
  mutable QPointer<QWidget> editor_;
};

class FlexView final : public WidgetView {
 public:
  FlexView(FlexGrid& g, FormWindow& w) : WidgetView(g, w), g_(g), model_(g, *this) {
    table_ = new FlexTable;
    table_->setParent(w.areaFor(g.Container()));
    table_->goingAway = [this] { tableGone_ = true; };
    // Headings hidden before the model comes: the table measures the headings it shows.
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setModel(&model_);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setMouseTracking(true);
    delegate_ = new FlexDelegate(g, table_);
    delegate_->rightPress = [this](QWidget* editor, QMouseEvent* press) {
      // A grid whose window hears no mouse leaves its editor's own text menu.
      if (!g_.MouseDown && !g_.MouseUp) return false;
      const QPoint at = editor->mapTo(table_->viewport(), press->position().toPoint());
      const int row = table_->rowAt(at.y()), col = table_->columnAt(at.x());
      g_.userMouseOver(row, col);
      return contextPress(editor, press, row, col);
    };
    table_->setItemDelegate(delegate_);
    // An editor the user opens (a key, F2, a double click) is an edit session of the grid, as one
    // the program opens is: BeforeEdit may refuse it, and Escape in it closes it alone.
    table_->beginEdit = [this](const QModelIndex& i, bool) {
      if (g_.Editing()) return i.row() == g_.EditRow() && i.column() == g_.EditCol();
      bool started = false;
      opening_ = true;
      fire([&] { started = g_.userStartEdit(i.row(), i.column()); }, false);
      opening_ = false;
      return started && !dead();
    };
    table_->editNotOpened = [this] {
      if (g_.Editing()) fire([&] { g_.userFinishEdit(true); });
    };
    setWidget(table_, {table_->viewport()});
    model_.holdCommit = [this](HeldCommit& c) {
      if (!delegate_->editor()) return false;
      hold(std::move(c));
      return true;
    };
    // The text committed reaches the grid once the editor is closed. Escape in a session's editor
    // ends the session without its text; an editor the view closes because the program ended the
    // session reaches nothing.
    QObject::connect(delegate_, &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                       if (dead()) return;
                       if (held_) return takeHeldCommit();
                       if (syncing() || closingSession_ || !g_.Editing()) return;
                       if (hint == QAbstractItemDelegate::RevertModelCache) fire([&] { g_.userFinishEdit(true); });
                     });
    // The user's scroll (or the table's own, keeping the current cell in view): the grid takes the
    // row the view shows at its top edge, so that ShowCell knows what is on view. Heard first: the
    // scroll's other handlers (the tip) see the grid scrolled.
    QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
      if (syncing() || dead() || table_->viewport()->height() <= 0) return;
      const int top = table_->rowAt(0);
      if (top < 0) return;
      topPending_ = false;
      shownTop_ = top;
      g_.userScrollTo(top);
    });
    // Scroll tips: while the user drags the scroll box, the tip names the row at the top.
    // (After the view has scrolled: it heard the value first.)
    QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
      if (syncing() || !g_.ScrollTips() || !table_->verticalScrollBar()->isSliderDown()) return;
      const int top = table_->rowAt(0);
      std::string tip;
      fire([&] { tip = g_.userScrollTip(top); }, false);
      if (!tip.empty()) QToolTip::showText(QCursor::pos(), qs(tip), table_);
    });
    QObject::connect(table_->verticalScrollBar(), &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& now, const QModelIndex&) {
                       if (syncing() || !now.isValid()) return;
                       takeHeldCommit();
                       if (dead()) return;
                       userMoving_ = true;
                       fire([&] {
                         if (!g_.userMoveTo(now.row(), now.column())) {
                           userMoving_ = false;
                           showCurrent();
                           return;
                         }
                         // The widget may have changed its selection before its current cell.
                         reportSelection();
                       });
                       userMoving_ = false;
                     });
    // A range the user selects keeps the current cell and moves the selection's other corner.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection&, const QItemSelection&) {
                       if (!syncing()) fire([&] { reportSelection(); }, false);
                     });
    QObject::connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
      if (syncing()) return;
      if (i.row() < g_.FixedRows() && !(model_.flags(i) & Qt::ItemIsUserCheckable))
        fire([&] { g_.userHeaderClick(i.column()); });
    });
    QObject::connect(table_, &QTableView::entered, this, [this](const QModelIndex& i) {
      if (!syncing()) g_.userMouseOver(i.row(), i.column());
    });
    // The fixed rows and columns stay in place: three frozen views over the table's margins show
    // them (rows above, columns at the left, their corner) and follow its scrolling.
    for (QTableView*& frozen : {std::ref(top_), std::ref(left_), std::ref(corner_)}) {
      frozen = new WholeRowsTable(table_);
      frozen->horizontalHeader()->hide();
      frozen->verticalHeader()->hide();
      frozen->setModel(&model_);
      frozen->setItemDelegate(new CellDelegate(frozen));
      frozen->setSelectionModel(table_->selectionModel());
      frozen->setFrameShape(QFrame::NoFrame);
      frozen->setFocusPolicy(Qt::NoFocus);
      frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
      watch(frozen->viewport());
      frozen->viewport()->setMouseTracking(true);
      frozen->hide();
      QObject::connect(frozen, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (syncing()) return;
        if (i.row() < g_.FixedRows() && !(model_.flags(i) & Qt::ItemIsUserCheckable))
          fire([&] { g_.userHeaderClick(i.column()); });
      });
    }
    QObject::connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
                     &QScrollBar::setValue);
    QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(),
                     &QScrollBar::setValue);
    table_->cellsPlaced = [this] { placeFrozen(); };
  }
  // The base view deletes the table after this view's own parts are gone: it must not call back.
  ~FlexView() override {
    if (tableGone_) return;
    table_->goingAway = nullptr;
    table_->cellsPlaced = nullptr;
  }
  bool wantsTab() const override { return true; }
  void runQueuedLayout() override { runQueuedTableLayout(*table_); }
  // The session of an editor open now ends without its text (the view's closeEditor handler).
  void closeEditorForModal() override {
    if (QWidget* editor = delegate_->editor(); editor && !tableGone_)
      emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  }
  void commitEditor() override {
    if (QWidget* editor = delegate_->editor(); editor && !tableGone_) {
      emit delegate_->commitData(editor);
      if (!dead() && !tableGone_ && delegate_->editor() == editor)
        emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }

 protected:
  // The mouse's cell reaches the grid before the mouse events do (MouseRow in a DblClick, or in the
  // window's MouseDown). When the window starts a row drag on a press, the view carries the row
  // until the button is let go and drops it on the row under the mouse. The fixed rows and columns
  // are drawn by the frozen views, whose presses count too; the frozen views follow the cells'
  // area wherever the table lays it out.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (tableGone_) return false;
    if (watched == table_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        !table_->placing()) {
      placeFrozen();
      if (topPending_ && !syncing()) quietly([&] { applyTop(); });
    }
    // The fixed column (a row's handle) is drawn by the frozen views: a press there counts too.
    QTableView* over = nullptr;
    for (QTableView* v : {static_cast<QTableView*>(table_), left_, corner_})
      if (v != nullptr && watched == v->viewport()) over = v;
    if (over != nullptr && !syncing() && !dead()) {
      const auto type = event->type();
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
          type == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint at = me->position().toPoint();
        const int row = over->rowAt(at.y()), col = over->columnAt(at.x());
        const bool onCell = row >= 0 && col >= 0;
        g_.userMouseOver(onCell ? row : -1, onCell ? col : -1);
        if (type == QEvent::MouseButtonPress && me->button() == Qt::RightButton)
          return contextPress(over->viewport(), me, onCell ? row : -1, col);
        if (type == QEvent::MouseButtonPress) {
          g_.userCancelDrag();
          const bool alive = WidgetView::eventFilter(watched, event);
          if (dead()) return true;
          if (g_.draggedRow() >= 0) {
            over->viewport()->setCursor(Qt::ClosedHandCursor);
            return true;
          }
          return alive;
        }
        if (g_.draggedRow() >= 0) {
          if (type == QEvent::MouseButtonRelease) {
            over->viewport()->unsetCursor();
            if (row >= 0) {
              fire([&] { g_.userDropRow(row); });
            } else {
              g_.userCancelDrag();
            }
          }
          return true;
        }
      }
    }
    return WidgetView::eventFilter(watched, event);
  }

  void adjustPalette(QPalette& palette) const override {
    if (const QColor below = colorFromNumber(g_.BackColorBkg()); below.isValid()) palette.setColor(QPalette::Base, below);
  }

  void syncContent() override {
    const auto d = g_.damage();
    g_.clearDamage();
    // The frozen views draw the fixed rows and columns in the grid's font, not the desktop's.
    for (QTableView* frozen : {top_, left_, corner_})
      if (frozen->font() != table_->font()) frozen->setFont(table_->font());
    measureFont();
    table_->setShowGrid(g_.GridLines() != 0);
    const bool laidOut = d.layout || model_.rowCount() != g_.Rows() || model_.columnCount() != g_.Cols();
    if (laidOut) {
      model_.reset();
      table_->setSelectionBehavior(g_.SelectionMode() == flex::SelByRow || g_.SelectionMode() == flex::SelListBox
                                       ? QAbstractItemView::SelectRows
                                       : QAbstractItemView::SelectItems);
      layoutFrozen();
    } else if (d.cells) {
      model_.allChanged();
      // A heading's new text or face may widen its column (FlexGrid::effectiveColWidth).
      if (widthsChanged()) layoutFrozen();
    }
    showCurrent();
    // The program scrolled the grid (TopRow, ShowCell), or its rows were laid out anew: the view
    // shows the grid's top row at its top edge, as soon as it has the room to.
    if (laidOut || g_.TopRow() != shownTop_) {
      shownTop_ = g_.TopRow();
      topPending_ = true;
    }
    applyTop();
    syncEditor();
    table_->viewport()->update();
  }

 private:
  // The grid widens a column to its heading texts measured here, in the font they are drawn in,
  // with the margins the cells keep.
  void measureFont() {
    const QFont font = table_->font();
    if (font == measuredFont_) return;
    measuredFont_ = font;
    QStyle* style = table_->style();
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1);
    const int check = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table_) + margin;
    // A cell's text keeps its margins inside the line drawn at the cell's right edge (the views of
    // the fixed rows and columns, where the headings are, always draw their lines).
    const int padding = margin + 1;
    QFont bold = font;
    bold.setBold(true);
    g_.setTextMetrics(
        [plain = font, bold, widths = std::make_shared<std::unordered_map<std::string, int>>()](const std::string& text,
                                                                                                 bool isBold) {
          auto [at, added] = widths->try_emplace((isBold ? "b" : "p") + text, 0);
          if (added) at->second = toTwips(textWidth(isBold ? bold : plain, qs(text)));
          return at->second;
        },
        toTwips(padding), toTwips(check));
  }

  bool widthsChanged() const {
    if (laidOutWidths_.size() != static_cast<std::size_t>(g_.Cols())) return true;
    for (int c = 0; c < g_.Cols(); ++c)
      if (laidOutWidths_[static_cast<std::size_t>(c)] != g_.effectiveColWidth(c)) return true;
    return false;
  }

  // The program opened or ended an edit session: the cell's editor opens or closes with it. A
  // session the user's key or click opens gets its editor from the table itself.
  void syncEditor() {
    QWidget* editor = delegate_->editor();
    // The program replaced the open editor's text (FlexGrid::SetEditText).
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && g_.Editing() && ss(line->text()) != g_.EditText())
      line->setText(qs(g_.EditText()));
    if (g_.Editing() && !editor && !opening_) {
      const QModelIndex i = model_.index(g_.EditRow(), g_.EditCol());
      if (!i.isValid()) return;
      table_->setCurrentIndex(i);
      table_->edit(i);
      if (QWidget* opened = delegate_->editor()) opened->setFocus();
    } else if (!g_.Editing() && editor) {
      closingSession_ = true;
      emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
      closingSession_ = false;
    }
  }

  // A right press on a cell (row -1: off the cells), or on the open editor over one: the text
  // typed goes to the grid first, as a press elsewhere takes it, and a text refused there ends the
  // press; the row pressed then becomes the current one (FlexGrid::userContextPress) before the
  // window hears of the press, whose menu then acts on the row the user pressed.
  bool contextPress(QWidget* from, QMouseEvent* press, int row, int col) {
    if (dead() || tableGone_ || syncing()) return false;
    g_.userCancelDrag();
    if (delegate_->editor()) {
      commitEditor();
      if (dead() || tableGone_ || g_.editRefused()) return true;
    }
    if (row >= 0 && col >= 0) {
      bool moved = true;
      fire([&] { moved = g_.userContextPress(row, col); });
      if (dead() || tableGone_ || !moved) return true;
    }
    WidgetView::eventFilter(from, press);
    return true;
  }

  void reportSelection() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!selectedRect(*table_->selectionModel(), top, left, bottom, right)) return;
    const int row = g_.Row(), col = std::max(0, g_.Col());
    // A move the model refused leaves its current cell outside what the widget selected.
    if (row < top || row > bottom || col < left || col > right) return;
    const bool byRow = g_.SelectionMode() == flex::SelByRow || g_.SelectionMode() == flex::SelListBox;
    g_.userExtendSelection(row == top ? bottom : top, byRow ? g_.ColSel() : (col == left ? right : left));
  }
  void showCurrent() {
    QModelIndex i = model_.index(g_.Row(), std::max(0, g_.Col()));
    if (!i.isValid()) {
      // No current row: nothing is highlighted.
      if (g_.Row() < 0) quietly([&] { table_->selectionModel()->clear(); });
      return;
    }
    // While the user moves the current cell (a click, a drag) the widget's own selection stands;
    // it reaches the model through selectionChanged.
    if (userMoving_ && table_->currentIndex() == i) return;
    // A block kept around the current cell (a right press inside it) stays drawn around it.
    if (g_.BlockKept()) {
      int top = 0, left = 0, bottom = 0, right = 0;
      g_.SelectionBounds(top, left, bottom, right);
      quietly([&] {
        moveCurrent(*table_, model_.index(top, left), model_.index(bottom, right));
        table_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
      });
      return;
    }
    const QModelIndex to = model_.index(g_.RowSel(), std::max(0, g_.ColSel()));
    quietly([&] { moveCurrent(*table_, i, to); });
  }

  // Each view shows its part of the sheet: the table the scrolling cells, top_ the fixed rows,
  // left_ the fixed columns, corner_ where both meet; the table hides the fixed rows and columns
  // and keeps margins for the frozen views. A row or column takes its size only in the views that
  // show it: only this pass (after the model started again) shows one again, and gives it its
  // size then. A list has thousands of rows, and each height or hidden flag given goes through a
  // view's sections: rows are given only what differs from what their view has (the first data
  // row's height is every row's default), and only in the views there are fixed rows or columns
  // for (the others are not shown; a change of the fixed rows or columns lays them out anew).
  void layoutFrozen() {
    const int fixedRows = std::min(g_.FixedRows(), g_.Rows()), fixedCols = std::min(g_.FixedCols(), g_.Cols());
    QTableView* const views[] = {table_, top_, left_, corner_};
    std::vector<QTableView*> rowViews{table_};
    if (fixedRows > 0) rowViews.push_back(top_);
    if (fixedCols > 0) rowViews.push_back(left_);
    if (fixedRows > 0 && fixedCols > 0) rowViews.push_back(corner_);
    const auto laidOut = [&](QTableView* v) { return std::find(rowViews.begin(), rowViews.end(), v) != rowViews.end(); };
    if (fixedRows < g_.Rows())
      for (QTableView* v : rowViews)
        if (const int height = toPixels(g_.RowHeight(fixedRows)); v->verticalHeader()->defaultSectionSize() != height)
          v->verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < g_.Rows(); ++r) {
      const bool hidden = g_.RowHidden(r);
      const bool fixed = r < fixedRows;
      QTableView* across = fixed ? top_ : table_;
      QTableView* atLeft = fixed ? corner_ : left_;
      for (QTableView* v : rowViews)
        if (const bool hide = hidden || (v != across && v != atLeft); v->isRowHidden(r) != hide) v->setRowHidden(r, hide);
      if (hidden) continue;
      const int height = toPixels(g_.RowHeight(r));
      for (QTableView* v : {across, atLeft})
        if (laidOut(v) && v->rowHeight(r) != height) v->setRowHeight(r, height);
    }
    for (int c = 0; c < g_.Cols(); ++c) {
      const int width = g_.effectiveColWidth(c);  // hidden columns are 0 wide
      const bool fixed = c < fixedCols;
      QTableView* down = fixed ? left_ : table_;
      QTableView* atTop = fixed ? corner_ : top_;
      for (QTableView* v : views) v->setColumnHidden(c, width == 0 || (v != down && v != atTop));
      if (width == 0) continue;
      down->setColumnWidth(c, toPixels(width));
      atTop->setColumnWidth(c, toPixels(width));
    }
    laidOutWidths_.resize(static_cast<std::size_t>(g_.Cols()));
    for (int c = 0; c < g_.Cols(); ++c) laidOutWidths_[static_cast<std::size_t>(c)] = g_.effectiveColWidth(c);
    frozenHeight_ = frozenWidth_ = 0;
    for (int r = 0; r < fixedRows; ++r)
      if (!g_.RowHidden(r)) frozenHeight_ += toPixels(g_.RowHeight(r));
    for (int c = 0; c < fixedCols; ++c) frozenWidth_ += toPixels(g_.effectiveColWidth(c));
    table_->setFrozenMargins(frozenWidth_, frozenHeight_);
    placeFrozen();
  }
  void placeFrozen() {
    const QRect inside = table_->viewport()->geometry();
    // A view already where it belongs is left alone: the table lays its area out often.
    auto place = [](QTableView* v, int x, int y, int w, int h) {
      if (w <= 0 || h <= 0) {
        v->hide();
        return;
      }
      if (v->isVisibleTo(v->parentWidget()) && v->geometry() == QRect(x, y, w, h)) return;
      v->setGeometry(x, y, w, h);
      v->show();
      v->raise();
    };
    place(top_, inside.x(), inside.y() - frozenHeight_, inside.width(), frozenHeight_);
    place(left_, inside.x() - frozenWidth_, inside.y(), frozenWidth_, inside.height());
    place(corner_, inside.x() - frozenWidth_, inside.y() - frozenHeight_, frozenWidth_, frozenHeight_);
    top_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
  }

  void hold(HeldCommit c) {
    held_ = std::move(c);
    // Should Qt commit without closing the editor, the text is taken once it is closed.
    QTimer::singleShot(0, this, [this] {
      if (!dead() && !tableGone_ && !delegate_->editor()) takeHeldCommit();
    });
  }

  // Shows the grid's top row (the first one shown from it) at the view's top edge once the view
  // has its size; the end of the grid may keep it lower. Only the rows scroll: the columns stay.
  void applyTop() {
    if (!topPending_ || !table_->isVisible() || table_->viewport()->height() <= 0) return;
    runQueuedTableLayout(*table_);
    int row = std::max(shownTop_, g_.FixedRows());
    while (row < model_.rowCount() && table_->isRowHidden(row)) ++row;
    if (row >= model_.rowCount()) {
      topPending_ = false;
      return;
    }
    QScrollBar* down = table_->verticalScrollBar();
    QHeaderView* rows = table_->verticalHeader();
    int value = 0;
    if (table_->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
      value = rows->sectionPosition(row);
    } else {
      for (int r = 0; r < row; ++r) value += !table_->isRowHidden(r);
    }
    down->setValue(value);
    if (table_->rowAt(0) == row || down->value() == down->maximum()) topPending_ = false;
  }

  void takeHeldCommit() {
    if (!held_) return;
    const HeldCommit c = std::move(*held_);
    held_.reset();
    // Committed by a move of the program's own (the view syncing): the grid hears it as before.
    if (syncing()) model_.commit(c);
    else fire([&] { model_.commit(c); });
  }

  FlexGrid& g_;
  FlexModel model_;
  FlexTable* table_;
  bool tableGone_ = false;
  std::optional<HeldCommit> held_;
  QTableView* top_ = nullptr;
  QTableView* left_ = nullptr;
  QTableView* corner_ = nullptr;
  int frozenWidth_ = 0, frozenHeight_ = 0;
  FlexDelegate* delegate_;
  QFont measuredFont_;
  std::vector<int> laidOutWidths_;  // the columns' widths (twips) when the views were laid out
  bool userMoving_ = false;
  bool closingSession_ = false;
  bool opening_ = false;     // the table opens the editor of the session the user's key started
  int shownTop_ = -1;        // the grid's TopRow the view last took
  bool topPending_ = false;  // the view has yet to show it at its top edge
};

}  // namespace

void registerGridViews() {
  registerViewFactory(ControlKind::SpreadGrid, [](Control& c, FormWindow& w) -> std::unique_ptr<WidgetView> {
    return std::make_unique<SpreadView>(static_cast<SpreadGrid&>(c), w);
  });
  registerViewFactory(ControlKind::FlexGrid, [](Control& c, FormWindow& w) -> std::unique_ptr<WidgetView> {
    return std::make_unique<FlexView>(static_cast<FlexGrid&>(c), w);
  });
}

}  // namespace kv::qt
