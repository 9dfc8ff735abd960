#include "main/TMainForm.h"

#include "main/ListColumns.h"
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

const QString kNotYet = QStringLiteral("이 기능은 아직 준비 중입니다.");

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
