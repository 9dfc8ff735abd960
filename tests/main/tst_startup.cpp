// One writer at a time on an address book, with the real programs: the program holds the
// book's lock while it runs, so a second copy is refused and the companion's writers leave the
// book alone; a lock left by a killed program is taken over.

#include "TestBook.h"
#include "WindowTest.h"
#include "main/RunningCopy.h"
#include "main/StartUp.h"
#include "store/BookLock.h"
#include "store/PersonRecord.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

using vexal::ui::MessageRecorder;

namespace {

const QString kBook = QStringLiteral("Vexal.DBZ");
const QString kLock = QStringLiteral("Vexal.DBZ.lock");

// The program itself, started in the working folder with a desktop of no screen and a home
// of its own (no password file), as a user starts it.
class RunningProgram {
public:
    explicit RunningProgram(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QDir::currentPath());
        m_process.start(QStringLiteral(VEXAL_PROGRAM), QStringList());
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the program holds the book's lock.
    bool holdsTheLock()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (m_process.state() == QProcess::NotRunning)
                return false;
            if (QFile::exists(kLock))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // As a crash does: no chance to clean up.
    void kill()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }

    qint64 pid() const { return m_process.processId(); }

    // Waits for the program to end by itself; its exit code, or -1 when it does not end.
    int endsWith()
    {
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

int runCompanion(const QStringList &arguments)
{
    QProcess companion;
    companion.start(QStringLiteral(VEXAL_DBZ_PROGRAM), arguments);
    if (!companion.waitForFinished(30000))
        return -1;
    return companion.exitStatus() == QProcess::NormalExit ? companion.exitCode() : -1;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vexal::testing::prepareWindowTests(); }
    void init() { QVERIFY(vexal::testing::enterTestFolder(m_dir)); }

    // While the program runs, a second copy on the same book is told the book is open in
    // another window and goes no further; the companion's add waits, then refuses with the
    // book unchanged. Once the program is killed, its lock is taken over.
    void theRunningProgramHoldsTheBook()
    {
        QVERIFY(vexal::testing::writePeople(kBook, 3));
        const QByteArray before = vexal::testing::readFile(kBook);
        RunningProgram program(QDir::currentPath() + QStringLiteral("/home"));
        QVERIFY(program.holdsTheLock());

        {
            MessageRecorder messages;
            vexal::store::BookLock second(vexal::main::bookFileFromSettings());
            QVERIFY(!vexal::main::lockBook(second));
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.last().text.contains(QStringLiteral("다른 창에서 열려 있습니다")),
                     qPrintable(messages.last().text));
            QVERIFY(messages.last().text.contains(QString::number(program.pid())));
            QVERIFY(!second.isTaken());
        }

        QCOMPARE(runCompanion({QStringLiteral("add"), kBook, QStringLiteral("Name=새사람")}), 3);
        QCOMPARE(vexal::testing::readFile(kBook), before);

        program.kill();
        QVERIFY(QFile::exists(kLock)); // a killed program leaves its lock file behind
        {
            MessageRecorder messages;
            vexal::store::BookLock next(vexal::main::bookFileFromSettings());
            QVERIFY(vexal::main::lockBook(next));
            QVERIFY(messages.shown().isEmpty());
            QVERIFY(next.isTaken());
        }
        QCOMPARE(runCompanion({QStringLiteral("add"), kBook, QStringLiteral("Name=새사람")}), 0);
        QCOMPARE(vexal::testing::readFile(kBook).size(), before.size() + vexal::store::kRecordSize);
    }

