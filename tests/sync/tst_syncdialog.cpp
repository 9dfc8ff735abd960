// The sync window driven headless against a Radicale started here: a first sync both ways and
// its summary, a wrong password, where the account and the password are kept, a desktop
// without a secret store, a cancel, and a server holding several address books.

#include "DavServer.h"
#include "TestBook.h"
#include "WindowTest.h"
#include "store/AddressBook.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "sync/CardSync.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncAccount.h"
#include "sync/SyncDialog.h"
#include "sync/SyncProgressDialog.h"
#include "sync/SyncState.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"
#include "ui/Theme.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using vexal::store::Field;
using vexal::sync::SecretStore;
using vexal::sync::SyncDialog;
using vexal::testing::control;
using vexal::ui::MessageRecorder;
namespace io = vexal::io;
namespace store = vexal::store;
namespace sync = vexal::sync;
namespace testing = vexal::testing;

namespace {

const QString kDbz = QStringLiteral("Vexal.DBZ");

// The secret store of a test: a map, or no store at all.
class FakeSecretStore : public SecretStore {
public:
    struct Shared {
        bool available = true;
        QHash<QString, QString> passwords;
        int writes = 0;
    };

    explicit FakeSecretStore(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) { }

    Answer readPassword(const QString &account) override
    {
        Answer a;
        a.available = m_shared->available;
        if (a.available)
            a.password = m_shared->passwords.value(account);
        else
            a.error = QStringLiteral("no keyring runs");
        return a;
    }
    io::Status writePassword(const QString &account, const QString &password) override
    {
        ++m_shared->writes;
        if (!m_shared->available)
            return io::Status::failure(QStringLiteral("no keyring runs"));
        m_shared->passwords.insert(account, password);
        return io::Status::success();
    }

private:
    std::shared_ptr<Shared> m_shared;
};

QStringList namesIn(const QString &book)
{
    QStringList list;
    for (const store::PersonRecord &r : testing::recordsIn(testing::readFile(book)))
        list << store::fieldText(r, Field::Name);
    list.sort();
    return list;
}

} // namespace

class TestSyncDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstSyncAddsBothWaysAndSummarises();
    void wrongPasswordChangesNothing();
    void accountInSettingsPasswordInSecretStore();
    void loginInTheAddressIsNotStored();
    void withoutSecretStoreAsksEachTime();
    void cancelLeavesBookAsItWas();
    void severalBooksAskWhichOne();
    void mainWindowMenuOpensIt();
    void desktopStoreAnswersOrSaysWhy();

private:
    // A sync window on the book of the test's folder, with the fake secret store.
    std::unique_ptr<SyncDialog> openDialog()
    {
        auto dialog = std::make_unique<SyncDialog>(m_book, m_theme, nullptr,
                                                   std::make_unique<FakeSecretStore>(m_secrets));
        dialog->show();
        return dialog;
    }
    void fillAccount(SyncDialog &dialog, const QString &password)
    {
        control<vexal::ui::FlatEdit>(&dialog, "urlEdit")->setText(m_server->root().toString());
        control<vexal::ui::FlatEdit>(&dialog, "userEdit")->setText(QStringLiteral("alice"));
        control<vexal::ui::FlatEdit>(&dialog, "passwordEdit")->setText(password);
    }
    static void clickSync(SyncDialog &dialog) { control<QPushButton>(&dialog, "syncButton")->click(); }

    // People on the server already, as a phone would have put them there.
    void putOnServer(const QStringList &names)
    {
        QDir().mkpath(QStringLiteral("phone"));
        QVERIFY(testing::writeFile(QStringLiteral("phone/") + kDbz, testing::bookOf(names)));
        store::PersonStore phone(QStringLiteral("phone/") + kDbz);
        sync::SyncOptions options;
        options.url = m_server->root();
        options.user = QStringLiteral("alice");
        options.password = QStringLiteral("secret");
        options.workFolder = QStringLiteral("phone");
        QCOMPARE(sync::syncAddressBook(phone, options, testing::fixedTime()).end, sync::SyncEnd::Done);
    }

    QTemporaryDir m_root;
    std::unique_ptr<testing::DavServer> m_server;
    std::shared_ptr<FakeSecretStore::Shared> m_secrets;
    store::AddressBook m_book{kDbz};
    vexal::ui::Theme m_theme;
};

