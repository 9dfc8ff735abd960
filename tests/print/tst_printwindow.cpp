// The print command and the print window driven headless against a real main window and a real
// browser, in a working folder of each test's own: the message without a selected row, the
// filled page of the selected person, navigation, and the print, page set-up, save and help
// buttons through their seams.

#include "TestBook.h"
#include "WindowTest.h"
#include "main/MainWindow.h"
#include "print/PrintPreview.h"
#include "print/PrintWindow.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "text/Cp949.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

using vexal::main::MainWindow;
using vexal::print::PrintWindow;
using vexal::testing::control;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace print = vexal::print;
namespace settings = vexal::settings;
namespace testing = vexal::testing;
namespace text = vexal::text;

namespace {

// WebEngine starts its helper process and loads pages in the background: wait generously.
constexpr int kPageTimeout = 60000;

const ShownMessage kNoRow{QStringLiteral("에러 발생"), QStringLiteral("프린트할 항목을 선택하여 주십시요."),
                          Icon::Error, Buttons::Ok};

// A template that shows the person's name in the title (which the browser decodes through the
// declared character set) and the phone number in the body.
const QByteArray kTemplate = "<html><head><meta charset=\"euc-kr\"><title><!--%Name--></title></head>\r\n"
                             "<body><p><!--%Phone--></p></body></html>\r\n";

// Resolves against the working folder at the moment of the call, so it is of use only once init()
// has entered the test folder.
QString absolute(const QString &name)
{
    return QDir::current().absoluteFilePath(name);
}

// Writes the template that is used when the settings name none. A failed QVERIFY leaves only this
// helper; the test is marked failed but its body goes on.
void writeTemplate(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QStringLiteral("Templates")));
    QVERIFY(testing::writeFile(QStringLiteral("Templates/Default.HTML"), bytes));
}

// Finds the list by its object name. Row -1 clears the selection, and the other rows count from 0
// like the records.
void selectRow(MainWindow &form, int row)
{
    auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
    QVERIFY(list);
    list->setSelectedRow(row);
}

// The print dialogs as a test answers them, counting what was asked.
class FakePrintDialogs : public print::PrintDialogs {
public:
    // The stand-in for the default printer: a PDF file (none when empty).
    QString defaultPrinterFile;
    // What print() returns; false stands for a cancelled dialog.
    bool printAnswer = false;
    // Optional hooks that act as the user would inside the dialog: they change the window's
    // printer before the dialog returns.
    std::function<void(QPrinter *)> onPrint;
    std::function<void(QPrinter *)> onPageSetup;
    int defaultAsked = 0, printAsked = 0, setupAsked = 0;
    // Not owned, and kept only to check that the dialog was given the window's own printer. The
    // default printer question does not record it.
    QPrinter *lastPrinter = nullptr;

    // An empty file name answers that there is no default printer, and the window then has to ask
    // through print(). Otherwise the printer is turned to a PDF file, so a test can look at the
    // result.
    bool useDefaultPrinter(QPrinter *printer) override
    {
        ++defaultAsked;
        if (defaultPrinterFile.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(defaultPrinterFile);
        return true;
    }
    bool print(QPrinter *printer, QWidget *) override
    {
        ++printAsked;
        lastPrinter = printer;
        if (onPrint)
            onPrint(printer);
        return printAnswer;
    }
    // Always accepts, so whatever the hook set on the printer counts as chosen.
    bool pageSetup(QPrinter *printer, QWidget *) override
    {
        ++setupAsked;
        lastPrinter = printer;
        if (onPageSetup)
            onPageSetup(printer);
        return true;
    }
};

class InstalledDialogs {
public:
    explicit InstalledDialogs(print::PrintDialogs *dialogs)
        : m_previous(print::PrintDialogs::install(dialogs))
    { }
    ~InstalledDialogs() { print::PrintDialogs::install(m_previous); }

private:
    print::PrintDialogs *m_previous;
};

// The page's text as the browser shows it.
QString pageText(QWebEngineView *view)
{
    QString result;
    bool done = false;
    // The browser hands over the text later through this callback. The wait below keeps the event
    // loop turning until `done` is set, since a blocking wait would keep the answer from arriving.
    view->page()->toPlainText([&](const QString &text) {
        result = text;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kPageTimeout))
        return QStringLiteral("<no text>");
    return result;
}

} // namespace

class TestHtmlPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    // The tests count on a folder without files from the one before: the missing template test
    // needs "Templates" to be absent, and others check that no TempFile.html exists. The three
    // people match the rows 0 to 2 that the tests select.
    void init()
    {
        QVERIFY(testing::enterTestFolder(m_dir));
        QVERIFY(testing::writePeople(QStringLiteral("Vexal.DBZ"), 3));
    }

    void commandWithoutSelectedRowShowsItsMessage()
    {
        writeTemplate(kTemplate);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        selectRow(form, -1);
        // Drops whatever was recorded while the main window came up, so the count below belongs to
        // the command alone.
        messages.clear();
        print::printPerson(form.book().store(), form.selectedRecord(), &form);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last(), kNoRow);
        // The print window would be a child of the form, so this also finds one that was created
        // but never shown.
        QVERIFY(form.findChildren<PrintWindow *>().isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("TempFile.html")));
    }

    void commandOpensTheWindowModallyAndBuildsThePage()
    {
        writeTemplate(kTemplate);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        selectRow(form, 1);
        messages.clear();

        QPointer<PrintWindow> seen;
        bool modal = false;
        QByteArray page;
        // printPerson does not return until the modal window closes, so everything about the open
        // window has to be checked from inside its event loop. The function looks for the window
        // and, while there is none, calls itself again after 20 ms.
        std::function<void()> poll = [&] {
            if (auto *window = qobject_cast<PrintWindow *>(QApplication::activeModalWidget())) {
                seen = window;
                modal = window->isModal() && window->isVisible();
                // Read before close(), because closing removes the page.
                page = testing::readFile(QStringLiteral("TempFile.html"));
                window->close();
            } else {
                QTimer::singleShot(20, poll);
            }
        };
        // Has to be queued before the call below. Afterwards it would be too late, as nothing
        // would be left to close the window.
        QTimer::singleShot(0, poll);
        print::printPerson(form.book().store(), form.selectedRecord(), &form);

        QVERIFY(modal);
        QVERIFY(seen.isNull()); // destroyed when it closed
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(page.contains(text::toCp949(QStringLiteral("사람2"))));
        // The page with every field of the person does not stay behind the window.
        QVERIFY(!QFile::exists(QStringLiteral("TempFile.html")));
    }

    void windowShowsTheFilledPageOfTheSelectedPerson()
    {
        writeTemplate(kTemplate);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        selectRow(form, 1);
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
        window.show();

        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
        QVERIFY(loaded.last().first().toBool());
        QCOMPARE(window.browser()->url(), QUrl::fromLocalFile(absolute(QStringLiteral("TempFile.html"))));
        QCOMPARE(window.previewAddress(), window.browser()->url().toString());
        QVERIFY(window.previewError().isEmpty());
        QCOMPARE(testing::readFile(QStringLiteral("TempFile.html")),
                 "<html><head><meta charset=\"euc-kr\"><title>" + text::toCp949(QStringLiteral("사람2"))
                     + "</title></head>\r\n<body><p>02-2</p></body></html>\r\n");
        // The browser reads the page through its own character set declaration.
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("사람2"), kPageTimeout);

        // The window and its controls.
        QCOMPARE(window.windowTitle(), QStringLiteral("HTML 프린트 보기"));
        QVERIFY(window.isModal());
        QCOMPARE(window.size(), QSize(651, 604));
        const struct {
            const char *name;
            const char *caption;
        } tools[] = {
            {"printButton", "프린트"},   {"pageSetupButton", "설 정"}, {"refreshButton", "새로고침"},
            {"saveButton", "파일 저장"}, {"homeButton", "홈"},         {"searchEngineButton", "검색 엔진"},
            {"helpButton", "도움말"},    {"exitButton", "종료 하기"},
        };
        int left = -1;
        for (const auto &t : tools) {
            auto *button = control<QAbstractButton>(&window, t.name);
            QVERIFY(button);
            QCOMPARE(button->text(), QString::fromUtf8(t.caption));
            QVERIFY2(button->x() > left, t.name); // left to right in this order
            left = button->x();
        }
        auto *go = control<QPushButton>(&window, "goButton");
        QVERIFY(go);
        QCOMPARE(go->text(), QStringLiteral("GO"));
        QVERIFY(go->isDefault());
        QCOMPARE(control<QLabel>(&window, "addressLabel")->text(), QStringLiteral("이동"));
        QVERIFY(control<QLineEdit>(&window, "addressEdit")->text().isEmpty());

        // Every control of the window can be told by name.
        QList<QWidget *> named{window.browser(), control<QLineEdit>(&window, "addressEdit")};
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
            named << b;
        for (QWidget *w : named) {
            const QString name = qobject_cast<QLineEdit *>(w)
                ? w->accessibleName()
                : QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(control<QLineEdit>(&window, "addressEdit")->accessibleName(), QStringLiteral("이동"));

        // "새로고침" fills the template again, as it is now.
        writeTemplate("<html><head><meta charset=\"euc-kr\"><title>[<!--%Phone-->]</title></head></html>");
        const int before = loaded.count();
        QTest::mouseClick(control<QAbstractButton>(&window, "refreshButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > before, kPageTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("[02-2]"), kPageTimeout);

        // A template that declares no charset reads as Korean.
        writeTemplate("<html><head><title><!--%Name--></title></head><body><!--%Name--></body></html>");
        const int again = loaded.count();
        QTest::mouseClick(control<QAbstractButton>(&window, "refreshButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > again, kPageTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("사람2"), kPageTimeout);

        // "종료 하기" closes the window.
        QTest::mouseClick(control<QAbstractButton>(&window, "exitButton"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(messages.shown().isEmpty());
    }

    void missingTemplateShowsTheReasonInsteadOfABlankPage()
    {
        // No template is written in this test, which is what makes the build fail.
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        selectRow(form, 0);
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
        window.show();
        // Checked without waiting, as the build is finished by the time show() returns. Only the
        // browser's display of the error page comes later.
        QVERIFY(window.previewAddress().isEmpty());
        QVERIFY(window.previewError().contains(QStringLiteral("템플릿 파일이 없습니다")));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, kPageTimeout);
        // Reads what the browser really displays, since previewError() alone would not show that
        // the message reached the page.
        const QString shown = pageText(window.browser());
        QVERIFY2(shown.contains(QStringLiteral("템플릿 파일이 없습니다")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Templates/Default.HTML")));
        QVERIFY(!QFile::exists(QStringLiteral("TempFile.html")));
    }

    void goHomeAndSearchNavigate()
    {
        writeTemplate(kTemplate);
        QVERIFY(testing::writeFile(
            QStringLiteral("other.html"),
            "<html><head><meta charset=\"utf-8\"><title>다른 페이지</title></head></html>"));
        QVERIFY(
            testing::writeFile(QStringLiteral("home.html"), "<html><head><title>home</title></head></html>"));
        QVERIFY(testing::writeFile(QStringLiteral("search.html"),
                                   "<html><head><title>search</title></head></html>"));
        settings::IniFile ini = settings::settingsFile();
        QVERIFY(settings::writeKey(ini, print::kPrintHome,
                                   QUrl::fromLocalFile(absolute(QStringLiteral("home.html"))).toString())
                    .ok());
        QVERIFY(settings::writeKey(ini, print::kSearchEngine,
                                   QUrl::fromLocalFile(absolute(QStringLiteral("search.html"))).toString())
                    .ok());

        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        selectRow(form, 0);
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("사람1"), kPageTimeout);

        // Enter in the address box presses "GO"; a name of the working folder opens that file.
        auto *address = control<QLineEdit>(&window, "addressEdit");
        address->setFocus();
        QTest::keyClicks(address, QStringLiteral("other.html"));
        QTest::keyClick(address, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->url(),
                                  QUrl::fromLocalFile(absolute(QStringLiteral("other.html"))), kPageTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("다른 페이지"), kPageTimeout);

        QTest::mouseClick(control<QAbstractButton>(&window, "homeButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->url(),
                                  QUrl::fromLocalFile(absolute(QStringLiteral("home.html"))), kPageTimeout);
        QTest::mouseClick(control<QAbstractButton>(&window, "searchEngineButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->url(),
                                  QUrl::fromLocalFile(absolute(QStringLiteral("search.html"))), kPageTimeout);
        QVERIFY(messages.shown().isEmpty());
    }

    void printAndPageSetupGoThroughTheirDialogs()
    {
        writeTemplate(kTemplate);
        MessageRecorder messages;
        FakePrintDialogs dialogs;
        // Declared after the fake and before the window: the window goes first, then the fake is
        // taken out, and only then is it destroyed.
        InstalledDialogs installed(&dialogs);
        vexal::testing::TestMainWindow form;
        selectRow(form, 2);
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        QSignalSpy printed(&window, &PrintWindow::printDone);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("사람3"), kPageTimeout);

        // "설 정": the page set-up dialog on the window's printer, which keeps what was chosen.
        dialogs.onPageSetup = [](QPrinter *printer) { printer->setPageOrientation(QPageLayout::Landscape); };
        QTest::mouseClick(control<QAbstractButton>(&window, "pageSetupButton"), Qt::LeftButton);
        QCOMPARE(dialogs.setupAsked, 1);
        QCOMPARE(dialogs.lastPrinter, window.printer());
        QCOMPARE(window.printer()->pageLayout().orientation(), QPageLayout::Landscape);

        // Without a default printer "프린트" asks through the print dialog; cancelled, nothing
        // is printed.
        dialogs.printAnswer = false;
        QTest::mouseClick(control<QAbstractButton>(&window, "printButton"), Qt::LeftButton);
        QCOMPARE(dialogs.defaultAsked, 1);
        QCOMPARE(dialogs.printAsked, 1);
        QCOMPARE(dialogs.lastPrinter, window.printer());
        // Printing runs in the background, so its absence can be judged only after the event loop
        // has had time to deliver a signal.
        QTest::qWait(200);
        QCOMPARE(printed.count(), 0);

        // Printing into a PDF file chosen in the dialog writes the file.
        const QString pdf = absolute(QStringLiteral("person.pdf"));
        dialogs.printAnswer = true;
        // Picks the PDF file inside the dialog, as a user would. This also turns the window's own
        // printer to that file.
        dialogs.onPrint = [pdf](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        };
        QTest::mouseClick(control<QAbstractButton>(&window, "printButton"), Qt::LeftButton);
        QCOMPARE(dialogs.printAsked, 2);
        // The click only starts the printing; printDone comes when the file is complete, so the
        // file must not be read before it.
        QTRY_COMPARE_WITH_TIMEOUT(printed.count(), 1, kPageTimeout);
        QCOMPARE(printed.first().first().toBool(), true);
        // Every PDF file begins with these bytes, so an empty or broken file fails here.
        QVERIFY(testing::readFile(pdf).startsWith("%PDF"));
        QVERIFY(messages.shown().isEmpty());
        // No temporary output under the ".new" name may stay beside the finished file.
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".new")));

        // With a default printer the page goes there without the dialog.
        const QString office = absolute(QStringLiteral("office.pdf"));
        dialogs.defaultPrinterFile = office;
        QTest::mouseClick(control<QAbstractButton>(&window, "printButton"), Qt::LeftButton);
        // The default printer is asked for anew on each click: once for the cancelled print, once
        // for person.pdf and once now. The dialog count stays at 2, which shows that the dialog
        // was skipped.
        QCOMPARE(dialogs.defaultAsked, 3);
        QCOMPARE(dialogs.printAsked, 2);
        QTRY_COMPARE_WITH_TIMEOUT(printed.count(), 2, kPageTimeout);
        QCOMPARE(printed.last().first().toBool(), true);
        QVERIFY(testing::readFile(office).startsWith("%PDF"));
        QVERIFY(messages.shown().isEmpty());
    }

    void saveWritesTheShownPage()
    {
        writeTemplate(kTemplate);
        MessageRecorder messages;
        vexal::ui::FileDialogRecorder files;
        vexal::testing::TestMainWindow form;
        selectRow(form, 0);
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QStringLiteral("사람1"), kPageTimeout);

        // Cancelled: nothing is written.
        QTest::mouseClick(control<QAbstractButton>(&window, "saveButton"), Qt::LeftButton);
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.requests().last().kind, vexal::ui::FileDialogRequest::Kind::Save);
        QVERIFY(files.requests().last().filter.contains(QStringLiteral("*.html")));

        const QString saved = absolute(QStringLiteral("saved.html"));
        files.queueFileName(saved);
        QTest::mouseClick(control<QAbstractButton>(&window, "saveButton"), Qt::LeftButton);
        QCOMPARE(files.count(), 2);
        QCOMPARE(testing::readFile(saved), testing::readFile(QStringLiteral("TempFile.html")));
        QVERIFY(messages.shown().isEmpty());

        // A page that cannot be written is reported.
        files.queueFileName(absolute(QStringLiteral("no such folder/saved.html")));
        QTest::mouseClick(control<QAbstractButton>(&window, "saveButton"), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("저장 실패"));
        QCOMPARE(messages.last().icon, Icon::Error);
    }

    void helpOpensTheHelpPage()
    {
        QList<QUrl> opened;
        vexal::ui::Shell::setOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });

        print::openHelpFile(nullptr); // no help at all: nothing happens
        QVERIFY(opened.isEmpty());
        QVERIFY(testing::writeFile(QStringLiteral("Vexal2K.chm"), "chm"));
        print::openHelpFile(nullptr);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(absolute(QStringLiteral("Vexal2K.chm")))});

        QVERIFY(testing::writeFile(QStringLiteral("Vexal2K.html"), "<html></html>"));
        opened.clear();
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        PrintWindow window(form.book().store(), form.selectedRecord(), &form);
        window.show();
        QTest::mouseClick(control<QAbstractButton>(&window, "helpButton"), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(absolute(QStringLiteral("Vexal2K.html")))});
        vexal::ui::Shell::setOpener(nullptr);
    }

private:
    // One folder for the whole run, removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Written out instead of using QTEST_MAIN, because the attribute and the environment have to be
// set before the application is created.
int main(int argc, char *argv[])
{
    // The browser needs shared GL contexts set before the application exists; headless runs
    // have no GPU.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Both variables are set only when empty, so a value given from outside wins. The browser
    // reads them when it starts, so setting them later would have no effect.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Chromium's sandbox does not start everywhere, for example not for the root user, which is
    // common in containers that run tests.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestHtmlPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printwindow.moc"
