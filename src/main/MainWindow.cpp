#include "main/MainWindow.h"

#include "backup/Backup.h"
#include "backup/BackupCommand.h"
#include "backup/RestoreDialog.h"
#include "birthdays/BirthdaysDialog.h"
#include "duplicates/DuplicatesDialog.h"
#include "editing/AddPersonDialog.h"
#include "editing/DeleteProgressDialog.h"
#include "editing/EditPersonDialog.h"
#include "editing/SortProgressDialog.h"
#include "exchange/ExchangeCommands.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "io/WorkFolder.h"
#include "main/InfoDialog.h"
#include "main/ListColumns.h"
#include "main/LoadingDialog.h"
#include "print/PrintPreview.h"
#include "print/PrintWindow.h"
#include "search/FindDialog.h"
#include "search/PersonSearch.h"
#include "search/PostalCodeDialog.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SetupDialog.h"
#include "settings/Theme.h"
#include "store/Messages.h"
#include "store/PersonRecord.h"
#include "sync/SyncDialog.h"
#include "text/Cp949.h"
#include "ui/Announcer.h"
#include "ui/FlatControls.h"
#include "ui/FlatSound.h"
#include "ui/Hints.h"
#include "ui/Icons.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/PageNumberModel.h"
#include "ui/PaintingPump.h"
#include "ui/Shell.h"
#include "ui/TrayNotice.h"
#include "ui/TypingDropDown.h"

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

void MainWindow::setScreenWidthOverride(int width)
{
    g_screenWidthOverride = width;
}

MainWindow::MainWindow(store::AddressBook &book, QWidget *parent)
    : QMainWindow(parent), m_book(book), m_finder(book)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("뮤렌 2000"));
    setWindowIcon(ui::personIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    m_enterSound = new ui::FlatSound(ui::FlatSound::Kind::Enter, this);
    m_clickSound = new ui::FlatSound(ui::FlatSound::Kind::Click, this);

    buildMenus();
    buildToolBar();
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(buildListBox());
    setCentralWidget(central);
    buildStatusBar();

    // The drop-down of the quick search box lies over the window, right under the box: what is
    // typed goes to the finder, the people it offers to the drop-down.
    m_dropDown = new ui::TypingDropDown(m_quickSearchEdit, this,
                                        m_quickSearchEdit->accessibleName() + QStringLiteral(" 후보"));
    m_dropDown->list()->setObjectName(QStringLiteral("quickSearchSuggestions"));
    connect(m_dropDown, &ui::TypingDropDown::typed, &m_finder, &search::PersonFinder::suggest);
    connect(&m_finder, &search::PersonFinder::entriesChanged, m_dropDown, &ui::TypingDropDown::setEntries);
    connect(m_dropDown, &ui::TypingDropDown::chosen, this, &MainWindow::showSuggestion);
    m_announcer = new ui::Announcer(this);
    connect(&m_finder, &search::PersonFinder::entriesChanged, this, &MainWindow::announceSuggestions);

    // The long hint of the control under the mouse pointer goes to status panel 2.
    m_hints = new ui::HintRouter(this);
    connect(m_hints, &ui::HintRouter::longHintChanged, this, &MainWindow::showLongHint);

    // The screen must be at least 800 pixels wide.
    const int width = g_screenWidthOverride > 0
        ? g_screenWidthOverride
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 800);
    if (width < 800) {
        ui::MessageBox::show(nullptr, QStringLiteral("뮤렌 [에러]"),
                             QStringLiteral("800*600 이상의 해상도에서만 작동하는 프로그램입니다.."),
                             ui::Icon::Warning, ui::Buttons::Ok);
        m_terminate = true;
    } else if (width == 800) {
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    }

    // Start-up settings.
    const settings::IniFile ini = settings::settingsFile();
    // A FIFO or a device in the settings file's place is never read: said, and the defaults go.
    if (const QString path = io::resolveCase(ini.fileName());
        !m_terminate && io::isOtherThanRegularFile(path))
        ui::MessageBox::show(
            this, QStringLiteral("뮤렌 2000"),
            QStringLiteral("설정 파일(%1)이 일반 파일이 아니어서 읽지 않았습니다. 처음 설정으로 "
                           "시작합니다.\n%1: %2")
                .arg(path, io::errorText(io::kNotRegularFile)),
            ui::Icon::Warning, ui::Buttons::Ok);
    m_soundOff = settings::buttonSoundsOff(ini);
    m_hideWorkWindow = settings::progressWindowsHidden(ini);
    // A page of fewer than one record cannot be shown: such a setting means the default.
    m_book.setPageSize(settings::pageSize(ini));

    setFixedSize(792, 555 + menuBar()->sizeHint().height());
    if (!m_terminate) {
        // A printed page left by a program killed during the preview holds a whole person.
        if (const io::Status removed = print::removePreviewFile(); !removed)
            ui::MessageBox::standardError(this, removed.message());
        loadList();
    }
    m_birthdayDays = settings::birthdayDays(ini);
    if (!m_terminate && settings::birthdayNoticeOn(ini))
        announceBirthdays();

    // The list starts in report style with grid lines and the hand pointer.
    m_list->setViewStyle(ui::ListView::ViewStyle::Report);
    m_list->setGridLines(true);
    m_list->setHotTrack(false);
    m_list->setHotTrackStyles(ui::ListView::HandPoint);
    m_reportViewAction->setChecked(true);
    m_gridLinesAction->setChecked(true);
    m_handPointAction->setChecked(true);

    // The clock's panel is as wide as its longest text in the font in use.
    int clockWidth = 0;
    for (int hour = 0; hour < 24; ++hour)
        clockWidth = qMax(clockWidth,
                          m_clockPanel->fontMetrics().horizontalAdvance(longTimeText(QTime(hour, 58, 58))));
    m_clockPanel->setFixedWidth(clockWidth + 2 * m_clockPanel->frameWidth() + 12);
    m_clock = new QTimer(this);
    m_clock->setInterval(100);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::tickClock);
    m_clock->start();
    tickClock();
}