void TestSyncDialog::initTestCase()
{
    testing::prepareWindowTests();
    if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty())
        QSKIP("radicale is not installed (scripts/install-deps.sh installs it)");
}

void TestSyncDialog::init()
{
    QVERIFY(testing::enterTestFolder(m_root));
    m_server = std::make_unique<testing::DavServer>(testing::ServerKind::Radicale,
                                                    QDir::current().filePath(QStringLiteral("server")));
    QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    m_secrets = std::make_shared<FakeSecretStore::Shared>();
}

void TestSyncDialog::cleanup()
{
    m_server.reset();
}

void TestSyncDialog::firstSyncAddsBothWaysAndSummarises()
{
    putOnServer({QStringLiteral("폰사람1"), QStringLiteral("폰사람2")});
    QVERIFY(testing::writeFile(
        kDbz, testing::bookOf({QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")})));
    MessageRecorder boxes;
    auto dialog = openDialog();
    QSignalSpy written(dialog.get(), &SyncDialog::bookWritten);
    fillAccount(*dialog, QStringLiteral("secret"));
    clickSync(*dialog);

    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.contains(QStringLiteral("여기: 추가 2, 변경 0, 삭제 0")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("서버: 추가 3, 변경 0, 삭제 0")), qPrintable(text));
    QCOMPARE(boxes.last().title, QStringLiteral("주소록 동기화"));
    QCOMPARE(written.count(), 1);
    QCOMPARE(namesIn(kDbz),
             (QStringList{QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"),
                          QStringLiteral("폰사람1"), QStringLiteral("폰사람2")}));
    // The server holds all five: the phone's book gets the three.
    putOnServer({QStringLiteral("폰사람1"), QStringLiteral("폰사람2")});
    QCOMPARE(namesIn(QStringLiteral("phone/") + kDbz).size(), 5);
    // The window stays open for the next sync, which finds both sides in step.
    QVERIFY(dialog->isVisible());
    clickSync(*dialog);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("여기: 추가 0, 변경 0, 삭제 0")),
             qPrintable(boxes.last().text));
    QVERIFY2(boxes.last().text.contains(QStringLiteral("서버: 추가 0, 변경 0, 삭제 0")),
             qPrintable(boxes.last().text));
}

void TestSyncDialog::wrongPasswordChangesNothing()
{
    putOnServer({QStringLiteral("폰사람")});
    const QByteArray before = testing::bookOf({QStringLiteral("가")});
    QVERIFY(testing::writeFile(kDbz, before));
    MessageRecorder boxes;
    auto dialog = openDialog();
    QSignalSpy written(dialog.get(), &SyncDialog::bookWritten);
    fillAccount(*dialog, QStringLiteral("wrong"));
    clickSync(*dialog);

    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.contains(QStringLiteral("서버가 사용자 이름이나 암호를 받아들이지 않았습니다")),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("주소록은 바뀌지 않았습니다.")), qPrintable(text));
    QCOMPARE(boxes.last().icon, vexal::ui::Icon::Error);
    QCOMPARE(testing::readFile(kDbz), before);
    QVERIFY(!QFileInfo::exists(sync::syncStatePath(kDbz)));
    QCOMPARE(written.count(), 0);
    // A password the server refused is not kept.
    QCOMPARE(m_secrets->writes, 0);
}

void TestSyncDialog::accountInSettingsPasswordInSecretStore()
{
    QVERIFY(testing::writeFile(kDbz, testing::bookOf({QStringLiteral("가")})));
    MessageRecorder boxes;
    {
        auto dialog = openDialog();
        QVERIFY(!control<QLabel>(dialog.get(), "passwordNote")->isVisible());
        fillAccount(*dialog, QStringLiteral("secret"));
        clickSync(*dialog);
        QVERIFY2(boxes.last().text.contains(QStringLiteral("서버: 추가 1")), qPrintable(boxes.last().text));
    }
    const sync::SyncAccount account{m_server->root().toString(), QStringLiteral("alice")};
    QCOMPARE(m_secrets->passwords.value(sync::secretKey(account)), QStringLiteral("secret"));
    const QString ini = QString::fromLatin1(testing::readFile(QStringLiteral("VexalSet.ini")));
    QCOMPARE(ini, QStringLiteral("[Sync]\r\nUrl=%1\r\nUser=alice\r\n").arg(account.url));

    // The next window comes with all three filled in.
    auto again = openDialog();
    QCOMPARE(control<vexal::ui::FlatEdit>(again.get(), "urlEdit")->text(), account.url);
    QCOMPARE(control<vexal::ui::FlatEdit>(again.get(), "userEdit")->text(), QStringLiteral("alice"));
    QCOMPARE(control<vexal::ui::FlatEdit>(again.get(), "passwordEdit")->text(), QStringLiteral("secret"));
}

