#include "main/TMainForm.h"

#include "main/MainIcons.h"
#include "settings/ColorText.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/PersonRecord.h"
#include "ui/FlatControls.h"
#include "ui/FlatSound.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"
#include "io/Clock.h"
#include "io/WorkFolder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexal::main {
namespace {

int g_screenWidthOverride = 0;

const QString kGreeting = QStringLiteral("안녕 하세요. 반갑습니다. 뮤렌 2000 많은 사랑부탁해요.~!!!~");
const QString kNotYet = QStringLiteral("이 기능은 아직 준비 중입니다.");

// Detail panel: caption and field, left column then right column.
struct DetailBox {
    const char *caption;
    store::Field field;
};
const DetailBox kLeftColumn[] = {
    {"이 름", store::Field::Name},      {"전화 번호", store::Field::Phone},
    {"존경 인물", store::Field::ResPect}, {"사는곳", store::Field::San},
    {"직 업", store::Field::Job},       {"자동차 유/무", store::Field::Cars},
    {"주민등록 번호", store::Field::Zumin}, {"취 미", store::Field::Hobby},
    {"주 소", store::Field::Address},   {"홈페이지 주소", store::Field::Url},
};
const DetailBox kRightColumn[] = {
    {"나 이", store::Field::Age},       {"핸드폰 번호", store::Field::HandPhone},
    {"성 별", store::Field::Sex},       {"별 명", store::Field::NickName},
    {"생 일", store::Field::Birth},     {"입력 날짜", store::Field::Date},
    {"혈액형", store::Field::BloodType}, {"우편 번호", store::Field::ZipCode},
    {"전자메일 주소", store::Field::Email},
};

// The list's columns: caption, width, field.
struct ListColumn {
    const char *caption;
    int width;
    store::Field field;
};
const ListColumn kColumns[] = {
    {"이 름", 100, store::Field::Name},          {"전화 번호", 150, store::Field::Phone},
    {"핸드폰 번호", 150, store::Field::HandPhone}, {"전자 메일 주소", 170, store::Field::Email},
    {"성별", 74, store::Field::Sex},             {"나이", 56, store::Field::Age},
    {"사는곳", 66, store::Field::San},
};

QString longTimeText(const QTime &time)
{
    // The system's long time format, without the time zone, which does not fit the panel.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

void TMainForm::setScreenWidthOverride(int width)
{
    g_screenWidthOverride = width;
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("뮤렌 2000"));
    setWindowIcon(personIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    FlatSound1 = new ui::FlatSound(ui::FlatSound::Kind::Enter, this);
    FlatSound2 = new ui::FlatSound(ui::FlatSound::Kind::Click, this);

    buildMenus();
    buildToolBar();
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(2, 0, 2, 0);
    centralLayout->addWidget(buildListBox());
    setCentralWidget(central);
    buildStatusBar();

    // The long hint of the control under the mouse pointer goes to status panel 2.
    m_hints = new ui::HintRouter(this);
    connect(m_hints, &ui::HintRouter::longHintChanged, m_panel2, &QLabel::setText);

    // The screen must be at least 800 pixels wide.
    const int width = g_screenWidthOverride > 0
                          ? g_screenWidthOverride
                          : (QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry().width() : 800);
    if (width < 800) {
        ui::MessageBox::show(nullptr, QStringLiteral("800*600 이상의 해상도에서만 작동하는 프로그램입니다.."),
                             QStringLiteral("뮤렌 [에러]"), ui::Icon::Warning, ui::Buttons::Ok);
        m_terminate = true;
    } else if (width == 800) {
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    }

    // Start-up settings.
    const settings::IniFile ini = settings::settingsFile();
    SoundOff = settings::Sound(ini);
    HideWorkWindow = settings::ProcessWindow(ini);
    Store.DbFileName = io::resolveCase(settings::FileName(ini) + QStringLiteral(".DBZ"));
    PageSize = settings::DataNum(ini);
    PageCount = 0;

    setFixedSize(792, 555 + menuBar()->sizeHint().height());
    if (!m_terminate)
        LoadList();

    m_detailListAction->setChecked(true);
    m_gridLinesAction->setChecked(true);
    m_handPointAction->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
    Timer1Timer();
}

TMainForm::~TMainForm() = default;

QAction *TMainForm::addCommand(QMenu *menu, const QString &text, const QKeySequence &key,
                               void (TMainForm::*slot)())
{
    QAction *action = menu->addAction(text);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *program = bar->addMenu(QStringLiteral("프로그램"));
    addCommand(program, QStringLiteral("우편번호 검색"), Qt::Key_F7, &TMainForm::N25Click)
        ->setObjectName(QStringLiteral("N25"));
    addCommand(program, QStringLiteral("프린트 하기"), QKeySequence(Qt::ALT | Qt::Key_P),
               &TMainForm::HtmlPrintBTClick);
    addCommand(program, QStringLiteral("트레이로 숨기기"), QKeySequence(Qt::CTRL | Qt::Key_T),
               &TMainForm::TrayItemClick)->setObjectName(QStringLiteral("TrayItem"));
    addCommand(program, QStringLiteral("항상 최상위로"), QKeySequence(Qt::CTRL | Qt::Key_L),
               &TMainForm::TopMostItemClick);
    addCommand(program, QStringLiteral("프로그램 종료"), QKeySequence(Qt::ALT | Qt::Key_X),
               &TMainForm::ExitBTClick);

    QMenu *view = bar->addMenu(QStringLiteral("보기 스타일"));
    QAction *hotTrack = addCommand(view, QStringLiteral("Hot Track"), QKeySequence(Qt::SHIFT | Qt::Key_F8), nullptr);
    hotTrack->setObjectName(QStringLiteral("HotTrack1"));
    hotTrack->setCheckable(true);
    m_gridLinesAction = addCommand(view, QStringLiteral("Grid Lines"), QKeySequence(Qt::CTRL | Qt::Key_G), nullptr);
    m_gridLinesAction->setObjectName(QStringLiteral("GridLines1"));
    m_gridLinesAction->setCheckable(true);
    m_detailListAction = addCommand(view, QStringLiteral("Detail List"), QKeySequence(Qt::CTRL | Qt::Key_F9), nullptr);
    m_detailListAction->setObjectName(QStringLiteral("N18"));
    const struct { const char *text; Qt::Key key; const char *name; } styles[] = {
        {"Small Icon", Qt::Key_F10, "SmallIcon1"},
        {"Large Icon", Qt::Key_F11, "LargeIcon1"},
        {"List Icon", Qt::Key_F12, "List1"},
    };
    auto *styleGroup = new QActionGroup(this);
    styleGroup->addAction(m_detailListAction)->setCheckable(true);
    for (const auto &s : styles) {
        QAction *a = addCommand(view, QString::fromUtf8(s.text), QKeySequence(Qt::CTRL | s.key), nullptr);
        a->setObjectName(QLatin1String(s.name));
        a->setCheckable(true);
        styleGroup->addAction(a);
    }
    addCommand(view, QStringLiteral("Refresh"), Qt::Key_F5, &TMainForm::RefreshItemClick);

    QMenu *manage = bar->addMenu(QStringLiteral("뮤렌 관리"));
    addCommand(manage, QStringLiteral("뮤렌 추가"), QKeySequence(Qt::CTRL | Qt::Key_A), &TMainForm::N5Click)
        ->setObjectName(QStringLiteral("N5"));
    addCommand(manage, QStringLiteral("뮤렌 수정"), QKeySequence(Qt::CTRL | Qt::Key_U), &TMainForm::N6Click)
        ->setObjectName(QStringLiteral("N6"));
    addCommand(manage, QStringLiteral("뮤렌 삭제"), QKeySequence(Qt::CTRL | Qt::Key_D), &TMainForm::N7Click)
        ->setObjectName(QStringLiteral("N7"));
    manage->addSeparator();
    addCommand(manage, QStringLiteral("DB 백업"), QKeySequence(Qt::CTRL | Qt::Key_B), &TMainForm::DB4Click)
        ->setObjectName(QStringLiteral("DB4"));
    addCommand(manage, QStringLiteral("DB 복원"), QKeySequence(Qt::CTRL | Qt::Key_R), &TMainForm::DB5Click)
        ->setObjectName(QStringLiteral("DB5"));
    manage->addSeparator();
    // Ctrl+T is shown here too, but the key belongs to "트레이로 숨기기", the first in menu order.
    addCommand(manage, QStringLiteral("뮤렌 검색\tCtrl+T"), QKeySequence(), &TMainForm::N10Click)
        ->setObjectName(QStringLiteral("N10"));
    addCommand(manage, QStringLiteral("환경 설정"), QKeySequence(Qt::CTRL | Qt::Key_P), &TMainForm::SetupBTClick);

    QMenu *help = bar->addMenu(QStringLiteral("도 움 말"));
    addCommand(help, QStringLiteral("도움말 보기"), Qt::Key_F1, &TMainForm::HelpItemClick);
    QMenu *info = help->addMenu(QStringLiteral("정보"));
    addCommand(info, QStringLiteral("제작자 홈페이지"), QKeySequence(Qt::ALT | Qt::Key_Home),
               &TMainForm::HomePageItemClick);
    addCommand(info, QStringLiteral("To.제작자"), QKeySequence(Qt::CTRL | Qt::Key_F2),
               &TMainForm::MakerMailItemClick);
    addCommand(info, QStringLiteral("프로그램 정보"), QKeySequence(Qt::CTRL | Qt::Key_I),
               &TMainForm::InfoItemClick);

    for (QMenu *menu : {program, view, manage, help, info}) {
        connect(menu, &QMenu::hovered, this, [this](QAction *a) { m_panel2->setText(a->statusTip()); });
        // The shortcut text is the accessible name's companion; the entry's text is its name.
        for (QAction *a : menu->actions())
            a->setShortcutVisibleInContextMenu(true);
    }
}

void TMainForm::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    const struct {
        const char *name;
        ToolIcon icon;
        const char *hint;
        void (TMainForm::*slot)();
        bool dividerAfter;
    } buttons[] = {
        {"RefreshItem", ToolIcon::Refresh, "새로 고침|현재 데이타를 새롭게 고칩니다.", &TMainForm::RefreshItemClick, true},
        {"HtmlPrintBT", ToolIcon::Print, "프린트|선택된 아이템을 템플릿을 이용하여 프린터로 출력합니다.", &TMainForm::HtmlPrintBTClick, false},
        {"SortSaveBT", ToolIcon::Sort, "소트 저장|이름순으로 정렬하여 데이타를 저장합니다.", &TMainForm::SortSaveBTClick, true},
        {"FindBT", ToolIcon::Find, "검색 하기|데이타 찾기 창을 실행시킵니다.", &TMainForm::N10Click, false},
        {"SetupBT", ToolIcon::Setup, "환경 설정|환경 설정을 위한 창을 보여줍니다.", &TMainForm::SetupBTClick, false},
        {"ExitBT", ToolIcon::Exit, "뮤렌 종료|모든 데이타를 저장하고 뮤렌을 종료시킵니다.", &TMainForm::ExitBTClick, false},
    };
    for (const auto &b : buttons) {
        const QString hint = QString::fromUtf8(b.hint);
        const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setIcon(toolIcon(b.icon));
        button->setText(shortHint);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        ui::setHint(button, hint);
        button->setAccessibleName(shortHint);
        connect(button, &QToolButton::clicked, this, b.slot);
        bar->addWidget(button);
        if (b.dividerAfter)
            bar->addSeparator();
    }
}

QWidget *TMainForm::buildListBox()
{
    auto *box = new QGroupBox(QStringLiteral("[DB 관리 박스]"));
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    ListView1 = new QTreeWidget(box);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("[DB 관리 박스]"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList captions;
    for (const ListColumn &c : kColumns)
        captions << QString::fromUtf8(c.caption);
    ListView1->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        ListView1->setColumnWidth(i, kColumns[i].width);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setIconSize(QSize(16, 16));
    layout->addWidget(ListView1, 1);

    // Popup menu of the list; its own keys work while the list has the focus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct { const char *text; QKeySequence key; void (TMainForm::*slot)(); bool keyInList; } popup[] = {
        {"추가 하기", QKeySequence(Qt::Key_Insert), &TMainForm::N5Click, true},
        {"수정 하기", QKeySequence(Qt::CTRL | Qt::Key_U), &TMainForm::N6Click, false},
        {"삭제 하기", QKeySequence(Qt::Key_Delete), &TMainForm::N7Click, true},
        {nullptr, {}, nullptr, false},
        {"프린트 하기", QKeySequence(Qt::ALT | Qt::Key_P), &TMainForm::HtmlPrintBTClick, false},
        {"편지 보내기", QKeySequence(Qt::ALT | Qt::Key_E), &TMainForm::N26Click, true},
    };
    for (const auto &p : popup) {
        if (!p.text) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(p.text));
        connect(a, &QAction::triggered, this, p.slot);
        if (p.keyInList) {
            a->setShortcut(p.key);
            a->setShortcutContext(Qt::WidgetShortcut);
            ListView1->addAction(a);
        } else {
            // The main menu owns this key; the entry only shows it.
            a->setText(a->text() + QLatin1Char('\t') + p.key.toString(QKeySequence::NativeText));
        }
    }
    QMenu *hotTrackStyles = PopupMenu1->addMenu(QStringLiteral("Hot Track Style 지정"));
    for (const char *name : {"HandPoint", "UnderLine Cold", "UnderLine Hot"}) {
        QAction *a = hotTrackStyles->addAction(QString::fromUtf8(name));
        a->setCheckable(true);
        if (QString::fromUtf8(name) == QLatin1String("HandPoint")) {
            a->setObjectName(QStringLiteral("HandPoint1"));
            m_handPointAction = a;
        }
    }
    PopupMenu1->addSeparator();
    QAction *exitAction = PopupMenu1->addAction(QStringLiteral("뮤렌 종료"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    exitAction->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(exitAction);
    connect(exitAction, &QAction::triggered, this, &TMainForm::ExitBTClick);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos)); });

    layout->addWidget(buildNavigationBar());
    layout->addWidget(buildDetailPanel());
    return box;
}

