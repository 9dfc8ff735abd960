// The list control: one page of rows in four styles, shared selection, grid lines, hot
// tracking, keys and clicks.

#include "ui/AppSetup.h"
#include "ui/ListView.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace vexal::ui;
using ViewStyle = ListView::ViewStyle;

// Lets ViewStyle travel in a QVariant, which the test tables need for their columns and QFETCH.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(vexal::ui::ListView::ViewStyle)

namespace {

const QStringList kCaptions = {QStringLiteral("이 름"),       QStringLiteral("전화 번호"),
                               QStringLiteral("핸드폰 번호"), QStringLiteral("전자 메일 주소"),
                               QStringLiteral("성별"),        QStringLiteral("나이"),
                               QStringLiteral("사는곳")};
const QList<int> kWidths = {100, 150, 150, 170, 74, 56, 66};

QString name(int row)
{
    return QStringLiteral("홍길동%1").arg(row);
}

QStringList rowTexts(int row)
{
    return {name(row),
            QStringLiteral("02-555-%1").arg(row, 4, 10, QLatin1Char('0')),
            QStringLiteral("011-123-%1").arg(row, 4, 10, QLatin1Char('0')),
            QStringLiteral("gil%1@example.com").arg(row),
            row % 2 ? QStringLiteral("여자") : QStringLiteral("남자"),
            QString::number(20 + row),
            QStringLiteral("서울")};
}

// A shown list named as the main window names it, with `rows` rows.
std::unique_ptr<ListView> makeList(int rows)
{
    auto list = std::make_unique<ListView>();
    list->setObjectName(QStringLiteral("personList"));
    list->setColumns(kCaptions, kWidths);
    QList<QStringList> page;
    for (int row = 0; row < rows; ++row)
        page.append(rowTexts(row));
    list->addRows(page);
    list->resize(760, 420);
    list->show();
    // Item positions and grabbed pictures are dependable only once the window is on screen. A null
    // result tells the caller to stop, hence the QVERIFY(list) after each call.
    if (!QTest::qWaitForWindowExposed(list.get()))
        return nullptr;
    return list;
}

// The centre of the row's first column in viewport coordinates of the view now shown. Ask again
// after a change of style, since the same row then lies elsewhere.
QPoint centreOf(const ListView &list, int row)
{
    QAbstractItemView *view = list.currentView();
    return view->visualRect(view->model()->index(row, 0)).center();
}

// Moves the mouse pointer (no button held) to `pos` of the current view's viewport.
void movePointer(const ListView &list, const QPoint &pos)
{
    QWidget *viewport = list.currentView()->viewport();
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// A point 60 pixels under the centre of the last row. It is empty space only if the rows leave
// that much room in the window, so use it with short lists.
QPoint belowLastRow(const ListView &list)
{
    const QPoint last = centreOf(list, list.rowCount() - 1);
    return {last.x(), last.y() + 60};
}

} // namespace

class ListViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void reportShowsColumnsInCompactRows();
    void rowsAndSelectionSurviveEveryStyle();
    void gridFlagIsKeptOutsideTheReportStyle();
    void hotTrackStylesDriveCursorAndUnderline_data();
    void hotTrackStylesDriveCursorAndUnderline();
    void hotTrackSelectsTheItemThePointerRestsOn();
    void keysComeOncePerKeyAndMoveTheSelection_data();
    void keysComeOncePerKeyAndMoveTheSelection();
    void heldKeyIsReleasedOnce();
    void clickSelectsBeforeClickedIsSent();
    void everyRowCarriesThePersonPicture();
    void cellsAreReadWithTheirCaptions();
};

void ListViewTest::initTestCase()
{
    // Has to happen before a list is built: row heights, item positions and grabbed pictures
    // depend on style and font.
    applyFusionStyle(*qApp);
    applyKoreanFont(*qApp);
}

