#include "Writers.h"

#include "../search/addressfixture.h"
#include "TestBook.h"
#include "backup/Backup.h"
#include "birthdays/BirthdayCalendarFile.h"
#include "duplicates/DuplicatePairs.h"
#include "duplicates/MergePeople.h"
#include "editing/DeletePerson.h"
#include "editing/NamedPerson.h"
#include "editing/SortRecords.h"
#include "editing/UpdatePerson.h"
#include "io/AtomicFile.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "search/RoadAddressImport.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SetupOptions.h"
#include "store/BookLock.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"
#include "sync/CardSync.h"
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>

namespace vexal::safety {

const QString kDbzName = QStringLiteral("Vexal.DBZ");
const QString kSettingsName = QStringLiteral("VexalSet.ini");
const QString kListName = QStringLiteral("Backup.DBT");
const QString kSyncStateName = QStringLiteral("Vexal.SYN");
const QString kDistinctName = QStringLiteral("Vexal.DIF");
const QString kMergedCardName = QStringLiteral("BackUp/20000825 합침 1.vcf");
const QString kCalendarName = QStringLiteral("Birthdays.ics");
const QString kOlderBackup = QStringLiteral("BackUp/2000824.DBX");
const QString kTodaysBackup = QStringLiteral("BackUp/20000825.DBX");
// The book a restore replaces, and a half-written last record, as they are kept.
const QString kKeptBeforeRestore = QStringLiteral("BackUp/20000825-140309.DBX");
const QString kKeptPiece = QStringLiteral("BackUp/Vexal-20000825-140309.piece");
const QString kAddressTableName = QStringLiteral("Addresses.DBZ");
const QString kAddressZipName = QStringLiteral("Addresses.zip");

namespace {

const QByteArray kSettingsBytes =
    "; 뮤렌 2000\r\n[SETUP]\r\nDataNum=20\r\nFileName=Vexal\r\nListView=1\r\n"
    "\r\n[FORM]\r\nLEFT=130\r\nTOP=70\r\n\r\n[USER]\r\nBorderColor=0x007ACB69\r\n";

// `count` people whose names ("<prefix>0000" ...) follow no order in the file.
QByteArray shuffledBook(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>((static_cast<qint64>(i) * 7919 + 13) % count);
        names << prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }
    return testing::bookWithIdsNamed(names);
}

WriterRun done()
{
    return {Outcome::Done, QString()};
}
WriterRun failed(const QString &why)
{
    return {Outcome::Failed, why};
}

// Runs `write` on the store as the main window holds it: the book's lock taken, as the program
// takes it when it starts (a lock left by a killed run is taken over), and the DBZ file counted.
WriterRun onOpenStore(const std::function<WriterRun(store::PersonStore &)> &write)
{
    store::BookLock lock(kDbzName);
    store::PersonStore s(kDbzName);
    if (lock.tryTake() != store::LockOutcome::Taken)
        return failed(QStringLiteral("lock: %1 %2").arg(store::describeHolder(lock.holder()), lock.error()));
    const store::CountResult counted = s.countRecords(nullptr, false);
    if (counted.outcome != store::CountOutcome::Counted)
        return failed(QStringLiteral("count: ") + counted.error);
    return write(s);
}

store::PersonInput inputNamed(const QString &name)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = name;
    input.Phone = QStringLiteral("02-555-0100");
    input.Email = QStringLiteral("new.person@example.org");
    input.Memo = QStringLiteral("첫 줄\r\n둘째 줄");
    return input;
}

WriterRun fromSave(const editing::SaveResult &r)
{
    return r.outcome == editing::SaveOutcome::Saved
        ? done()
        : failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error));
}

WriterRun runAdd()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        return fromSave(editing::saveNewPerson(s, inputNamed(QStringLiteral("새 사람")), fixedNow()));
    });
}

WriterRun runEdit()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        store::PersonRecord opened; // the edit dialog reads its record when it opens
        if (io::Status st = s.readRecord(2, &opened); !st)
            return failed(st.message());
        return fromSave(
            editing::updatePerson(s, 2, opened, inputNamed(QStringLiteral("고친 사람")), fixedNow()));
    });
}

