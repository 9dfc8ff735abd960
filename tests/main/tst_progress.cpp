// The progress window pattern, the loading window of the refresh command, the splash and the
// information window, driven headless.

#include "TestBook.h"
#include "WindowTest.h"
#include "io/FileSystem.h"
#include "main/InfoDialog.h"
#include "main/LoadingDialog.h"
#include "main/MainWindow.h"
#include "main/SplashWindow.h"
#include "search/PersonFinder.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"
#include "ui/ProgressDialog.h"
#include "ui/Shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

// Checks windows that stay open while the program works, and the information window, by driving
// them from Qt Test slots with no user present. A probe dialog records what its base class does
// with it, and the real windows are read through their flags, child widgets and timers. Actions
// due during a blocking piece of work are queued as timers first, since just the event loop pumped
// by that work can run them. Message boxes and opened addresses go to recorders or lambdas, which
// have to be in place before the step that triggers them. Relative file names depend on the test
// folder being entered before each test.
Q_DECLARE_METATYPE(vexal::ui::Answer)

using vexal::main::InfoDialog;
using vexal::main::LoadingDialog;
using vexal::main::MainWindow;
using vexal::main::SplashWindow;
using vexal::testing::writePeople;
using vexal::ui::Answer;
using vexal::ui::MessageBox;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;

namespace {

// Every way a user asks a window to close: the close box and Alt+F4 (both reach the window as
// a close request from the window system), Esc, and the dialog's own ends.
void askToClose(QWidget *window)
{
    // The requests go out one after another to the same window, so the caller needs a window that
    // refuses them or outlives them. windowHandle() is null until the native window exists, and
    // the cast is null for a window that is no QDialog; such a window gets just the requests
    // before it.
    window->close();
    if (QWindow *handle = window->windowHandle())
        handle->close();
    QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_Escape);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->reject();
        dialog->accept();
    }
}

// Runs `action` once the event loop runs `ms` milliseconds from now (while a work loop pumps).
void later(int ms, QObject *context, std::function<void()> action)
{
    // The context object bounds the life of the action: if it is destroyed first, the action never
    // runs. Callers therefore pass the form whose members the lambda touches. Call this before the
    // blocking show or exec, because nothing after that line runs until the work is over.
    QTimer::singleShot(ms, context, std::move(action));
}

// A progress window whose work pumps until the test lets it finish.
class ProbeForm : public vexal::ui::ProgressDialog {
public:
    explicit ProbeForm(bool loop) : m_loop(loop)
    {
        // The state is copied inside the signal handler because the window closes right after it.
        // Read later, isVisible() would say false whichever way round the two steps came.
        connect(this, &ProgressDialog::workFinished, this, [this] {
            ++finishRuns;
            visibleAtFinish = isVisible();
            doneAtFinish = done();
        });
    }

    bool release = false;
    bool timedOut = false;
    int workRuns = 0;
    int finishRuns = 0;
    // Starts at -1 so that a work that never ran differs from one that ran before the first paint,
    // which would leave 0.
    int paintsBeforeWork = -1;
    bool visibleAtWork = false;
    bool visibleAtFinish = false;
    bool doneAtFinish = false;
    int paints = 0;

    using vexal::ui::ProgressDialog::timer;

protected:
    void doWork() override
    {
        // The snapshot is taken before the loop pumps events, as pumping could deliver a paint and
        // hide that the work had begun too early.
        ++workRuns;
        paintsBeforeWork = paints;
        visibleAtWork = isVisible();
        // A work that is never released gives up after a while instead of hanging the test.
        QElapsedTimer waited;
        waited.start();
        // With m_loop false the work returns at once. Otherwise it ends when a queued action sets
        // release, which can happen just because pump() hands back a callable that serves events.
        // The short sleep keeps the loop from taking a whole processor.
        while (m_loop && !release) {
            if (waited.elapsed() > 10000) {
                timedOut = true;
                break;
            }
            pump()();
            QThread::msleep(1);
        }
    }