void ListViewTest::reportShowsColumnsInCompactRows()
{
    auto list = makeList(3);
    QVERIFY(list);
    QTableView *report = list->findChild<QTableView *>(QStringLiteral("personListReport"));
    QVERIFY(report);
    QVERIFY(list->findChild<QListView *>(QStringLiteral("personListIcons")));
    QCOMPARE(list->currentView(), report);
    QCOMPARE(list->focusProxy(), report);
    QVERIFY(!report->verticalHeader()->isVisible());

    QCOMPARE(list->columnCount(), 7);
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(report->model()->headerData(column, Qt::Horizontal).toString(), kCaptions[column]);
        QCOMPARE(report->horizontalHeader()->sectionSize(column), kWidths[column]);
    }
    QCOMPARE(list->text(1, 3), QStringLiteral("gil1@example.com"));
    QCOMPARE(list->text(1, 9), QString());

    // Rows fit the 13-pixel font and the 16-pixel picture, no taller.
    const int rowHeight = report->rowHeight(0);
    QVERIFY2(rowHeight >= 16 && rowHeight <= report->fontMetrics().height() + 6,
             qPrintable(QString::number(rowHeight)));

    list->setAccessibleName(QStringLiteral("[DB 관리 박스]"));
    QCOMPARE(report->accessibleName(), QStringLiteral("[DB 관리 박스]"));
    QCOMPARE(list->iconView()->accessibleName(), QStringLiteral("[DB 관리 박스]"));
}

void ListViewTest::rowsAndSelectionSurviveEveryStyle()
{
    auto list = makeList(20);
    QVERIFY(list);
    QListView *icons = list->iconView();
    list->setFocus();
    // Qt reports a focus widget only for the active window, so the focus checks have to wait for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    QCOMPARE(QApplication::focusWidget(), list->reportView());

    // A click in the e-mail column makes that cell current; the icon styles still see row 2.
    QTest::mouseClick(list->reportView()->viewport(), Qt::LeftButton, {},
                      list->reportView()->visualRect(list->reportView()->model()->index(2, 3)).center());
    QCOMPARE(list->selectedRow(), 2);

    // The settings that the icon view must have in a style, and the key that leads to the next row
    // there. The key follows the flow: Right where items run in lines, Down where they run in
    // columns.
    struct Step {
        ViewStyle style;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int iconSize;
        Qt::Key next; // the key to the next item in this style
    };
    // SmallIcon and List share mode and icon size and differ in flow alone. Report has to stay
    // last, because the loop ends there.
    const Step steps[] = {
        {ViewStyle::SmallIcon, QListView::ListMode, QListView::LeftToRight, 16, Qt::Key_Right},
        {ViewStyle::LargeIcon, QListView::IconMode, QListView::LeftToRight, 32, Qt::Key_Right},
        {ViewStyle::List, QListView::ListMode, QListView::TopToBottom, 16, Qt::Key_Down},
        {ViewStyle::Report, QListView::ListMode, QListView::TopToBottom, 16, Qt::Key_Down},
    };
    // The row selected in the style before, carried on into the next: 2 on entering SmallIcon, 3
    // in LargeIcon, 4 in List and 5 in Report.
    int expected = 2;
    for (const Step &step : steps) {
        list->setViewStyle(step.style);
        const QByteArray where = QByteArray::number(static_cast<int>(step.style));
        QCOMPARE(list->viewStyle(), step.style);
        QCOMPARE(list->rowCount(), 20);
        QCOMPARE(list->text(19, 0), name(19));
        QCOMPARE(list->text(7, 6), QStringLiteral("서울"));
        QVERIFY2(list->selectedRow() == expected, where);
        QAbstractItemView *view = list->currentView();
        QCOMPARE(view->isVisible(), true);
        QCOMPARE(list->focusProxy(), view);
        // The focus has to move along with the change of style; left on the hidden view, the
        // user's keys would go nowhere.
        QVERIFY2(QApplication::focusWidget() == view, where);
        QVERIFY(view->selectionModel()->isSelected(view->model()->index(expected, 0)));
        // The rest of the loop is about the icon view, which is hidden in this style.
        if (step.style == ViewStyle::Report) {
            QCOMPARE(view, list->reportView());
            QVERIFY(!icons->isVisible());
            break;
        }
        QCOMPARE(view, icons);
        // The focus frame goes round the current item, which has to be one this view shows.
        QCOMPARE(icons->currentIndex(), icons->model()->index(expected, 0));
        QCOMPARE(icons->viewMode(), step.mode);
        QCOMPARE(icons->flow(), step.flow);
        QCOMPARE(icons->iconSize(), QSize(step.iconSize, step.iconSize));
        QCOMPARE(icons->isWrapping(), true);
        QCOMPARE(icons->movement(), QListView::Static);

        // Moving in this style moves the one selection every style shows.
        QTest::keyClick(view, step.next);
        ++expected;
        QVERIFY2(list->selectedRow() == expected, where);
    }
    // Cleared in one style, cleared in the others.
    list->setViewStyle(ViewStyle::LargeIcon);
    // Row -1 stands for no selection, both when setting and when reading it.
    list->setSelectedRow(-1);
    list->setViewStyle(ViewStyle::Report);
    QCOMPARE(list->selectedRow(), -1);
}

