#pragma once

#include "exchange/SourcePerson.h"
#include "io/Pump.h"
#include "io/Status.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Adding the people of a vCard or CSV file to the address book. Every person goes through the
// add dialog's record rules (store::buildPersonRecord: placeholders for short inputs, lengths
// in CP949 bytes, the dialog's check for characters CP949 cannot hold), and all of them are
// written in ONE whole-file rewrite through "Temporary.tmp", as the add dialog writes one:
// the new people first, in the order of the file, then every old record unchanged. The DBZ
// file is replaced in one atomic step; whatever fails, it is the old file or the complete
// new one. When no person is to be added nothing is written at all.
namespace vexal::exchange {

struct ImportOptions {
    // A name already stored or met before in the file is stored with " (2)", " (3)", ...
    // appended, the name shortened so that it still fits its 10 bytes, instead of the person
    // being skipped.
    bool rename = false;
    // Every text is stored as closely as the book allows, instead of the person being
    // skipped: a letter with a mark CP949 lacks keeps its base letter (Ñ becomes N), any other
    // character CP949 cannot hold is left out, and text longer than its field is cut at a
    // character boundary. All of it is still reported.
    bool truncate = false;
    // The stamp the file carries (X-VEXAL-DATE, the CSV's Date column) is kept, so that a
    // round trip keeps it; a person without one, or with one that cannot be stored, gets the
    // time of the import. When false, every person gets the time of the import.
    bool keepDates = true;
};

// Where a stored name came from. A person without a usable name (none given, only blanks, or
// nothing of it left in CP949) is stored under its organisation, else its e-mail address, else
// its first number, as phones show such a card; that name is cut to fit the name field.
enum class NameSource { Given, Organisation, Email, Number };

enum class PersonOutcome {
    Imported,
    Duplicate,   // the name is stored already or was taken by an earlier person of the file
    Unencodable, // an input holds a character CP949 cannot hold
    TooLong,     // an input is longer than its field
    NoName,      // neither the name nor the organisation, e-mail address or number is usable
    Unreadable,  // the reader could not make a person of the entry (see `reason`)
};

// A problem with one field of a person, with the line its value came from.
struct FieldIssue {
    enum Kind { Unencodable, TooLong } kind = Unencodable;
    store::Field field = store::Field::Name;
    qint64 line = 0;
    QString characters; // Unencodable: the characters, each once
    int bytes = 0;      // TooLong: the stored text's CP949 bytes
    int limit = 0;      // TooLong: what the field holds
};

struct PersonReport {
    qint64 line = 0; // where the person starts in the file
    QString name;    // the name as the file gives it
    PersonOutcome outcome = PersonOutcome::Imported;
    // Imported: the name as stored (differs from `name` when renamed or shortened).
    QString storedName;
    // Duplicate and renamed people: the line of the earlier person of the file who has the
    // name, or 0 when the name is in the address book already.
    qint64 sameNameLine = 0;
    bool renamed = false;
    bool shortened = false; // imported with text left out or cut (ImportOptions::truncate)
    NameSource nameSource = NameSource::Given;
    QList<FieldIssue> issues;
    QString reason;    // Unreadable: why
    QStringList notes; // what was left out of an imported person (an unreadable birthday,
                       // a stamp that could not be kept)
};

// How an import ended.
enum class ImportEnd {
    Written,       // the people to add are in the address book (others may have been skipped)
    NothingToAdd,  // the file holds no person, or every person was skipped: nothing written
    SourceFailed,  // the file could not be read or understood: nothing written
    NoRoom,        // too little free space for the rewrite: nothing written
    Failed,        // reading the address book or writing the new one failed: it is unchanged
    ReplaceFailed, // the complete new file could not be put in place: the book is unchanged
};

struct ImportReport {
    ImportEnd end = ImportEnd::NothingToAdd;
    QString error;              // SourceFailed, Failed, ReplaceFailed: what went wrong
    QList<PersonReport> people; // one per person of the file, in file order
    QStringList warnings;       // about the file as a whole
    qint64 found = 0;           // people in the file
    qint64 imported = 0;
    qint64 duplicates = 0, unencodable = 0, tooLong = 0, noName = 0, unreadable = 0;
    qint64 renamed = 0, shortened = 0;
    qint64 namedOtherwise = 0; // imported under their organisation, e-mail address or number
    qint32 recordCount = 0;    // Written: records in the new file
    int rewrites = 0;          // whole-file rewrites done (0 or 1)

    qint64 skipped() const { return found - imported; }
};

// Makes one person of a file into a record by the rules above (the name chosen, the issues
// found, the text brought as close as the book allows with `options.truncate`, the stamp
// kept), filling the report's issues, notes, name source and `shortened`. Whether the name is
// taken is not looked at. Imported, or the outcome that keeps the person out.
PersonOutcome buildImportedRecord(const SourcePerson &person, const ImportOptions &options,
                                  const QDateTime &now, PersonReport *report, store::PersonRecord *record);

// Adds the people of `source` to the address book `store` names. The names already stored
// are read once from the whole file before anything is decided. `now` stamps the people
// without a kept stamp; `pump` runs between people and between records. The rewrite gives
// the store the new file's record count; the main window counts again to build its search
// index.
ImportReport importPeople(store::PersonStore &store, const SourceBook &source, const ImportOptions &options,
                          const QDateTime &now, io::Pump *pump = nullptr);

// Reads a vCard file (2.1, 3.0 or 4.0) and imports its people.
ImportReport importVCardFile(store::PersonStore &store, const QString &path, const ImportOptions &options,
                             const QDateTime &now, io::Pump *pump = nullptr);

// Reads a CSV file (UTF-8 or CP949, detected) and imports its people.
ImportReport importCsvFile(store::PersonStore &store, const QString &path, const ImportOptions &options,
                           const QDateTime &now, io::Pump *pump = nullptr);

// The name with " (n)" appended for the smallest n from 2 on for which `taken` says no, the
// name cut at a character boundary so that the whole fits `maxBytes` CP949 bytes. Empty when
// no such name fits.
QByteArray numberedName(const QByteArray &name, int maxBytes,
                        const std::function<bool(const QByteArray &)> &taken);

} // namespace vexal::exchange
