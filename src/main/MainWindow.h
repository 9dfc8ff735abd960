#pragma once

#include "editing/DeletePerson.h"
#include "editing/SortRecords.h"
#include "search/PersonFinder.h"
#include "store/AddressBook.h"
#include "ui/Theme.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;
class QToolButton;

namespace vexal::editing {
class PersonDialog;
}

namespace vexal::ui {
class Announcer;
class ColorStrip;
class FlatSound;
class HintRouter;
class ListView;
class PageNumberModel;
class TypingDropDown;
} // namespace vexal::ui

namespace vexal::main {

// The main window: the paged list of the address book with its detail panel, and every
// command of the program. It keeps the switches read at start-up, the colour theme in force
// and the finder behind the quick search box's drop-down, opens the other windows on the
// address book it is given, and shows their changes.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(store::AddressBook &book, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Set while creating the window found the screen too narrow: the program ends at once.
    bool terminateRequested() const { return m_terminate; }

    // Screen width used by the start-up check; tests set it (0 = the real screen).
    static void setScreenWidthOverride(int width);

    store::AddressBook &book() { return m_book; }
    const ui::Theme &theme() const { return m_theme; }
    // Start-up switches: no button sounds; commands work without their progress windows.
    bool soundOff() const { return m_soundOff; }
    bool hideWorkWindow() const { return m_hideWorkWindow; }

    // Reads the two theme colours of the settings file into the theme and paints the main
    // window's own flat controls with them.
    void applyColorTheme();

    // The list: counted and shown from page 1 (start-up, restore), page 1 again without a
    // recount (delete, sort, import), the page chosen.
    void loadList();
    void reloadList();
    void showPage();
    // After a writer: page 1 again, counted first when another program changed the book.
    void showBookAgain(bool changedElsewhere);
    // The detail panel: the person of the selected row, or any person (the searches show
    // their hit this way; an empty mobile number shows as "[없음]" when asked).
    void showSelectedPerson();
    void showPersonInDetail(const store::PersonRecord &record, bool emptyMobileAsNone);
    // The count panel shows the book's record count.
    void updateCountPanel();
    // The selected row of the page on show, and the record it stands for; -1 when none.
    int selectedRow() const;
    qint64 selectedRecord() const;

    // The button sounds: one when moving into a button, one for a click.
    void playEnterSound();
    void playClickSound();
    ui::FlatSound *enterSound() const { return m_enterSound; }
    ui::FlatSound *clickSound() const { return m_clickSound; }

    // What the drop-down under the quick search box offers, and the index it looks through:
    // every person of the book, built by the count and kept in step by every writer the
    // window runs.
    const search::PersonFinder &personFinder() const { return m_finder; }