void TestSyncDialog::loginInTheAddressIsNotStored()
{
    QVERIFY(testing::writeFile(kDbz, testing::bookOf({QStringLiteral("가")})));
    MessageRecorder boxes;
    auto dialog = openDialog();
    QUrl withLogin = m_server->root();
    withLogin.setUserName(QStringLiteral("alice"));
    withLogin.setPassword(QStringLiteral("secret"));
    control<vexal::ui::FlatEdit>(dialog.get(), "urlEdit")->setText(withLogin.toString());
    clickSync(*dialog);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("서버: 추가 1")), qPrintable(boxes.last().text));
    QCOMPARE(control<vexal::ui::FlatEdit>(dialog.get(), "urlEdit")->text(), m_server->root().toString());
    QCOMPARE(control<vexal::ui::FlatEdit>(dialog.get(), "userEdit")->text(), QStringLiteral("alice"));
    const QByteArray ini = testing::readFile(QStringLiteral("VexalSet.ini"));
    QVERIFY2(!ini.contains("secret"), ini.constData());
    QCOMPARE(QString::fromLatin1(ini),
             QStringLiteral("[Sync]\r\nUrl=%1\r\nUser=alice\r\n").arg(m_server->root().toString()));
}

void TestSyncDialog::withoutSecretStoreAsksEachTime()
{
    m_secrets->available = false;
    const QByteArray before = testing::bookOf({QStringLiteral("가")});
    QVERIFY(testing::writeFile(kDbz, before));
    MessageRecorder boxes;
    auto dialog = openDialog();
    auto *note = control<QLabel>(dialog.get(), "passwordNote");
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("동기화할 때마다 암호를 넣어 주세요")),
             qPrintable(note->text()));
    QVERIFY(note->text().contains(QStringLiteral("no keyring runs")));

    // No password: asked for, nothing sent.
    fillAccount(*dialog, QString());
    clickSync(*dialog);
    QCOMPARE(boxes.last().text, QStringLiteral("암호를 넣어 주세요."));
    QVERIFY(!QFileInfo::exists(sync::syncStatePath(kDbz)));

    control<vexal::ui::FlatEdit>(dialog.get(), "passwordEdit")->setText(QStringLiteral("secret"));
    clickSync(*dialog);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("서버: 추가 1")), qPrintable(boxes.last().text));
    // Nothing keeps it: the box is empty for the next sync, and no file holds it.
    QVERIFY(control<vexal::ui::FlatEdit>(dialog.get(), "passwordEdit")->text().isEmpty());
    QCOMPARE(m_secrets->writes, 0);
    QVERIFY(!testing::readFile(QStringLiteral("VexalSet.ini")).contains("secret"));
}

void TestSyncDialog::cancelLeavesBookAsItWas()
{
    putOnServer({QStringLiteral("폰사람1"), QStringLiteral("폰사람2")});
    const QByteArray before = testing::bookOf({QStringLiteral("가"), QStringLiteral("나")});
    QVERIFY(testing::writeFile(kDbz, before));
    MessageRecorder boxes;
    auto dialog = openDialog();
    QSignalSpy written(dialog.get(), &SyncDialog::bookWritten);
    fillAccount(*dialog, QStringLiteral("secret"));

    // "취소" as soon as the sync says what it does.
    bool clicked = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *work = qobject_cast<sync::SyncProgressDialog *>(QApplication::activeModalWidget());
        if (!work || clicked || control<QLabel>(work, "stepLabel")->text().isEmpty())
            return;
        clicked = true;
        QTest::mouseClick(control<QPushButton>(work, "cancelButton"), Qt::LeftButton);
    });
    watch.start(1);
    clickSync(*dialog);
    watch.stop();

    QVERIFY(clicked);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("주소록 동기화를 취소했습니다.")),
             qPrintable(boxes.last().text));
    QVERIFY(boxes.last().text.endsWith(QStringLiteral("주소록은 바뀌지 않았습니다.")));
    QCOMPARE(testing::readFile(kDbz), before);
    QCOMPARE(written.count(), 0);
}