void ListViewTest::gridFlagIsKeptOutsideTheReportStyle()
{
    auto list = makeList(5);
    QVERIFY(list);
    QTableView *report = list->reportView();
    QVERIFY(list->gridLines());
    QVERIFY(report->showGrid());
    // The reference picture. Comparing pixels shows that the flag reaches the screen and not just
    // the property.
    const QImage withGrid = report->viewport()->grab().toImage();

    list->setViewStyle(ViewStyle::SmallIcon);
    // The flag is changed while a view without a grid is shown; it has to be remembered and
    // applied on the return to Report.
    list->setGridLines(false);
    QCOMPARE(list->gridLines(), false);
    list->setViewStyle(ViewStyle::Report);
    QCOMPARE(report->showGrid(), false);
    QVERIFY(report->viewport()->grab().toImage() != withGrid);

    list->setViewStyle(ViewStyle::List);
    list->setGridLines(true);
    QCOMPARE(list->gridLines(), true);
    list->setViewStyle(ViewStyle::Report);
    QCOMPARE(report->showGrid(), true);
    // Equal to the last pixel, so turning the grid off and on again must leave no other trace in
    // the view.
    QCOMPARE(report->viewport()->grab().toImage(), withGrid);
}

void ListViewTest::hotTrackStylesDriveCursorAndUnderline_data()
{
    QTest::addColumn<ViewStyle>("style");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<bool>("hotUnderlined");
    QTest::addColumn<bool>("coldUnderlined");

    const int hand = ListView::HandPoint, hot = ListView::UnderlineHot, cold = ListView::UnderlineCold;
    QTest::newRow("report, hand") << ViewStyle::Report << hand << true << false << false;
    QTest::newRow("report, none") << ViewStyle::Report << 0 << false << false << false;
    QTest::newRow("report, hand+hot") << ViewStyle::Report << (hand | hot) << true << true << false;
    QTest::newRow("report, cold") << ViewStyle::Report << cold << false << false << true;
    QTest::newRow("large, hand+cold") << ViewStyle::LargeIcon << (hand | cold) << true << false << true;
    QTest::newRow("large, hot") << ViewStyle::LargeIcon << hot << false << true << false;
    QTest::newRow("list, hand") << ViewStyle::List << hand << true << false << false;
    QTest::newRow("small, hot+cold") << ViewStyle::SmallIcon << (hot | cold) << false << true << true;
}