MainWindow::~MainWindow()
{
    // The box's drop-down goes first: the box may still commit a syllable as the window's
    // widgets are taken down, and nothing must look people up in an index that is gone.
    delete m_dropDown;
}

bool MainWindow::event(QEvent *event)
{
    // Long hints have their own panel: keep them from replacing the three panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        firstActivation();
    }
    return QMainWindow::event(event);
}

void MainWindow::firstActivation()
{
    const settings::IniFile ini = settings::settingsFile();
    const int style = settings::listViewStyle(ini);
    if (settings::restoresWindowPosition(ini))
        move(settings::windowLeft(ini), settings::windowTop(ini));
    // The stored view style, through the same commands as the menu; another value applies none.
    switch (style) {
    case 0:
        useReportView();
        break;
    case 1:
        useSmallIconView();
        break;
    case 2:
        useLargeIconView();
        break;
    case 3:
        useListView();
        break;
    default:
        break;
    }
    applyColorTheme();
    // The keyboard starts in the list, as before any button could take the focus.
    m_list->setFocus(Qt::OtherFocusReason);
}

void MainWindow::tickClock()
{
    const QDateTime now = io::Clock::now();
    const QDate d = now.date();
    // Pointing at the status bar shows the date.
    ui::setHint(
        statusBar(),
        QStringLiteral("오늘 날짜는 %1 년 %2 월 %3 일  입니다. ").arg(d.year()).arg(d.month()).arg(d.day()));
    m_hints->refresh();
    m_clockPanel->setText(longTimeText(now.time()));
}