void TestSyncDialog::severalBooksAskWhichOne()
{
    // A second address book beside "contacts".
    const QString work = QStringLiteral("server/store/collection-root/alice/work");
    QVERIFY(QDir().mkpath(work));
    QVERIFY(testing::writeFile(work + QStringLiteral("/.Radicale.props"), "{\"tag\": \"VADDRESSBOOK\"}"));
    QVERIFY(testing::writeFile(kDbz, testing::bookOf({QStringLiteral("가")})));
    MessageRecorder boxes;
    auto dialog = openDialog();
    QList<sync::AddressBookInfo> offered;
    dialog->setBookChooser([&](const QList<sync::AddressBookInfo> &books) {
        offered = books;
        for (int i = 0; i < books.size(); ++i) {
            if (books.at(i).url.path() == QLatin1String("/alice/work/"))
                return i;
        }
        return -1;
    });
    fillAccount(*dialog, QStringLiteral("secret"));
    clickSync(*dialog);

    QCOMPARE(offered.size(), 2);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("서버: 추가 1")), qPrintable(boxes.last().text));
    QCOMPARE(QDir(work).entryList({QStringLiteral("*.vcf")}, QDir::Files).size(), 1);
    // The book chosen is the one synced from now on, without asking.
    const QString url = control<vexal::ui::FlatEdit>(dialog.get(), "urlEdit")->text();
    QCOMPARE(QUrl(url).path(), QStringLiteral("/alice/work/"));
    QVERIFY(testing::readFile(QStringLiteral("VexalSet.ini")).contains(url.toUtf8()));

    // From the server's root again, the paired book is synced without asking.
    bool asked = false;
    dialog->setBookChooser([&asked](const QList<sync::AddressBookInfo> &) {
        asked = true;
        return -1;
    });
    control<vexal::ui::FlatEdit>(dialog.get(), "urlEdit")->setText(m_server->root().toString());
    clickSync(*dialog);
    QVERIFY(!asked);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("주소록 동기화를 마쳤습니다.")),
             qPrintable(boxes.last().text));

    // A book not paired yet asks; choosing none syncs nothing.
    QVERIFY(QFile::remove(sync::syncStatePath(kDbz)));
    control<vexal::ui::FlatEdit>(dialog.get(), "urlEdit")->setText(m_server->root().toString());
    clickSync(*dialog);
    QVERIFY(asked);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("서버의 주소록을 고르지 않아")),
             qPrintable(boxes.last().text));
}

void TestSyncDialog::mainWindowMenuOpensIt()
{
    QVERIFY(testing::writeFile(kDbz, testing::bookOf({QStringLiteral("가")})));
    MessageRecorder boxes;
    testing::TestMainWindow form;
    auto *action = form.findChild<QAction *>(QStringLiteral("syncAction"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("주소록 동기화…"));
    // The entry sits in a group of its own in "뮤렌 관리", after the vCard entries.
    QMenu *manage = nullptr;
    for (QAction *a : form.menuBar()->actions()) {
        if (a->text() == QStringLiteral("뮤렌 관리"))
            manage = a->menu();
    }
    QVERIFY(manage);
    const QList<QAction *> entries = manage->actions();
    const qsizetype at = entries.indexOf(action);
    QVERIFY(at > 0 && at + 1 < entries.size());
    QVERIFY(entries.at(at - 1)->isSeparator());
    QVERIFY(entries.at(at + 1)->isSeparator());
}

void TestSyncDialog::desktopStoreAnswersOrSaysWhy()
{
    // Whatever the desktop runs (a keyring, none at all), the store answers within its time
    // limit, and a store that cannot be used says why: the window shows that reason.
    sync::KeychainSecretStore store;
    QElapsedTimer waited;
    waited.start();
    const SecretStore::Answer answer = store.readPassword(QStringLiteral("nobody@http://127.0.0.1:9/"));
    QVERIFY(waited.elapsed() < 10000);
    QVERIFY2(answer.available != !answer.error.isEmpty(), qPrintable(answer.error));
    QVERIFY(answer.password.isEmpty());
}

QTEST_MAIN(TestSyncDialog)
#include "tst_syncdialog.moc"