void ListViewTest::hotTrackStylesDriveCursorAndUnderline()
{
    QFETCH(ViewStyle, style);
    QFETCH(int, flags);
    QFETCH(bool, hand);
    QFETCH(bool, hotUnderlined);
    QFETCH(bool, coldUnderlined);

    auto list = makeList(6);
    QVERIFY(list);
    QCOMPARE(list->hotTrackStyles(), int(ListView::HandPoint)); // at start
    list->setViewStyle(style);
    list->setHotTrackStyles(flags);
    QAbstractItemView *view = list->currentView();
    auto *delegate = qobject_cast<ListViewDelegate *>(view->itemDelegate());
    QVERIFY(delegate);
    // The view's font is the base that the delegate starts from, so an underline in the result
    // comes from the hot track styles.
    const QFont base = view->font();

    movePointer(*list, centreOf(*list, 1));
    // From here on row 1 is the hot item and row 4 stands for the cold ones.
    QCOMPARE(list->hotRow(), 1);
    QCOMPARE(view->viewport()->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(delegate->itemFont(view->model()->index(1, 0), base).underline(), hotUnderlined);
    QCOMPARE(delegate->itemFont(view->model()->index(4, 0), base).underline(), coldUnderlined);
    // An item can be hot, with cursor and underline, without being highlighted; the highlight
    // belongs to setHotTrack(), which is off at the start.
    QVERIFY(!delegate->isHighlighted(view->model()->index(1, 0))); // hot tracking is off

    // And the items are drawn that way: an underline changes the picture of the item.
    const QRect hotRect = view->visualRect(view->model()->index(1, 0));
    const QRect coldRect = view->visualRect(view->model()->index(4, 0));
    const QImage hotDrawn = view->viewport()->grab(hotRect).toImage();
    const QImage coldDrawn = view->viewport()->grab(coldRect).toImage();
    // Taking the styles away has to change the picture exactly where an underline was expected.
    // Comparing with the expected boolean tests both directions: with "report, hand" neither
    // picture may change.
    list->setHotTrackStyles(0);
    QCOMPARE(view->viewport()->grab(hotRect).toImage() != hotDrawn, hotUnderlined);
    QCOMPARE(view->viewport()->grab(coldRect).toImage() != coldDrawn, coldUnderlined);
    // Puts the flags back, since the checks that follow rely on them.
    list->setHotTrackStyles(flags);

    // Off the items nothing is hot: the arrow is back and every item is a cold one.
    movePointer(*list, belowLastRow(*list));
    QCOMPARE(list->hotRow(), -1);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Row 1 is a cold item now, so the cold expectation applies to it.
    QCOMPARE(delegate->itemFont(view->model()->index(1, 0), base).underline(), coldUnderlined);

    // The pointer leaving the list ends the hot item as well.
    movePointer(*list, centreOf(*list, 2));
    QCOMPARE(list->hotRow(), 2);
    QEvent leave(QEvent::Leave);
    // movePointer() sends moves inside the viewport and cannot make Qt notice that the pointer has
    // left, so the leave event is sent by hand.
    QApplication::sendEvent(view->viewport(), &leave);
    QCOMPARE(list->hotRow(), -1);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void ListViewTest::hotTrackSelectsTheItemThePointerRestsOn()
{
    auto list = makeList(8);
    QVERIFY(list);
    // The two signals keep selecting by hover apart from selecting by click; resting on an item
    // must not look like a click.
    QSignalSpy hover(list.get(), &ListView::selectionChangedByHover);
    QSignalSpy clicked(list.get(), &ListView::clicked);
    auto *delegate = qobject_cast<ListViewDelegate *>(list->reportView()->itemDelegate());
    QVERIFY(delegate);
    // Column 2 here and column 6 further down: the highlight covers the whole row, wherever the
    // pointer is in it.
    const QModelIndex rowFour = list->reportView()->model()->index(4, 2);

    // Off: resting selects nothing.
    list->setSelectedRow(0);
    movePointer(*list, centreOf(*list, 4));
    // The 300 ms are a margin over the hover time, so that a selection which ought not to happen
    // would have happened by now.
    QTest::qWait(ListView::kHoverSelectMs + 300);
    QCOMPARE(list->selectedRow(), 0);
    QVERIFY(!delegate->isHighlighted(rowFour));

    // On: the item under the pointer is highlighted at once and selected once it has rested.
    list->setHotTrack(true);
    QVERIFY(list->hotTrack());
    movePointer(*list, centreOf(*list, 5));
    QVERIFY(delegate->isHighlighted(list->reportView()->model()->index(5, 6)));
    QVERIFY(!delegate->isHighlighted(rowFour));
    // Highlighted but not selected yet: the selection waits for kHoverSelectMs to pass.
    QCOMPARE(list->selectedRow(), 0);
    // Keeps checking until the row is selected or the macro's time limit runs out, so the test
    // needs no exact timing.
    QTRY_COMPARE(list->selectedRow(), 5);
    QCOMPARE(hover.count(), 1);
    QCOMPARE(hover.at(0).at(0).toInt(), 5);
    QCOMPARE(clicked.count(), 0);

    // Resting on the selected item again sends nothing more.
    movePointer(*list, centreOf(*list, 5) + QPoint(3, 0));
    QTest::qWait(ListView::kHoverSelectMs + 300);
    QCOMPARE(hover.count(), 1);

    // Moving away before the time is up selects nothing.
    movePointer(*list, centreOf(*list, 6));
    // Leaving for empty space has to cancel the wait that began on row 6; otherwise row 6 would be
    // selected with the pointer long gone.
    movePointer(*list, belowLastRow(*list));
    QTest::qWait(ListView::kHoverSelectMs + 300);
    QCOMPARE(list->selectedRow(), 5);
    QCOMPARE(hover.count(), 1);
}

void ListViewTest::keysComeOncePerKeyAndMoveTheSelection_data()
{
    QTest::addColumn<ViewStyle>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -2: any row after `from`

    const struct {
        const char *name;
        ViewStyle style;
    } styles[] = {{"report", ViewStyle::Report},
                  {"small", ViewStyle::SmallIcon},
                  {"large", ViewStyle::LargeIcon},
                  {"list", ViewStyle::List}};
    for (const auto &s : styles) {
        // In Report and List, Down goes to the next row. In the two icon styles items run from
        // left to right, so Down skips a whole line, whose length depends on the width; there the
        // test asks merely for a later row.
        const bool rows = s.style == ViewStyle::Report || s.style == ViewStyle::List;
        QTest::addRow("%s Down", s.name) << s.style << int(Qt::Key_Down) << 3 << (rows ? 4 : -2);
        QTest::addRow("%s Home", s.name) << s.style << int(Qt::Key_Home) << 7 << 0;
        // Row 19 is the last of the 20 rows that the test creates.
        QTest::addRow("%s End", s.name) << s.style << int(Qt::Key_End) << 3 << 19;
        // Delete and Insert must reach the program as signals but leave the selection where it is.
        QTest::addRow("%s Delete", s.name) << s.style << int(Qt::Key_Delete) << 3 << 3;
        QTest::addRow("%s Insert", s.name) << s.style << int(Qt::Key_Insert) << 3 << 3;
    }
    QTest::addRow("report Up") << ViewStyle::Report << int(Qt::Key_Up) << 3 << 2;
    QTest::addRow("report Down from none") << ViewStyle::Report << int(Qt::Key_Down) << -1 << 0;
    // The report list scrolls sideways with Left and Right; the row stays.
    QTest::addRow("report Right") << ViewStyle::Report << int(Qt::Key_Right) << 3 << 3;
    // How far a page goes depends on the height of the view, so again any later row will do.
    QTest::addRow("report PageDown") << ViewStyle::Report << int(Qt::Key_PageDown) << 3 << -2;
}

void ListViewTest::keysComeOncePerKeyAndMoveTheSelection()
{
    QFETCH(ViewStyle, style);
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);

    auto list = makeList(20);
    QVERIFY(list);
    list->setViewStyle(style);
    list->setSelectedRow(from);
    list->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    QWidget *focused = QApplication::focusWidget();
    QCOMPARE(focused, list->currentView());

    QSignalSpy pressed(list.get(), &ListView::keyPressed);
    QSignalSpy released(list.get(), &ListView::keyReleased);
    int rowAtRelease = -99;
    connect(list.get(), &ListView::keyReleased, list.get(), [&] { rowAtRelease = list->selectedRow(); });

    QTest::keyClick(focused, Qt::Key(key));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toInt(), key);
    QCOMPARE(released.at(0).at(0).toInt(), key);
    QCOMPARE(released.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::NoModifier);
    if (to == -2)
        QVERIFY2(rowAtRelease > from, qPrintable(QString::number(rowAtRelease)));
    else
        QCOMPARE(rowAtRelease, to);
}

