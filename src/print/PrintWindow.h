#pragma once

#include "print/PrintDialogs.h"
#include "ui/ProgramDialog.h"

#include <QPrinter>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace vexal::store {
class PersonStore;
}

namespace vexal::ui {
class FlatToolButton;
}

namespace vexal::print {

// The print window, "HTML 프린트 보기": the selected person filled into the chosen template,
// shown in an embedded browser, with a tool bar to print it, set up the page, build it again,
// save it, go to the home or search page, open the help and close; and an address bar to go to
// any address.
class PrintWindow : public ui::ProgramDialog {
    Q_OBJECT

public:
    // `recordIndex`: the position of the person to print (the selected row's record).
    PrintWindow(const store::PersonStore &store, qint64 recordIndex, QWidget *parent);
    ~PrintWindow() override;

    // The browser (tests wait for its pages).
    QWebEngineView *browser() const { return m_browser; }
    // The address of the filled page of the last successful build; empty after a failed one.
    QString previewAddress() const { return m_previewAddress; }
    // The message of the last failed build; empty after a successful one.
    QString previewError() const { return m_previewError; }
    // The printer the page set-up and the print dialog work on.
    QPrinter *printer() { return &m_printer; }

public slots:
    void print();            // 프린트
    void rebuildPreview();   // 새로고침
    void setUpPage();        // 설 정
    void openHelp();         // 도움말
    void goHome();           // 홈
    void goToSearchEngine(); // 검색 엔진
    void savePage();         // 파일 저장
    void exitWindow();       // 종료 하기
    void goToAddress();      // GO

signals:
    // A print into a PDF file or on a printer has ended (tests wait for it).
    void printDone(bool success);

protected:
    // The first page is built.
    void firstShown() override;

private:
    // Fills the template with the selected person, writes "TempFile.html" and shows it; on
    // failure shows the reason as the page.
    void showPreview();
    void printPage();
    void printFinished(bool success, const QString &detail);
    void navigate(const QString &address);

    const store::PersonStore &m_store;
    qint64 m_recordIndex;
    QWebEngineView *m_browser = nullptr;
    QLineEdit *m_addressEdit = nullptr;
    QLabel *m_addressLabel = nullptr;
    QPushButton *m_goButton = nullptr;
    QPrinter m_printer;
    QString m_previewAddress;
    QString m_previewError;
    bool m_printing = false;
};

// The print command (after its button sound): with no person chosen (`recordIndex` -1) the
// message "프린트할 항목을 선택하여 주십시요." ("에러 발생", error icon, OK); otherwise the print
// window over `parent`, shown modally and destroyed when it closes.
void printPerson(const store::PersonStore &store, qint64 recordIndex, QWidget *parent);

// Opens the help (see helpFilePath()) through the desktop; nothing happens when there is none,
// and a message over `parent` says when the desktop cannot open it.
void openHelpFile(QWidget *parent);

} // namespace vexal::print
