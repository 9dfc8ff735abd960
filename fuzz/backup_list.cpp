// The list of backups, Backup.DBT, as it comes from outside (a hand edit, another program, a
// damaged disk): every line read from it is offered to the restore, which must take only a
// file inside the backup folder and otherwise leave the DBZ file as it was; adding a name
// keeps every line that was there.
//
// Input: the bytes of Backup.DBT.

#include "FuzzSupport.h"
#include "backup/Backup.h"
#include "store/PersonStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vexal;

namespace {

const QByteArray kCurrentBook = QByteArray("the book in use");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The working folder: the DBZ file, and a backup folder with two backups and a folder in it;
// beside the working folder a file that no line may reach.
const QString &workFolder()
{
    static const QString folder = [] {
        const QString work = fuzz::scratchPath(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/BackUp/2001"));
        fuzz::writeScratch(QStringLiteral("work/BackUp/2000825.DBX"), QByteArray("backup of 2000-08-25"));
        fuzz::writeScratch(QStringLiteral("work/BackUp/20001231.DBX"), QByteArray("backup of 2000-12-31"));
        fuzz::writeScratch(QStringLiteral("work/BackUp/2001/2001101.DBX"), QByteArray("not a backup"));
        fuzz::writeScratch(QStringLiteral("outside.DBX"), QByteArray("outside the backup folder"));
        return work;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QString work = workFolder();
    const QString dbz = fuzz::writeScratch(QStringLiteral("work/VEXAL.DBZ"), kCurrentBook);
    fuzz::writeScratch(QStringLiteral("work/Backup.DBT"), data, size);
    const QString backupFolder = QFileInfo(work + QStringLiteral("/BackUp")).canonicalFilePath();

    store::PersonStore book(dbz);

    const QStringList lines = backup::readBackupList(work);
    int offered = 0;
    for (const QString &line : lines) {
        if (++offered > 16)
            break; // enough for one input; long lists only repeat the same
        const bool plain = backup::isPlainBackupName(line);
        const backup::RestoreResult r = backup::restoreBackup(book, line, work);
        const QByteArray now = readFile(dbz);
        if (!plain)
            FUZZ_CHECK(r.outcome == backup::RestoreOutcome::BadName,
                       QStringLiteral("\"%1\" was taken").arg(line));
        if (r.outcome != backup::RestoreOutcome::Restored) {
            FUZZ_CHECK(now == kCurrentBook,
                       QStringLiteral("\"%1\" changed the book without a restore").arg(line));
            continue;
        }
        // A restore took a file straight inside the backup folder, and nothing else.
        const QFileInfo source(r.source);
        FUZZ_CHECK(source.isFile() && source.canonicalPath() == backupFolder,
                   QStringLiteral("\"%1\" restored from %2").arg(line, r.source));
        FUZZ_CHECK(now == readFile(r.source), QStringLiteral("\"%1\": the book is not the backup").arg(line));
        fuzz::writeScratch(QStringLiteral("work/VEXAL.DBZ"), kCurrentBook);
    }

    // A new name goes after every line that was there.
    const QString name = QStringLiteral("2002229.DBX");
    if (backup::appendToBackupList(name, work).ok())
        FUZZ_CHECK(backup::readBackupList(work) == lines + QStringList{name},
                   QStringLiteral("the list changed beyond the new last line"));
    return 0;
}