void ListViewTest::heldKeyIsReleasedOnce()
{
    auto list = makeList(10);
    QVERIFY(list);
    list->setSelectedRow(0);
    QSignalSpy pressed(list.get(), &ListView::keyPressed);
    QSignalSpy released(list.get(), &ListView::keyReleased);
    QWidget *view = list->currentView();

    // Holding Down: the platform repeats press and release, then the real release comes.
    const auto send = [view](QEvent::Type type, bool autoRepeat) {
        // Built by hand for the auto-repeat flag, which tells repeated events from the real press
        // and release.
        QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    // The real press and two repeats are passed on, each moving one row, from 0 to 3. The two
    // repeated releases are held back and just the real one is sent.
    QCOMPARE(pressed.count(), 3);
    QCOMPARE(released.count(), 1);
    QCOMPARE(list->selectedRow(), 3);
}

void ListViewTest::clickSelectsBeforeClickedIsSent()
{
    auto list = makeList(10);
    QVERIFY(list);
    QSignalSpy clicked(list.get(), &ListView::clicked);
    QSignalSpy doubleClicked(list.get(), &ListView::doubleClicked);
    QList<int> rowsAtClick;
    connect(list.get(), &ListView::clicked, list.get(), [&] { rowsAtClick.append(list->selectedRow()); });

    QWidget *viewport = list->reportView()->viewport();
    const QPoint rowTwo = list->reportView()->visualRect(list->reportView()->model()->index(2, 4)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowTwo);
    QCOMPARE(rowsAtClick, QList<int>{2});
    QCOMPARE(list->selectedRow(), 2);

    // A click on empty space is a click too; nothing is selected afterwards.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, belowLastRow(*list));
    QCOMPARE(rowsAtClick, (QList<int>{2, -1}));

    // In the icon styles alike.
    list->setViewStyle(ViewStyle::LargeIcon);
    QTest::mouseClick(list->iconView()->viewport(), Qt::LeftButton, {}, centreOf(*list, 6));
    QCOMPARE(rowsAtClick, (QList<int>{2, -1, 6}));

    // A double click (press, release, double click, release) is one click and one double click.
    list->setViewStyle(ViewStyle::Report);
    clicked.clear();
    const QPoint rowFive = centreOf(*list, 5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowFive);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowFive);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, rowFive);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowFive);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(list->selectedRow(), 5);

    // A right click asks for the popup menu at the pointer.
    const QPoint at = centreOf(*list, 3);
    QSignalSpy menu(list.get(), &ListView::contextMenuRequested);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QCOMPARE(menu.count(), 1);
    QCOMPARE(menu.at(0).at(0).toPoint(), viewport->mapToGlobal(at));
}