void MainWindow::showLongHint(const QString &hint)
{
    // One line: the status bar keeps its height.
    m_hintPanel->setText(QString(hint).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

QString MainWindow::statusHintText() const
{
    return m_hintPanel->text();
}

QString MainWindow::statusCountText() const
{
    return m_countPanel->text();
}

void MainWindow::playEnterSound()
{
    if (!m_soundOff)
        m_enterSound->play();
}

void MainWindow::playClickSound()
{
    if (!m_soundOff)
        m_clickSound->play();
}

void MainWindow::updateCountPanel()
{
    m_countPanel->setText(QStringLiteral("총 데이타: %1").arg(m_book.recordCount()));
}

store::CountResult MainWindow::countRecords(bool createIfMissing)
{
    io::Pump pump = ui::paintingPump();
    // The count reads every record anyway: the search index is built from what it reads.
    const store::CountResult counted = m_finder.count(&pump, createIfMissing);
    if (counted.outcome == store::CountOutcome::Created
        || counted.outcome == store::CountOutcome::CreateFailed)
        ui::MessageBox::plain(this,
                              QStringLiteral("                    DBZ File Initialize...                  "));
    return counted;
}

void MainWindow::loadList()
{
    countRecords(true);
    // A half-written last record goes at the next rewrite: it is kept aside first, and said.
    if (const QString told =
            backup::keptPieceText(backup::keepTrailingPiece(m_book.store()), m_book.store().fileName());
        !told.isEmpty())
        ui::MessageBox::show(this, QStringLiteral("뮤렌 2000"), told, ui::Icon::Warning, ui::Buttons::Ok);
    m_book.setPageIndex(0);
    updateCountPanel();
    fillPage(true);
}

void MainWindow::showBookAgain(bool changedElsewhere)
{
    // A book another program changed is counted again before page 1 is shown.
    if (changedElsewhere)
        loadList();
    else
        reloadList();
}

void MainWindow::reloadList()
{
    io::Pump pump = ui::paintingPump();
    m_finder.followCount(&pump);
    m_book.setPageIndex(0);
    updateCountPanel();
    fillPage(false);
}

void MainWindow::fillPage(bool firstLoad)
{
    // The entries of an open drop-down stand for places in the book as it was: the finder
    // takes them back, and the drop-down closes.
    m_finder.forgetSuggestions();
    std::vector<store::PersonRecord> page;
    bool opened = false;
    // A file that cannot be opened leaves the book with nobody in it.
    const io::Status read =
        m_book.store().readFirstRecords(m_book.recordCount() > 0 ? m_book.pageSize() : 0, &page, &opened);
    if (!opened) {
        showOpenError(read.message());
        updateCountPanel();
    }
    if (m_book.recordCount() == 0) {
        m_list->clear();
        m_page.clear();
        return;
    }
    m_book.updatePageCount();
    m_pageNumbers->setPageCount(m_book.pageCount());
    // The selector shows the page on view, so that "이동" right after a load stays there.
    showChosenPageNumber();
    showRecords(page, firstLoad);
    if (!read)
        showUnexpectedError();
}

void MainWindow::showOpenError(const QString &reason)
{
    // The book's own words first, as they have always been, then what the system said.
    QString text = QStringLiteral("DBZ File , Open Error...");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    ui::MessageBox::plain(this, text);
}

void MainWindow::showRecords(const std::vector<store::PersonRecord> &records, bool firstLoad)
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
    m_list->clear();
    m_list->addRows(rows);
    m_page = records;
}

void MainWindow::showPage()
{
    std::vector<store::PersonRecord> page;
    bool opened = false;
    const io::Status read =
        m_book.store().readRecords(m_book.recordAtRow(0), m_book.pageSize(), &page, &opened);
    showRecords(page, false);
    if (!opened)
        showOpenError(read.message());
    else if (!read)
        showUnexpectedError();
}

int MainWindow::selectedRow() const
{
    return m_list->selectedRow();
}

qint64 MainWindow::selectedRecord() const
{
    return m_book.recordAtRow(selectedRow());
}

void MainWindow::clearDetail()
{
    for (QLineEdit *box : std::as_const(m_detailBoxes)) {
        if (box)
            box->clear();
    }
    m_memoBox->clear();
}

void MainWindow::showSelectedPerson()
{
    playEnterSound();
    const qint64 index = selectedRecord();
    if (index < 0)
        return;
    store::PersonRecord record;
    if (const io::Status read = m_book.store().readRecord(index, &record); !read) {
        showOpenError(read.message());
        return;
    }
    showPersonInDetail(record, false);
}

void MainWindow::showPersonInDetail(const store::PersonRecord &record, bool emptyMobileAsNone)
{
    // Only the boxes whose text changes are written: each change is told to a screen reader,
    // and twenty boxes rewritten at every step through the list would keep it busy with them.
    for (const store::FieldInfo &info : store::fieldTable()) {
        QLineEdit *box = m_detailBoxes[static_cast<int>(info.field)];
        if (!box)
            continue;
        QString text = store::fieldText(record, info.field);
        if (info.field == store::Field::HandPhone && emptyMobileAsNone && text.isEmpty())
            text = QStringLiteral("[없음]");
        if (box->text() == text)
            continue;
        box->setText(text);
        // A text longer than its box shows from its start (the date stamp begins with the date).
        box->setCursorPosition(0);
    }
    QString memo = store::fieldText(record, store::Field::Memo);
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (m_memoBox->toPlainText() != memo)
        m_memoBox->setPlainText(memo);
}

void MainWindow::listClicked()
{
    showSelectedPerson();
}

void MainWindow::listKeyReleased(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        showSelectedPerson();
        break;
    case Qt::Key_Insert:
        addPerson();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_PageDown:
        nextPage();
        break;
    default:
        break;
    }
}