WriterRun runDelete()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        store::PersonRecord chosen; // read with the selection
        if (io::Status st = s.readRecord(3, &chosen); !st)
            return failed(st.message());
        const editing::DeleteResult r = editing::deletePerson(s, 3, chosen);
        return r.outcome == editing::DeleteOutcome::Deleted
            ? done()
            : failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error));
    });
}

// The companion's edit and delete of a person found by name: `change` given the name of
// record `index`.
WriterRun runNamed(qint64 index,
                   const std::function<editing::NamedResult(store::PersonStore &, const QString &)> &change)
{
    return onOpenStore([&](store::PersonStore &s) -> WriterRun {
        store::PersonRecord record;
        if (io::Status st = s.readRecord(index, &record); !st)
            return failed(st.message());
        const editing::NamedResult r = change(s, store::fieldText(record, store::Field::Name));
        return r.outcome == editing::NamedOutcome::Done ? done() : failed(r.error);
    });
}

WriterRun runNamedEdit()
{
    return runNamed(2, [](store::PersonStore &s, const QString &name) {
        return editing::editNamedPerson(s, name, {{store::Field::Memo, QStringLiteral("고친 메모")}},
                                        fixedNow());
    });
}

WriterRun runNamedDelete()
{
    return runNamed(
        3, [](store::PersonStore &s, const QString &name) { return editing::deleteNamedPerson(s, name); });
}

WriterRun runSort()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        const editing::SortResult r = editing::sortAllRecords(s);
        return r.outcome == editing::SortOutcome::Sorted
            ? done()
            : failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error));
    });
}

// Runs `write` on the store opened as onOpenStore() opens it, with the clock at fixedNow(): for
// the writers whose files are named by the day or the time.
WriterRun atFixedTime(const std::function<WriterRun(store::PersonStore &)> &write)
{
    return onOpenStore([&write](store::PersonStore &s) {
        io::Clock::setFixed(fixedNow());
        return write(s);
    });
}

WriterRun runBackup()
{
    return atFixedTime([](store::PersonStore &s) -> WriterRun {
        const backup::BackupResult r = backup::makeBackup(s);
        if (r.outcome != backup::BackupOutcome::Created)
            return failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error.message()));
        if (!r.listUpdate)
            return {Outcome::Partial, r.listUpdate.message()};
        return done();
    });
}

WriterRun runOverwrite()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        const io::Status st = backup::overwriteBackup(s, backup::backupName(fixedNow().date()));
        return st ? done() : failed(st.message());
    });
}

WriterRun runRestore()
{
    return atFixedTime([](store::PersonStore &s) {
        const backup::RestoreResult r = backup::restoreBackup(s, QFileInfo(kOlderBackup).fileName());
        return r.outcome == backup::RestoreOutcome::Restored
            ? done()
            : failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error.message()));
    });
}

// Keeps the half-written last record the fixture's book ends in.
WriterRun runPiece()
{
    return atFixedTime([](store::PersonStore &s) {
        const backup::KeptPiece kept = backup::keepTrailingPiece(s);
        if (!kept.status)
            return failed(kept.status.message());
        return kept.newlyKept ? done() : failed(QStringLiteral("no piece kept"));
    });
}

// The sync's write to the book (what the server side decided is given here): two people the
// server gave in front, one the server removed left out.
WriterRun runSync()
{
    return onOpenStore([](store::PersonStore &s) -> WriterRun {
        store::PersonRecord removed{};
        if (io::Status st = s.readRecord(3, &removed); !st)
            return failed(st.message());
        const std::vector<store::PersonRecord> incoming{testing::personNamed(QStringLiteral("서버 사람")),
                                                        testing::personNamed(QStringLiteral("전화 사람"))};
        const QHash<QByteArray, QByteArray> leaving{
            {store::plainField(removed, store::Field::Name), sync::recordHash(removed)}};
        const io::Status st = sync::rewriteSyncedBook(s, incoming, leaving);
        return st ? done() : failed(st.message());
    });
}