    // A printed page (a whole person) left by a program killed during the preview is gone once
    // the program has started again.
    void aLeftoverPrintedPageIsRemovedAtStartUp()
    {
        QVERIFY(
            vexal::testing::writeFile(QStringLiteral("TempFile.html"), "<html>홍길동 801231-1234567</html>"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow window;
        QVERIFY(!QFile::exists(QStringLiteral("TempFile.html")));
    }

    // A book that ends in a half-written record: the piece is kept in BackUp/ and the window
    // says so once, not at every start.
    void aHalfWrittenLastRecordIsKeptAndToldOnce()
    {
        const QString book = vexal::main::bookFileFromSettings();
        const QByteArray piece = vexal::testing::numberedBook(5).mid(4 * vexal::store::kRecordSize, 400);
        QVERIFY(vexal::testing::writeFile(book, vexal::testing::numberedBook(4) + piece));
        const auto told = [](const MessageRecorder &messages) {
            int count = 0;
            for (const auto &m : messages.shown())
                count += m.text.contains(QStringLiteral("반쯤 쓰인 자료 400바이트")) ? 1 : 0;
            return count;
        };
        {
            MessageRecorder messages;
            vexal::testing::TestMainWindow window;
            QCOMPARE(told(messages), 1);
        }
        const QStringList kept = QDir(QStringLiteral("BackUp")).entryList({QStringLiteral("*.piece")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(vexal::testing::readFile(QStringLiteral("BackUp/") + kept.first()), piece);
        MessageRecorder messages;
        vexal::testing::TestMainWindow again;
        QCOMPARE(told(messages), 0);
    }

    // A FIFO as the settings file (nobody writes into it) neither holds the window up nor is
    // passed over in silence.
    void aSettingsFileThatIsAFifoIsSaidAndNotRead()
    {
        QVERIFY(vexal::testing::writePeople(vexal::main::bookFileFromSettings(), 1));
        QCOMPARE(::mkfifo("VexalSet.ini", 0600), 0);
        MessageRecorder messages;
        vexal::testing::TestMainWindow window;
        bool said = false;
        for (const auto &m : messages.shown())
            said = said
                || (m.text.contains(QStringLiteral("VexalSet.ini"))
                    && m.text.contains(QStringLiteral("일반 파일이 아니어서")));
        QVERIFY2(said, qPrintable(messages.shown().isEmpty() ? QString() : messages.last().text));
    }

    // A second start on the same book asks the running copy to come to the front and ends
    // without a word; with nobody listening, there is nobody to ask.
    void aSecondStartBringsTheRunningCopyForward()
    {
        QVERIFY(vexal::testing::writePeople(kBook, 3));
        const vexal::main::RunningCopy copy(vexal::main::bookFileFromSettings());
        QVERIFY(!copy.callToFront(1000));
        const vexal::main::RunningCopy otherBook(QStringLiteral("Other.DBZ"));
        QVERIFY(otherBook.socketName() != copy.socketName());

        const QString home = QDir::currentPath() + QStringLiteral("/home");
        RunningProgram program(home);
        QVERIFY(program.holdsTheLock());
        // It listens once its window is up.
        QTRY_VERIFY_WITH_TIMEOUT(copy.callToFront(1000), 60000);
        RunningProgram second(home);
        QCOMPARE(second.endsWith(), 0);
        QVERIFY(program.isRunning());
        QVERIFY(QFile::exists(kLock));
    }

    // A folder where no lock file can be made is reported; the program goes on without one.
    void aLockThatCannotBeMadeIsReported()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("shut")));
        QVERIFY(vexal::testing::writePeople(QStringLiteral("shut/Vexal.DBZ"), 1));
        QFile::setPermissions(QStringLiteral("shut"), QFile::ReadOwner | QFile::ExeOwner);
        if (QFile(QStringLiteral("shut/probe")).open(QIODevice::WriteOnly))
            QSKIP("the superuser writes into any folder: no lock failure to show");
        MessageRecorder messages;
        vexal::store::BookLock lock(QStringLiteral("shut/Vexal.DBZ"));
        QVERIFY(vexal::main::lockBook(lock));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("잠금 파일을 만들 수 없습니다")));
        QFile::setPermissions(QStringLiteral("shut"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
