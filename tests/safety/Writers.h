#pragma once

// Every command that writes a file, run exactly through the functions its window calls, on a
// working folder of fixed contents. The crash and fault tests run them in a child process (to
// kill it) or in the test itself (to make single file system calls fail).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vexal::safety {

// The files of the fixture, relative to its folder.
extern const QString kDbzName;        // "Vexal.DBZ"
extern const QString kSettingsName;   // "VexalSet.ini"
extern const QString kListName;       // "Backup.DBT"
extern const QString kSyncStateName;  // "Vexal.SYN": the sync state file, not in the fixture
extern const QString kDistinctName;   // "Vexal.DIF": the pairs marked "다른 사람", not in the fixture
extern const QString kMergedCardName; // "BackUp/20000825 합침 1.vcf": the card a merge keeps
extern const QString kCalendarName;   // "Birthdays.ics": the birthday calendar, not in the fixture
extern const QString kOlderBackup;    // "BackUp/2000824.DBX": the backup a restore puts back,
                                      // named the way earlier versions named backups
extern const QString kTodaysBackup;   // "BackUp/20000825.DBX": the name of today's backup

// The moment every writer takes as "now" (the add and edit stamps, today's backup name).
QDateTime fixedNow();

enum class Outcome {
    Done,    // the writer says it has written everything
    Failed,  // the writer says it failed
    Partial, // backup only: the copy is made, its name could not be added to Backup.DBT
};
const char *outcomeName(Outcome outcome);

struct WriterRun {
    Outcome outcome = Outcome::Failed;
    QString message; // the writer's own report, for the test's output
};

struct Writer {
    const char *name;
    // The files the writer changes, in the order it changes them.
    QStringList changes;
    // Whether the fixture holds today's backup already (the overwrite needs one, the backup
    // must not find one).
    bool todaysBackupExists;
    // Runs the writer on the working folder (the current directory).
    WriterRun (*run)();
    // The states a changed file passes through between the old and the new content (the
    // setup dialog's seven keys are written one after another), computed by writing them one
    // by one in the current directory, which holds the fixture. Null: none.
    QList<QByteArray> (*steps)();
    // How many of the first `changes` are copies kept aside before the real change (today's
    // backup and its line, the card of a merged person): a failure after them may leave them
    // new, with every later file old. The user then has more than before, not less.
    int keptAside = 0;
};

// add, edit, delete, sort, backup, overwrite, restore, piece, sync, syncstate, birthdaycalendar,
// distinctpairs, merge, addresses, settings, setup.
const std::vector<Writer> &allWriters();
// One of allWriters(), "inplace", "careless", "unflushed" or "unsynced".
const Writer *writerNamed(const QString &name);

// "inplace": a writer as it must not be, for the tests to show they see one: it sorts the DBZ
// file by writing the records straight into it.
const Writer &inPlaceWriter();
// "careless": sorts the DBZ file in reverse through a temporary file, but renames it into place
// even when its fsync failed.
const Writer &carelessWriter();
// "unflushed": the same sort through a temporary file without its fsync: it survives a kill but
// not a power cut.
const Writer &unflushedWriter();
// "unsynced": the same sort without the sync of the folder after the rename: after a power cut
// the book may be the old one although the sort said it was done.
const Writer &unsyncedWriter();

// Fills the empty folder `folder` with the fixture for `writer`: a DBZ file of `records` people
// in no order of names, a settings file with three sections, the folder BackUp with an older
// backup (of other people) and Backup.DBT naming it. False when a file cannot be written.
bool prepareFixture(const QString &folder, const Writer &writer, int records);

} // namespace vexal::safety