// The sync state file the sync writes last (it does not exist in the fixture).
WriterRun runSyncState()
{
    sync::SyncState state;
    state.url = QStringLiteral("https://dav.example.org/alice/contacts/");
    state.token = QStringLiteral("http://radicale.org/ns/sync/1234");
    state.byName.insert("name",
                        {QStringLiteral("/alice/contacts/a.vcf"), "\"e1\"", QStringLiteral("uid-1"),
                         QByteArray(40, 'a'), false, "name", QByteArray(160, 'b'), true});
    const io::Status st = state.save(sync::syncStatePath(kDbzName));
    return st ? done() : failed(st.message());
}

// The birthday calendar file ("생일을 달력 파일로 내보내기…").
WriterRun runBirthdayCalendar()
{
    const birthdays::CalendarExportResult r =
        birthdays::exportBirthdayCalendar(kDbzName, kCalendarName, fixedNow().date(), fixedNow());
    return r.status ? done() : failed(r.status.message());
}

// "다른 사람" in the list of likely pairs: the file of pairs beside the book.
WriterRun runDistinctPairs()
{
    const io::Status st = duplicates::addDistinctPair(duplicates::distinctPairsPath(kDbzName),
                                                      text::toCp949(QStringLiteral("사람0001")),
                                                      text::toCp949(QStringLiteral("사람0002")));
    return st ? done() : failed(st.message());
}

// "합치기" in the merge window: records 1 and 3 as one, after today's backup and the card of
// the second.
WriterRun runMerge()
{
    return atFixedTime([](store::PersonStore &s) -> WriterRun {
        store::PersonRecord first{}; // read when the window opens
        store::PersonRecord second{};
        if (io::Status st = s.readRecord(1, &first); !st)
            return failed(st.message());
        if (io::Status st = s.readRecord(3, &second); !st)
            return failed(st.message());
        const store::PersonRecord merged =
            duplicates::mergedRecord(first, second, duplicates::defaultChoices(first, second), fixedNow());
        const duplicates::MergeResult r = duplicates::mergePeople(s, 1, first, 3, second, merged);
        return r.outcome == duplicates::MergeOutcome::Merged
            ? done()
            : failed(QStringLiteral("outcome %1: %2").arg(int(r.outcome)).arg(r.error));
    });
}

// "주소 자료 가져오기…": the zipped road-name address file replaces the table of fewer rows.
WriterRun runAddresses()
{
    const search::AddressImportResult r =
        search::importRoadAddresses({kAddressZipName}, kAddressTableName, {});
    return r.status ? done() : failed(r.status.message());
}

// The view-style menu's write.
WriterRun runSettings()
{
    settings::IniFile ini = settings::settingsFile();
    const io::Status st = settings::writeKey(ini, settings::kListView, 3);
    return st ? done() : failed(st.message());
}

settings::SetupOptions setupOptions()
{
    settings::SetupOptions o;
    o.dataNum = 30;
    o.fileName = QStringLiteral("Vexal");
    o.fPos = true;
    o.detail = true;
    o.userName = QStringLiteral("홍길동");
    o.sound = true;
    o.processWindow = true;
    return o;
}

// The setup dialog's "[저장]".
WriterRun runSetup()
{
    settings::IniFile ini = settings::settingsFile();
    const io::Status st = settings::writeSetupOptions(ini, setupOptions());
    return st ? done() : failed(st.message());
}

// The settings file after each of the seven keys of "[저장]", in the order they are written.
QList<QByteArray> setupSteps()
{
    const settings::SetupOptions o = setupOptions();
    settings::IniFile ini = settings::settingsFile();
    QList<QByteArray> states;
    const auto snap = [&states](const io::Status &s) {
        states << (s ? testing::readFile(kSettingsName) : QByteArray("<write failed>"));
    };
    snap(settings::writeKey(ini, settings::kDataNum, o.dataNum));
    snap(settings::writeKey(ini, settings::kFileName, o.fileName));
    snap(settings::writeKey(ini, settings::kFPos, o.fPos));
    snap(settings::writeKey(ini, settings::kDetail, o.detail));
    snap(settings::writeKey(ini, settings::kUserName, o.userName));
    snap(settings::writeKey(ini, settings::kSound, o.sound));
    snap(settings::writeKey(ini, settings::kProcessWindow, o.processWindow));
    return states;
}

