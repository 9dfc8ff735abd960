#include "main/TMainForm.h"

#include "backup/BackupCommand.h"
#include "backup/TRestoreForm.h"
#include "editing/TAddForms.h"
#include "editing/TDeleteForm1.h"
#include "editing/TUpdateForm.h"
#include "exchange/ExchangeCommands.h"
#include "main/ListColumns.h"
#include "print/THtmlPrint.h"
#include "search/PersonSearch.h"
#include "search/TFindForm.h"
#include "search/TPostForm.h"
#include "main/MainIcons.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/TSetupForm.h"
#include "settings/Theme.h"
#include "ui/FlatControls.h"
#include "store/PersonRecord.h"
#include "ui/FlatSound.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"
#include "ui/TListView.h"
#include "main/TInfoForm.h"
#include "main/TWaitForm.h"
#include "text/Cp949.h"
#include "io/Clock.h"
#include "io/WorkFolder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace vexal::main {
namespace {

int g_screenWidthOverride = 0;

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
    centralLayout->setContentsMargins(0, 0, 0, 0);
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
    // A page of fewer than one record cannot be shown: such a setting means the default.
    PageSize = settings::DataNum(ini);
    if (PageSize < 1)
        PageSize = settings::kDataNum.defaultValue;
    PageCount = 0;

    setFixedSize(792, 555 + menuBar()->sizeHint().height());
    if (!m_terminate)
        LoadList();

    // The list starts in report style with grid lines and the hand pointer.
    ListView1->setViewStyle(ui::TListView::ViewStyle::Report);
    ListView1->setGridLines(true);
    ListView1->setHotTrack(false);
    ListView1->setHotTrackStyles(ui::TListView::HandPoint);
    N18->setChecked(true);
    GridLines1->setChecked(true);
    HandPoint1->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
    Timer1Timer();
}

TMainForm::~TMainForm() = default;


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
    const int style = settings::ListView(ini);
    if (settings::FPos(ini))
        move(settings::FormLeft(ini), settings::FormTop(ini));
    // The stored view style, through the same commands as the menu; another value applies none.
    switch (style) {
    case 0: N18Click(); break;
    case 1: SmallIcon1Click(); break;
    case 2: LargeIcon1Click(); break;
    case 3: List1Click(); break;
    default: break;
    }
    ApplyColorTheme();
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

io::Pump TMainForm::directPump()
{
    // Work done without a progress window lets the windows repaint and the timers tick (the
    // splash, the clock), but lets no user input through: no other command may start while
    // the address book is being read or written.
    return io::Pump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void TMainForm::updateCountPanel()
{
    m_panel0->setText(QStringLiteral("총 데이타: %1").arg(Store.RecordCount));
}

store::CountResult TMainForm::countRecords(bool createIfMissing)
{
    io::Pump pump = directPump();
    const store::CountResult counted = Store.CountRecords(&pump, createIfMissing);
    if (counted.outcome == store::CountOutcome::Created || counted.outcome == store::CountOutcome::CreateFailed)
        ui::MessageBox::plain(this, QStringLiteral("                    DBZ File Initialize...                  "));
    return counted;
}

void TMainForm::LoadList()
{
    Store.RecordCount = countRecords(true).count;
    PageIndex = 0;
    updateCountPanel();
    fillPage(true);
}

void TMainForm::ReloadList()
{
    PageIndex = 0;
    updateCountPanel();
    fillPage(false);
}

void TMainForm::fillPage(bool firstLoad)
{
    std::vector<store::PersonRecord> page;
    bool opened = false;
    const io::Status read = Store.ReadRecords(0, Store.RecordCount > 0 ? PageSize : 0, &page, &opened);
    if (!opened) {
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
        Store.RecordCount = 0;
        updateCountPanel();
    }
    if (Store.RecordCount == 0) {
        ListView1->clear();
        return;
    }
    PageCount = Store.RecordCount / PageSize + 1;
    QStringList pages;
    pages.reserve(PageCount);
    for (int i = 1; i <= PageCount; ++i)
        pages << QString::number(i);
    ComboBox1->clear();
    ComboBox1->addItems(pages);
    ComboBox1->setCurrentIndex(-1);
    showRecords(page, firstLoad);
    if (!read)
        showUnexpectedError();
}

void TMainForm::showRecords(const std::vector<store::PersonRecord> &records, bool firstLoad)
{
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(records.size()));
    for (const store::PersonRecord &record : records) {
        QStringList columns;
        for (const ListColumn &c : kColumns) {
            QString text = store::fieldText(record, c.field);
            // Only the first load shows an empty mobile number or e-mail as "[없음]".
            if (firstLoad && text.isEmpty()
                && (c.field == store::Field::HandPhone || c.field == store::Field::Email))
                text = QStringLiteral("[없음]");
            columns << text;
        }
        rows << columns;
    }
    ListView1->clear();
    ListView1->addRows(rows);
}

void TMainForm::ShowPage()
{
    std::vector<store::PersonRecord> page;
    bool opened = false;
    const io::Status read = Store.ReadRecords(static_cast<qint64>(PageIndex) * PageSize, PageSize, &page, &opened);
    showRecords(page, false);
    if (!opened)
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
    else if (!read)
        showUnexpectedError();
}

