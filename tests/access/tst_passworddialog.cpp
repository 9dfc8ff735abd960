// The start-up password gate driven headless: its look, the check with right and wrong
// passwords, the refused close, and the start-up entry point inside a running event loop
// (three wrong passwords must end it). The password file lives under a temporary HOME.

#include "TestBook.h"
#include "WindowTest.h"
#include "access/PasswordDialog.h"
#include "access/PasswordFile.h"
#include "main/MainWindow.h"
#include "main/StartUp.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using vexal::access::PasswordDialog;
using vexal::access::runPasswordGate;
using vexal::main::MainWindow;
using vexal::testing::control;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace settings = vexal::settings;
namespace testing = vexal::testing;

namespace {

const ShownMessage kWrong{QStringLiteral("헛!!! 해커다?"),
                          QStringLiteral("         암호가 틀렸습니다.            "), Icon::Warning,
                          Buttons::Ok};
const ShownMessage kFarewell{QStringLiteral("안녕히 가세요"),
                             QStringLiteral("본 프로그램 사용자가 아닌듯하여 프로그램을 강제 종료 시킵니다."),
                             Icon::Warning, Buttons::Ok};

void setPassword(const QString &password)
{
    settings::IniFile pif = settings::passwordFile();
    QVERIFY(vexal::access::setPassword(pif, QStringLiteral("user"), password));
}

// Types into the gate's box as the user does and presses "확 인" (or Enter).
void tryPassword(QWidget *gate, const QString &text, bool withEnter = false)
{
    auto *edit = control<vexal::ui::FlatEdit>(gate, "passwordEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
    if (withEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(control<QWidget>(gate, "confirmButton"), Qt::LeftButton);
}

PasswordDialog *visibleGate()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *gate = qobject_cast<PasswordDialog *>(w); gate && gate->isVisible())
            return gate;
    }
    return nullptr;
}

// Runs the start-up gate inside QApplication::exec(), as it would run if a loop were going,
// typing `tries` one after another whenever the gate is on show. Returns exec()'s result: 0
// when the gate ended the loop, 7 when the gate let the user in and the loop was ended here,
// 99 when nothing ended it in time.
int runGateInLoop(MainWindow *main, QStringList tries, bool *passed, bool *returned,
                  std::function<void(PasswordDialog *)> onShow = {})
{
    *returned = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        PasswordDialog *gate = visibleGate();
        if (!gate)
            return;
        if (onShow) {
            onShow(gate);
            onShow = {};
        }
        if (!tries.isEmpty())
            tryPassword(gate, tries.takeFirst());
    });
    driver.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    QTimer::singleShot(0, qApp, [&] {
        *passed = runPasswordGate(vexal::main::bookFileFromSettings(), main->theme(),
                                  [main] { main->applyColorTheme(); });
        *returned = true;
        // After a refusal the gate has ended the loop already; its result must stand.
        if (*passed)
            QCoreApplication::exit(7);
    });
    return QApplication::exec();
}

} // namespace

class TestPassForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
        QVERIFY(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settings::formerPasswordFilePath().startsWith(m_home.path()));
        // Only the gate may end a running loop here, not the last window going away.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanupTestCase()
    {
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }

    void init()
    {
        QVERIFY(testing::enterTestFolder(m_dir));
        QFile::remove(settings::passwordFilePath());
        // An empty address book, so that the main window starts without a word.
        QVERIFY(testing::writeFile(QStringLiteral("Vexal.DBZ"), QByteArray()));
    }

    void opensWithItsLookAndTheme()
    {
        setPassword(QStringLiteral("pw"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x000000FFu;
        form.theme().flat = 0x00FF0000u;
        PasswordDialog gate(form.theme(), nullptr);
        gate.show();

        QCOMPARE(gate.windowTitle(), QStringLiteral("사용자 확인"));
        QVERIFY(gate.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(gate.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(gate.isModal());
        QCOMPARE(gate.size(), QSize(306, 70));
        QCOMPARE(gate.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());

        auto *label = control<QLabel>(&gate, "prompt");
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("사용자 암호를 입력하세요"));
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));

        auto *edit = control<vexal::ui::FlatEdit>(&gate, "passwordEdit");
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, QStringLiteral("ab1"));
        QCOMPARE(edit->displayText(), QStringLiteral("***"));
        QCOMPARE(edit->colorBorderValue(), 0x000000FFu);
        QCOMPARE(edit->colorFlatValue(), 0x00FF0000u);
        const QString longText(200, QLatin1Char('x'));
        edit->setText(longText);
        QCOMPARE(edit->text(), longText); // no length limit worth the name

        auto *button = control<QToolButton>(&gate, "confirmButton");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("확 인"));
        QVERIFY(button->autoRaise());

        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(button)}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(edit->accessibleName(), QStringLiteral("사용자 암호를 입력하세요"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Two wrong tries (by button and by Enter), each with its message and the box keeping
    // what was typed; the right one on the third try opens the gate.
    void acceptsTheRightPasswordOnTheThirdTry()
    {
        setPassword(QStringLiteral("Right pw"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        PasswordDialog gate(form.theme(), nullptr);
        gate.show();
        auto *edit = control<vexal::ui::FlatEdit>(&gate, "passwordEdit");

        tryPassword(&gate, QStringLiteral("right pw"));
        QCOMPARE(messages.shown(), QList<ShownMessage>{kWrong});
        QCOMPARE(edit->text(), QStringLiteral("right pw"));
        QVERIFY(gate.isVisible());

        tryPassword(&gate, QStringLiteral("Right pw "), true);
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kWrong, kWrong}));
        QCOMPARE(gate.failedTries(), 2);
        QVERIFY(gate.isVisible());

        tryPassword(&gate, QStringLiteral("Right pw"));
        QCOMPARE(messages.count(), 2);
        QVERIFY(gate.passed());
        QVERIFY(!gate.endsProgram());
        QVERIFY(!gate.isVisible());
        QCOMPARE(gate.result(), int(QDialog::Accepted));
    }

    void enterRunsTheCheckAndOtherKeysType()
    {
        setPassword(QStringLiteral("abc"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        PasswordDialog gate(form.theme(), nullptr);
        gate.show();
        auto *edit = control<vexal::ui::FlatEdit>(&gate, "passwordEdit");
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QVERIFY(gate.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_Enter); // the keypad's Enter too
        QCOMPARE(messages.shown(), QList<ShownMessage>{kWrong});
        QTest::keyClicks(edit, QStringLiteral("c"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(gate.passed());
        QVERIFY(!gate.isVisible());
    }

    // The close box, Esc and the window system's close request do nothing before the
    // password was accepted, and show no message; the count starts again at each showing.
    void refusesToCloseUntilAccepted()
    {
        setPassword(QStringLiteral("pw"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        PasswordDialog gate(form.theme(), nullptr);
        gate.show();
        QVERIFY(!gate.close());
        QVERIFY(gate.isVisible());
        QTest::keyClick(&gate, Qt::Key_Escape);
        QVERIFY(gate.isVisible());
        gate.reject();
        QVERIFY(gate.isVisible());
        QVERIFY(messages.shown().isEmpty());

        tryPassword(&gate, QStringLiteral("x"));
        tryPassword(&gate, QStringLiteral("y"));
        QCOMPARE(gate.failedTries(), 2);
        gate.hide();
        gate.show();
        QCOMPARE(gate.failedTries(), 0);
    }

    // The file changed after start-up: with the switch off "확 인" lets anything through.
    void switchedOffMeanwhileAcceptsAnything()
    {
        setPassword(QStringLiteral("pw"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        PasswordDialog gate(form.theme(), nullptr);
        gate.show();
        settings::IniFile pif = settings::passwordFile();
        QVERIFY(vexal::access::switchPasswordOff(pif));
        tryPassword(&gate, QString());
        QVERIFY(gate.passed());
        QVERIFY(messages.shown().isEmpty());
    }

    void noGateWithoutPassword()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QVERIFY(runPasswordGate(vexal::main::bookFileFromSettings(), form.theme(),
                                [&form] { form.applyColorTheme(); }));
        QVERIFY(!visibleGate());
        QVERIFY(messages.shown().isEmpty());

        setPassword(QStringLiteral("pw"));
        settings::IniFile pif = settings::passwordFile();
        QVERIFY(vexal::access::switchPasswordOff(pif));
        QVERIFY(runPasswordGate(vexal::main::bookFileFromSettings(), form.theme(),
                                [&form] { form.applyColorTheme(); }));
        QVERIFY(messages.shown().isEmpty());
    }

    // A password file the program cannot read keeps the book shut, and says why.
    void anUnreadablePasswordFileKeepsTheBookShut()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QVERIFY(QDir().mkpath(settings::passwordFilePath()));
        const bool passed = runPasswordGate(vexal::main::bookFileFromSettings(), form.theme(),
                                            [&form] { form.applyColorTheme(); });
        QDir().rmdir(settings::passwordFilePath());
        QVERIFY(!passed);
        QVERIFY(!visibleGate());
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.shown().first().text.contains(QStringLiteral("Vexal.PIF")),
                 qPrintable(messages.shown().first().text));
        QVERIFY(messages.shown().first().text.contains(QStringLiteral("열지 않습니다")));
    }

    // At start-up the theme is applied before the gate shows, and the right password on the
    // third try lets the program go on (the loop keeps running).
    void startUpGateTakesTheThemeAndLetsTheRightUserIn()
    {
        setPassword(QStringLiteral("pw"));
        QVERIFY(testing::writeFile(QStringLiteral("VexalSet.ini"),
                                   "[USER]\r\nBorderColor=clRed\r\nColorFlat=$FF0000\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        bool passed = false, returned = false;
        quint32 border = 0, face = 0;
        const int rc = runGateInLoop(&form, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pw")},
                                     &passed, &returned, [&](PasswordDialog *gate) {
                                         auto *edit = control<vexal::ui::FlatEdit>(gate, "passwordEdit");
                                         border = edit->colorBorderValue();
                                         face = edit->colorFlatValue();
                                     });
        QCOMPARE(rc, 7);
        QVERIFY(returned);
        QVERIFY(passed);
        QCOMPARE(border, 0x000000FFu);
        QCOMPARE(face, 0x00FF0000u);
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kWrong, kWrong}));
    }

    // The third wrong password: the wrong-password message, then the farewell, then the loop
    // ends and the caller is told to end the program. Nothing is written on the way.
    void threeWrongPasswordsEndTheProgram()
    {
        setPassword(QStringLiteral("pw"));
        const QByteArray pifBefore = testing::readFile(settings::passwordFilePath());
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        bool passed = true, returned = false;
        const int rc = runGateInLoop(
            &form, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("pw")},
            &passed, &returned);
        QCOMPARE(rc, 0); // ended by the gate, not by the runner
        QVERIFY(returned);
        QVERIFY(!passed);
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kWrong, kWrong, kWrong, kFarewell}));
        QVERIFY(!visibleGate());
        QVERIFY(!QFile::exists(QStringLiteral("VexalSet.ini"))); // no window position written
        QCOMPARE(testing::readFile(settings::passwordFilePath()), pifBefore);
    }

    // A hand-edited file with the switch on and no password: nothing opens the gate.
    void switchOnWithoutPasswordLetsNobodyIn()
    {
        QVERIFY(QDir().mkpath(QFileInfo(settings::passwordFilePath()).path()));
        QVERIFY(testing::writeFile(settings::passwordFilePath(), "[PROGMAN]\r\nSECRET=1\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        bool passed = true, returned = false;
        const int rc = runGateInLoop(&form, {QString(), QStringLiteral("pw"), QStringLiteral("SECRET")},
                                     &passed, &returned);
        QCOMPARE(rc, 0);
        QVERIFY(!passed);
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kWrong, kWrong, kWrong, kFarewell}));
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

QTEST_MAIN(TestPassForm)
#include "tst_passworddialog.moc"