// Reads every record, then truncates the DBZ file and writes them back in reverse order.
WriterRun runInPlace()
{
    io::FileSystem &fs = io::FileSystem::current();
    QByteArray bytes;
    if (io::Status s = io::readWholeFile(kDbzName, &bytes); !s)
        return failed(s.message());
    QByteArray reversed;
    for (qsizetype at = bytes.size() - store::kRecordSize; at >= 0; at -= store::kRecordSize)
        reversed += bytes.mid(at, store::kRecordSize);
    const int fd = fs.open(kDbzName, O_WRONLY | O_TRUNC, 0600);
    if (fd < 0)
        return failed(QStringLiteral("open"));
    bool ok = true;
    for (qsizetype at = 0; ok && at < reversed.size();) {
        const ssize_t n = fs.write(fd, reversed.constData() + at, static_cast<size_t>(reversed.size() - at));
        ok = n > 0;
        at += n;
    }
    ok = fs.fsync(fd) && ok;
    ok = fs.close(fd) && ok;
    return ok ? done() : failed(QStringLiteral("write"));
}

// How a sort through a temporary file cuts a corner of the safe replace.
enum class Shortcut {
    UncheckedFsync, // renames the new file into place even when its fsync failed
    NoFsync,        // never flushes the new file before the rename
    NoFolderSync,   // never syncs the folder after the rename
};

// Sorts the DBZ file in reverse through a temporary file, with one corner cut.
WriterRun reverseThroughTemporary(Shortcut shortcut)
{
    io::FileSystem &fs = io::FileSystem::current();
    QByteArray bytes;
    if (io::Status s = io::readWholeFile(kDbzName, &bytes); !s)
        return failed(s.message());
    QByteArray reversed;
    for (qsizetype at = bytes.size() - store::kRecordSize; at >= 0; at -= store::kRecordSize)
        reversed += bytes.mid(at, store::kRecordSize);
    const QString temp = kDbzName + QStringLiteral(".new");
    const int fd = fs.open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return failed(QStringLiteral("open"));
    for (qsizetype at = 0; at < reversed.size();) {
        const ssize_t n = fs.write(fd, reversed.constData() + at, static_cast<size_t>(reversed.size() - at));
        if (n <= 0) {
            fs.close(fd);
            fs.remove(temp);
            return failed(QStringLiteral("write"));
        }
        at += n;
    }
    if (shortcut == Shortcut::UncheckedFsync) {
        fs.fsync(fd); // what it says is not looked at
    } else if (shortcut != Shortcut::NoFsync && !fs.fsync(fd)) {
        fs.close(fd);
        fs.remove(temp);
        return failed(QStringLiteral("fsync"));
    }
    fs.close(fd);
    if (!fs.rename(temp, kDbzName))
        return failed(QStringLiteral("rename"));
    if (shortcut != Shortcut::NoFolderSync)
        fs.syncFolder(QStringLiteral("."));
    return done();
}

WriterRun runCareless()
{
    return reverseThroughTemporary(Shortcut::UncheckedFsync);
}

WriterRun runUnflushed()
{
    return reverseThroughTemporary(Shortcut::NoFsync);
}

WriterRun runUnsynced()
{
    return reverseThroughTemporary(Shortcut::NoFolderSync);
}

} // namespace

QDateTime fixedNow()
{
    return QDateTime(QDate(2000, 8, 25), QTime(14, 3, 9));
}

const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return "done";
    case Outcome::Failed:
        return "failed";
    case Outcome::Partial:
        return "partial";
    }
    return "?";
}