void MainWindow::listKeyPressed(int key)
{
    if (key == Qt::Key_Delete)
        deletePerson();
}

namespace {

// Hands a mail address to the mail program when "mailto:" and the address make 14 bytes or
// more, as the program has always done (shorter texts are placeholders such as "[없음]").
void openMailTo(QWidget *parent, const QString &address)
{
    const QString link = QStringLiteral("mailto:") + address;
    if (text::cp949Length(link) >= 14)
        ui::Shell::openUrl(parent, QUrl(link));
}

} // namespace

void MainWindow::mailShownPerson()
{
    openMailTo(this, m_detailBoxes[static_cast<int>(store::Field::Email)]->text());
}

void MainWindow::openShownHomePage()
{
    const QString address = m_detailBoxes[static_cast<int>(store::Field::Url)]->text();
    if (text::cp949Length(address) < 12)
        return;
    // A stored home page opens in the browser and nowhere else: web addresses only, so a
    // record can never make the desktop run or open a local file.
    const QUrl url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        ui::Shell::openUrl(this, url);
}

void MainWindow::mailSelectedPerson()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    openMailTo(this, m_list->text(row, 3));
}

void MainWindow::chooseViewStyle(int tag)
{
    settings::IniFile ini = settings::settingsFile();
    if (io::Status s = settings::writeKey(ini, settings::kListView, tag); !s)
        ui::MessageBox::standardError(this, s.message());
    QAction *entries[] = {m_reportViewAction, m_smallIconAction, m_largeIconAction, m_listViewAction};
    const auto style = static_cast<ui::ListView::ViewStyle>(tag);
    if (m_list->viewStyle() != style)
        m_list->setViewStyle(style);
    // The entries behave as a group with exactly one checked.
    for (int i = 0; i < 4; ++i)
        entries[i]->setChecked(i == tag);
}

void MainWindow::useReportView()
{
    chooseViewStyle(0);
}

void MainWindow::useSmallIconView()
{
    chooseViewStyle(1);
}

void MainWindow::useLargeIconView()
{
    chooseViewStyle(2);
}

void MainWindow::useListView()
{
    chooseViewStyle(3);
}

void MainWindow::toggleGridLines()
{
    m_list->setGridLines(!m_list->gridLines());
    m_gridLinesAction->setChecked(m_list->gridLines());
}

void MainWindow::toggleHotTrack()
{
    m_list->setHotTrack(!m_list->hotTrack());
    m_hotTrackAction->setChecked(m_list->hotTrack());
}

void MainWindow::toggleHandPointer()
{
    const bool on = !(m_list->hotTrackStyles() & ui::ListView::HandPoint);
    m_list->setHotTrackStyles(on ? ui::ListView::HandPoint : 0);
    m_handPointAction->setChecked(on);
    if (on) {
        m_underlineHotAction->setChecked(false);
        m_underlineColdAction->setChecked(false);
    }
}

