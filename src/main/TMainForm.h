#pragma once

#include "store/PersonStore.h"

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

namespace vexal::ui {
class FlatSound;
class HintRouter;
class TListView;
class TShape;
}

namespace vexal::main {

// The main window: owns the store state, the paging state, the switches read at start-up
// and the colour theme, and leads every command of the program.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Set while creating the window found the screen too narrow: the program ends at once.
    bool terminateRequested() const { return m_terminate; }

    // Screen width used by the start-up check; tests set it (0 = the real screen).
    static void setScreenWidthOverride(int width);

    // Shared state, read by the other windows.
    store::PersonStore Store; // DbFileName, RecordCount, StoreChecked
    qint32 PageSize = 15;
    qint32 PageIndex = 0;
    qint32 PageCount = 0;
    bool SoundOff = false;
    bool HideWorkWindow = false;
    quint32 ThemeBorderColor = 0;
    quint32 ThemeFlatColor = 0;

    // Reads the two theme colours of the settings file into ThemeBorderColor and
    // ThemeFlatColor and paints the main window's own flat controls with them.
    void ApplyColorTheme();

    // The list.
    void LoadList();
    void ReloadList();
    void ShowPage();
    void ShowDetail();
    // Fills the detail panel with a person (the searches show their hit this way); an empty
    // mobile number shows as "[없음]" when asked.
    void showPersonInDetail(const store::PersonRecord &record, bool emptyMobileAsNone);
    // Status panel 0 shows RecordCount.
    void updateCountPanel();
    // The pump for work done without a progress window (see directPump in the source).
    static io::Pump directPump();
    // The selected row of the page on show, and the record it stands for; -1 when none.
    int selectedRow() const;
    qint64 selectedRecord() const;

    // The button sounds: sound 1 when moving into a button, sound 2 for a click.
    void playSound1();
    void playSound2();
    ui::FlatSound *FlatSound1 = nullptr;
    ui::FlatSound *FlatSound2 = nullptr;

    // Status bar panel 2 (the long hint); tests read it.
    QString statusHintText() const;
    QString statusCountText() const;

public slots:
    void RefreshItemClick();
    void N5Click();  // add
    void N6Click();  // edit
    void N7Click();  // delete
    void N10Click(); // find dialog
    void N25Click(); // postal code lookup
    void N26Click(); // write mail to the selected person
    void DB4Click(); // backup
    void DB5Click(); // restore
    void VCardImportClick(); // add the people of a vCard file
    void VCardExportClick(); // write every person to a vCard file
    void SortSaveBTClick();
    void HtmlPrintBTClick();
    void SetupBTClick();
    void TrayItemClick();
    void TopMostItemClick();
    void ExitBTClick();
    void HelpItemClick();
    void HomePageItemClick();
    void MakerMailItemClick();
    void InfoItemClick();
    void NextBTClick();
    void PrevBTClick();
    void SpeedButton4Click();
    void ListView1Click();
    void ListView1KeyUp(int key);
    void ListView1KeyDown(int key);
    void Edit3Click();
    void FindEditClick();
    void FindGoClick();
    void Edit6Click();
    // View styles of the list.
    void N18Click();
    void SmallIcon1Click();
    void LargeIcon1Click();
    void List1Click();
    void GridLines1Click();
    void HotTrack1Click();
    void HandPoint1Click();
    void UnderLineHot1Click();
    void UnderLineCold1Click();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QWidget *buildListBox();
    QWidget *buildNavigationBar();
    QWidget *buildDetailPanel();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &key,
                        void (TMainForm::*slot)());
    void FormActivate();
    void Timer1Timer();
    void writePosition();
    void showUnexpectedError();
    void fillPage(bool firstLoad);
    void showRecords(const std::vector<store::PersonRecord> &records, bool firstLoad);
    void clearDetail();
    store::CountResult countRecords(bool createIfMissing);
    void chooseViewStyle(int tag);
    void chooseUnderline(int flag, QAction *entry);
    void restoreFromTray();

    bool m_terminate = false;
    bool m_activated = false;
    QTimer *Timer1 = nullptr;
    ui::TListView *ListView1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *FindEdit = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    ui::TShape *Shape20 = nullptr;
    ui::HintRouter *m_hints = nullptr;
    QList<QLineEdit *> m_detailBoxes;
    QLabel *m_panel0 = nullptr;
    QLabel *m_panel1 = nullptr;
    QLabel *m_panel2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QPointer<QSystemTrayIcon> TrayIcon1;
    QAction *HotTrack1 = nullptr;
    QAction *GridLines1 = nullptr;
    QAction *N18 = nullptr;
    QAction *SmallIcon1 = nullptr;
    QAction *LargeIcon1 = nullptr;
    QAction *List1 = nullptr;
    QAction *HandPoint1 = nullptr;
    QAction *UnderLineHot1 = nullptr;
    QAction *UnderLineCold1 = nullptr;
};

} // namespace vexal::main
