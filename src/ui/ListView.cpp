#include "ui/ListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vexal::ui {

namespace {

constexpr int kSmallIconPixels = 16;
constexpr int kLargeIconPixels = 32;
// Width of one cell of the small icon style (picture and name); longer names are elided.
constexpr int kSmallIconCellWidth = 140;
// Width of one cell of the large icon style; the name wraps below the picture.
constexpr int kLargeIconCellWidth = 84;

// A person in a blue shirt, drawn to `size` pixels.
QPixmap paintPerson(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 16.0;

    QPainterPath body;
    body.moveTo(1.5 * s, 15.5 * s);
    body.cubicTo(1.5 * s, 10.5 * s, 4.5 * s, 9.2 * s, 8 * s, 9.2 * s);
    body.cubicTo(11.5 * s, 9.2 * s, 14.5 * s, 10.5 * s, 14.5 * s, 15.5 * s);
    body.closeSubpath();
    painter.setPen(QPen(QColor(0x1f, 0x4a, 0x85), 0.8 * s));
    painter.setBrush(QColor(0x3c, 0x7a, 0xc4));
    painter.drawPath(body);

    const QRectF head(4.8 * s, 1.2 * s, 6.4 * s, 7.0 * s);
    painter.setPen(QPen(QColor(0x9a, 0x62, 0x3a), 0.8 * s));
    painter.setBrush(QColor(0xf6, 0xcf, 0xa6));
    painter.drawEllipse(head);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3b, 0x2a, 0x20));
    painter.drawChord(head, 20 * 16, 140 * 16); // hair
    return pixmap;
}

} // namespace

// Each inner view reports its keys, clicks and pointer movements to the list.
template <class Base> class InnerView : public Base {
public:
    explicit InnerView(ListView *list) : Base(list), m_list(list)
    {
        Base::setMouseTracking(true);
        Base::viewport()->setMouseTracking(true);
    }

protected:
    // The list sees a key press before the view moves its selection, the way the desktop
    // control runs its key-down handler first.
    void keyPressEvent(QKeyEvent *event) override
    {
        m_list->viewKeyPress(event);
        Base::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        Base::keyReleaseEvent(event);
        m_list->viewKeyRelease(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_leftPressed = true;
        Base::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        Base::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton || !m_leftPressed)
            return;
        m_leftPressed = false;
        // The second click of a double click is the double click, not another click.
        if (m_afterDoubleClick)
            m_afterDoubleClick = false;
        else
            m_list->viewClicked();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        Base::mouseDoubleClickEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        m_leftPressed = true;
        m_afterDoubleClick = true;
        m_list->viewDoubleClicked();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        Base::mouseMoveEvent(event);
        m_list->viewHover(this, event->position().toPoint());
    }
    // The two views share one selection. The one not shown tells assistive tools nothing: a
    // screen reader would otherwise follow the hidden view's items instead of the rows shown.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (Base::isVisible())
            Base::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        if (Base::isVisible())
            Base::selectionChanged(selected, deselected);
        else
            QAbstractItemView::selectionChanged(selected, deselected);
    }
    bool viewportEvent(QEvent *event) override
    {
        const bool result = Base::viewportEvent(event);
        if (event->type() == QEvent::Leave)
            m_list->viewLeft(this);
        return result;
    }

private:
    ListView *m_list;
    bool m_leftPressed = false;
    bool m_afterDoubleClick = false;
};

namespace {

// The report style. Keys act as in the desktop's report list: Home and End go to the first and
// last rows, Left and Right scroll sideways. Rows are as high as the font needs.
class ReportView : public InnerView<QTableView> {
public:
    explicit ReportView(ListView *list) : InnerView<QTableView>(list) { fitRowHeight(); }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        const int rows = model() ? model()->rowCount() : 0;
        switch (action) {
        case MoveLeft:
        case MoveRight:
            horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                    : QAbstractSlider::SliderSingleStepAdd);
            return current;
        case MoveHome:
        case MoveEnd:
            if (rows == 0)
                return {};
            return model()->index(action == MoveHome ? 0 : rows - 1,
                                  current.isValid() ? current.column() : 0);
        default:
            return QTableView::moveCursor(action, modifiers);
        }
    }

    void changeEvent(QEvent *event) override
    {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fitRowHeight();
    }