int TMainForm::selectedRow() const
{
    return ListView1->selectedRow();
}

qint64 TMainForm::selectedRecord() const
{
    const int row = selectedRow();
    return row < 0 ? -1 : static_cast<qint64>(PageIndex) * PageSize + row;
}

void TMainForm::clearDetail()
{
    for (QLineEdit *box : std::as_const(m_detailBoxes)) {
        if (box)
            box->clear();
    }
    Memo1->clear();
}

void TMainForm::ShowDetail()
{
    playSound1();
    const qint64 index = selectedRecord();
    if (index < 0)
        return;
    store::PersonRecord record;
    if (!Store.ReadRecord(index, &record)) {
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
        return;
    }
    showPersonInDetail(record, false);
}

void TMainForm::showPersonInDetail(const store::PersonRecord &record, bool emptyMobileAsNone)
{
    clearDetail();
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (QLineEdit *box = m_detailBoxes[static_cast<int>(info.field)])
            box->setText(store::fieldText(record, info.field));
    }
    QLineEdit *mobile = m_detailBoxes[static_cast<int>(store::Field::HandPhone)];
    if (emptyMobileAsNone && mobile->text().isEmpty())
        mobile->setText(QStringLiteral("[없음]"));
    QString memo = store::fieldText(record, store::Field::Memo);
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Memo1->setPlainText(memo);
}

void TMainForm::ListView1Click()
{
    ShowDetail();
}

void TMainForm::ListView1KeyUp(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        ShowDetail();
        break;
    case Qt::Key_Insert:
        N5Click();
        break;
    case Qt::Key_PageUp:
        PrevBTClick();
        break;
    case Qt::Key_PageDown:
        NextBTClick();
        break;
    default:
        break;
    }
}

void TMainForm::ListView1KeyDown(int key)
{
    if (key == Qt::Key_Delete)
        N7Click();
}

namespace {

// Hands a mail address to the mail program when "mailto:" and the address make 14 bytes or
// more, as the program has always done (shorter texts are placeholders such as "[없음]").
void openMailTo(const QString &address)
{
    const QString link = QStringLiteral("mailto:") + address;
    if (text::cp949Length(link) >= 14)
        ui::Shell::openUrl(QUrl(link));
}

} // namespace

void TMainForm::Edit3Click()
{
    openMailTo(m_detailBoxes[static_cast<int>(store::Field::Email)]->text());
}

void TMainForm::Edit6Click()
{
    const QString address = m_detailBoxes[static_cast<int>(store::Field::Url)]->text();
    if (text::cp949Length(address) < 12)
        return;
    // A stored home page opens in the browser and nowhere else: web addresses only, so a
    // record can never make the desktop run or open a local file.
    const QUrl url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        ui::Shell::openUrl(url);
}

void TMainForm::N26Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    openMailTo(ListView1->text(row, 3));
}

void TMainForm::chooseViewStyle(int tag)
{
    settings::IniFile ini = settings::settingsFile();
    if (io::Status s = settings::writeKey(ini, settings::kListView, tag); !s)
        ui::MessageBox::standardError(this, s.message());
    QAction *entries[] = {N18, SmallIcon1, LargeIcon1, List1};
    const auto style = static_cast<ui::TListView::ViewStyle>(tag);
    if (ListView1->viewStyle() != style)
        ListView1->setViewStyle(style);
    // The entries behave as a group with exactly one checked.
    for (int i = 0; i < 4; ++i)
        entries[i]->setChecked(i == tag);
}

void TMainForm::N18Click()
{
    chooseViewStyle(0);
}

void TMainForm::SmallIcon1Click()
{
    chooseViewStyle(1);
}

void TMainForm::LargeIcon1Click()
{
    chooseViewStyle(2);
}

void TMainForm::List1Click()
{
    chooseViewStyle(3);
}

void TMainForm::GridLines1Click()
{
    ListView1->setGridLines(!ListView1->gridLines());
    GridLines1->setChecked(ListView1->gridLines());
}

void TMainForm::HotTrack1Click()
{
    ListView1->setHotTrack(!ListView1->hotTrack());
    HotTrack1->setChecked(ListView1->hotTrack());
}

void TMainForm::HandPoint1Click()
{
    const bool on = !(ListView1->hotTrackStyles() & ui::TListView::HandPoint);
    ListView1->setHotTrackStyles(on ? ui::TListView::HandPoint : 0);
    HandPoint1->setChecked(on);
    if (on) {
        UnderLineHot1->setChecked(false);
        UnderLineCold1->setChecked(false);
    }
}

void TMainForm::chooseUnderline(int flag, QAction *entry)
{
    if (ListView1->hotTrackStyles() & flag) {
        // Switching off keeps the underline alone and takes the entry's check mark away.
        ListView1->setHotTrackStyles(flag);
        entry->setChecked(false);
        return;
    }
    ListView1->setHotTrackStyles(ui::TListView::HandPoint | flag);
    HandPoint1->setChecked(false);
    UnderLineHot1->setChecked(false);
    UnderLineCold1->setChecked(false);
    entry->setChecked(true);
}

