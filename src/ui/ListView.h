#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

namespace vexal::ui {

class ListView;

// Draws the list's items with what the hot-track settings ask for: the item under the mouse
// pointer highlighted while hot tracking is on, and the underline of the hot-track styles.
class ListViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListViewDelegate(const ListView *list, QObject *parent);

    // `base` with the underline the hot-track styles give the item at `index` now.
    QFont itemFont(const QModelIndex &index, const QFont &base) const;
    // Whether the item is drawn with the hot-track highlight now.
    bool isHighlighted(const QModelIndex &index) const;

    // A little taller than the text, so that an underline stays inside the item.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const ListView *m_list;
};

// The program's list control: one page of rows shown in one of four styles. A table shows the
// report style with all columns; a list view shows the name with its picture in the three icon
// styles. Both views share one model and one selection, so a change of style keeps the rows,
// the selected row and the current row.
//
// Inner views: "<objectName>Report" (a QTableView) and "<objectName>Icons" (a QListView); they
// are renamed whenever the list's own objectName changes.
class ListView : public QWidget {
    Q_OBJECT
public:
    enum class ViewStyle { Report, SmallIcon, LargeIcon, List };
    Q_ENUM(ViewStyle)

    // Hot-track styles, a set of flags; any combination, none included.
    enum HotTrackStyle { HandPoint = 1, UnderlineHot = 2, UnderlineCold = 4 };
    Q_ENUM(HotTrackStyle)

    // How long the pointer has to rest on an item before hot tracking selects it.
    static constexpr int kHoverSelectMs = 500;

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return m_style; }

    // The columns: captions and widths in pixels (a missing width leaves the column's width).
    void setColumns(const QStringList &captions, const QList<int> &widths);
    int columnCount() const;
    QString columnCaption(int column) const;
    int columnWidth(int column) const;

    // Rows. clear() also clears the selection. A screen reader reads each cell after the first
    // with its column's caption ("핸드폰 번호 010-1234-5678").
    void clear();
    void addRow(const QStringList &texts);
    // Rows added while the list has the keyboard and no current row make the first one current,
    // without selecting it.
    void addRows(const QList<QStringList> &rows);
    int rowCount() const;
    // The text of a cell; empty outside the rows and columns.
    QString text(int row, int column) const;

    // The selected row, -1 when none. setSelectedRow makes the row selected and current and
    // scrolls it into view; -1 or a row outside the list clears the selection.
    int selectedRow() const;
    void setSelectedRow(int row);

    // Grid lines of the report style. The flag is kept in every style; the grid shows whenever
    // the report style is on.
    void setGridLines(bool on);
    bool gridLines() const { return m_gridLines; }

    // Hot tracking: the item under the pointer is highlighted, and is selected when the
    // pointer rests on it for kHoverSelectMs (selectionChangedByHover, not clicked).
    void setHotTrack(bool on);
    bool hotTrack() const { return m_hotTrack; }

    // The hot-track styles (HotTrackStyle flags). They act whether hot tracking is on or not.
    void setHotTrackStyles(int styles);
    int hotTrackStyles() const { return m_hotTrackStyles; }

    // Whether an item is underlined under `styles`: UnderlineHot underlines the item under the
    // pointer, UnderlineCold every other item.
    static bool underlined(int styles, bool hot);

    // The row under the mouse pointer, -1 when none.
    int hotRow() const { return m_hotRow; }

    // The picture every row carries: 16 pixels in the report, small icon and list styles,
    // 32 pixels in the large icon style. Until set, a painted person stands in.
    void setSmallIcon(const QIcon &icon);
    void setLargeIcon(const QIcon &icon);
    QIcon smallIcon() const { return m_smallIcon; }
    QIcon largeIcon() const { return m_largeIcon; }
    // The pictures used until the program sets its own.
    static QIcon defaultSmallIcon();
    static QIcon defaultLargeIcon();

    // Hides QWidget's: the name goes to the inner views too, which are what assistive tools
    // reach.
    void setAccessibleName(const QString &name);

    // The inner view of the current style, and the two inner views.
    QAbstractItemView *currentView() const;
    QTableView *reportView() const { return m_report; }
    QListView *iconView() const { return m_icons; }

signals:
    // A click of the left button on an item or on empty space, after the selection changed.
    void clicked();
    void doubleClicked();
    // Keys while an inner view has the focus. keyPressed comes for every press, auto-repeat
    // included; keyReleased once, when the key is let go.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void contextMenuRequested(const QPoint &globalPos);
    // Hot tracking selected `row` because the pointer rested on it.
    void selectionChangedByHover(int row);

private:
    template <class> friend class InnerView;

    // Called by the inner views.
    void viewKeyPress(QKeyEvent *event);
    void viewKeyRelease(QKeyEvent *event);
    void viewClicked();
    void viewDoubleClicked();
    void viewHover(QAbstractItemView *view, const QPoint &pos);
    void viewLeft(QAbstractItemView *view);

    void setHotRow(int row);
    void updateCursor();
    void hoverTimeout();
    void applyIcons();
    void applyStyle();
    void renameViews();

    QStackedWidget *m_stack = nullptr;
    QStandardItemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QTableView *m_report = nullptr;
    QListView *m_icons = nullptr;
    QTimer m_hoverTimer;

    ViewStyle m_style = ViewStyle::Report;
    bool m_gridLines = true;
    bool m_hotTrack = false;
    int m_hotTrackStyles = HandPoint;
    int m_hotRow = -1;

    QIcon m_smallIcon;
    QIcon m_largeIcon;
    QIcon m_rowIcon; // both sizes, on every row
};

} // namespace vexal::ui