QWidget *TMainForm::buildNavigationBar()
{
    auto *bar = new QGroupBox(QStringLiteral("[DB 컨트롤]"));
    bar->setObjectName(QStringLiteral("GroupBox2"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 4);
    row->setSpacing(4);

    auto makeButton = [&](const char *name, const QString &text, ToolIcon icon, const char *hint,
                          void (TMainForm::*slot)()) {
        auto *b = new ui::TFlatSpeedButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(toolIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        const QString h = QString::fromUtf8(hint);
        ui::setHint(b, h);
        b->setAccessibleName(text.isEmpty() ? h.section(QLatin1Char('|'), 0, 0) : text);
        connect(b, &QToolButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    makeButton("SpeedButton1", QStringLiteral("추가"), ToolIcon::Add,
               "추가 하기|데이타를 DB 추가하는 기능을 실행시킵니다.", &TMainForm::N5Click);
    makeButton("SpeedButton2", QStringLiteral("수정"), ToolIcon::Edit,
               "수정 하기|기존의 데이타를 수정합니다.", &TMainForm::N6Click);
    makeButton("SpeedButton3", QStringLiteral("삭제"), ToolIcon::Delete,
               "삭제 하기|저장된 데이타를 삭제 합니다.", &TMainForm::N7Click);
    row->addSpacing(8);
    makeButton("PrevBT", QString(), ToolIcon::Previous, "이전 페이지|이전 페이지를 보여줍니다.",
               &TMainForm::PrevBTClick);
    makeButton("NextBT", QString(), ToolIcon::Next, "다음 페이지|다음 페이지를 보여줍니다.",
               &TMainForm::NextBTClick);

    ComboBox1 = new QComboBox(bar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("페이지"));
    ComboBox1->setMinimumWidth(70);
    ui::setHint(ComboBox1, QStringLiteral("페이지 선택|보고 싶은 페이지를 고릅니다."));
    row->addWidget(ComboBox1);
    makeButton("SpeedButton4", QStringLiteral("이동"), ToolIcon::Go,
               "이동|선택한 페이지로 이동합니다.", &TMainForm::SpeedButton4Click);
    row->addStretch(1);

    FindEdit = new ui::TFlatEdit(bar);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setAccessibleName(QStringLiteral("검색"));
    FindEdit->setText(QStringLiteral(" 검색어 입력"));
    FindEdit->setFixedWidth(150);
    ui::setHint(FindEdit, QStringLiteral("이름 검색|찾을 이름을 입력합니다."));
    row->addWidget(FindEdit);
    auto *go = new ui::TFlatSpeedButton(bar);
    go->setObjectName(QStringLiteral("FindGo"));
    go->setText(QStringLiteral("검색"));
    go->setAccessibleName(QStringLiteral("검색"));
    ui::setHint(go, QStringLiteral("검색|입력한 이름을 찾습니다."));
    connect(go, &QToolButton::clicked, this, &TMainForm::notYet);
    row->addWidget(go);
    return bar;
}

QWidget *TMainForm::buildDetailPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("[자세히 보기]"));
    panel->setObjectName(QStringLiteral("GroupBox3"));
    auto *outer = new QHBoxLayout(panel);
    outer->setContentsMargins(6, 2, 6, 4);
    outer->setSpacing(8);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    m_detailBoxes.resize(store::kFieldCount);
    auto addBox = [&](const DetailBox &d, int row, int column) {
        const QString caption = QString::fromUtf8(d.caption);
        auto *label = new QLabel(caption, panel);
        auto *edit = new ui::TFlatEdit(panel);
        const int index = static_cast<int>(d.field);
        edit->setObjectName(QStringLiteral("Edit%1").arg(index + 1));
        edit->setReadOnly(true);
        edit->setAccessibleName(caption);
        edit->setFixedHeight(19);
        label->setBuddy(edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        m_detailBoxes[index] = edit;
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
    Shape20 = new ui::TShape(panel);
    Shape20->setObjectName(QStringLiteral("Shape20"));
    Shape20->setBrushColorValue(settings::kDefaultBorderColor);
    Shape20->setPenColorValue(settings::kDefaultBorderColor);
    auto *stripLayout = new QHBoxLayout(Shape20);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    auto *strip = new QLabel(QStringLiteral("항목에 없는 기타 메모 사항 보기"), Shape20);
    strip->setAlignment(Qt::AlignCenter);
    QPalette white = strip->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(white);
    stripLayout->addWidget(strip);
    memoColumn->addWidget(Shape20);
    Memo1 = new ui::TFlatMemo(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(strip->text());
    memoColumn->addWidget(Memo1, 1);
    outer->addLayout(memoColumn, 1);
    return panel;
}

void TMainForm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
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
    m_panel0 = makePanel("StatusPanel0", 110);
    m_panel1 = makePanel("StatusPanel1", 100);
    m_panel2 = makePanel("StatusPanel2", 0);
    m_panel0->setAccessibleName(QStringLiteral("총 데이타"));
    m_panel1->setAccessibleName(QStringLiteral("현재 시각"));
    m_panel2->setAccessibleName(QStringLiteral("도움말"));
    m_panel2->setText(kGreeting);
}

bool TMainForm::event(QEvent *event)
{
    // Long hints have their own panel: keep them from replacing the three panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate()
{
    const settings::IniFile ini = settings::settingsFile();
    if (settings::FPos(ini))
        move(settings::FormLeft(ini), settings::FormTop(ini));
    // The stored view style and the colour theme are applied here as they come.
}

void TMainForm::Timer1Timer()
{
    const QDateTime now = io::Clock::now();
    const QDate d = now.date();
    // Pointing at the status bar shows the date.
    ui::setHint(statusBar(), QStringLiteral("오늘 날짜는 %1 년 %2 월 %3 일  입니다. ")
                                 .arg(d.year()).arg(d.month()).arg(d.day()));
    m_hints->refresh();
    m_panel1->setText(longTimeText(now.time()));
}

QString TMainForm::statusHintText() const
{
    return m_panel2->text();
}

QString TMainForm::statusCountText() const
{
    return m_panel0->text();
}

void TMainForm::playSound1()
{
    if (!SoundOff)
        FlatSound1->play();
}

void TMainForm::playSound2()
{
    if (!SoundOff)
        FlatSound2->play();
}

qint32 TMainForm::effectivePageSize() const
{
    return PageSize < 1 ? 1 : PageSize;
}

void TMainForm::LoadList()
{
    const store::CountResult counted = Store.CountRecords();
    Store.RecordCount = counted.count;
    if (counted.outcome == store::CountOutcome::Created || counted.outcome == store::CountOutcome::CreateFailed) {
        ui::MessageBox::plain(this, QStringLiteral("                    DBZ File Initialize...                  "));
    }
    PageIndex = 0;
    m_panel0->setText(QStringLiteral("총 데이타: %1").arg(Store.RecordCount));
    fillPage(true);
}

void TMainForm::ReloadList()
{
    PageIndex = 0;
    m_panel0->setText(QStringLiteral("총 데이타: %1").arg(Store.RecordCount));
    fillPage(false);
}

void TMainForm::fillPage(bool firstLoad)
{
    std::vector<store::PersonRecord> page;
    const io::Status opened = Store.ReadRecords(0, Store.RecordCount > 0 ? effectivePageSize() : 0, &page);
    if (!opened) {
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
        Store.RecordCount = 0;
        m_panel0->setText(QStringLiteral("총 데이타: %1").arg(Store.RecordCount));
    }
    ListView1->clear();
    if (Store.RecordCount == 0)
        return;
    PageCount = Store.RecordCount / effectivePageSize() + 1;
    ComboBox1->clear();
    for (int i = 1; i <= PageCount; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->setCurrentIndex(-1);
    const QIcon icon = personIcon();
    for (const store::PersonRecord &record : page) {
        QStringList columns;
        for (const ListColumn &c : kColumns) {
            QString text = store::fieldText(record, c.field);
            if (firstLoad && text.isEmpty()
                && (c.field == store::Field::HandPhone || c.field == store::Field::Email))
                text = QStringLiteral("[없음]");
            columns << text;
        }
        auto *item = new QTreeWidgetItem(ListView1, columns);
        item->setIcon(0, icon);
    }
}

void TMainForm::ShowPage()
{
    ListView1->clear();
    std::vector<store::PersonRecord> page;
    if (!Store.ReadRecords(static_cast<qint64>(PageIndex) * effectivePageSize(), effectivePageSize(), &page)) {
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
        return;
    }
    const QIcon icon = personIcon();
    for (const store::PersonRecord &record : page) {
        QStringList columns;
        for (const ListColumn &c : kColumns)
            columns << store::fieldText(record, c.field);
        (new QTreeWidgetItem(ListView1, columns))->setIcon(0, icon);
    }
}

void TMainForm::showUnexpectedError()
{
    const settings::IniFile ini = settings::settingsFile();
    ui::MessageBox::plain(this, QStringLiteral("예상치 못한 에러가 발생하였습니다. ") + settings::MakerMail(ini)
                                    + QStringLiteral(" 에 이사실을 알려주시면 감사하겠습니다."));
}

void TMainForm::notYet()
{
    ui::MessageBox::show(this, kNotYet, QStringLiteral("뮤렌 2000"), ui::Icon::Information, ui::Buttons::Ok);
}

void TMainForm::RefreshItemClick()
{
    playSound2();
    for (QLineEdit *box : std::as_const(m_detailBoxes))
        box->clear();
    Memo1->clear();
    const store::CountResult counted = Store.CountRecords(nullptr, false);
    Store.RecordCount = counted.count;
    ReloadList();
}

void TMainForm::N5Click()
{
    playSound1();
    notYet();
}

void TMainForm::N6Click()
{
    playSound1();
    notYet();
}

void TMainForm::N7Click()
{
    playSound1();
    notYet();
}

void TMainForm::N10Click()
{
    playSound2();
    notYet();
}

void TMainForm::N25Click()
{
    notYet();
}

void TMainForm::N26Click()
{
    notYet();
}

void TMainForm::DB4Click()
{
    notYet();
}

void TMainForm::DB5Click()
{
    notYet();
}

void TMainForm::SortSaveBTClick()
{
    playSound2();
    notYet();
}

void TMainForm::HtmlPrintBTClick()
{
    playSound2();
    notYet();
}

void TMainForm::SetupBTClick()
{
    playSound2();
    notYet();
}

void TMainForm::InfoItemClick()
{
    notYet();
}

void TMainForm::NextBTClick()
{
    playSound1();
    if (Store.RecordCount == 0)
        return;
    PageIndex = qMin(PageIndex + 1, PageCount - 1);
    ComboBox1->setCurrentIndex(PageIndex);
    ShowPage();
}

void TMainForm::PrevBTClick()
{
    playSound1();
    if (Store.RecordCount == 0)
        return;
    PageIndex = qMax(PageIndex - 1, 0);
    ComboBox1->setCurrentIndex(PageIndex);
    ShowPage();
}

void TMainForm::SpeedButton4Click()
{
    playSound1();
    if (Store.RecordCount == 0)
        return;
    bool ok = false;
    const int page = ComboBox1->currentText().toInt(&ok);
    if (!ok) {
        ui::MessageBox::standardError(this, QStringLiteral("'%1' is not a valid integer value")
                                                .arg(ComboBox1->currentText()));
        return;
    }
    PageIndex = qMin(page - 1, PageCount - 1);
    ShowPage();
}

void TMainForm::TrayItemClick()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // No notification area on this desktop: minimizing is the nearest thing.
        showMinimized();
        return;
    }
    if (!TrayIcon1) {
        TrayIcon1 = new QSystemTrayIcon(personIcon(), this);
        TrayIcon1->setToolTip(QStringLiteral("뮤렌 2000 (TrayIcon)"));
        connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                restoreFromTray();
        });
    }
    TrayIcon1->show();
    hide();
}

void TMainForm::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
    if (TrayIcon1)
        TrayIcon1->hide();
}

void TMainForm::TopMostItemClick()
{
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, !onTop);
    show();
}