void MainWindow::chooseUnderline(int flag, QAction *entry)
{
    if (m_list->hotTrackStyles() & flag) {
        // Switching off keeps the underline alone and takes the entry's check mark away.
        m_list->setHotTrackStyles(flag);
        entry->setChecked(false);
        return;
    }
    m_list->setHotTrackStyles(ui::ListView::HandPoint | flag);
    m_handPointAction->setChecked(false);
    m_underlineHotAction->setChecked(false);
    m_underlineColdAction->setChecked(false);
    entry->setChecked(true);
}

void MainWindow::toggleUnderlineHot()
{
    chooseUnderline(ui::ListView::UnderlineHot, m_underlineHotAction);
}

void MainWindow::toggleUnderlineCold()
{
    chooseUnderline(ui::ListView::UnderlineCold, m_underlineColdAction);
}

void MainWindow::showUnexpectedError()
{
    const QString mail = settings::makerMailAddress(settings::settingsFile());
    if (mail.isEmpty()) {
        ui::MessageBox::plain(this, QStringLiteral("예상치 못한 에러가 발생하였습니다."));
        return;
    }
    ui::MessageBox::plain(this,
                          QStringLiteral("예상치 못한 에러가 발생하였습니다. ") + mail
                              + QStringLiteral(" 에 이사실을 알려주시면 감사하겠습니다."));
}

void MainWindow::applyColorTheme()
{
    const settings::ThemeColors colors = settings::readTheme(settings::settingsFile());
    if (colors.hasBorder)
        m_theme.border = colors.border;
    if (colors.hasFlat)
        m_theme.flat = colors.flat;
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
    boxes.append(dynamic_cast<ui::FlatFaceColors *>(m_memoBox));
    boxes.append(dynamic_cast<ui::FlatFaceColors *>(m_quickSearchEdit));
    for (ui::FlatFaceColors *box : std::as_const(boxes)) {
        if (!box)
            continue;
        box->setColorBorderValue(m_theme.border);
        box->setColorFlatValue(m_theme.flat);
    }
    m_memoStrip->setBrushColorValue(m_theme.border);
    m_memoStrip->setPenColorValue(m_theme.border);
}

void MainWindow::refresh()
{
    playClickSound();
    clearDetail();
    if (m_hideWorkWindow) {
        countRecords(true);
        reloadList();
        return;
    }
    // Until the count is done the index does not stand for the book that was written.
    search::PersonFinder::Rebuilding rebuilding(m_finder);
    LoadingDialog loading(m_book, m_finder, this);
    connect(&loading, &LoadingDialog::workFinished, this, [this, &rebuilding] {
        rebuilding.finish();
        reloadList();
    });
    loading.exec();
}

void MainWindow::addPerson()
{
    playEnterSound();
    editing::AddPersonDialog dialog(m_book, m_theme, this);
    runPersonDialog(dialog);
}

void MainWindow::editPerson()
{
    playEnterSound();
    const qint64 index = selectedRecord();
    if (index < 0) {
        ui::MessageBox::show(this, QStringLiteral("에러 발생"),
                             QStringLiteral("데이타 선택이 이뤄지지 않았습니다."), ui::Icon::Error,
                             ui::Buttons::Ok);
        return;
    }
    editing::EditPersonDialog dialog(m_book, m_theme, index, this);
    runPersonDialog(dialog);
}

void MainWindow::runPersonDialog(editing::PersonDialog &dialog)
{
    connect(&dialog, &editing::PersonDialog::bookChanged, this, &MainWindow::refresh);
    dialog.exec();
    if (!dialog.savedName().isEmpty())
        m_announcer->announceOnReturn(QStringLiteral("%1 님을 저장했습니다.").arg(dialog.savedName()));
}

