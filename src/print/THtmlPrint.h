#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QWebEngineView;

namespace vexal::main {
class TMainForm;
}

namespace vexal::ui {
class TFlatSpeedButton;
}

namespace vexal::print {

// The dialogs of printing that wait for the user: whether a default printer is there, the
// print dialog and the page set-up dialog. The print window asks them through the one in
// place, so that tests can put their own in (PrintDialogs::install) and see what was asked.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // Sets `printer` up for the system's default printer; false (and `printer` as it may now
    // be) when the system has none that can be printed on.
    virtual bool useDefaultPrinter(QPrinter *printer);
    // The print dialog (it offers printing into a PDF file too); true when the user chose to
    // print. The choices are left in `printer`.
    virtual bool print(QPrinter *printer, QWidget *parent);
    // The page set-up dialog; true when the user accepted it. The page is left in `printer`.
    virtual bool pageSetup(QPrinter *printer, QWidget *parent);

    static PrintDialogs &current();
    // Puts `dialogs` in place (nullptr: the real dialogs again) and returns the one before.
    static PrintDialogs *install(PrintDialogs *dialogs);
};

// The print window, "HTML 프린트 보기": the selected person filled into the chosen template,
// shown in an embedded browser, with a tool bar to print it, set up the page, build it again,
// save it, go to the home or search page, open the help and close; and an address bar to go to
// any address.
class THtmlPrint : public QDialog {
    Q_OBJECT

public:
    explicit THtmlPrint(main::TMainForm *main);
    ~THtmlPrint() override;

    // The browser (tests wait for its pages).
    QWebEngineView *browser() const { return WebBrowser1; }
    // The address of the filled page of the last successful build; empty after a failed one.
    QString previewAddress() const { return m_previewAddress; }
    // The message of the last failed build; empty after a successful one.
    QString previewError() const { return m_previewError; }
    // The printer the page set-up and the print dialog work on.
    QPrinter *printer() { return &m_printer; }

public slots:
    void SpeedButton1Click(); // 프린트
    void SpeedButton2Click(); // 새로고침
    void SpeedButton3Click(); // 설 정
    void SpeedButton4Click(); // 도움말
    void SpeedButton5Click(); // 홈
    void SpeedButton6Click(); // 검색 엔진
    void SpeedButton7Click(); // 파일 저장
    void SpeedButton8Click(); // 종료 하기
    void Button1Click();      // GO

signals:
    // A print into a PDF file or on a printer has ended (tests wait for it).
    void printDone(bool success);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fills the template with the selected person, writes "TempFile.html" and shows it; on
    // failure shows the reason as the page.
    void BuildPreview();
    void printPage();
    void printFinished(bool success, const QString &detail);
    void navigate(const QString &address);

    main::TMainForm *m_main;
    QWebEngineView *WebBrowser1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPrinter m_printer;
    QString m_previewAddress;
    QString m_previewError;
    bool m_activated = false;
    bool m_printing = false;
};

// The print command of the main window (after its button sound): with no row selected the
// message "프린트할 항목을 선택하여 주십시요." ("에러 발생", error icon, OK); otherwise the print
// window, shown modally and destroyed when it closes.
void HtmlPrintCommand(main::TMainForm *main);

// Opens the help (see helpFilePath()) through the desktop; nothing happens when there is none.
void OpenHelp();

} // namespace vexal::print
