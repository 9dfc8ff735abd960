#include "main/ListColumns.h"
#include "main/MainWindow.h"
#include "search/PersonSearch.h"
#include "settings/ColorText.h"
#include "store/RecordBuilder.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/Icons.h"
#include "ui/ListView.h"
#include "ui/PageNumberModel.h"
#include "ui/WindowShortcuts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Building the main window's controls: menus, toolbar, list, navigation bar, detail panel
// and status bar. What the controls do is in MainWindow.cpp.
namespace vexal::main {
namespace {

const QString kGreeting = QStringLiteral("안녕 하세요. 반갑습니다. 뮤렌 2000 많은 사랑부탁해요.~!!!~");

// Detail panel: caption and field, left column then right column.
struct DetailBox {
    const char *caption;
    store::Field field;
};
const DetailBox kLeftColumn[] = {
    {"이 름", store::Field::Name},          {"전화 번호", store::Field::Phone},
    {"존경 인물", store::Field::ResPect},   {"사는곳", store::Field::San},
    {"직 업", store::Field::Job},           {"자동차 유/무", store::Field::Cars},
    {"주민등록 번호", store::Field::Zumin}, {"취 미", store::Field::Hobby},
    {"주 소", store::Field::Address},       {"홈페이지 주소", store::Field::Url},
};
const DetailBox kRightColumn[] = {
    {"나 이", store::Field::Age},           {"핸드폰 번호", store::Field::HandPhone},
    {"성 별", store::Field::Sex},           {"별 명", store::Field::NickName},
    {"생 일", store::Field::Birth},         {"입력 날짜", store::Field::Date},
    {"혈액형", store::Field::BloodType},    {"우편 번호", store::Field::ZipCode},
    {"전자메일 주소", store::Field::Email},
};

} // namespace

QAction *MainWindow::addCommand(QMenu *menu, const QString &text, const QKeySequence &key,
                                void (MainWindow::*slot)())
{
    QAction *action = menu->addAction(text);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));

    QMenu *program = bar->addMenu(QStringLiteral("프로그램"));
    addCommand(program, QStringLiteral("우편번호 검색"), Qt::Key_F7, &MainWindow::lookUpPostalCode)
        ->setObjectName(QStringLiteral("lookUpPostalCodeAction"));
    addCommand(program, QStringLiteral("프린트 하기"), QKeySequence(Qt::ALT | Qt::Key_P),
               &MainWindow::printPerson);
    addCommand(program, QStringLiteral("트레이로 숨기기"), QKeySequence(Qt::CTRL | Qt::Key_T),
               &MainWindow::hideInTray)
        ->setObjectName(QStringLiteral("hideInTrayAction"));
    addCommand(program, QStringLiteral("항상 최상위로"), QKeySequence(Qt::CTRL | Qt::Key_L),
               &MainWindow::toggleStayOnTop);
    addCommand(program, QStringLiteral("프로그램 종료"), QKeySequence(Qt::ALT | Qt::Key_X),
               &MainWindow::exitProgram);

    QMenu *view = bar->addMenu(QStringLiteral("보기 스타일"));
    auto checkable = [&](const char *text, const QKeySequence &key, const char *name,
                         void (MainWindow::*slot)()) {
        QAction *a = addCommand(view, QString::fromUtf8(text), key, slot);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        return a;
    };
    m_hotTrackAction = checkable("Hot Track", QKeySequence(Qt::SHIFT | Qt::Key_F8), "hotTrackAction",
                                 &MainWindow::toggleHotTrack);
    m_gridLinesAction = checkable("Grid Lines", QKeySequence(Qt::CTRL | Qt::Key_G), "gridLinesAction",
                                  &MainWindow::toggleGridLines);
    m_reportViewAction = checkable("Detail List", QKeySequence(Qt::CTRL | Qt::Key_F9), "reportViewAction",
                                   &MainWindow::useReportView);
    m_smallIconAction = checkable("Small Icon", QKeySequence(Qt::CTRL | Qt::Key_F10), "smallIconAction",
                                  &MainWindow::useSmallIconView);
    m_largeIconAction = checkable("Large Icon", QKeySequence(Qt::CTRL | Qt::Key_F11), "largeIconAction",
                                  &MainWindow::useLargeIconView);
    m_listViewAction = checkable("List Icon", QKeySequence(Qt::CTRL | Qt::Key_F12), "listViewAction",
                                 &MainWindow::useListView);
    addCommand(view, QStringLiteral("Refresh"), Qt::Key_F5, &MainWindow::refresh);

    QMenu *manage = bar->addMenu(QStringLiteral("뮤렌 관리"));
    addCommand(manage, QStringLiteral("뮤렌 추가"), QKeySequence(Qt::CTRL | Qt::Key_A),
               &MainWindow::addPerson)
        ->setObjectName(QStringLiteral("addPersonAction"));
    addCommand(manage, QStringLiteral("뮤렌 수정"), QKeySequence(Qt::CTRL | Qt::Key_U),
               &MainWindow::editPerson)
        ->setObjectName(QStringLiteral("editPersonAction"));
    addCommand(manage, QStringLiteral("뮤렌 삭제"), QKeySequence(Qt::CTRL | Qt::Key_D),
               &MainWindow::deletePerson)
        ->setObjectName(QStringLiteral("deletePersonAction"));
    manage->addSeparator();
    addCommand(manage, QStringLiteral("DB 백업"), QKeySequence(Qt::CTRL | Qt::Key_B), &MainWindow::backUpBook)
        ->setObjectName(QStringLiteral("backUpAction"));
    addCommand(manage, QStringLiteral("DB 복원"), QKeySequence(Qt::CTRL | Qt::Key_R),
               &MainWindow::restoreBook)
        ->setObjectName(QStringLiteral("restoreAction"));
    // Moving people in and out through vCard files; the hint's long part goes to the status bar.
    const auto exchangeEntry = [&](const QString &text, const QString &hint, const char *name,
                                   void (MainWindow::*slot)()) {
        QAction *a = addCommand(manage, text, QKeySequence(), slot);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(ui::shortHint(hint));
        a->setStatusTip(ui::longHint(hint));
    };
    exchangeEntry(QStringLiteral("vCard 가져오기…"),
                  QStringLiteral("vCard 가져오기|vCard 파일에 든 사람들을 주소록에 추가합니다."),
                  "importVCardAction", &MainWindow::importVCard);
    exchangeEntry(QStringLiteral("vCard 내보내기…"),
                  QStringLiteral("vCard 내보내기|주소록의 모든 사람을 vCard 파일로 저장합니다."),
                  "exportVCardAction", &MainWindow::exportVCard);
    manage->addSeparator();
    addCommand(manage, QStringLiteral("다가오는 생일"), QKeySequence(), &MainWindow::showBirthdays)
        ->setObjectName(QStringLiteral("birthdaysAction"));
    addCommand(manage, QStringLiteral("생일을 달력 파일로 내보내기…"), QKeySequence(),
               &MainWindow::exportBirthdays)
        ->setObjectName(QStringLiteral("exportBirthdaysAction"));
    addCommand(manage, QStringLiteral("중복 찾기"), QKeySequence(), &MainWindow::findDuplicates)
        ->setObjectName(QStringLiteral("duplicatesAction"));
    manage->addSeparator();
    addCommand(manage, QStringLiteral("주소록 동기화…"), QKeySequence(), &MainWindow::syncAddressBook)
        ->setObjectName(QStringLiteral("syncAction"));
    manage->addSeparator();
    // Ctrl+T is shown here too, but the key belongs to "트레이로 숨기기", the first in menu order.
    addCommand(manage, QStringLiteral("뮤렌 검색\tCtrl+T"), QKeySequence(), &MainWindow::findPerson)
        ->setObjectName(QStringLiteral("findPersonAction"));
    addCommand(manage, QStringLiteral("환경 설정"), QKeySequence(Qt::CTRL | Qt::Key_P),
               &MainWindow::openSetup);

    QMenu *help = bar->addMenu(QStringLiteral("도 움 말"));
    addCommand(help, QStringLiteral("도움말 보기"), Qt::Key_F1, &MainWindow::openHelp);
    QMenu *info = help->addMenu(QStringLiteral("정보"));
    addCommand(info, QStringLiteral("제작자 홈페이지"), QKeySequence(Qt::ALT | Qt::Key_Home),
               &MainWindow::openMakerHomePage);
    addCommand(info, QStringLiteral("To.제작자"), QKeySequence(Qt::CTRL | Qt::Key_F2),
               &MainWindow::mailMaker);
    addCommand(info, QStringLiteral("프로그램 정보"), QKeySequence(Qt::CTRL | Qt::Key_I),
               &MainWindow::showInformation);

    for (QMenu *menu : {program, view, manage, help, info}) {
        connect(menu, &QMenu::hovered, this, [this](QAction *a) { showLongHint(a->statusTip()); });
        // The shortcut text is the accessible name's companion; the entry's text is its name.
        for (QAction *a : menu->actions())
            a->setShortcutVisibleInContextMenu(true);
    }
}

void MainWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("toolBar"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    const struct {
        const char *name;
        ui::ToolIcon icon;
        const char *hint;
        void (MainWindow::*slot)();
        bool dividerAfter;
    } buttons[] = {
        {"refreshButton", ui::ToolIcon::Refresh, "새로 고침|현재 데이타를 새롭게 고칩니다.",
         &MainWindow::refresh, true},
        {"printButton", ui::ToolIcon::Print, "프린트|선택된 아이템을 템플릿을 이용하여 프린터로 출력합니다.",
         &MainWindow::printPerson, false},
        {"sortButton", ui::ToolIcon::Sort, "소트 저장|이름순으로 정렬하여 데이타를 저장합니다.",
         &MainWindow::sortByName, true},
        {"findButton", ui::ToolIcon::Find, "검색 하기|데이타 찾기 창을 실행시킵니다.",
         &MainWindow::findPerson, false},
        {"setupButton", ui::ToolIcon::Setup, "환경 설정|환경 설정을 위한 창을 보여줍니다.",
         &MainWindow::openSetup, false},
        {"exitButton", ui::ToolIcon::Exit, "뮤렌 종료|모든 데이타를 저장하고 뮤렌을 종료시킵니다.",
         &MainWindow::exitProgram, false},
    };
    for (const auto &b : buttons) {
        const QString hint = QString::fromUtf8(b.hint);
        const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
        auto *button = new ui::FlatToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setIcon(ui::toolIcon(b.icon));
        button->setText(shortHint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ui::setHint(button, hint);
        button->setAccessibleName(shortHint);
        connect(button, &QToolButton::clicked, this, b.slot);
        bar->addWidget(button);
        if (b.dividerAfter)
            bar->addSeparator();
    }
}

QWidget *MainWindow::buildListBox()
{
    auto *box = new QGroupBox(QStringLiteral("[DB 관리 박스]"));
    box->setObjectName(QStringLiteral("listBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_list = new ui::ListView(box);
    m_list->setObjectName(QStringLiteral("personList"));
    m_list->setAccessibleName(QStringLiteral("[DB 관리 박스]"));
    QStringList captions;
    QList<int> widths;
    for (const ListColumn &c : kColumns) {
        captions << QString::fromUtf8(c.caption);
        widths << c.width;
    }
    m_list->setColumns(captions, widths);
    m_list->setSmallIcon(ui::personIcon());
    m_list->setLargeIcon(ui::personIcon());
    connect(m_list, &ui::ListView::clicked, this, &MainWindow::listClicked);
    // Hot tracking selects the row the pointer rests on: the detail panel shows that person, the
    // one every command then acts on.
    connect(m_list, &ui::ListView::selectionChangedByHover, this, &MainWindow::showSelectedPerson);
    connect(m_list, &ui::ListView::keyReleased, this, &MainWindow::listKeyReleased);
    connect(m_list, &ui::ListView::keyPressed, this, &MainWindow::listKeyPressed);
    connect(m_list, &ui::ListView::contextMenuRequested, this,
            [this](const QPoint &globalPos) { m_listMenu->popup(globalPos); });
    layout->addWidget(m_list, 1);

    // Popup menu of the list; its own keys work while the list has the focus.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    const struct {
        const char *text;
        QKeySequence key;
        void (MainWindow::*slot)();
        bool keyInList;
    } popup[] = {
        {"추가 하기", QKeySequence(Qt::Key_Insert), &MainWindow::addPerson, false},
        {"수정 하기", QKeySequence(Qt::CTRL | Qt::Key_U), &MainWindow::editPerson, false},
        {"삭제 하기", QKeySequence(Qt::Key_Delete), &MainWindow::deletePerson, false},
        {nullptr, {}, nullptr, false},
        {"프린트 하기", QKeySequence(Qt::ALT | Qt::Key_P), &MainWindow::printPerson, false},
        {"편지 보내기", QKeySequence(Qt::ALT | Qt::Key_E), &MainWindow::mailSelectedPerson, true},
    };
    for (const auto &p : popup) {
        if (!p.text) {
            m_listMenu->addSeparator();
            continue;
        }
        QAction *a = m_listMenu->addAction(QString::fromUtf8(p.text));
        connect(a, &QAction::triggered, this, p.slot);
        if (p.keyInList) {
            a->setShortcut(p.key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_list->addAction(a);
        } else {
            // The main menu or the list's own key handling owns this key; the entry shows it.
            a->setText(a->text() + QLatin1Char('\t') + p.key.toString(QKeySequence::NativeText));
        }
    }
    QMenu *hotTrackStyles = m_listMenu->addMenu(QStringLiteral("Hot Track Style 지정"));
    auto style = [&](const char *text, const char *name, void (MainWindow::*slot)()) {
        QAction *a = hotTrackStyles->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_handPointAction = style("HandPoint", "handPointAction", &MainWindow::toggleHandPointer);
    m_underlineColdAction = style("UnderLine Cold", "underlineColdAction", &MainWindow::toggleUnderlineCold);
    m_underlineHotAction = style("UnderLine Hot", "underlineHotAction", &MainWindow::toggleUnderlineHot);
    m_listMenu->addSeparator();
    QAction *exitAction = m_listMenu->addAction(QStringLiteral("뮤렌 종료"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    exitAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(exitAction);
    connect(exitAction, &QAction::triggered, this, &MainWindow::exitProgram);

    layout->addWidget(buildNavigationBar());
    layout->addWidget(buildDetailPanel());
    return box;
}

QWidget *MainWindow::buildNavigationBar()
{
    auto *bar = new QGroupBox(QStringLiteral("[DB 컨트롤]"));
    bar->setObjectName(QStringLiteral("navigationBar"));
    // Named by its own caption: an unnamed panel would be read by the caption of the panel
    // around it.
    bar->setAccessibleName(bar->title());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 2);
    row->setSpacing(4);

    auto makeButton = [&](const char *name, const QString &text, ui::ToolIcon icon, const char *hint,
                          void (MainWindow::*slot)()) {
        auto *b = new ui::FlatToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(ui::toolIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        const QString h = QString::fromUtf8(hint);
        ui::setHint(b, h);
        b->setAccessibleName(text.isEmpty() ? h.section(QLatin1Char('|'), 0, 0) : text);
        connect(b, &QToolButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    makeButton("addButton", QStringLiteral("추가"), ui::ToolIcon::Add,
               "추가 하기|데이타를 DB 추가하는 기능을 실행시킵니다.", &MainWindow::addPerson);
    makeButton("editButton", QStringLiteral("수정"), ui::ToolIcon::Edit,
               "수정 하기|기존의 데이타를 수정합니다.", &MainWindow::editPerson);
    makeButton("deleteButton", QStringLiteral("삭제"), ui::ToolIcon::Delete,
               "삭제 하기|저장된 데이타를 삭제 합니다.", &MainWindow::deletePerson);
    row->addSpacing(8);
    makeButton("previousPageButton", QString(), ui::ToolIcon::Previous,
               "이전 페이지|이전 페이지를 보여줍니다.", &MainWindow::previousPage);
    makeButton("nextPageButton", QString(), ui::ToolIcon::Next, "다음 페이지|다음 페이지를 보여줍니다.",
               &MainWindow::nextPage);

    m_pageSelector = new ui::FlatComboBox(bar);
    m_pageSelector->setObjectName(QStringLiteral("pageSelector"));
    m_pageSelector->setAccessibleName(QStringLiteral("페이지"));
    m_pageSelector->setMinimumWidth(70);
    // A million people make tens of thousands of pages: the numbers come a block at a time,
    // and the box is sized without measuring them.
    m_pageNumbers = new ui::PageNumberModel(m_pageSelector);
    m_pageSelector->setModel(m_pageNumbers);
    m_pageSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pageSelector->setMinimumContentsLength(6);
    // Moving through the numbers by key brings the next block in before the end is reached.
    connect(m_pageSelector, &QComboBox::currentIndexChanged, m_pageNumbers,
            &ui::PageNumberModel::revealThrough);
    ui::setHint(m_pageSelector, QStringLiteral("페이지 선택|보고 싶은 페이지를 고릅니다."));
    // Choosing a page jumps at once.
    connect(m_pageSelector, &QComboBox::activated, this, &MainWindow::goToChosenPage);
    row->addWidget(m_pageSelector);
    makeButton("goToPageButton", QStringLiteral("이동"), ui::ToolIcon::Go, "이동|선택한 페이지로 이동합니다.",
               &MainWindow::goToChosenPage);
    row->addStretch(1);

    auto *findEdit = new ui::FlatEdit(bar);
    m_quickSearchEdit = findEdit;
    m_quickSearchEdit->setObjectName(QStringLiteral("quickSearchEdit"));
    connect(findEdit, &ui::FlatEdit::clicked, this, &MainWindow::clearQuickSearch);
    connect(m_quickSearchEdit, &QLineEdit::returnPressed, this, &MainWindow::quickSearch);
    m_quickSearchEdit->setAccessibleName(QStringLiteral("검색"));
    ui::giveWindowShortcutsPrecedence(m_quickSearchEdit);
    m_quickSearchEdit->setText(search::kQuickStartText);
    m_quickSearchEdit->setFixedWidth(150);
    ui::setHint(m_quickSearchEdit, QStringLiteral("이름 검색|찾을 이름을 입력합니다."));
    ui::markStartText(m_quickSearchEdit, search::kQuickStartText);
    row->addWidget(m_quickSearchEdit);
    auto *go = new ui::FlatToolButton(bar);
    go->setObjectName(QStringLiteral("quickSearchButton"));
    go->setText(QStringLiteral("검색"));
    go->setAccessibleName(QStringLiteral("검색"));
    ui::setHint(go, QStringLiteral("검색|입력한 이름을 찾습니다."));
    connect(go, &QToolButton::clicked, this, &MainWindow::quickSearch);
    row->addWidget(go);
    return bar;
}

QWidget *MainWindow::buildDetailPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("[자세히 보기]"));
    panel->setObjectName(QStringLiteral("detailPanel"));
    panel->setAccessibleName(panel->title());
    auto *outer = new QHBoxLayout(panel);
    outer->setContentsMargins(4, 0, 4, 2);
    outer->setSpacing(8);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    m_detailBoxes.resize(store::kFieldCount);
    auto addBox = [&](const DetailBox &d, int row, int column) {
        const QString caption = QString::fromUtf8(d.caption);
        auto *label = new QLabel(caption, panel);
        auto *edit = new ui::FlatEdit(panel);
        const int index = static_cast<int>(d.field);
        edit->setObjectName(QStringLiteral("detail") + QLatin1String(store::fieldInfo(d.field).name));
        edit->setReadOnly(true);
        // Out of the Tab order, which goes from command to command; a screen reader reads the
        // boxes all the same.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setAccessibleName(caption);
        edit->setFixedHeight(18);
        label->setBuddy(edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        m_detailBoxes[index] = edit;
        ui::giveWindowShortcutsPrecedence(edit);
        if (d.field == store::Field::Email)
            connect(edit, &ui::FlatEdit::clicked, this, &MainWindow::mailShownPerson);
        else if (d.field == store::Field::Url)
            connect(edit, &ui::FlatEdit::clicked, this, &MainWindow::openShownHomePage);
        if (d.field == store::Field::Email || d.field == store::Field::Url)
            edit->setCursor(Qt::PointingHandCursor);
        if (d.field == store::Field::Date) {
            // The longest stamp the program writes, whole, in the font in use.
            const QString longest = store::dateStamp(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)));
            QStyleOptionFrame frame;
            frame.initFrom(edit);
            const QSize text(edit->fontMetrics().horizontalAdvance(longest) + 2 * 2 /* the text's margins */,
                             edit->fontMetrics().height());
            edit->setMinimumWidth(
                edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edit).width());
        }
    };
    int row = 0;
    for (const DetailBox &d : kLeftColumn)
        addBox(d, row++, 0);
    row = 0;
    for (const DetailBox &d : kRightColumn)
        addBox(d, row++, 1);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    outer->addLayout(grid, 3);

    auto *memoColumn = new QVBoxLayout;
    memoColumn->setSpacing(0);
    // The title's strip takes the theme's border colour.
    m_memoStrip = new ui::ColorStrip(panel);
    m_memoStrip->setObjectName(QStringLiteral("memoStrip"));
    m_memoStrip->setBrushColorValue(settings::kDefaultBorderColor);
    m_memoStrip->setPenColorValue(settings::kDefaultBorderColor);
    auto *stripLayout = new QHBoxLayout(m_memoStrip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    auto *strip = new QLabel(QStringLiteral("항목에 없는 기타 메모 사항 보기"), m_memoStrip);
    strip->setAlignment(Qt::AlignCenter);
    QPalette white = strip->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(white);
    stripLayout->addWidget(strip);
    memoColumn->addWidget(m_memoStrip);
    m_memoBox = new ui::FlatMemo(panel);
    m_memoBox->setObjectName(QStringLiteral("detailMemo"));
    m_memoBox->setReadOnly(true);
    m_memoBox->setFocusPolicy(Qt::ClickFocus);
    m_memoBox->setAccessibleName(strip->text());
    ui::giveWindowShortcutsPrecedence(m_memoBox);
    memoColumn->addWidget(m_memoBox, 1);
    outer->addLayout(memoColumn, 1);
    return panel;
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(false);
    auto makePanel = [&](const char *name, int width) {
        auto *label = new QLabel(bar);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        if (width > 0)
            label->setFixedWidth(width);
        bar->addWidget(label, width > 0 ? 0 : 1);
        return label;
    };
    // Wide enough for a million people and more.
    const int countWidth = bar->fontMetrics().horizontalAdvance(QStringLiteral("총 데이타: 99999999")) + 12;
    m_countPanel = makePanel("countPanel", qMax(110, countWidth));
    m_clockPanel = makePanel("clockPanel", 100); // sized to the clock's text once it is known
    m_hintPanel = makePanel("hintPanel", 0);
    m_hintPanel->setFixedHeight(m_countPanel->sizeHint().height());
    // A panel's text is what a screen reader reads ("총 데이타: 16", the time), so it is left
    // as the accessible name; what the panel is goes in the description.
    m_countPanel->setAccessibleDescription(QStringLiteral("총 데이타"));
    m_clockPanel->setAccessibleDescription(QStringLiteral("현재 시각"));
    m_hintPanel->setAccessibleDescription(QStringLiteral("도움말"));
    m_hintPanel->setText(kGreeting);
}

} // namespace vexal::main