private:
    void fitRowHeight()
    {
        const int height = std::max(fontMetrics().height(), kSmallIconPixels) + 4;
        verticalHeader()->setMinimumSectionSize(height);
        verticalHeader()->setDefaultSectionSize(height);
    }
};

} // namespace

// --- delegate -------------------------------------------------------------------------------

ListViewDelegate::ListViewDelegate(const ListView *list, QObject *parent)
    : QStyledItemDelegate(parent), m_list(list)
{ }

QFont ListViewDelegate::itemFont(const QModelIndex &index, const QFont &base) const
{
    QFont font = base;
    font.setUnderline(
        ListView::underlined(m_list->hotTrackStyles(), index.isValid() && index.row() == m_list->hotRow()));
    return font;
}

bool ListViewDelegate::isHighlighted(const QModelIndex &index) const
{
    return m_list->hotTrack() && index.isValid() && index.row() == m_list->hotRow();
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 4);
}

void ListViewDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->font = itemFont(index, option->font);
    if (isHighlighted(index) && !(option->state & QStyle::State_Selected)) {
        QColor hot = option->palette.color(QPalette::Highlight);
        hot.setAlpha(60);
        option->backgroundBrush = hot;
    }
}

// --- list -----------------------------------------------------------------------------------

ListView::ListView(QWidget *parent)
    : QWidget(parent), m_stack(new QStackedWidget(this)), m_model(new QStandardItemModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_smallIcon(defaultSmallIcon()),
      m_largeIcon(defaultLargeIcon())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_report = new ReportView(this);
    m_report->setModel(m_model);
    m_report->setSelectionModel(m_selection);
    m_report->setItemDelegate(new ListViewDelegate(this, m_report));
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setTabKeyNavigation(false);
    m_report->setWordWrap(false);
    m_report->setCornerButtonEnabled(false);
    m_report->setSortingEnabled(false);
    m_report->setIconSize(QSize(kSmallIconPixels, kSmallIconPixels));
    m_report->setShowGrid(m_gridLines);
    m_report->verticalHeader()->hide();
    m_report->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_report->horizontalHeader()->setStretchLastSection(false);
    m_report->horizontalHeader()->setHighlightSections(false);
    m_report->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_report->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    m_icons = new InnerView<QListView>(this);
    m_icons->setModel(m_model);
    m_icons->setSelectionModel(m_selection);
    m_icons->setItemDelegate(new ListViewDelegate(this, m_icons));
    m_icons->setModelColumn(0);
    m_icons->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            emit contextMenuRequested(view->viewport()->mapToGlobal(pos));
        });
        m_stack->addWidget(view);
    }

    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverSelectMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &ListView::hoverTimeout);
    connect(this, &QObject::objectNameChanged, this, &ListView::renameViews);
    // Rows taken away may have been under the pointer.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { setHotRow(-1); });

    applyIcons();
    renameViews();
    applyStyle();
}

ListView::~ListView()
{
    // The views go before the model; nothing the model says on its way out concerns them.
    disconnect(m_model, nullptr, this, nullptr);
}

QAbstractItemView *ListView::currentView() const
{
    if (m_style == ViewStyle::Report)
        return m_report;
    return m_icons;
}

void ListView::setViewStyle(ViewStyle style)
{
    if (style == m_style)
        return;
    const bool hadFocus = currentView()->hasFocus();
    setHotRow(-1);
    m_style = style;
    applyStyle();
    if (hadFocus)
        currentView()->setFocus(Qt::OtherFocusReason);
}