void MainWindow::deletePerson()
{
    playEnterSound();
    // The person of the selected row, as the list shows them, is the one removed, whatever the
    // detail panel shows: the question names them, and the delete checks that the file still
    // holds them at their position.
    const qint64 index = selectedRecord();
    const int row = selectedRow();
    store::PersonRecord chosen{};
    // Told with the control the keyboard comes back to from the progress window, or at once
    // where none was shown.
    const auto announceDelete = [this, &chosen](editing::DeleteOutcome outcome, bool windowShown) {
        if (outcome != editing::DeleteOutcome::Deleted)
            return;
        const QString text =
            QStringLiteral("%1 님의 자료를 삭제했습니다.").arg(store::fieldText(chosen, store::Field::Name));
        if (windowShown)
            m_announcer->announceOnReturn(text);
        else
            m_announcer->announce(text);
    };
    if (index >= 0 && row < static_cast<int>(m_page.size())) {
        chosen = m_page[static_cast<size_t>(row)];
        const QString name = store::fieldText(chosen, store::Field::Name);
        if (ui::MessageBox::show(this, QStringLiteral("데이타 삭제"),
                                 QStringLiteral("%1 님의 자료를 삭제하시겠습니까?").arg(name),
                                 ui::Icon::Question, ui::Buttons::YesNoDefaultNo)
            != ui::Answer::Yes)
            return;
    }
    if (m_hideWorkWindow) {
        io::Pump pump = ui::paintingPump();
        const editing::DeleteOutcome outcome =
            editing::DeleteProgressDialog::deletePerson(m_book, index, chosen, this, &pump);
        if (outcome == editing::DeleteOutcome::Changed || outcome == editing::DeleteOutcome::Deleted)
            showBookAfterDelete(outcome, index);
        announceDelete(outcome, false);
        return;
    }
    editing::DeleteProgressDialog work(m_book, index, chosen, this);
    connect(&work, &editing::DeleteProgressDialog::workFinished, this,
            [&] { showBookAfterDelete(work.outcome(), index); });
    work.exec();
    announceDelete(work.outcome(), true);
}

void MainWindow::showBookAfterDelete(editing::DeleteOutcome outcome, qint64 position)
{
    m_finder.followDelete(outcome, position);
    showBookAgain(outcome == editing::DeleteOutcome::Changed);
}

void MainWindow::findPerson()
{
    playClickSound();
    search::FindDialog dialog(m_book, m_theme, this);
    // As a row chosen in the list shows it: an empty mobile number stays empty.
    connect(&dialog, &search::FindDialog::personFound, this,
            [this](const store::PersonRecord &record) { showPersonInDetail(record, false); });
    dialog.exec();
}

void MainWindow::lookUpPostalCode()
{
    search::PostalCodeDialog dialog(m_theme, this);
    dialog.exec();
}

void MainWindow::clearQuickSearch()
{
    m_quickSearchEdit->clear();
}

void MainWindow::quickSearch()
{
    playEnterSound();
    const search::QuickSearchResult result = search::quickSearch(m_book.store(), m_quickSearchEdit->text());
    if (result.found()) {
        showPersonInDetail(result.record, true);
        return;
    }
    if (result.outcome == search::SearchOutcome::Failed) {
        showOpenError(result.error);
        return;
    }
    ui::MessageBox::show(this, search::kQuickNotFoundCaption, search::kQuickNotFoundText, ui::Icon::Warning,
                         ui::Buttons::Ok);
}

void MainWindow::showSuggestion(int entry)
{
    const search::PersonSuggestion *taken = m_finder.suggestion(entry);
    if (!taken)
        return;
    const search::PersonSuggestion chosen = *taken;
    // As a quick search hit: the sound, the person in the detail panel, "[없음]" for an empty
    // mobile number. A person on the page on view is selected there too.
    playEnterSound();
    showPersonInDetail(chosen.record, true);
    const qint64 first = m_book.recordAtRow(0);
    if (chosen.position >= first && chosen.position < first + static_cast<qint64>(m_page.size()))
        m_list->setSelectedRow(static_cast<int>(chosen.position - first));
}

void MainWindow::backUpBook()
{
    backup::backUpBook(m_book.store(), this);
}