    // The status bar's panels; tests read them.
    QString statusHintText() const;
    QString statusCountText() const;

public slots:
    // Counts the book again behind the loading window, then shows page 1.
    void refresh();
    void addPerson();
    void editPerson();
    void deletePerson();
    void findPerson();
    void lookUpPostalCode();
    void mailSelectedPerson();
    void backUpBook();
    void restoreBook();
    void importVCard();
    void exportVCard();
    void syncAddressBook();
    void showBirthdays();   // 다가오는 생일
    void exportBirthdays(); // 생일을 달력 파일로 내보내기…
    void findDuplicates();  // 중복 찾기
    void sortByName();
    void printPerson();
    void openSetup();
    // Hides the window to the notification area, or where the desktop has none, minimises it.
    void hideInTray();
    // Shows the window again in front of the others, from the notification area or minimised.
    void bringToFront();
    void toggleStayOnTop();
    void exitProgram();
    void openHelp();
    void openMakerHomePage();
    void mailMaker();
    void showInformation();
    void nextPage();
    void previousPage();
    void goToChosenPage();
    void listClicked();
    void listKeyReleased(int key);
    void listKeyPressed(int key);
    // A click on the detail panel's e-mail box writes to that address.
    void mailShownPerson();
    void clearQuickSearch();
    void quickSearch();
    // The person the user took from the drop-down under the quick search box, shown as a quick
    // search hit is.
    void showSuggestion(int entry);
    // A click on the detail panel's home page box opens it.
    void openShownHomePage();
    // View styles of the list.
    void useReportView();
    void useSmallIconView();
    void useLargeIconView();
    void useListView();
    void toggleGridLines();
    void toggleHotTrack();
    void toggleHandPointer();
    void toggleUnderlineHot();
    void toggleUnderlineCold();

protected:
    // For a test's window, which sets a theme without a settings file.
    ui::Theme &mutableTheme() { return m_theme; }

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The start-up's word in the status bar on whose birthday is today or tomorrow, and the
    // desktop's notification once a day.
    void announceBirthdays();
    // The program's icon in the desktop's tray, made when first asked for (not shown).
    QSystemTrayIcon *trayIcon();
    void buildMenus();
    void buildToolBar();
    QWidget *buildListBox();
    QWidget *buildNavigationBar();
    QWidget *buildDetailPanel();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &key,
                        void (MainWindow::*slot)());
    void firstActivation();
    void tickClock();
    void writePosition();
    void showUnexpectedError();
    void fillPage(bool firstLoad);
    // "DBZ File , Open Error..." with the reason on a second line.
    void showOpenError(const QString &reason);
    void showRecords(const std::vector<store::PersonRecord> &records, bool firstLoad);
    void clearDetail();
    store::CountResult countRecords(bool createIfMissing);
    // Runs the add or the edit dialog: the list follows each save, and the save is told to a
    // screen reader once the keyboard is back.
    void runPersonDialog(editing::PersonDialog &dialog);
    void showBookAfterDelete(editing::DeleteOutcome outcome, qint64 position);
    void showBookAfterSort(editing::SortOutcome outcome, const std::vector<quint32> &order);
    void chooseViewStyle(int tag);
    void showLongHint(const QString &hint);
    void chooseUnderline(int flag, QAction *entry);
    void showChosenPageNumber();
    // Tells a screen reader which page of how many is on view.
    void announcePage();
    // Tells a screen reader how many people the drop-down offers, when that changes.
    void announceSuggestions(const QStringList &entries);

    store::AddressBook &m_book;
    ui::Theme m_theme;
    bool m_soundOff = false;
    int m_birthdayDays = 30; // "다가오는 생일" looks this far ahead
    bool m_hideWorkWindow = false;
    bool m_terminate = false;
    bool m_activated = false;
    ui::FlatSound *m_enterSound = nullptr;
    ui::FlatSound *m_clickSound = nullptr;
    QTimer *m_clock = nullptr;
    ui::ListView *m_list = nullptr;
    QComboBox *m_pageSelector = nullptr;
    ui::PageNumberModel *m_pageNumbers = nullptr;
    QLineEdit *m_quickSearchEdit = nullptr;
    ui::TypingDropDown *m_dropDown = nullptr;
    ui::Announcer *m_announcer = nullptr;
    int m_announcedSuggestions = 0;
    search::PersonFinder m_finder;
    QPlainTextEdit *m_memoBox = nullptr;
    ui::ColorStrip *m_memoStrip = nullptr;
    ui::HintRouter *m_hints = nullptr;
    QList<QLineEdit *> m_detailBoxes;
    // The records of the page on show, as read for the list.
    std::vector<store::PersonRecord> m_page;
    QLabel *m_countPanel = nullptr;
    QLabel *m_clockPanel = nullptr;
    QLabel *m_hintPanel = nullptr;
    QMenu *m_listMenu = nullptr;
    QPointer<QSystemTrayIcon> m_trayIcon;
    QAction *m_hotTrackAction = nullptr;
    QAction *m_gridLinesAction = nullptr;
    QAction *m_reportViewAction = nullptr;
    QAction *m_smallIconAction = nullptr;
    QAction *m_largeIconAction = nullptr;
    QAction *m_listViewAction = nullptr;
    QAction *m_handPointAction = nullptr;
    QAction *m_underlineHotAction = nullptr;
    QAction *m_underlineColdAction = nullptr;
};

} // namespace vexal::main