void TMainForm::HelpItemClick()
{
    ui::Shell::openFile(io::resolveCase(QStringLiteral("Vexal2K.chm")));
}

void TMainForm::HomePageItemClick()
{
    if (ui::MessageBox::show(this, QStringLiteral("제작자님의 홈페이지를 가보시겠습니까?"),
                             QStringLiteral("홈페이지 이동"), ui::Icon::Information, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    const settings::IniFile ini = settings::settingsFile();
    ui::Shell::openUrl(QUrl(settings::HomePage(ini)));
}

void TMainForm::MakerMailItemClick()
{
    if (ui::MessageBox::show(this, QStringLiteral("제작자님께 편지를 보내시겠습니까?"),
                             QStringLiteral("문의매일 또는 ?편지 작성"), ui::Icon::Information,
                             ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    const settings::IniFile ini = settings::settingsFile();
    ui::Shell::openUrl(QUrl(QStringLiteral("mailto:") + settings::MakerMail(ini)));
}

void TMainForm::ExitBTClick()
{
    playSound2();
    close();
}

void TMainForm::writePosition()
{
    settings::IniFile ini = settings::settingsFile();
    io::Status s = settings::writeKey(ini, settings::kFormLeft, x());
    if (s)
        s = settings::writeKey(ini, settings::kFormTop, y());
    if (!s)
        ui::MessageBox::standardError(this, s.message());
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    writePosition();
    if (TrayIcon1)
        TrayIcon1->hide();
    event->accept();
    qApp->quit();
}

} // namespace vexal::main