void TMainForm::UnderLineHot1Click()
{
    chooseUnderline(ui::TListView::UnderlineHot, UnderLineHot1);
}

void TMainForm::UnderLineCold1Click()
{
    chooseUnderline(ui::TListView::UnderlineCold, UnderLineCold1);
}

void TMainForm::showUnexpectedError()
{
    const settings::IniFile ini = settings::settingsFile();
    ui::MessageBox::plain(this, QStringLiteral("예상치 못한 에러가 발생하였습니다. ") + settings::MakerMail(ini)
                                    + QStringLiteral(" 에 이사실을 알려주시면 감사하겠습니다."));
}

void TMainForm::ApplyColorTheme()
{
    const settings::ThemeColors colors = settings::ReadTheme(settings::settingsFile());
    if (colors.hasBorder)
        ThemeBorderColor = colors.border;
    if (colors.hasFlat)
        ThemeFlatColor = colors.flat;
    if (!colors.complete()) {
        // Reported like any conversion error; the colours on show stay as they were.
        ui::MessageBox::standardError(this, colors.error);
        return;
    }
    // The detail boxes, the memo and the quick-search box take both colours; the memo's
    // title strip is filled and outlined with the border colour.
    QList<ui::FlatFaceColors *> boxes;
    for (QLineEdit *box : std::as_const(m_detailBoxes))
        boxes.append(dynamic_cast<ui::FlatFaceColors *>(box));
    boxes.append(dynamic_cast<ui::FlatFaceColors *>(Memo1));
    boxes.append(dynamic_cast<ui::FlatFaceColors *>(FindEdit));
    for (ui::FlatFaceColors *box : std::as_const(boxes)) {
        if (!box)
            continue;
        box->setColorBorderValue(ThemeBorderColor);
        box->setColorFlatValue(ThemeFlatColor);
    }
    Shape20->setBrushColorValue(ThemeBorderColor);
    Shape20->setPenColorValue(ThemeBorderColor);
}

void TMainForm::RefreshItemClick()
{
    playSound2();
    clearDetail();
    if (HideWorkWindow) {
        Store.RecordCount = countRecords(true).count;
        ReloadList();
        return;
    }
    TWaitForm wait(this);
    wait.exec();
}

void TMainForm::N5Click()
{
    playSound1();
    editing::TAddForms dialog(this);
    dialog.exec();
}

void TMainForm::N6Click()
{
    playSound1();
    const qint64 index = selectedRecord();
    if (index < 0) {
        ui::MessageBox::show(this, QStringLiteral("데이타 선택이 이뤄지지 않았습니다."),
                             QStringLiteral("에러 발생"), ui::Icon::Error, ui::Buttons::Ok);
        return;
    }
    editing::TUpdateForm dialog(this, index);
    dialog.exec();
}

void TMainForm::N7Click()
{
    playSound1();
    if (HideWorkWindow) {
        io::Pump pump = directPump();
        if (editing::TDeleteForm1::DeleteWork(this, &pump))
            ReloadList();
        return;
    }
    editing::TDeleteForm1 work(this);
    work.exec();
}

void TMainForm::N10Click()
{
    playSound2();
    search::TFindForm dialog(this);
    dialog.exec();
}

void TMainForm::N25Click()
{
    search::TPostForm2 dialog(this, ThemeBorderColor, ThemeFlatColor);
    dialog.exec();
}

void TMainForm::FindEditClick()
{
    FindEdit->clear();
}

void TMainForm::FindGoClick()
{
    playSound1();
    const search::QuickSearchResult result = search::QuickSearch(Store, FindEdit->text());
    if (result.found()) {
        showPersonInDetail(result.record, true);
        return;
    }
    if (result.outcome == search::SearchOutcome::Failed) {
        ui::MessageBox::plain(this, QStringLiteral("DBZ File , Open Error..."));
        return;
    }
    ui::MessageBox::show(this, search::kQuickNotFoundText, search::kQuickNotFoundCaption,
                         ui::Icon::Warning, ui::Buttons::Ok);
}

void TMainForm::DB4Click()
{
    backup::DB4Backup(this);
}

void TMainForm::DB5Click()
{
    backup::TRestoreForm restore(this);
    restore.exec();
}

void TMainForm::VCardImportClick()
{
    exchange::VCardImportCommand(this);
}

void TMainForm::VCardExportClick()
{
    exchange::VCardExportCommand(this);
}

void TMainForm::SortSaveBTClick()
{
    playSound2();
    if (HideWorkWindow) {
        io::Pump pump = directPump();
        editing::TWaitForm1::SortWork(this, &pump);
        ReloadList();
        return;
    }
    editing::TWaitForm1 work(this);
    work.exec();
}

void TMainForm::HtmlPrintBTClick()
{
    playSound2();
    print::HtmlPrintCommand(this);
}

void TMainForm::SetupBTClick()
{
    playSound2();
    settings::TSetupForm setup(this);
    setup.exec();
}

void TMainForm::InfoItemClick()
{
    TInfoForm info(this);
    info.exec();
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
    print::OpenHelp();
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