void MainWindow::restoreBook()
{
    backup::RestoreDialog restore(m_book.store(), m_theme, this);
    connect(&restore, &backup::RestoreDialog::bookReplaced, this, &MainWindow::loadList);
    restore.exec();
}

void MainWindow::importVCard()
{
    // The import counts the book again and builds the search index from that count.
    search::PersonFinder::Rebuilding rebuilding(m_finder);
    const exchange::VCardImport imported =
        exchange::importVCardFile(m_book.store(), this, &rebuilding.index());
    // Page 1 shows the new people before the message is read.
    if (imported.bookChanged())
        reloadList();
    exchange::showImportMessage(imported, this);
}

void MainWindow::exportVCard()
{
    exchange::exportVCardFile(m_book.store(), this);
}

void MainWindow::announceBirthdays()
{
    const QDate today = io::Clock::now().date();
    const QString line =
        birthdays::soonBirthdaysText(birthdays::upcomingBirthdays(m_book.store().fileName(), today, 1));
    if (line.isEmpty())
        return;
    m_hintPanel->setText(line);
    // The desktop says so too, once a day, where it has a tray.
    settings::IniFile ini = settings::settingsFile();
    if (!ui::TrayNotice::isTrayAvailable() || settings::birthdaysNotifiedOn(ini) == today)
        return;
    if (const io::Status s =
            settings::writeKey(ini, settings::kBirthdayNotified, today.toString(Qt::ISODate));
        !s)
        ui::MessageBox::standardError(this, s.message());
    QSystemTrayIcon *icon = trayIcon();
    const bool hidden = !icon->isVisible();
    ui::TrayNotice::show(icon, {QStringLiteral("뮤렌 2000"), line});
    // The icon goes again with the notification, unless the window has gone to the tray meanwhile.
    if (hidden)
        QTimer::singleShot(ui::TrayNotice::kShownFor, icon, [this, icon] {
            if (isVisible())
                icon->hide();
        });
}

void MainWindow::showBirthdays()
{
    birthdays::BirthdaysDialog dialog(m_book.store(), m_theme, io::Clock::now().date(), m_birthdayDays, this);
    connect(&dialog, &birthdays::BirthdaysDialog::personFound, this,
            [this](const store::PersonRecord &record) { showPersonInDetail(record, false); });
    dialog.exec();
}

void MainWindow::exportBirthdays()
{
    birthdays::exportCalendarFile(m_book.store(), io::Clock::now().date(), this);
}

void MainWindow::findDuplicates()
{
    duplicates::DuplicatesDialog dialog(m_book.store(), m_theme, this);
    connect(&dialog, &duplicates::DuplicatesDialog::bookChanged, this, &MainWindow::loadList);
    dialog.exec();
}

void MainWindow::syncAddressBook()
{
    sync::SyncDialog dialog(m_book, m_theme, this);
    connect(&dialog, &sync::SyncDialog::bookWritten, this, &MainWindow::loadList);
    dialog.exec();
}

void MainWindow::sortByName()
{
    playClickSound();
    if (m_hideWorkWindow) {
        io::Pump pump = ui::paintingPump();
        std::vector<quint32> order;
        const editing::SortOutcome outcome =
            editing::SortProgressDialog::sortByName(m_book, this, &pump, &order);
        showBookAfterSort(outcome, order);
        return;
    }
    editing::SortProgressDialog work(m_book, this);
    connect(&work, &editing::SortProgressDialog::workFinished, this,
            [&] { showBookAfterSort(work.outcome(), work.order()); });
    work.exec();
}

void MainWindow::showBookAfterSort(editing::SortOutcome outcome, const std::vector<quint32> &order)
{
    io::Pump pump = ui::paintingPump();
    m_finder.followSort(outcome, order, &pump);
    showBookAgain(outcome == editing::SortOutcome::Changed);
}

void MainWindow::printPerson()
{
    playClickSound();
    print::printPerson(m_book.store(), selectedRecord(), this);
}

void MainWindow::openSetup()
{
    playClickSound();
    settings::SetupDialog setup(m_theme, this);
    connect(&setup, &settings::SetupDialog::themeChanged, this, &MainWindow::applyColorTheme);
    setup.exec();
}

