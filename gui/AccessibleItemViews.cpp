// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/AccessibleItemViews.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLibraryInfo>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <utility>

namespace shoprank {

namespace {

// The three kinds of view, each numbered as Qt numbers its children, since the views' own focus and
// selection events name a cell by that number:
//   table: a header row and a header column first, (row + 1) * (columns + 1) + column + 1;
//   tree:  a header row first, (visible row + 1) * columns + column;
//   list:  the row.
enum class Kind { Table, Tree, List };

// Presents a table, tree or list view to accessibility clients as a grid of cells. ViewAccessible
// turns child numbers, screen points and selections into a row and a column, then hands out
// CellAccessible objects from one store, m_cells. A cell keeps just its place and index, and reads
// text, position and state from the view and model when asked. Cells refer back to their view,
// which deletes them in forget() on a model change and in its destructor. itemViews() makes the
// view objects once InstallAccessibleItemViews() has registered it.
class ViewAccessible;

// One cell of a view, a header cell, or a cell a client asked for that is not there (row or column -1 for
// the headers; an invalid index for what is not there).
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(ViewAccessible &table, int row, int column, const QModelIndex &index)
        : m_table(table), m_row(row), m_column(column), m_index(index) {}

    bool isValid() const override;
    // No QObject stands behind a cell, so Qt cannot find it by object; ViewAccessible::cell()
    // registers it by hand to give it an id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // The cast matters: with two base classes, the table-cell part sits at another address than
    // the object's first base, and the caller reads the void pointer as exactly that part.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                       : nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