void ListView::applyStyle()
{
    if (m_style != ViewStyle::Report) {
        const int lineHeight = m_icons->fontMetrics().height();
        // setViewMode resets the layout properties; each is set again afterwards.
        if (m_style == ViewStyle::LargeIcon) {
            m_icons->setViewMode(QListView::IconMode);
            m_icons->setFlow(QListView::LeftToRight);
            m_icons->setIconSize(QSize(kLargeIconPixels, kLargeIconPixels));
            m_icons->setGridSize(QSize(kLargeIconCellWidth, kLargeIconPixels + 2 * lineHeight + 12));
            m_icons->setWordWrap(true);
        } else {
            m_icons->setViewMode(QListView::ListMode);
            m_icons->setIconSize(QSize(kSmallIconPixels, kSmallIconPixels));
            m_icons->setWordWrap(false);
            if (m_style == ViewStyle::SmallIcon) {
                m_icons->setFlow(QListView::LeftToRight);
                m_icons->setGridSize(QSize(kSmallIconCellWidth, std::max(lineHeight, kSmallIconPixels) + 4));
            } else {
                m_icons->setFlow(QListView::TopToBottom);
                m_icons->setGridSize(QSize());
                m_icons->setSpacing(1);
            }
        }
        m_icons->setWrapping(true);
        m_icons->setResizeMode(QListView::Adjust);
        m_icons->setMovement(QListView::Static);
        m_icons->setDragDropMode(QAbstractItemView::NoDragDrop);
        m_icons->setSelectionRectVisible(false);
        m_icons->setTextElideMode(Qt::ElideRight);

        // The list view shows column 0 only; keep the current item there.
        const QModelIndex current = m_selection->currentIndex();
        if (current.isValid() && current.column() != 0)
            m_selection->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    }

    QAbstractItemView *view = currentView();
    m_stack->setCurrentWidget(view);
    setFocusProxy(view);
    updateCursor();
    if (m_selection->currentIndex().isValid())
        view->scrollTo(m_selection->currentIndex());
}

void ListView::renameViews()
{
    m_report->setObjectName(objectName() + QStringLiteral("Report"));
    m_icons->setObjectName(objectName() + QStringLiteral("Icons"));
}

void ListView::setAccessibleName(const QString &name)
{
    QWidget::setAccessibleName(name);
    m_report->setAccessibleName(name);
    m_icons->setAccessibleName(name);
}

// --- columns and rows -----------------------------------------------------------------------

void ListView::setColumns(const QStringList &captions, const QList<int> &widths)
{
    m_model->setColumnCount(static_cast<int>(captions.size()));
    m_model->setHorizontalHeaderLabels(captions);
    const int count = static_cast<int>(std::min(captions.size(), widths.size()));
    for (int column = 0; column < count; ++column)
        m_report->setColumnWidth(column, widths[column]);
}

int ListView::columnCount() const
{
    return m_model->columnCount();
}

QString ListView::columnCaption(int column) const
{
    return m_model->headerData(column, Qt::Horizontal).toString();
}

int ListView::columnWidth(int column) const
{
    return m_report->columnWidth(column);
}

void ListView::clear()
{
    m_model->setRowCount(0);
}

void ListView::addRow(const QStringList &texts)
{
    QList<QStandardItem *> items;
    items.reserve(std::max<qsizetype>(texts.size(), 1));
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        // A screen reader reads a row cell by cell: each cell after the first says what it is.
        const QString caption = columnCaption(static_cast<int>(items.size()));
        if (!items.isEmpty() && !text.isEmpty() && !caption.isEmpty())
            item->setData(caption + QLatin1Char(' ') + text, Qt::AccessibleTextRole);
        items.append(item);
    }
    if (items.isEmpty())
        items.append(new QStandardItem);
    for (QStandardItem *item : items)
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    items.first()->setIcon(m_rowIcon);
    m_model->appendRow(items);
}

void ListView::addRows(const QList<QStringList> &rows)
{
    QAbstractItemView *view = currentView();
    view->setUpdatesEnabled(false);
    for (const QStringList &row : rows)
        addRow(row);
    view->setUpdatesEnabled(true);
    // Rows filled in anew under the keyboard: the keyboard is on the first of them (not
    // selecting it), so that a screen reader reads a person and not the bare list.
    const QWidget *keyboard = window()->focusWidget();
    const bool underKeyboard = keyboard && (keyboard == this || isAncestorOf(keyboard));
    if (!m_selection->currentIndex().isValid() && rowCount() > 0 && underKeyboard)
        m_selection->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

int ListView::rowCount() const
{
    return m_model->rowCount();
}

QString ListView::text(int row, int column) const
{
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->text() : QString();
}

// --- selection ------------------------------------------------------------------------------

int ListView::selectedRow() const
{
    const QModelIndexList selected = m_selection->selectedIndexes();
    if (selected.isEmpty())
        return -1;
    int row = selected.first().row();
    for (const QModelIndex &index : selected)
        row = std::min(row, index.row());
    return row;
}

void ListView::setSelectedRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        m_selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentView()->scrollTo(index);
}