void ListViewTest::everyRowCarriesThePersonPicture()
{
    auto list = makeList(2);
    QVERIFY(list);
    const auto pictureOf = [&](int row, int size) {
        const QIcon icon = list->reportView()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(QSize(size, size)).toImage();
    };
    // The painted person: something drawn in the middle, the corners left clear.
    for (int size : {16, 32}) {
        const QImage picture = pictureOf(1, size);
        QCOMPARE(picture.size(), QSize(size, size));
        QVERIFY(picture.pixelColor(size / 2, size / 4).alpha() > 0);
        QVERIFY(picture.pixelColor(0, 0).alpha() == 0);
    }
    QVERIFY(!list->reportView()->model()->index(1, 1).data(Qt::DecorationRole).isValid());

    // The program's own pictures replace it on every row, those shown and those to come.
    QPixmap red(32, 32);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    list->setLargeIcon(QIcon(red));
    list->setSmallIcon(QIcon(blue));
    list->addRow(rowTexts(2));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(pictureOf(row, 32).pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(pictureOf(row, 16).pixelColor(5, 5), QColor(Qt::blue));
    }
}

// A screen reader reads a row cell by cell: each cell after the first with its column's caption,
// an empty cell as nothing. (That the hidden view tells it nothing is seen through the real
// screen reader, in the desktop tests.)
void ListViewTest::cellsAreReadWithTheirCaptions()
{
    auto list = makeList(3);
    QVERIFY(list);
    list->addRow({QStringLiteral("김철수"), QString(), QStringLiteral("010-1111-5033")});
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list->reportView());
    QVERIFY(table && table->tableInterface());
    const auto cell = [&](int row, int column) {
        return table->tableInterface()->cellAt(row, column)->text(QAccessible::Name);
    };
    QCOMPARE(cell(2, 0), name(2));
    QCOMPARE(cell(2, 2), QStringLiteral("핸드폰 번호 011-123-0002"));
    QCOMPARE(cell(2, 4), QStringLiteral("성별 남자"));
    QCOMPARE(cell(3, 1), QString());
    QCOMPARE(cell(3, 2), QStringLiteral("핸드폰 번호 010-1111-5033"));
    // What the row shows stays the plain text.
    QCOMPARE(list->text(2, 2), QStringLiteral("011-123-0002"));
}

// Creates the QApplication before the tests run, so initTestCase() can use qApp. The include after
// it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ListViewTest)
#include "tst_listview.moc"