void MainWindow::showInformation()
{
    InfoDialog info(this);
    info.exec();
}

void MainWindow::nextPage()
{
    playEnterSound();
    if (m_book.recordCount() == 0)
        return;
    m_book.setPageIndex(qMin(m_book.pageIndex() + 1, m_book.pageCount() - 1));
    showChosenPageNumber();
    showPage();
    announcePage();
}

void MainWindow::previousPage()
{
    playEnterSound();
    if (m_book.recordCount() == 0)
        return;
    m_book.setPageIndex(qMax(m_book.pageIndex() - 1, 0));
    showChosenPageNumber();
    showPage();
    announcePage();
}

void MainWindow::showChosenPageNumber()
{
    m_pageNumbers->revealThrough(m_book.pageIndex());
    m_pageSelector->setCurrentIndex(m_book.pageIndex());
}

void MainWindow::goToChosenPage()
{
    playEnterSound();
    if (m_book.recordCount() == 0)
        return;
    // An empty or unreadable entry names no page: nothing to go to.
    bool ok = false;
    const int page = m_pageSelector->currentText().toInt(&ok);
    if (!ok || page < 1)
        return;
    m_book.setPageIndex(qMin(page - 1, m_book.pageCount() - 1));
    showPage();
    announcePage();
}

void MainWindow::announcePage()
{
    m_announcer->announce(
        QStringLiteral("%1 / %2 페이지").arg(m_book.pageIndex() + 1).arg(qMax(m_book.pageCount(), 1)));
}

void MainWindow::announceSuggestions(const QStringList &entries)
{
    const int offered = m_dropDown->isOpen() ? static_cast<int>(entries.size()) : 0;
    if (offered > 0 && offered != m_announcedSuggestions)
        m_announcer->announce(QStringLiteral("검색 후보 %1명").arg(offered));
    m_announcedSuggestions = offered;
}

void MainWindow::hideInTray()
{
    if (!ui::TrayNotice::isTrayAvailable()) {
        // No notification area on this desktop: minimizing is the nearest thing.
        showMinimized();
        return;
    }
    trayIcon()->show();
    hide();
}

QSystemTrayIcon *MainWindow::trayIcon()
{
    if (!m_trayIcon) {
        m_trayIcon = new QSystemTrayIcon(ui::personIcon(), this);
        m_trayIcon->setToolTip(QStringLiteral("뮤렌 2000 (TrayIcon)"));
        connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        bringToFront();
                });
    }
    return m_trayIcon;
}

void MainWindow::bringToFront()
{
    showNormal();
    raise();
    activateWindow();
    if (m_trayIcon)
        m_trayIcon->hide();
}

void MainWindow::toggleStayOnTop()
{
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, !onTop);
    show();
}

void MainWindow::openHelp()
{
    print::openHelpFile(this);
}

void MainWindow::openMakerHomePage()
{
    askToOpenHomePage(this);
}

void MainWindow::mailMaker()
{
    const QString mail = settings::makerMailAddress(settings::settingsFile());
    if (mail.isEmpty()) {
        ui::MessageBox::show(this, QStringLiteral("문의매일 또는 ?편지 작성"), settings::kNoMakerMailText,
                             ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    if (ui::MessageBox::show(this, QStringLiteral("문의매일 또는 ?편지 작성"),
                             QStringLiteral("제작자님께 편지를 보내시겠습니까?"), ui::Icon::Information,
                             ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    ui::Shell::openUrl(this, QUrl(QStringLiteral("mailto:") + mail));
}

void MainWindow::exitProgram()
{
    playClickSound();
    close();
}

void MainWindow::writePosition()
{
    settings::IniFile ini = settings::settingsFile();
    io::Status s = settings::writeKey(ini, settings::kFormLeft, x());
    if (s)
        s = settings::writeKey(ini, settings::kFormTop, y());
    if (!s)
        ui::MessageBox::standardError(this, s.message());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writePosition();
    if (m_trayIcon)
        m_trayIcon->hide();
    event->accept();
    qApp->quit();
}

} // namespace vexal::main