    int row() const { return m_row; }
    int column() const { return m_column; }
    bool header() const { return m_row < 0 || m_column < 0; }
    const QPersistentModelIndex &index() const { return m_index; }

private:
    // Not owned. The view's destructor runs forget(), which deletes the cells still registered
    // before the view object itself goes.
    ViewAccessible &m_table;
    int m_row;
    int m_column;
    // Persistent, so it follows its item through inserts and sorts and turns invalid when the item
    // is removed, while m_row and m_column stay as they were. ViewAccessible::cell() uses that
    // difference to spot a cell that no longer matches its place.
    QPersistentModelIndex m_index;
};

class ViewAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ViewAccessible(QAbstractItemView *view, Kind kind)
        : QAccessibleWidget(view, kind == Kind::Table  ? QAccessible::Table
                                  : kind == Kind::Tree ? QAccessible::Tree
                                                       : QAccessible::List),
          m_kind(kind) {}
    ~ViewAccessible() override { forget(); }

    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }
    Kind kind() const { return m_kind; }
    QAbstractItemModel *model() const { return view()->model(); }

    // Null for a list, which has no header; callers must test for it.
    QHeaderView *columnHeader() const {
        if (auto *table = qobject_cast<QTableView *>(view()))
            return table->horizontalHeader();
        if (auto *tree = qobject_cast<QTreeView *>(view()))
            return tree->header();
        return nullptr;
    }

    // The model index at a row and column of the view; invalid where there is none.
    QModelIndex indexAt(int row, int column) const {
        // A row past the end is not tested here: the model's index() is relied on to return an
        // invalid index for it, and in a tree visibleRow() walks off the end to one.
        const QAbstractItemModel *m = model();
        if (!m || row < 0 || column < 0 || column >= columnCount())
            return {};
        switch (m_kind) {
        case Kind::List:
            // A list shows one column of its model, not necessarily the first: with modelColumn()
            // at 2, the view's column 0 is the model's column 2.
            return m->index(row, qobject_cast<QListView *>(view())->modelColumn(), view()->rootIndex());
        case Kind::Table:
            return m->index(row, column, view()->rootIndex());
        case Kind::Tree: {
            const QModelIndex first = visibleRow(row);
            return first.isValid() ? first.sibling(first.row(), column) : QModelIndex();
        }
        }
        return {};
    }

    // The first cell of the tree's `row`-th row as shown (expanded rows with their children).
    QModelIndex visibleRow(int row) const {
        const auto *tree = static_cast<QTreeView *>(view());
        // Needs a model and a row of 0 or more, which indexAt() checks first. With A open over A1
        // and A2, then B, row 3 takes three steps down and lands on B; with A closed, B is row 1.
        // The cost grows with the row number.
        QModelIndex i = model()->index(0, 0, view()->rootIndex());
        for (int r = 0; i.isValid() && r < row; ++r)
            i = tree->indexBelow(i);
        return i;
    }

    // The row of the view an index stands on; -1 for none.
    int rowOf(const QModelIndex &index) const {
        if (!index.isValid())
            return -1;
        if (m_kind != Kind::Tree)
            return index.row();
        const auto *tree = static_cast<QTreeView *>(view());
        // The walk below goes down the first column, so an index in another column has to be moved
        // there or it would never compare equal.
        const QModelIndex start = index.sibling(index.row(), 0);
        int row = 0;
        for (QModelIndex i = model()->index(0, 0, view()->rootIndex()); i.isValid();
             i = tree->indexBelow(i)) {
            if (i == start)
                return row;
            ++row;
        }
        // The walk did not meet it, as with an item under a collapsed parent.
        return -1;
    }

    // The cell at a row and column, made when first asked for and kept until the model changes; never
    // null, so that no question of a client goes unanswered.
    CellAccessible *cell(int row, int column) const {
        // Headers and places that are not there both carry an invalid index. Two invalid indexes
        // compare equal, so such a cell is kept too, until a real item appears at its place.
        const QModelIndex index = header(row, column) ? QModelIndex() : indexAt(row, column);
        const auto key = std::make_pair(row, column);
        if (const auto kept = m_cells.find(key); kept != m_cells.end()) {
            // The store holds ids, so a cell Qt has already dropped shows up as null here and is
            // made again.
            auto *cell = static_cast<CellAccessible *>(QAccessible::accessibleInterface(kept->second));
            // A cell of a row that has since moved (a sort, rows above it gone) is made again.
            if (cell && QModelIndex(cell->index()) == index)
                return cell;
            // Takes the old cell out of Qt's registry as well as out of the store. A pointer
            // handed out earlier for this place is dead from here on.
            if (cell)
                QAccessible::deleteAccessibleInterface(kept->second);
            m_cells.erase(kept);
        }
        // The questions Qt asks are const methods, yet the cell keeps a non-const reference to its
        // view; hence the cast here and the mutable store.
        auto *made = new CellAccessible(const_cast<ViewAccessible &>(*this), row, column, index);
        m_cells.emplace(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // A list has no header cells, so a negative row or column there is simply a place that does
    // not exist.
    bool header(int row, int column) const { return m_kind != Kind::List && (row < 0 || column < 0); }

    // The child numbers, as the views' events use them.
    int logical(int row, int column) const {
        // In a table of three columns the corner is 0, the first column header (-1, 0) is 1, the
        // first row header (0, -1) is 4 and the first cell (0, 0) is 5. In a tree of three columns
        // the headers are 0 to 2 and the first cell is 3.
        switch (m_kind) {
        case Kind::Table:
            return (row + 1) * (columnCount() + 1) + column + 1;
        case Kind::Tree:
            return (row + 1) * columnCount() + column;
        case Kind::List:
            return row;
        }
        return -1;
    }
    std::pair<int, int> place(int logical) const {
        // The inverse of logical(), and the two must change together. With three table columns, 5
        // gives row 5 / 4 - 1 = 0 and column 5 % 4 - 1 = 0. A table divides by at least 1; a tree
        // without columns needs its own answer to avoid dividing by zero.
        const int columns = std::max(columnCount(), 0);
        switch (m_kind) {
        case Kind::Table:
            return {logical / (columns + 1) - 1, logical % (columns + 1) - 1};
        case Kind::Tree:
            return columns > 0 ? std::make_pair(logical / columns - 1, logical % columns)
                               : std::make_pair(-1, -1);
        case Kind::List:
            return {logical, 0};
        }
        return {-1, -1};
    }

    // QAccessibleInterface
    int childCount() const override {
        // Headers count as children, so the numbers run without a gap: two rows of three columns
        // in a table make 3 * 4 = 12 children, and the last cell (1, 2) is number 11.
        switch (m_kind) {
        case Kind::Table:
            return (rowCount() + 1) * (columnCount() + 1);
        case Kind::Tree:
            return (rowCount() + 1) * columnCount();
        case Kind::List:
            return rowCount();
        }
        return 0;
    }
    QAccessibleInterface *child(int logical) const override {
        // cell() never refuses, so without this check a number out of range would add a cell to
        // the store.
        if (logical < 0 || logical >= childCount())
            return nullptr;
        const auto [row, column] = place(logical);
        return cell(row, column);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // The child may be of another class or belong to another view, where the same row and
        // column would give a number meaningless here.
        const auto *cell = dynamic_cast<const CellAccessible *>(child);
        if (!cell || cell->table() != this)
            return -1;
        return logical(cell->row(), cell->column());
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // Clients ask in screen coordinates; the view's indexAt() takes those of its viewport.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        // A list's index carries the model's column, which can be other than 0, while its cells
        // are stored under column 0. focusChild() and selectedCells() map it the same way, so one
        // item keeps one cell.
        return index.isValid() ? cell(rowOf(index), m_kind == Kind::List ? 0 : index.column()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? cell(rowOf(current), m_kind == Kind::List ? 0 : current.column())
                                 : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Unlike child(), this takes places out of range: past the last row or column the client gets
    // a cell that reports itself invalid. Row -1 of a table or tree gives the column header.
    QAccessibleInterface *cellAt(int row, int column) const override { return cell(row, column); }
    int columnCount() const override {
        const QAbstractItemModel *m = model();
        if (!m)
            return 0;
        // At most one column for a list, and none when the model has none, which makes indexAt()
        // refuse every place.
        return m_kind == Kind::List ? std::min(1, m->columnCount(view()->rootIndex()))
                                    : m->columnCount(view()->rootIndex());
    }
    int rowCount() const override {
        const QAbstractItemModel *m = model();
        if (!m)
            return 0;
        if (m_kind != Kind::Tree)
            return m->rowCount(view()->rootIndex());
        const auto *tree = static_cast<QTreeView *>(view());
        int rows = 0;
        // Counts the rows as shown, so children of collapsed items are left out and the number
        // changes as items open and close. The whole tree is walked at each call, and childCount()
        // and child() both come through here.
        for (QModelIndex i = m->index(0, 0, view()->rootIndex()); i.isValid(); i = tree->indexBelow(i))
            ++rows;
        return rows;
    }
    QString columnDescription(int column) const override {
        return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int row) const override {
        return model() && m_kind == Kind::Table ? model()->headerData(row, Qt::Vertical).toString()
                                                : QString();
    }
    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface *> selectedCells() const override {
        QList<QAccessibleInterface *> cells;
        // In a tree each rowOf() is a walk from the top, so a large selection far down costs
        // selected cells times rows.
        for (const QModelIndex &index : selectedIndexes())
            cells << cell(rowOf(index), m_kind == Kind::List ? 0 : index.column());
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        for (int c = 0; c < columnCount(); ++c)
            if (isColumnSelected(c))
                columns << c;
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        // selectedRows() gives rows selected across all their columns, one index each. They come
        // in the order of the selection, hence the sort.
        if (const QItemSelectionModel *selection = view()->selectionModel())
            for (const QModelIndex &index : selection->selectedRows())
                rows << rowOf(index);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int column) const override {
        const QItemSelectionModel *selection = view()->selectionModel();
        // The first row supplies the parent under which the column is tested, and for a list the
        // model's own column number. Without rows there is no such index and the answer is false.
        const QModelIndex top = indexAt(0, column);
        return selection && top.isValid() && selection->isColumnSelected(top.column(), top.parent());
    }
    bool isRowSelected(int row) const override {
        const QItemSelectionModel *selection = view()->selectionModel();
        // The selection model counts rows under their parent, not as shown. A second top-level
        // item below an open one with two children is row 3 of the view but row 1 for the
        // selection model.
        const QModelIndex first = indexAt(row, 0);
        return selection && first.isValid() && selection->isRowSelected(first.row(), first.parent());
    }
    bool selectRow(int row) override { return selectLine(indexAt(row, 0), QItemSelectionModel::Rows, true); }
    bool selectColumn(int column) override {
        return selectLine(indexAt(0, column), QItemSelectionModel::Columns, true);
    }
    bool unselectRow(int row) override {
        return selectLine(indexAt(row, 0), QItemSelectionModel::Rows, false);
    }
    bool unselectColumn(int column) override {
        return selectLine(indexAt(0, column), QItemSelectionModel::Columns, false);
    }
    // Rows came or went, or everything changed: the cells are made again as they are asked for.
    void modelChange(QAccessibleTableModelChangeEvent *) override { forget(); }

private:
    QModelIndexList selectedIndexes() const {
        // A view without a model has no selection model either; that reads as nothing selected.
        const QItemSelectionModel *selection = view()->selectionModel();
        return selection ? selection->selectedIndexes() : QModelIndexList();
    }
    bool selectLine(const QModelIndex &index, QItemSelectionModel::SelectionFlag line, bool select) {
        QItemSelectionModel *selection = view()->selectionModel();
        // The selection model does not know the view's selection mode, so the mode is applied
        // here: a view that allows no selection refuses.
        if (!selection || !index.isValid() || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // Without clearing first, a single-selection view would end up with the old line and the
        // new one selected together.
        if (select && view()->selectionMode() == QAbstractItemView::SingleSelection)
            view()->clearSelection();
        // One index is enough: the Rows or Columns flag widens it to the whole line under the same
        // parent.
        selection->select(index,
                          (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | line);
        return true;
    }
    void forget() {
        // Qt may have dropped some of these by itself, so each id is looked up before it is
        // deleted.
        for (const auto &[place, id] : m_cells)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    Kind m_kind;
    // Ids by (row, column), with -1 for headers. Ids rather than pointers, since an id can be
    // checked with Qt while a pointer to a deleted cell cannot.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

bool CellAccessible::isValid() const {
    // A header cell has no index and lives as long as its view; any other cell is valid while its
    // index is. This is how a cell made for a missing place tells the client so.
    return m_table.isValid() && (header() || m_index.isValid());
}

QWindow *CellAccessible::window() const {
    return m_table.window();
}

QAccessibleInterface *CellAccessible::parent() const {
    return &m_table;
}

QAccessibleInterface *CellAccessible::table() const {
    return &m_table;
}

QString CellAccessible::text(QAccessible::Text t) const {
    // A client may still hold the cell when the widget is gone, and model() would then go through
    // a null view.
    if (!m_table.isValid())
        return {};
    if (header()) {
        const QAbstractItemModel *model = m_table.model();
        if (!model || t != QAccessible::Name)
            return {};
        if (m_row < 0 && m_column >= 0)
            return model->headerData(m_column, Qt::Horizontal).toString();
        if (m_column < 0 && m_row >= 0)
            return model->headerData(m_row, Qt::Vertical).toString();
        // The corner, where both row and column are -1, has no text.
        return {};
    }
    if (!m_index.isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        // Tested for being set, not for being empty: a model that returns an empty string here
        // silences the cell instead of falling back to the displayed text.
        const QVariant spoken = m_index.data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : m_index.data(Qt::DisplayRole).toString();
    }
    case QAccessible::Description: {
        const QVariant described = m_index.data(Qt::AccessibleDescriptionRole);
        return described.isValid() ? described.toString() : m_index.data(Qt::ToolTipRole).toString();
    }
    default:
        return {};
    }
}

QRect CellAccessible::rect() const {
    if (!m_table.isValid())
        return {};
    QAbstractItemView *view = m_table.view();
    // Only column headers get a rectangle of their own. Row headers and the corner fall to the
    // test below and answer with an empty one.
    if (m_row < 0 && m_column >= 0) {
        QHeaderView *columns = m_table.columnHeader();
        if (!columns || !columns->isVisible())
            return {};
        // The section's position already takes horizontal scrolling into account, so a column
        // scrolled off to the left has a negative x.
        const QRect section(columns->sectionViewportPosition(m_column), 0, columns->sectionSize(m_column),
                            columns->height());
        return QRect(columns->viewport()->mapToGlobal(section.topLeft()), section.size());
    }
    if (header() || !m_index.isValid())
        return {};
    const QRect shown = view->visualRect(m_index);
    return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::Role CellAccessible::role() const {
    // Both tests ask for the other number to be 0 or more, so the corner passes them and takes the
    // role of the view's ordinary cells.
    if (m_row < 0 && m_column >= 0)
        return QAccessible::ColumnHeader;
    if (m_column < 0 && m_row >= 0)
        return QAccessible::RowHeader;
    switch (m_table.kind()) {
    case Kind::Tree:
        return QAccessible::TreeItem;
    case Kind::List:
        return QAccessible::ListItem;
    case Kind::Table:
        break;
    }
    return QAccessible::Cell;
}

QAccessible::State CellAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        state.invisible = true;
        return state;
    }
    // No index, hence no flags, selection or check state to report; a header answers with the
    // default state.
    if (header())
        return state;
    QAbstractItemView *view = m_table.view();
    const QRect shown = view->visualRect(m_index);
    // Scrolled out of sight is offscreen, not invisible: the cell is still there and can be
    // brought into view.
    if (!view->viewport()->rect().intersects(shown))
        state.offscreen = true;
    const Qt::ItemFlags flags = m_index.flags();
    if (flags & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        const QAbstractItemView::SelectionMode mode = view->selectionMode();
        state.multiSelectable = mode == QAbstractItemView::MultiSelection;
        state.extSelectable = mode == QAbstractItemView::ExtendedSelection;
    }
    if (!(flags & Qt::ItemIsEnabled))
        state.disabled = true;
    if (view->currentIndex() == QModelIndex(m_index) && view->hasFocus())
        state.focused = true;
    // Reported on the first column alone, where the tree draws its branches; otherwise every cell
    // of the row would announce itself as expandable.
    if (m_table.kind() == Kind::Tree && m_column == 0 && m_index.model()->hasChildren(m_index)) {
        state.expandable = true;
        const bool open = static_cast<QTreeView *>(view)->isExpanded(m_index);
        state.expanded = open;
        state.collapsed = !open;
    }
    // A model that returns nothing for this role has no check box in the cell, which differs from
    // one that is unchecked.
    if (const QVariant check = m_index.data(Qt::CheckStateRole); check.isValid()) {
        state.checkable = true;
        state.checked = check.toInt() == Qt::Checked;
        state.checkStateMixed = check.toInt() == Qt::PartiallyChecked;
    }
    return state;
}

bool CellAccessible::isSelected() const {
    const QItemSelectionModel *selection = m_table.isValid() ? m_table.view()->selectionModel() : nullptr;
    return selection && m_index.isValid() && selection->isSelected(m_index);
}

QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const {
    if (header() || m_table.kind() == Kind::List || !m_table.columnHeader())
        return {};
    // Comes from the same store as the view's own children, so a client meets one object for a
    // header whichever way it asks.
    return {m_table.cell(-1, m_column)};
}

QList<QAccessibleInterface *> CellAccessible::rowHeaderCells() const {
    if (header() || m_table.kind() != Kind::Table)
        return {};
    return {m_table.cell(m_row, -1)};
}

// Called by Qt for an object that needs an interface; null leaves the object to Qt's own. The
// casts accept subclasses as well, so a QTableWidget is served as a table. Qt takes over the
// object returned.
QAccessibleInterface *itemViews(const QString &, QObject *object) {
    // A header is an item view too; it stays Qt's.
    if (!object || !object->isWidgetType() || qobject_cast<QHeaderView *>(object))
        return nullptr;
    if (auto *table = qobject_cast<QTableView *>(object))
        return new ViewAccessible(table, Kind::Table);
    if (auto *tree = qobject_cast<QTreeView *>(object))
        return new ViewAccessible(tree, Kind::Tree);
    if (auto *list = qobject_cast<QListView *>(object))
        return new ViewAccessible(list, Kind::List);
    return nullptr;
}

} // namespace

bool ItemViewsNeedOurAccessibility() {
    // Decided by the Qt the program runs on, not the one it was built with: a distribution may update Qt
    // under it.
    return QLibraryInfo::version() < kFirstQtWithSoundItemViews;
}

void InstallAccessibleItemViews() {
    // Where Qt's own interfaces are good enough nothing is installed, and none of the classes
    // above come into use.
    if (!ItemViewsNeedOurAccessibility())
        return;
    // The static runs its initialiser once, however often this is called. Call it before any view
    // is asked for its interface: Qt keeps the one it has already made for an object.
    static const bool installed = [] {
        QAccessible::installFactory(itemViews);
        return true;
    }();
    (void)installed;
}

} // namespace shoprank
