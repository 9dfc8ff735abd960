#include "backup/Backup.h"

#include "io/AtomicFile.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "io/RecordReader.h"
#include "io/WorkFolder.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include <sys/stat.h>

namespace vexal::backup {

const QString kBackupFolderName = QStringLiteral("BackUp");
const QString kBackupListName = QStringLiteral("Backup.DBT");
const QString kBackupDoneText = QStringLiteral("오늘날짜로 백업을 완료하였습니다.");
const QString kBackupDoneCaption = QStringLiteral("백업 완료");
const QString kBackupExistsText = QStringLiteral("이미 백업파일이 있습니다. 덮어씌우겠습니까?");
const QString kBackupFailedText = QStringLiteral("백업파일을 만들지 못했습니다.");
const QString kOverwriteFailedText =
    QStringLiteral("백업파일을 덮어쓰지 못했습니다. 이전 백업파일은 그대로 남아 있습니다.");
const QString kBackupFailedCaption = QStringLiteral("백업 실패");
const QString kListNotUpdatedText =
    QStringLiteral("백업파일은 만들었지만 백업 목록(Backup.DBT)에 이름을 적지 못했습니다. "
                   "이 백업은 복원 목록에 나타나지 않습니다.");
const QString kListNotUpdatedCaption = QStringLiteral("백업 목록");
const QString kRestoreCaption = QStringLiteral("백업 복원");
const QString kRestoreAskText = QStringLiteral("백업 복원명령을 실행 하시겠습니까?");
const QString kRestoreNoChoiceText = QStringLiteral("백업파일 선택후 복원명령을 실행하여 주시기 바랍니다.");
const QString kRestoreBadNameText =
    QStringLiteral("선택한 항목은 백업 폴더 안의 파일 이름이 아닙니다. DB 파일은 바뀌지 않았습니다.");
const QString kRestoreMissingText =
    QStringLiteral("선택한 백업파일이 없습니다. DB 파일은 바뀌지 않았습니다.");
const QString kRestoreFailedText =
    QStringLiteral("백업파일을 복원하지 못했습니다. DB 파일은 바뀌지 않았습니다.");
const QString kRestoreNotABookText = QStringLiteral(
    "선택한 백업파일은 온전한 주소록 파일이 아니어서 복원하지 않았습니다. DB 파일은 바뀌지 않았습니다.");

namespace {

// The temporary file a restore writes beside the DBZ file.
const QString kRestoreTempName = QStringLiteral("TempRestore.tmp");

constexpr qsizetype kCopyBlock = 1 << 20;

QString inFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder == QLatin1String("."))
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

io::Status failure(const QString &path, const QString &step, int error)
{
    return io::Status::failure(QStringLiteral("%1: %2 (%3)").arg(path, step, io::errorText(error)));
}

// Writes the whole of `from` into `out` (opened here) and leaves the commit to the caller.
// `*missing` tells a source that does not exist from other failures; `*copied` (when given)
// receives the bytes written. Nothing is created when the source cannot be opened.
io::Status copyInto(const QString &from, io::AtomicFile &out, bool *missing = nullptr,
                    qint64 *copied = nullptr)
{
    io::FileSystem &fs = io::FileSystem::current();
    if (missing)
        *missing = false;
    const int in = fs.open(from, O_RDONLY);
    if (in < 0) {
        const int error = errno;
        if (missing)
            *missing = error == ENOENT;
        return failure(from, QStringLiteral("open"), error);
    }
    io::Status s = out.open();
    QByteArray buffer(kCopyBlock, Qt::Uninitialized);
    while (s) {
        const ssize_t n = fs.read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0) {
            s = failure(from, QStringLiteral("read"), errno);
            break;
        }
        if (n == 0)
            break;
        s = out.write(buffer.constData(), n);
        if (copied)
            *copied += n;
    }
    fs.close(in);
    if (!s)
        out.discard();
    return s;
}