// --- options --------------------------------------------------------------------------------

void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    m_report->setShowGrid(on);
}

void ListView::setHotTrack(bool on)
{
    m_hotTrack = on;
    if (!on)
        m_hoverTimer.stop();
    currentView()->viewport()->update();
}

void ListView::setHotTrackStyles(int styles)
{
    m_hotTrackStyles = styles & (HandPoint | UnderlineHot | UnderlineCold);
    updateCursor();
    currentView()->viewport()->update();
}

bool ListView::underlined(int styles, bool hot)
{
    return (styles & (hot ? UnderlineHot : UnderlineCold)) != 0;
}

// --- pictures -------------------------------------------------------------------------------

QIcon ListView::defaultSmallIcon()
{
    return QIcon(paintPerson(kSmallIconPixels));
}

QIcon ListView::defaultLargeIcon()
{
    return QIcon(paintPerson(kLargeIconPixels));
}

void ListView::setSmallIcon(const QIcon &icon)
{
    m_smallIcon = icon.isNull() ? defaultSmallIcon() : icon;
    applyIcons();
}

void ListView::setLargeIcon(const QIcon &icon)
{
    m_largeIcon = icon.isNull() ? defaultLargeIcon() : icon;
    applyIcons();
}

void ListView::applyIcons()
{
    QIcon icon;
    icon.addPixmap(m_smallIcon.pixmap(QSize(kSmallIconPixels, kSmallIconPixels)));
    icon.addPixmap(m_largeIcon.pixmap(QSize(kLargeIconPixels, kLargeIconPixels)));
    m_rowIcon = icon;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (QStandardItem *item = m_model->item(row, 0))
            item->setIcon(m_rowIcon);
    }
}

// --- events from the inner views ------------------------------------------------------------

void ListView::viewKeyPress(QKeyEvent *event)
{
    emit keyPressed(event->key(), event->modifiers());
}

void ListView::viewKeyRelease(QKeyEvent *event)
{
    // A held key repeats press and release; the desktop reports its release once.
    if (!event->isAutoRepeat())
        emit keyReleased(event->key(), event->modifiers());
}

void ListView::viewClicked()
{
    emit clicked();
}

void ListView::viewDoubleClicked()
{
    emit doubleClicked();
}

void ListView::viewHover(QAbstractItemView *view, const QPoint &pos)
{
    if (view != currentView())
        return;
    const QModelIndex index = view->indexAt(pos);
    setHotRow(index.isValid() ? index.row() : -1);
    // The pointer has to rest: every move over an item starts the wait again.
    if (m_hotTrack && m_hotRow >= 0)
        m_hoverTimer.start();
}

void ListView::viewLeft(QAbstractItemView *view)
{
    if (view == currentView())
        setHotRow(-1);
}

void ListView::setHotRow(int row)
{
    if (row == m_hotRow)
        return;
    m_hotRow = row;
    if (row < 0)
        m_hoverTimer.stop();
    updateCursor();
    currentView()->viewport()->update();
}

void ListView::updateCursor()
{
    const bool hand = m_hotRow >= 0 && (m_hotTrackStyles & HandPoint);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_report), static_cast<QAbstractItemView *>(m_icons)}) {
        if (hand && view == currentView())
            view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            view->viewport()->unsetCursor();
    }
}

void ListView::hoverTimeout()
{
    if (!m_hotTrack || m_hotRow < 0 || m_hotRow >= rowCount() || m_hotRow == selectedRow())
        return;
    const int row = m_hotRow;
    setSelectedRow(row);
    emit selectionChangedByHover(row);
}

} // namespace vexal::ui
