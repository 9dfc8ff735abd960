#pragma once

#include "io/Status.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vexal::store {
class PersonStore;
}

// Dated copies of the DBZ file and putting one back.
//
// A backup is a complete copy of the DBZ file in the folder "BackUp" of the working folder,
// named after the day it was made ("20000825.DBX"). The names of the backups made so far are
// kept in "Backup.DBT" in the working folder, one a line (CP949, CR LF), in the order they
// were first made; the restore window lists them. Every file written here is written whole
// beside its real name and then renamed into place, so neither a backup, nor the list, nor the
// DBZ file is ever left half written.
//
// `workFolder` is the folder that holds "BackUp" and "Backup.DBT"; empty means the current
// working folder, where the program keeps its files.
namespace vexal::backup {

// Texts of the backup command and the restore window.
extern const QString kBackupFolderName;    // "BackUp"
extern const QString kBackupListName;      // "Backup.DBT"
extern const QString kBackupDoneText;      // "오늘날짜로 백업을 완료하였습니다."
extern const QString kBackupDoneCaption;   // "백업 완료"
extern const QString kBackupExistsText;    // "이미 백업파일이 있습니다. 덮어씌우겠습니까?"
extern const QString kBackupFailedText;    // the copy could not be made
extern const QString kOverwriteFailedText; // the copy could not be overwritten
extern const QString kBackupFailedCaption; // "백업 실패"
extern const QString kListNotUpdatedText;  // the backup is made, its name not listed
extern const QString kListNotUpdatedCaption;
extern const QString kRestoreCaption; // "백업 복원"
extern const QString kRestoreAskText; // "백업 복원명령을 실행 하시겠습니까?"
extern const QString kRestoreNoChoiceText; // "백업파일 선택후 복원명령을 실행하여 주시기 바랍니다."
extern const QString kRestoreBadNameText;  // the line is not a plain file name
extern const QString kRestoreMissingText;  // the chosen backup file is not there
extern const QString kRestoreFailedText;   // the copy over the DBZ file failed
extern const QString kRestoreNotABookText; // the chosen backup is no sound address book

// The backup's file name for a day: four digits of the year, two of the month and two of the
// day, then ".DBX": 2000-08-25 gives "20000825.DBX", so no two days share a name. Backups made
// by earlier versions carry names without leading zeros ("2000825.DBX"); they stay in
// Backup.DBT and restore like any other line.
QString backupName(const QDate &date);

// The backup folder and the list file of a working folder. An existing folder or file whose
// name differs only in letter case is used under its own name.
QString backupFolderPath(const QString &workFolder = QString());
QString backupListPath(const QString &workFolder = QString());

enum class BackupOutcome {
    NoRoom,        // too little free disk space; nothing written
    Created,       // a new backup file was made (see listUpdate)
    AlreadyExists, // today's backup file exists; nothing written (overwriteBackup may follow)
    Failed,        // the copy could not be made (see error); nothing under the backup's name
};

struct BackupResult {
    BackupOutcome outcome = BackupOutcome::Failed;
    QString name;                                  // today's backup name, "20000825.DBX"
    QString path;                                  // where the backup is (or would be)
    io::Status error = io::Status::success();      // Failed: why
    io::Status listUpdate = io::Status::success(); // Created: whether Backup.DBT got the name
};

// Makes today's backup (the date from io::Clock) of the DBZ file `store.fileName()`: checks the
// free space first, creates the backup folder when it is missing, and copies the DBZ file
// under today's name unless a file of that name exists. Only a newly created backup adds its
// name to Backup.DBT; when that fails the backup stays and `listUpdate` says why.
BackupResult makeBackup(const store::PersonStore &store, const QString &workFolder = QString());

// Copies the DBZ file over the existing backup `name` (the user agreed to replace it).
// Backup.DBT is left as it is. On failure the old backup stays whole.
io::Status overwriteBackup(const store::PersonStore &store, const QString &name,
                           const QString &workFolder = QString());

// Adds `name` to Backup.DBT when the list does not hold it yet: a backup whose line was lost
// (the program was stopped between the copy and the list, or the list could not be written)
// shows up in the restore list again once it is replaced. A listed name leaves the file as it is.
io::Status listBackupIfMissing(const QString &name, const QString &workFolder = QString());

// Adds `name` as a new last line of Backup.DBT, creating the file when it is missing. The old
// bytes are kept exactly (a last line without its line break gets one first, so that the new
// name is a line of its own). A read-only list is not changed.
io::Status appendToBackupList(const QString &name, const QString &workFolder = QString());

// The lines of Backup.DBT in file order, decoded from CP949 (line breaks CR LF, LF or CR; no
// entry after the last line break). A missing or unreadable file gives an empty list.
QStringList readBackupList(const QString &workFolder = QString());

// Whether a line of the list names a file inside the backup folder and nothing else: not
// empty, no folder separator ('/' or '\'), no "..", no control character.
bool isPlainBackupName(const QString &line);

enum class RestoreOutcome {
    Restored, // the DBZ file is now a copy of the backup
    BadName,  // the line is not a plain backup name; nothing was opened
    Missing,  // the backup file is not there
    NotABook, // the backup is no address book of whole records (see error); nothing changed
    Failed,   // the backup could not be read, the book not kept or the copy not put in place
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Failed;
    QString source; // the backup file's path (empty for BadName)
    io::Status error = io::Status::success();
    QString keptAs; // the backup the replaced book was kept as ("20000825-100000.DBX"), listed
};

// Whether `path` has the shape of an address book: whole 792-byte records, every field ending
// (its NUL) inside its width. `*missing` (when given) says the file is not there, `*misshapen`
// that it was read and is no book (otherwise the failure is one of reading).
io::Status checkBookShape(const QString &path, bool *missing = nullptr, bool *misshapen = nullptr);

// Replaces the DBZ file `store.fileName()` by a complete copy of the backup named by `line`:
// the backup must have the shape of a book (checkBookShape), and the book it replaces is kept
// first as a backup of its own, named by the date and time and listed, so that the restore can
// be undone; then the copy is written beside the DBZ file and renamed over it. Unless the outcome is Restored
// the DBZ file is exactly as it was. A restored file gives the store its count (its whole
// records); the main window counts it again to build its search index.
RestoreResult restoreBackup(store::PersonStore &store, const QString &line,
                            const QString &workFolder = QString());

// A piece shorter than a record at the end of the DBZ file (a write cut off half way): the next
// rewrite of the book leaves it out, so it is first kept as a file of its own in the backup
// folder, named after the book and the time ("Vexal-20000825-093000.piece").
struct KeptPiece {
    qint64 bytes = 0;                          // the piece's size; 0 when the book ends in a whole record
    bool newlyKept = false;                    // kept now (false when the same piece was kept before)
    QString path;                              // where it is kept
    io::Status status = io::Status::success(); // it could not be kept: why
};

// Keeps the trailing piece of `store.fileName()` (when there is one and the backup folder does
// not hold the same bytes yet).
KeptPiece keepTrailingPiece(const store::PersonStore &store, const QString &workFolder = QString());

// What the user is told about a piece newly kept, or one that could not be kept; empty
// otherwise.
QString keptPieceText(const KeptPiece &piece, const QString &bookFile);

} // namespace vexal::backup