    void paintEvent(QPaintEvent *event) override
    {
        // Counted before the base class paints, so a paint in progress is already included.
        ++paints;
        vexal::ui::ProgressDialog::paintEvent(event);
    }

private:
    bool m_loop;
};

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vexal::testing::prepareWindowTests(); }

    // The tests name files such as Vexal.DBZ without a path, so the working folder must be the
    // test folder before any window is built. A failure here stops the test from running.
    void init() { QVERIFY(vexal::testing::enterTestFolder(m_dir)); }

    void cleanup() { vexal::ui::Shell::setOpener(nullptr); }

    // ---- the progress window pattern --------------------------------------------------------

    void progressWindowHasNoTitleButtonsAndStaysAboveItsOwnerOnly()
    {
        ProbeForm form(false);
        const Qt::WindowFlags flags = form.windowFlags();
        // Window types share bits: Qt::Tool contains those of Qt::Dialog, so testFlag(Qt::Dialog)
        // would accept a tool window as well. Masking and comparing the whole type tells them
        // apart.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        // Modal above its owner; not above other programs, and never above its own boxes.
        QVERIFY(form.isModal());
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
        auto *bar = form.findChild<vexal::ui::FlatProgressBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->step(), 10);
        // Steps of 10 up to 100 at one tick per 100 ms take the bar round about once a second. The
        // timer is already active here although the form was never shown.
        QCOMPARE(form.timer()->interval(), 100);
        QVERIFY(form.timer()->isActive());
    }

    void barStepsByTenAndStartsAgainAtTheTop()
    {
        ProbeForm form(false);
        // With the timer stopped, just the explicit tick() calls move the bar, so the sequence
        // does not depend on the speed of the machine.
        form.timer()->stop();
        QList<int> seen;
        for (int i = 0; i < 12; ++i) {
            form.tick();
            seen << form.progressValue();
        }
        // The tenth tick would reach the maximum of 100 and shows 0 instead, so 100 is never a
        // value of the bar: 80, 90, 0, 10.
        QCOMPARE(seen, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 10, 20}));
        // Without a finished work the ticks neither finish nor close anything.
        QCOMPARE(form.finishRuns, 0);
        QVERIFY(!form.done());
    }

    void workStartsOnceAfterTheWindowIsPainted()
    {
        ProbeForm form(false);
        form.timer()->stop(); // keep the window open after the work
        // Serves events before the first show, so a start queued by the constructor would be
        // noticed here.
        QCoreApplication::processEvents();
        QVERIFY(!form.started());
        QCOMPARE(form.workRuns, 0);
        form.show();
        // The work does not run inside show(): the window gets on screen first.
        QCOMPARE(form.workRuns, 0);
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the deferred work
        // begin.
        QTRY_VERIFY(form.done());
        QCOMPARE(form.workRuns, 1);
        QVERIFY(form.visibleAtWork);
        QVERIFY2(form.paintsBeforeWork > 0, "the window was painted before the work began");
        // Showing it again does not start the work again.
        form.hide();
        form.show();
        // Leaves time for a wrongly queued second start to run; checking straight after show()
        // would miss it.
        QTest::qWait(50);
        QCOMPARE(form.workRuns, 1);
        QVERIFY(form.isVisible());
    }

    void refusesEveryCloseWhileWorking()
    {
        ProbeForm form(true);
        QSignalSpy finished(&form, &QDialog::finished);
        // Both results start at the failing value. If the queued action never runs,
        // visibleAfterRequests stays false and doneWhileWorking stays true, and the checks below
        // fail instead of passing unnoticed.
        bool visibleAfterRequests = false;
        bool doneWhileWorking = true;
        int barChanges = 0;
        auto *bar = form.findChild<vexal::ui::FlatProgressBar *>();
        // Counts changes of value, so the fall from 90 back to 0 counts as one too.
        connect(bar, &QProgressBar::valueChanged, this, [&] { ++barChanges; });

        // These run while the work pumps the event loop.
        later(150, &form, [&] {
            askToClose(&form);
            visibleAfterRequests = form.isVisible();
            doneWhileWorking = form.done();
        });
        int barChangesWhileWorking = 0;
        later(450, &form, [&] {
            // The count is copied before the release, so ticks after the work cannot help the
            // check. At 100 ms a tick about four fit into 450 ms; two are enough, which leaves
            // room for a slow machine.
            barChangesWhileWorking = barChanges;
            form.release = true;
        });

        QElapsedTimer clock;
        clock.start();
        form.show();
        // The limit is longer than the 10 seconds after which the work gives up, so a work that is
        // never released still ends and shows up as timedOut below.
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 15000);

        QVERIFY(!form.timedOut);
        QVERIFY(visibleAfterRequests);
        QVERIFY(!doneWhileWorking);
        QCOMPARE(form.workRuns, 1);
        QCOMPARE(form.finishRuns, 1);
        QVERIFY(form.visibleAtFinish);
        QVERIFY(form.doneAtFinish);
        QCOMPARE(finished.count(), 1); // the close requests did not end the dialog
        // The timer kept ticking while the work ran.
        QVERIFY2(barChangesWhileWorking >= 2,
                 qPrintable(QStringLiteral("bar moved %1 times").arg(barChangesWhileWorking)));
        QVERIFY(clock.elapsed() >= 450);
    }

    void firstTickAfterTheWorkFinishesAndCloses()
    {
        ProbeForm form(false);
        form.timer()->stop();
        form.show();
        QTRY_VERIFY(form.done());
        // The end of the work alone closes nothing. Closing is left to the next tick, and with the
        // timer stopped that tick has to come from the test.
        QVERIFY(form.isVisible());
        QCOMPARE(form.finishRuns, 0);

        // One tick does three things: it moves the bar from 0 to 10, emits workFinished while the
        // window is still visible, and then closes it. The second tick below must not emit the
        // signal again, or whatever is connected to it would run twice.
        form.tick();
        QCOMPARE(form.finishRuns, 1);
        QVERIFY(form.visibleAtFinish);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.progressValue(), 10); // the tick also moved the bar
        form.tick();
        QCOMPARE(form.finishRuns, 1);
    }

    void modalRunReturnsAfterTheWork()
    {
        ProbeForm form(true);
        // Queued before exec(), which blocks until the dialog ends. The release arrives through
        // the events that the work pumps inside it.
        later(250, &form, [&] { form.release = true; });
        QElapsedTimer clock;
        clock.start();
        form.exec();
        QVERIFY(!form.timedOut);
        QCOMPARE(form.workRuns, 1);
        QCOMPARE(form.finishRuns, 1);
        QVERIFY(clock.elapsed() >= 250);
    }

    // ---- the loading window -----------------------------------------------------------------

    void loadingWindowCountsIntoTheMainWindow()
    {
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 3));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        QCOMPARE(main.book().store().recordCount(), 3);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The file changed behind the main window's back.
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 17));

        vexal::search::PersonFinder finder(main.book());
        LoadingDialog wait(main.book(), finder, &main);
        QObject::connect(&wait, &LoadingDialog::workFinished, &main, &vexal::main::MainWindow::reloadList);
        QCOMPARE(wait.windowTitle(), QStringLiteral("데이타 로딩..."));
        auto *text = wait.findChild<QLabel *>(QStringLiteral("message"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("데이타 정리중...\n잠시만 기다려 주시기 바랍니다."));
        QVERIFY(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!wait.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        for (QWidget *w : wait.findChildren<QWidget *>())
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));

        wait.exec();
        QVERIFY(wait.done());
        QCOMPARE(main.book().store().recordCount(), 17);
        QCOMPARE(main.statusCountText(), QStringLiteral("총 데이타: 17"));
        QCOMPARE(main.book().pageCount(), 2);
        QVERIFY(messages.shown().isEmpty());
        // Centred on the main window.
        const QPoint offset = wait.geometry().center() - main.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void loadingWindowWarnsWhenTheFileIsGone_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("missing") << false;
        QTest::newRow("unreadable") << true;
    }

    void loadingWindowWarnsWhenTheFileIsGone()
    {
        QFETCH(bool, asFolder);
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 2));
        QScopedPointer<MessageRecorder> startMessages(new MessageRecorder);
        vexal::testing::TestMainWindow main;
        QCOMPARE(main.book().store().recordCount(), 2);
        startMessages.reset();
        QVERIFY(QFile::remove(QStringLiteral("Vexal.DBZ")));
        if (asFolder)
            QVERIFY(QDir().mkdir(QStringLiteral("Vexal.DBZ"))); // opens, but cannot be read

        vexal::search::PersonFinder finder(main.book());
        LoadingDialog wait(main.book(), finder, &main);
        QObject::connect(&wait, &LoadingDialog::workFinished, &main, &vexal::main::MainWindow::reloadList);
        // While the warning is up the work has not returned: the window must stay.
        QList<ShownMessage> shown;
        bool stayedDuringWarning = false;
        const MessageBox::Responder previous = MessageBox::setResponder([&](const ShownMessage &m) {
            shown << m;
            if (shown.size() == 1) {
                askToClose(&wait);
                stayedDuringWarning = wait.isVisible() && !wait.done();
            }
            return Answer::Ok;
        });
        wait.exec();
        MessageBox::setResponder(previous);

        QVERIFY(stayedDuringWarning);
        QVERIFY(shown.size() >= 1);
        QCOMPARE(shown.at(0).text,
                 QStringLiteral("DB 파일이 손상되었거나 지워졌습니다.다시 실행하여 주시기 바랍니다."));
        QCOMPARE(shown.at(0).title, QStringLiteral("파일 검사 에러"));
        QCOMPARE(shown.at(0).icon, vexal::ui::Icon::Warning);
        QCOMPARE(shown.at(0).buttons, vexal::ui::Buttons::Ok);
        // The reload that follows cannot open the file either, and says why on a second line.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.at(1).text.startsWith(QStringLiteral("DBZ File , Open Error...\nVexal.DBZ: ")),
                 qPrintable(shown.at(1).text));
        QVERIFY2(
            shown.at(1).text.contains(asFolder ? vexal::io::errorText(EISDIR) : vexal::io::errorText(ENOENT)),
            qPrintable(shown.at(1).text));
        QCOMPARE(main.book().store().recordCount(), 0);
        // The loading window does not create the file.
        QCOMPARE(QFileInfo(QStringLiteral("Vexal.DBZ")).isDir(), asFolder);
        if (!asFolder)
            QVERIFY(!QFile::exists(QStringLiteral("Vexal.DBZ")));
    }

    // ---- the splash -------------------------------------------------------------------------

    void splashIsABorderlessPictureCentredOnTheDesktop()
    {
        // The callable is the splash's question whether the store has been checked. Answering
        // false keeps it from closing by itself while it is measured. QPointer turns null once the
        // window is deleted, which later tests use as the sign that it closed.
        QPointer<SplashWindow> splash = new SplashWindow([] { return false; });
        const Qt::WindowFlags flags = splash->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash->size(), QSize(314, 214));
        const QPoint offset =
            splash->geometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY(offset.manhattanLength() <= 2);
        auto *bar = splash->findChild<vexal::ui::FlatProgressBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->size(), QSize(300, 16));
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->step(), 10);
        QCOMPARE(splash->closeTimer()->interval(), 1000);
        QCOMPARE(splash->animationTimer()->interval(), 100);
        QVERIFY(splash->testAttribute(Qt::WA_DeleteOnClose));
        for (QWidget *w : splash->findChildren<QWidget *>())
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        const QImage picture = vexal::main::splashPicture().toImage();
        // size() counts device pixels, so it is divided by the pixel ratio: at a ratio of 2 a
        // picture of 628 x 428 still measures 314 x 214.
        QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(314, 214));
        // Deleted by hand, because a splash whose check stays false refuses to close and has no
        // parent to delete it.
        delete splash;
    }

    void splashRefusesToCloseUntilTheStoreIsChecked()
    {
        bool checked = false;
        QPointer<SplashWindow> splash = new SplashWindow([&] { return checked; });
        // Both timers are stopped so that the window can close just through the tick() calls made
        // here.
        splash->closeTimer()->stop();
        splash->animationTimer()->stop();
        splash->showAndPaint();
        QVERIFY(splash->isVisible());

        askToClose(splash);
        splash->tick();
        // Runs the event loop so that a close wrongly accepted above could carry out its deferred
        // deletion. The pointer is checked before it is used again.
        QTest::qWait(20);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());

        checked = true;
        splash->tick();
        QTRY_VERIFY(splash.isNull()); // closed and deleted
    }

    void splashClosesAtTheFirstSecondTickOnceChecked_data()
    {
        QTest::addColumn<int>("checkedAfterMs");
        QTest::addColumn<int>("earliestMs");
        // The close timer fires once a second. Checked from the start, the splash goes at the
        // first tick, about 1000 ms. Checked at 1300 ms, the first tick still finds false and the
        // second, about 2000 ms, closes it. Each bound is 100 ms lower because timers may fire a
        // little early.
        QTest::newRow("checked from the start") << 0 << 900;
        QTest::newRow("checked after 1.3 s") << 1300 << 1900;
    }

    void splashClosesAtTheFirstSecondTickOnceChecked()
    {
        QFETCH(int, checkedAfterMs);
        QFETCH(int, earliestMs);
        bool checked = checkedAfterMs == 0;
        QElapsedTimer clock;
        clock.start();
        QPointer<SplashWindow> splash = new SplashWindow([&] { return checked; });
        splash->showAndPaint();
        if (!checked)
            later(checkedAfterMs, this, [&] { checked = true; });
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
        QVERIFY2(clock.elapsed() >= earliestMs, qPrintable(QString::number(clock.elapsed())));
    }

    void splashTremblesByThreePixels()
    {
        QPointer<SplashWindow> splash = new SplashWindow([] { return false; });
        splash->closeTimer()->stop();
        splash->animationTimer()->stop();
        // A fixed seed gives the same run of directions each time, so the distribution check below
        // cannot fail by chance.
        splash->seed(2000);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));

        // Indexed by lastDirection(), which runs from 1 to 4; entry 0 is a filler. In order they
        // are right, left, down and up, as y grows downwards in Qt.
        const QPoint steps[] = {{}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};
        int seen[5] = {};
        QPoint expected = splash->pos();
        for (int i = 1; i <= 400; ++i) {
            splash->animate();
            const int direction = splash->lastDirection();
            QVERIFY(direction >= 1 && direction <= 4);
            ++seen[direction];
            // The expected place adds up over the steps: after right, right, down the window
            // stands 6,3 away from its start.
            expected += steps[direction];
            QCOMPARE(splash->pos(), expected); // not brought back
            // The bar moves with each tremble and wraps as in the progress window: step 9 shows
            // 90, step 10 shows 0.
            QCOMPARE(splash->progressValue(), (i % 10) * 10);
        }
        // An even spread of 400 steps gives 100 for each direction. Requiring more than 60 allows
        // for chance but catches a direction that hardly comes up.
        for (int d = 1; d <= 4; ++d)
            QVERIFY2(seen[d] > 60, qPrintable(QStringLiteral("direction %1: %2").arg(d).arg(seen[d])));

        // On its own timer it keeps moving while the program serves events.
        const QPoint before = splash->pos();
        int moves = 0;
        QPoint last = before;
        splash->animationTimer()->start();
        QElapsedTimer clock;
        clock.start();
        // Looks every 10 ms at a window that moves every 100 ms, so a change seen should be a
        // single step of 3 pixels. About six steps fit into 600 ms, and three are enough.
        while (clock.elapsed() < 600) {
            QTest::qWait(10);
            const QPoint now = splash->pos();
            if (now != last) {
                QCOMPARE((now - last).manhattanLength(), 3);
                ++moves;
                last = now;
            }
        }
        QVERIFY2(moves >= 3, qPrintable(QString::number(moves)));
        delete splash;
    }

    // ---- the information window -------------------------------------------------------------

    void infoWindowShowsTheUserName_data()
    {
        QTest::addColumn<bool>("writeName");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // A missing name and an empty one are different cases: without a settings file the default
        // name appears, while a name stored as empty stays empty.
        QTest::newRow("no settings file") << false << QString() << QStringLiteral("쿠벨");
        QTest::newRow("a name") << true << QStringLiteral("홍길동") << QStringLiteral("홍길동");
        QTest::newRow("an empty name") << true << QString() << QString();
        QTest::newRow("markup") << true << QStringLiteral("<img src=x><b>굵게</b>")
                                << QStringLiteral("<img src=x><b>굵게</b>");
    }

    void infoWindowShowsTheUserName()
    {
        QFETCH(bool, writeName);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        vexal::settings::IniFile ini = vexal::settings::settingsFile();
        if (writeName)
            QVERIFY(vexal::settings::writeKey(ini, vexal::settings::kUserName, stored).ok());
        InfoDialog info(nullptr);
        auto *label = info.findChild<QLabel *>(QStringLiteral("userNameLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->textFormat(), Qt::PlainText); // markup in the name is shown as text
        QCOMPARE(info.userName(), shown);

        // The next window reads the name afresh.
        QVERIFY(vexal::settings::writeKey(ini, vexal::settings::kUserName, QStringLiteral("새이름")).ok());
        // Built while the first dialog still exists, so a name kept and shared between the windows
        // would show up as the old one.
        InfoDialog again(nullptr);
        QCOMPARE(again.userName(), QStringLiteral("새이름"));
    }

    void infoWindowLooksAsItShould()
    {
        QWidget owner;
        owner.setGeometry(100, 80, 700, 500);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        InfoDialog info(&owner);
        QCOMPARE(info.windowTitle(), QStringLiteral("프로그램 정보"));
        const Qt::WindowFlags flags = info.windowFlags();
        // Compared through the mask for the same reason as above: the type must be exactly
        // Qt::Tool.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        QCOMPARE(info.size(), QSize(345, 243));
        const QPoint offset = info.geometry().center() - owner.geometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));

        auto *picture = info.findChild<QLabel *>(QStringLiteral("picture"));
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(314, 214));
        auto *version = info.findChild<QLabel *>(QStringLiteral("versionLabel"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("버전 1.3.0.0"));
        QVERIFY(version->font().bold());
        QCOMPARE(version->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        auto *link = info.findChild<QLabel *>(QStringLiteral("homePageLink"));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral("뮤렌 2000 홈페이지"));
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        auto *caption = info.findChild<QLabel *>(QStringLiteral("userNameCaption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("사용자 이름:"));
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
        auto *name = info.findChild<QLabel *>(QStringLiteral("userNameLabel"));
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The last pixel column of the caption is x + width - 1. A caption at 10 with a width of
        // 80 covers 10 to 89, so the name has to begin at 90 or later.
        QVERIFY(name->x() > caption->x() + caption->width() - 1);

        for (QWidget *w : info.findChildren<QWidget *>()) {
            // isVisibleTo() leaves out children that are hidden within the dialog; they need no
            // name for a screen reader.
            if (w->isVisibleTo(&info))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void homePageLinkAsksAndOpensOnlyOnYes_data()
    {
        // A test column of this type needs the metatype declaration at the top of the file.
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("homePage"); // empty: not in the settings file
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("yes, default address: the help page of the working folder")
            << Answer::Yes << QString() << QStringList{QStringLiteral("Vexal2K.html")};
        QTest::newRow("yes, address from the settings")
            << Answer::Yes << QStringLiteral("http://example.com/maker/")
            << QStringList{QStringLiteral("http://example.com/maker/")};
        QTest::newRow("no") << Answer::No << QString() << QStringList{};
    }

    void homePageLinkAsksAndOpensOnlyOnYes()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, homePage);
        QFETCH(QStringList, opened);
        for (QString &expected : opened) { // a bare file name: that file of the working folder
            if (QUrl(expected).scheme().isEmpty())
                expected = QUrl::fromLocalFile(QDir::current().absoluteFilePath(expected)).toString();
        }
        if (!homePage.isEmpty()) {
            vexal::settings::IniFile ini = vexal::settings::settingsFile();
            QVERIFY(vexal::settings::writeKey(ini, vexal::settings::kHomePage, homePage).ok());
        }
        QStringList urls;
        vexal::ui::Shell::setOpener([&](const QUrl &url) {
            urls << url.toString();
            return true;
        });
        MessageRecorder messages;
        messages.queueAnswer(answer);

        InfoDialog info(nullptr);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto *link = info.findChild<QLabel *>(QStringLiteral("homePageLink"));
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("제작자님의 홈페이지를 가보시겠습니까?"));
        QCOMPARE(messages.last().title, QStringLiteral("홈페이지 이동"));
        QCOMPARE(messages.last().icon, vexal::ui::Icon::Information);
        QCOMPARE(messages.last().buttons, vexal::ui::Buttons::YesNo);
        QCOMPARE(urls, opened);
    }

private:
    // One folder serves the whole run and is removed together with the test object.
    QTemporaryDir m_dir;
};

// Supplies main() with an application object. The class is declared in a .cpp file, so the moc
// output has to be included below it.
QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
