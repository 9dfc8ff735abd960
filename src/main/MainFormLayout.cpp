#include "main/TMainForm.h"

#include "main/ListColumns.h"
#include "main/MainIcons.h"
#include "settings/ColorText.h"
#include "search/PersonSearch.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/TListView.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Building the main window's controls: menus, toolbar, list, navigation bar, detail panel
// and status bar. What the controls do is in TMainForm.cpp.
namespace vexal::main {
namespace {

const QString kGreeting = QStringLiteral("안녕 하세요. 반갑습니다. 뮤렌 2000 많은 사랑부탁해요.~!!!~");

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

} // namespace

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
    auto checkable = [&](const char *text, const QKeySequence &key, const char *name,
                         void (TMainForm::*slot)()) {
        QAction *a = addCommand(view, QString::fromUtf8(text), key, slot);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        return a;
    };
    HotTrack1 = checkable("Hot Track", QKeySequence(Qt::SHIFT | Qt::Key_F8), "HotTrack1", &TMainForm::HotTrack1Click);
    GridLines1 = checkable("Grid Lines", QKeySequence(Qt::CTRL | Qt::Key_G), "GridLines1", &TMainForm::GridLines1Click);
    N18 = checkable("Detail List", QKeySequence(Qt::CTRL | Qt::Key_F9), "N18", &TMainForm::N18Click);
    SmallIcon1 = checkable("Small Icon", QKeySequence(Qt::CTRL | Qt::Key_F10), "SmallIcon1", &TMainForm::SmallIcon1Click);
    LargeIcon1 = checkable("Large Icon", QKeySequence(Qt::CTRL | Qt::Key_F11), "LargeIcon1", &TMainForm::LargeIcon1Click);
    List1 = checkable("List Icon", QKeySequence(Qt::CTRL | Qt::Key_F12), "List1", &TMainForm::List1Click);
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
    // Moving people in and out through vCard files; the hint's long part goes to the status bar.
    const auto exchangeEntry = [&](const QString &text, const QString &hint, const char *name,
                                   void (TMainForm::*slot)()) {
        QAction *a = addCommand(manage, text, QKeySequence(), slot);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(ui::shortHint(hint));
        a->setStatusTip(ui::longHint(hint));
    };
    exchangeEntry(QStringLiteral("vCard 가져오기…"),
                  QStringLiteral("vCard 가져오기|vCard 파일에 든 사람들을 주소록에 추가합니다."), "VCardImport1",
                  &TMainForm::VCardImportClick);
    exchangeEntry(QStringLiteral("vCard 내보내기…"),
                  QStringLiteral("vCard 내보내기|주소록의 모든 사람을 vCard 파일로 저장합니다."), "VCardExport1",
                  &TMainForm::VCardExportClick);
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
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    ListView1 = new ui::TListView(box);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("[DB 관리 박스]"));
    QStringList captions;
    QList<int> widths;
    for (const ListColumn &c : kColumns) {
        captions << QString::fromUtf8(c.caption);
        widths << c.width;
    }
    ListView1->setColumns(captions, widths);
    ListView1->setSmallIcon(personIcon());
    ListView1->setLargeIcon(personIcon());
    connect(ListView1, &ui::TListView::clicked, this, &TMainForm::ListView1Click);
    connect(ListView1, &ui::TListView::keyReleased, this, &TMainForm::ListView1KeyUp);
    connect(ListView1, &ui::TListView::keyPressed, this, &TMainForm::ListView1KeyDown);
    connect(ListView1, &ui::TListView::contextMenuRequested, this,
            [this](const QPoint &globalPos) { PopupMenu1->popup(globalPos); });
    layout->addWidget(ListView1, 1);

    // Popup menu of the list; its own keys work while the list has the focus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct { const char *text; QKeySequence key; void (TMainForm::*slot)(); bool keyInList; } popup[] = {
        {"추가 하기", QKeySequence(Qt::Key_Insert), &TMainForm::N5Click, false},
        {"수정 하기", QKeySequence(Qt::CTRL | Qt::Key_U), &TMainForm::N6Click, false},
        {"삭제 하기", QKeySequence(Qt::Key_Delete), &TMainForm::N7Click, false},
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
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            ListView1->addAction(a);
        } else {
            // The main menu or the list's own key handling owns this key; the entry shows it.
            a->setText(a->text() + QLatin1Char('\t') + p.key.toString(QKeySequence::NativeText));
        }
    }
    QMenu *hotTrackStyles = PopupMenu1->addMenu(QStringLiteral("Hot Track Style 지정"));
    auto style = [&](const char *text, const char *name, void (TMainForm::*slot)()) {
        QAction *a = hotTrackStyles->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    HandPoint1 = style("HandPoint", "HandPoint1", &TMainForm::HandPoint1Click);
    UnderLineCold1 = style("UnderLine Cold", "UnderLineCold1", &TMainForm::UnderLineCold1Click);
    UnderLineHot1 = style("UnderLine Hot", "UnderLineHot1", &TMainForm::UnderLineHot1Click);
    PopupMenu1->addSeparator();
    QAction *exitAction = PopupMenu1->addAction(QStringLiteral("뮤렌 종료"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    exitAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ListView1->addAction(exitAction);
    connect(exitAction, &QAction::triggered, this, &TMainForm::ExitBTClick);

    layout->addWidget(buildNavigationBar());
    layout->addWidget(buildDetailPanel());
    return box;
}

QWidget *TMainForm::buildNavigationBar()
{
    auto *bar = new QGroupBox(QStringLiteral("[DB 컨트롤]"));
    bar->setObjectName(QStringLiteral("GroupBox2"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 2);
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
    // A million people make tens of thousands of pages: size the box without measuring them.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(6);
    ui::setHint(ComboBox1, QStringLiteral("페이지 선택|보고 싶은 페이지를 고릅니다."));
    // Choosing a page jumps at once.
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::SpeedButton4Click);
    row->addWidget(ComboBox1);
    makeButton("SpeedButton4", QStringLiteral("이동"), ToolIcon::Go,
               "이동|선택한 페이지로 이동합니다.", &TMainForm::SpeedButton4Click);
    row->addStretch(1);

    auto *findEdit = new ui::TFlatEdit(bar);
    FindEdit = findEdit;
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    connect(findEdit, &ui::TFlatEdit::clicked, this, &TMainForm::FindEditClick);
    connect(FindEdit, &QLineEdit::returnPressed, this, &TMainForm::FindGoClick);
    FindEdit->setAccessibleName(QStringLiteral("검색"));
    FindEdit->setText(search::kQuickStartText);
    FindEdit->setFixedWidth(150);
    ui::setHint(FindEdit, QStringLiteral("이름 검색|찾을 이름을 입력합니다."));
    row->addWidget(FindEdit);
    auto *go = new ui::TFlatSpeedButton(bar);
    go->setObjectName(QStringLiteral("FindGo"));
    go->setText(QStringLiteral("검색"));
    go->setAccessibleName(QStringLiteral("검색"));
    ui::setHint(go, QStringLiteral("검색|입력한 이름을 찾습니다."));
    connect(go, &QToolButton::clicked, this, &TMainForm::FindGoClick);
    row->addWidget(go);
    return bar;
}

QWidget *TMainForm::buildDetailPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("[자세히 보기]"));
    panel->setObjectName(QStringLiteral("GroupBox3"));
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
        auto *edit = new ui::TFlatEdit(panel);
        const int index = static_cast<int>(d.field);
        // Edit1 .. Edit19 in layout order (the memo has a box of its own).
        const int number = d.field == store::Field::Date ? index : index + 1;
        edit->setObjectName(QStringLiteral("Edit%1").arg(number));
        edit->setReadOnly(true);
        edit->setAccessibleName(caption);
        edit->setFixedHeight(18);
        label->setBuddy(edit);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        m_detailBoxes[index] = edit;
        if (d.field == store::Field::Email)
            connect(edit, &ui::TFlatEdit::clicked, this, &TMainForm::Edit3Click);
        else if (d.field == store::Field::Url)
            connect(edit, &ui::TFlatEdit::clicked, this, &TMainForm::Edit6Click);
        if (d.field == store::Field::Email || d.field == store::Field::Url)
            edit->setCursor(Qt::PointingHandCursor);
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

} // namespace vexal::main