const std::vector<Writer> &allWriters()
{
    static const std::vector<Writer> writers = {
        {"add", {kDbzName}, false, runAdd, nullptr},
        {"edit", {kDbzName}, false, runEdit, nullptr},
        {"delete", {kDbzName}, false, runDelete, nullptr},
        {"namededit", {kDbzName}, false, runNamedEdit, nullptr},
        {"nameddelete", {kDbzName}, false, runNamedDelete, nullptr},
        {"sort", {kDbzName}, false, runSort, nullptr},
        {"backup", {kTodaysBackup, kListName}, false, runBackup, nullptr},
        {"overwrite", {kTodaysBackup}, true, runOverwrite, nullptr},
        {"restore", {kKeptBeforeRestore, kListName, kDbzName}, false, runRestore, nullptr},
        {"piece", {kKeptPiece}, false, runPiece, nullptr},
        {"sync", {kDbzName}, false, runSync, nullptr},
        {"syncstate", {kSyncStateName}, false, runSyncState, nullptr},
        {"birthdaycalendar", {kCalendarName}, false, runBirthdayCalendar, nullptr},
        {"distinctpairs", {kDistinctName}, false, runDistinctPairs, nullptr},
        {"merge", {kTodaysBackup, kListName, kMergedCardName, kDbzName}, false, runMerge, nullptr, 3},
        {"addresses", {kAddressTableName}, false, runAddresses, nullptr},
        {"settings", {kSettingsName}, false, runSettings, nullptr},
        {"setup", {kSettingsName}, false, runSetup, setupSteps},
    };
    return writers;
}

const Writer &inPlaceWriter()
{
    static const Writer writer{"inplace", {kDbzName}, false, runInPlace, nullptr};
    return writer;
}

const Writer &carelessWriter()
{
    static const Writer writer{"careless", {kDbzName}, false, runCareless, nullptr};
    return writer;
}

const Writer &unflushedWriter()
{
    static const Writer writer{"unflushed", {kDbzName}, false, runUnflushed, nullptr};
    return writer;
}

const Writer &unsyncedWriter()
{
    static const Writer writer{"unsynced", {kDbzName}, false, runUnsynced, nullptr};
    return writer;
}

const Writer *writerNamed(const QString &name)
{
    for (const Writer *w : {&inPlaceWriter(), &carelessWriter(), &unflushedWriter(), &unsyncedWriter()}) {
        if (name == QLatin1String(w->name))
            return w;
    }
    for (const Writer &w : allWriters()) {
        if (name == QLatin1String(w.name))
            return &w;
    }
    return nullptr;
}

bool prepareFixture(const QString &folder, const Writer &writer, int records)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("BackUp")))
        return false;
    QByteArray list = QFileInfo(kOlderBackup).fileName().toLatin1() + "\r\n";
    QByteArray book = shuffledBook(QStringLiteral("사람"), records);
    if (QLatin1String(writer.name) == QLatin1String("piece"))
        book += shuffledBook(QStringLiteral("반"), 1).left(400); // a record cut off half way
    bool ok = testing::writeFile(dir.filePath(kDbzName), book)
        && testing::writeFile(dir.filePath(kSettingsName), text::toCp949(QString::fromUtf8(kSettingsBytes)))
        && testing::writeFile(dir.filePath(kOlderBackup),
                              shuffledBook(QStringLiteral("옛"), records / 2 + 1));
    if (writer.todaysBackupExists) {
        ok = ok
            && testing::writeFile(dir.filePath(kTodaysBackup),
                                  shuffledBook(QStringLiteral("전"), records / 3 + 1));
        list += QFileInfo(kTodaysBackup).fileName().toLatin1() + "\r\n";
    }
    // The address table of a few rows, and the zip file of all the rows the import reads.
    const std::vector<addresstest::Address> &addresses = addresstest::realAddresses();
    const std::vector<addresstest::Address> few(addresses.begin(), addresses.begin() + 3);
    const QString oldText = dir.filePath(QStringLiteral("old-addresses.txt"));
    ok = ok
        && addresstest::writeBytes(
             oldText,
             addresstest::addressFile(few, addresstest::Layout::RoadName, addresstest::Encoding::Cp949))
        && search::importRoadAddresses({oldText}, dir.filePath(kAddressTableName), {}).status
        && QFile::remove(oldText)
        && addresstest::writeZip(dir.filePath(kAddressZipName),
                                 {{QStringLiteral("서울특별시.txt"),
                                   addresstest::addressFile(addresses, addresstest::Layout::RoadName,
                                                            addresstest::Encoding::Cp949)}});
    return ok && testing::writeFile(dir.filePath(kListName), list);
}

} // namespace vexal::safety
