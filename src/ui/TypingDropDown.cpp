#include "ui/TypingDropDown.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vexal::ui {

namespace {

// A key the open list takes: the arrows, Enter and Esc, without a modifier (the keypad's
// Enter counts).
bool isListKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Escape);
}

// Where an entry keeps its columns.
constexpr int kColumnsRole = Qt::UserRole + 1;
constexpr int kMargin = 4;     // before the first column
constexpr int kColumnGap = 16; // between two columns

// Paints an entry's columns, each from its start (columnStarts()), in the list's colours.
class ColumnsDelegate : public QStyledItemDelegate {
public:
    ColumnsDelegate(const QList<int> &starts, QObject *parent) : QStyledItemDelegate(parent), m_starts(starts)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem entry = option;
        initStyleOption(&entry, index);
        entry.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &entry, painter, widget);
        const QStringList columns = index.data(kColumnsRole).toStringList();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        for (int c = 0; c < columns.size() && c < m_starts.size(); ++c) {
            const int left = option.rect.left() + m_starts.at(c);
            const int right = c + 1 < m_starts.size() ? option.rect.left() + m_starts.at(c + 1) - kColumnGap
                                                      : option.rect.right() - kMargin;
            const QRect cell(left, option.rect.top(), qMax(0, right - left), option.rect.height());
            painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                              option.fontMetrics.elidedText(columns.at(c), Qt::ElideRight, cell.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!m_starts.isEmpty()) {
            const QStringList columns = index.data(kColumnsRole).toStringList();
            const QString last =
                columns.size() >= m_starts.size() ? columns.at(m_starts.size() - 1) : QString();
            size.setWidth(m_starts.last() + option.fontMetrics.horizontalAdvance(last) + kMargin);
        }
        return size;
    }

private:
    const QList<int> &m_starts;
};

} // namespace

TypingDropDown::TypingDropDown(QLineEdit *box, QWidget *host, const QString &accessibleName)
    : QObject(box), m_box(box), m_host(host)
{
    m_list = new QListWidget(host);
    m_list->setAccessibleName(accessibleName);
    // The box keeps the focus: the list is driven from the box's keys and by the mouse.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::Box);
    m_list->setItemDelegate(new ColumnsDelegate(m_columnStarts, m_list));
    // The entry under the pointer is chosen, as in any drop-down list.
    m_list->setMouseTracking(true);
    m_list->hide();
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) { take(index.row()); });
    connect(m_list, &QListWidget::entered, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_list->setCurrentRow(index.row(), QItemSelectionModel::ClearAndSelect);
    });

    connect(m_box, &QLineEdit::textChanged, this, &TypingDropDown::textChanged);
    m_box->installEventFilter(this);
}

TypingDropDown::~TypingDropDown()
{
    // The list belongs to the window, which may outlive the box.
    delete m_list.data();
}

QString TypingDropDown::typedText() const
{
    QString text = m_box->text();
    if (!m_preedit.isEmpty())
        text.insert(qBound(0, m_box->cursorPosition(), static_cast<int>(text.size())), m_preedit);
    return text;
}

QString TypingDropDown::composingText() const
{
    return m_box->cursorPosition() >= m_box->text().size() ? m_preedit : QString();
}

void TypingDropDown::textChanged()
{
    if (m_inInputMethod)
        return; // told once the input method's whole change is in
    const QString text = typedText();
    const QString composing = composingText();
    if (text.isEmpty())
        close();
    if (text == m_lastTyped && composing == m_lastComposing)
        return;
    m_lastTyped = text;
    m_lastComposing = composing;
    emit typed(text, composing);
}

void TypingDropDown::setEntries(const QStringList &entries)
{
    if (entries.isEmpty() || !m_box->hasFocus() || !m_host) {
        close();
        return;
    }
    m_list->clear();
    // Each column starts after the widest text of the column before it.
    const QFontMetrics metrics(m_list->font());
    QList<int> widths;
    for (const QString &entry : entries) {
        const QStringList columns = entry.split(QLatin1Char('\t'));
        for (int c = 0; c < columns.size(); ++c) {
            if (c >= widths.size())
                widths << 0;
            widths[c] = qMax(widths.at(c), metrics.horizontalAdvance(columns.at(c)));
        }
        QStringList shown = columns;
        shown.removeAll(QString());
        auto *item = new QListWidgetItem(shown.join(QStringLiteral("   ")), m_list);
        item->setData(kColumnsRole, columns);
    }
    m_columnStarts.clear();
    int start = kMargin;
    for (int width : widths) {
        m_columnStarts << start;
        start += width + kColumnGap;
    }
    moveTo(-1);
    place();
    m_list->show();
    m_list->raise();
}

void TypingDropDown::close()
{
    if (!m_list)
        return;
    m_list->hide();
    m_list->clear();
}

bool TypingDropDown::isOpen() const
{
    return m_list && m_list->isVisible();
}

int TypingDropDown::currentRow() const
{
    return isOpen() && m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow()
                                                                                    : -1;
}

void TypingDropDown::moveTo(int row)
{
    if (row < 0) {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->currentItem());
    // The focus stays in the box, yet a screen reader reads the entry the arrows reached, as
    // if it had the focus (the list would tell it only when focused itself).
    if (QAccessible::isActive()) {
        QAccessibleEvent reached(m_list.data(), QAccessible::Focus);
        reached.setChild(row);
        QAccessible::updateAccessibility(&reached);
    }
}

void TypingDropDown::place()
{
    // Right under the box, at least as wide as the box and wide enough for the entries, inside
    // the window: its left edge on the box's, or where it would not fit so, its right edge on
    // the box's.
    const int rows = m_list->count();
    const int frame = 2 * m_list->frameWidth();
    int width = qMax(m_box->width(), m_list->sizeHintForColumn(0) + frame);
    width = qMin(width, m_host->width());
    const int height = qMin(rows * m_list->sizeHintForRow(0) + frame, m_host->height());
    QPoint at = m_box->mapTo(m_host.data(), QPoint(0, m_box->height()));
    if (at.x() + width > m_host->width())
        at.setX(at.x() + m_box->width() - width);
    at.setX(qBound(0, at.x(), m_host->width() - width));
    if (at.y() + height > m_host->height())
        at.setY(qMax(0, m_box->mapTo(m_host.data(), QPoint(0, 0)).y() - height));
    m_list->setGeometry(at.x(), at.y(), width, height);
}

void TypingDropDown::take(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    close();
    emit chosen(row);
}

bool TypingDropDown::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        moveTo(qMin(currentRow() + 1, m_list->count() - 1));
        return true;
    case Qt::Key_Up:
        moveTo(currentRow() - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentRow() >= 0) {
            take(currentRow());
            return true;
        }
        // No entry chosen: the box's own Enter.
        close();
        return false;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

bool TypingDropDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While the list is open, its keys are the box's and no short-cut's (Esc closes the
        // list and nothing else).
        if (isOpen() && isListKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (isOpen() && isListKey(static_cast<QKeyEvent *>(event)))
            return handleKey(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::InputMethod: {
        // The box takes the event first; then the text counts with its new pre-edit text.
        const auto *input = static_cast<QInputMethodEvent *>(event);
        m_preedit = input->preeditString();
        m_inInputMethod = true;
        const bool handled = static_cast<QObject *>(m_box)->event(event);
        m_inInputMethod = false;
        textChanged();
        return handled;
    }
    case QEvent::FocusOut:
        close();
        break;
    case QEvent::Resize:
    case QEvent::Move:
        if (isOpen())
            place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vexal::ui