// The backup folder, made when it is missing.
io::Status ensureBackupFolder(const QString &workFolder, QString *folder)
{
    *folder = backupFolderPath(workFolder);
    if (QFileInfo::exists(*folder))
        return io::Status::success(); // not a folder: writing into it fails and says so
    if (::mkdir(QFile::encodeName(*folder).constData(), 0777) != 0 && errno != EEXIST)
        return failure(*folder, QStringLiteral("mkdir"), errno);
    // Makes the new folder itself last; the backup written into it is synced on its own. A
    // failure here loses nothing that exists now, so it does not stop the backup.
    io::FileSystem::current().syncFolder(io::folderOf(*folder));
    return io::Status::success();
}

// Copies the DBZ file to `target` through a temporary file in the target's folder.
io::Status copyDbzTo(const store::PersonStore &store, const QString &target)
{
    io::AtomicFile out(target);
    if (io::Status s = copyInto(store.fileName(), out); !s)
        return s;
    return out.commit();
}

// A file no one may write to: the user marked it read-only.
bool isReadOnly(const QString &path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

} // namespace

QString backupName(const QDate &date)
{
    return QStringLiteral("%1%2%3.DBX")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString backupFolderPath(const QString &workFolder)
{
    return io::resolveCase(inFolder(workFolder, kBackupFolderName));
}

QString backupListPath(const QString &workFolder)
{
    return io::resolveCase(inFolder(workFolder, kBackupListName));
}

BackupResult makeBackup(const store::PersonStore &store, const QString &workFolder)
{
    BackupResult result;
    result.name = backupName(io::Clock::now().date());
    if (!store.hasRoomForRewrite()) {
        result.outcome = BackupOutcome::NoRoom;
        return result;
    }
    QString folder;
    result.error = ensureBackupFolder(workFolder, &folder);
    result.path = io::resolveCase(inFolder(folder, result.name));
    if (!result.error) {
        result.outcome = BackupOutcome::Failed;
        return result;
    }
    if (io::FileSystem::current().fileSize(result.path) >= 0) {
        result.outcome = BackupOutcome::AlreadyExists;
        return result;
    }
    result.error = copyDbzTo(store, result.path);
    if (!result.error) {
        result.outcome = BackupOutcome::Failed;
        return result;
    }
    result.outcome = BackupOutcome::Created;
    result.listUpdate = appendToBackupList(result.name, workFolder);
    return result;
}

io::Status overwriteBackup(const store::PersonStore &store, const QString &name, const QString &workFolder)
{
    QString folder;
    if (io::Status s = ensureBackupFolder(workFolder, &folder); !s)
        return s;
    return copyDbzTo(store, io::resolveCase(inFolder(folder, name)));
}

io::Status appendToBackupList(const QString &name, const QString &workFolder)
{
    const QString path = backupListPath(workFolder);
    QByteArray bytes;
    bool missing = false;
    if (io::Status s = io::readWholeFile(path, &bytes, &missing); !s)
        return s; // without the old lines the list cannot be written again
    if (!missing && isReadOnly(path))
        return io::Status::failure(QStringLiteral("%1: %2").arg(path, io::errorText(EACCES)));
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    bytes += text::toCp949(name);
    bytes += "\r\n";
    return io::writeFileAtomically(path, bytes);
}

io::Status listBackupIfMissing(const QString &name, const QString &workFolder)
{
    if (readBackupList(workFolder).contains(name, Qt::CaseInsensitive))
        return io::Status::success();
    return appendToBackupList(name, workFolder);
}

QStringList readBackupList(const QString &workFolder)
{
    QByteArray bytes;
    if (!io::readWholeFile(backupListPath(workFolder), &bytes))
        return {};
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << text::fromCp949(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << text::fromCp949(bytes.mid(start));
    return lines;
}

bool isPlainBackupName(const QString &line)
{
    if (line.isEmpty() || line.contains(QLatin1String("..")))
        return false;
    for (const QChar c : line) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

RestoreResult restoreBackup(store::PersonStore &store, const QString &line, const QString &workFolder)
{
    RestoreResult result;
    if (!isPlainBackupName(line)) {
        result.outcome = RestoreOutcome::BadName;
        result.error = io::Status::failure(QStringLiteral("\"%1\"").arg(line));
        return result;
    }
    result.source = io::resolveCase(inFolder(backupFolderPath(workFolder), line));
    bool missing = false, misshapen = false;
    if (io::Status shape = checkBookShape(result.source, &missing, &misshapen); !shape) {
        result.outcome = missing ? RestoreOutcome::Missing
            : misshapen          ? RestoreOutcome::NotABook
                                 : RestoreOutcome::Failed;
        result.error = shape;
        return result;
    }
    // The book replaced is kept first, so that the restore can be undone; should the restore
    // itself fail, the kept copy and its line go again and everything is as it was.
    QString folder;
    const QString listPath = backupListPath(workFolder);
    QByteArray oldList;
    bool listMissing = false;
    if (io::FileSystem::current().fileSize(store.fileName()) >= 0) {
        if (io::Status read = io::readWholeFile(listPath, &oldList, &listMissing); !read) {
            result.outcome = RestoreOutcome::Failed;
            result.error = read;
            return result;
        }
        io::Status kept = ensureBackupFolder(workFolder, &folder);
        const QString stamp = io::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        result.keptAs = stamp + QStringLiteral(".DBX");
        for (int n = 2; QFileInfo::exists(inFolder(folder, result.keptAs)); ++n)
            result.keptAs = QStringLiteral("%1-%2.DBX").arg(stamp).arg(n);
        if (kept)
            kept = copyDbzTo(store, inFolder(folder, result.keptAs));
        if (!kept) {
            result.keptAs.clear();
            result.outcome = RestoreOutcome::Failed;
            result.error = io::Status::failure(
                QStringLiteral("복원 전의 주소록을 백업하지 못했습니다: %1").arg(kept.message()));
            return result;
        }
        // Unlisted, the kept book could not be chosen to undo the restore: then it goes again
        // and nothing is restored.
        if (io::Status listed = appendToBackupList(result.keptAs, workFolder); !listed) {
            io::FileSystem::current().remove(inFolder(folder, result.keptAs));
            result.outcome = RestoreOutcome::Failed;
            result.error =
                io::Status::failure(QStringLiteral("복원 전의 주소록(%1)을 백업 목록에 넣지 못했습니다: %2")
                                        .arg(result.keptAs, listed.message()));
            return result;
        }
    }
    io::AtomicFile out(store.fileName(), store.tempPath(kRestoreTempName));
    qint64 copied = 0;
    result.error = copyInto(result.source, out, &missing, &copied);
    if (result.error)
        result.error = store.replaceDbFile(out, copied / store::kRecordSize);
    if (result.error) {
        result.outcome = RestoreOutcome::Restored;
        return result;
    }
    result.outcome = missing ? RestoreOutcome::Missing : RestoreOutcome::Failed;
    if (!result.keptAs.isEmpty()) {
        io::FileSystem &fs = io::FileSystem::current();
        if (listMissing)
            fs.remove(listPath);
        else
            io::writeFileAtomically(listPath, oldList);
        fs.remove(inFolder(folder, result.keptAs));
        result.keptAs.clear();
    }
    return result;
}

io::Status checkBookShape(const QString &path, bool *missing, bool *misshapen)
{
    bool ignored = false;
    bool &shapeFault = misshapen ? *misshapen : ignored;
    shapeFault = false;
    const auto fault = [&](const QString &what) {
        shapeFault = true;
        return io::Status::failure(QStringLiteral("%1: %2").arg(path, what));
    };
    io::RecordReader reader(path, store::kRecordSize, 1024);
    if (io::Status s = reader.open(missing); !s)
        return s;
    qint64 index = 0;
    while (const char *record = reader.next()) {
        for (const store::FieldInfo &info : store::fieldTable()) {
            if (!std::memchr(record + info.offset, '\0', static_cast<size_t>(info.size)))
                return fault(QStringLiteral("%1번째 자료의 %2 항목이 제 너비 안에서 끝나지 않습니다")
                                 .arg(index + 1)
                                 .arg(QLatin1String(info.name)));
        }
        ++index;
    }
    if (!reader.status())
        return reader.status();
    const qint64 size = io::FileSystem::current().fileSize(path);
    if (size != index * store::kRecordSize)
        return fault(QStringLiteral("크기 %1바이트가 자료 한 명(%2바이트)의 배수가 아닙니다")
                         .arg(size)
                         .arg(store::kRecordSize));
    return io::Status::success();
}

KeptPiece keepTrailingPiece(const store::PersonStore &store, const QString &workFolder)
{
    KeptPiece kept;
    io::FileSystem &fs = io::FileSystem::current();
    const QString book = store.fileName();
    const qint64 size = fs.fileSize(book);
    if (size <= 0 || size % store::kRecordSize == 0)
        return kept;
    kept.bytes = size % store::kRecordSize;
    const auto failed = [&](const QString &why) {
        kept.status = io::Status::failure(why);
        return kept;
    };
    const int fd = fs.open(book, O_RDONLY);
    if (fd < 0)
        return failed(QStringLiteral("%1: %2").arg(book, io::errorText(errno)));
    QByteArray piece(kept.bytes, '\0');
    qint64 got = 0;
    if (fs.seek(fd, size - kept.bytes, SEEK_SET) >= 0) {
        while (got < kept.bytes) {
            const ssize_t n = fs.read(fd, piece.data() + got, static_cast<size_t>(kept.bytes - got));
            if (n <= 0)
                break;
            got += n;
        }
    }
    const int error = errno;
    fs.close(fd);
    if (got != kept.bytes)
        return failed(QStringLiteral("%1: %2").arg(book, io::errorText(error)));

    const QString folder = backupFolderPath(workFolder);
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("%1: 폴더를 만들 수 없습니다").arg(folder));
    const QString base = QFileInfo(book).completeBaseName();
    // The same piece kept by an earlier start is not kept (nor told) again.
    for (const QFileInfo &earlier :
         QDir(folder).entryInfoList({base + QStringLiteral("-*.piece")}, QDir::Files, QDir::Name)) {
        QByteArray bytes;
        if (earlier.size() == kept.bytes && io::readWholeFile(earlier.filePath(), &bytes) && bytes == piece) {
            kept.path = earlier.filePath();
            return kept;
        }
    }
    kept.path = QDir(folder).filePath(base + io::Clock::now().toString(QStringLiteral("-yyyyMMdd-HHmmss"))
                                      + QStringLiteral(".piece"));
    if (io::Status s = io::writeFileAtomically(kept.path, piece); !s)
        return failed(s.message());
    kept.newlyKept = true;
    return kept;
}

QString keptPieceText(const KeptPiece &piece, const QString &bookFile)
{
    const QString book = QFileInfo(bookFile).fileName();
    if (!piece.status)
        return QStringLiteral("주소록 파일(%1) 끝에 반쯤 쓰인 자료 %2바이트가 있으나 따로 저장하지 "
                              "못했습니다. 주소록을 고쳐 쓰면 이 조각은 빠집니다.\n%3")
            .arg(book)
            .arg(piece.bytes)
            .arg(piece.status.message());
    if (!piece.newlyKept)
        return QString();
    return QStringLiteral("주소록 파일(%1) 끝에 반쯤 쓰인 자료 %2바이트가 있어 %3에 따로 저장했습니다. "
                          "주소록을 고쳐 쓰면 이 조각은 주소록에서 빠집니다.")
        .arg(book)
        .arg(piece.bytes)
        .arg(piece.path);
}

} // namespace vexal::backup
