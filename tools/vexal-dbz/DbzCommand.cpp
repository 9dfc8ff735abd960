#include "DbzCommand.h"

#include "AddressCommand.h"
#include "BirthdayCommands.h"
#include "DuplicatesCommand.h"
#include "access/PasswordFile.h"
#include "backup/Backup.h"
#include "editing/NamedPerson.h"
#include "editing/UpdatePerson.h"
#include "exchange/PeopleExport.h"
#include "exchange/PeopleImport.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "search/PersonIndex.h"
#include "search/ZipCode.h"
#include "store/BookLock.h"
#include "store/DbzTools.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"
#include "sync/CardSync.h"
#include "sync/SyncAccount.h"

#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace vexal::dbztool {

void say(QIODevice *device, const QString &line)
{
    device->write(line.toUtf8() + '\n');
}

void complain(QIODevice *err, const QString &message)
{
    say(err, QStringLiteral("vexal-dbz: ") + message);
}

int usageError(QIODevice *err, const QString &message)
{
    complain(err, message);
    err->write(usageText());
    return kExitUsage;
}

namespace {

using store::Field;

// A wrong FIELD=VALUE: the message says enough, the usage would bury it.
int badAssignment(QIODevice *err, const QString &message)
{
    complain(err, message);
    return kExitUsage;
}

// A half-written last record is kept in BackUp/ beside the book before a writer drops it, and
// said; false (said too) when it cannot be kept: the writer then changes nothing.
bool keepPieceBeforeWriting(const QString &book, QIODevice *err)
{
    const store::PersonStore store(book);
    const backup::KeptPiece piece = backup::keepTrailingPiece(store, QFileInfo(book).absolutePath());
    if (const QString told = backup::keptPieceText(piece, book); !told.isEmpty())
        complain(err, told);
    if (!piece.status) {
        complain(err, QStringLiteral("nothing was changed; %1 is as it was").arg(book));
        return false;
    }
    return true;
}

// Takes the lock of the book `file` for a writer, waiting a short time for its holder (the
// program, or another writer) to let go. False, with the refusal said and `*exitCode` set,
// when it stays held or cannot be taken: the book is then left as it is.
bool lockBook(store::BookLock &lock, const QString &file, QIODevice *err, int *exitCode)
{
    switch (lock.take(std::chrono::milliseconds(kLockWaitMilliseconds))) {
    case store::LockOutcome::Taken:
        return true;
    case store::LockOutcome::Held:
        complain(err,
                 QStringLiteral("%1 is in use by %2; nothing was changed. Close the address book "
                                "there and try again.")
                     .arg(file, store::describeHolder(lock.holder())));
        *exitCode = kExitBusy;
        return false;
    case store::LockOutcome::Failed:
        break;
    }
    complain(err, QStringLiteral("cannot lock %1: %2; nothing was changed").arg(file, lock.error()));
    *exitCode = kExitFailed;
    return false;
}

QString inputFieldNames()
{
    QStringList names;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field != Field::Date)
            names << QLatin1String(info.name);
    }
    return names.join(QStringLiteral(", "));
}

// A password from the environment variable `variable`, else asked on the terminal without echo.
bool askPassword(const char *variable, const QString &command, QString *password, QIODevice *err)
{
    const QByteArray fromEnvironment = qgetenv(variable);
    if (!fromEnvironment.isEmpty()) {
        *password = QString::fromUtf8(fromEnvironment);
        return true;
    }
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0) {
        complain(err,
                 QStringLiteral("no password: set %1 or run %2 on a terminal")
                     .arg(QLatin1String(variable), command));
        return false;
    }
    termios old{};
    const bool terminal = ::tcgetattr(tty, &old) == 0;
    if (terminal) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const char prompt[] = "Password: ";
    [[maybe_unused]] ssize_t w = ::write(tty, prompt, sizeof prompt - 1);
    QByteArray line;
    char c = 0;
    while (::read(tty, &c, 1) == 1 && c != '\n')
        line += c;
    if (terminal)
        ::tcsetattr(tty, TCSAFLUSH, &old);
    w = ::write(tty, "\n", 1);
    ::close(tty);
    *password = QString::fromUtf8(line);
    return true;
}

// The start-up password of a guarded book, asked as the program asks it before showing the
// book: from VEXAL_PASSWORD or the terminal. False (said on `err`) when the book may not be
// opened: a wrong password, or a password file that cannot be read.
bool passBookGate(const QString &book, const QString &command, QIODevice *err)
{
    const access::GateCheck check = access::checkGate(book);
    if (check.need == access::GateNeed::Open)
        return true;
    if (check.need == access::GateNeed::Unreadable) {
        complain(err,
                 QStringLiteral("%1: the password file cannot be read (%2); the book is not opened")
                     .arg(check.passwordFile, check.error));
        return false;
    }
    QString typed;
    if (!askPassword("VEXAL_PASSWORD", command, &typed, err))
        return false;
    if (!access::passwordAccepted(settings::IniFile(check.passwordFile), typed)) {
        complain(err, QStringLiteral("%1: wrong password; the book is not opened").arg(book));
        return false;
    }
    return true;
}

int count(const QString &file, QIODevice *out, QIODevice *err)
{
    store::PersonStore book(file);
    const store::CountResult r = book.countRecords(nullptr, false);
    switch (r.outcome) {
    case store::CountOutcome::Counted:
        say(out, QString::number(r.count));
        return kExitOk;
    case store::CountOutcome::Missing:
        complain(err, QStringLiteral("%1: %2").arg(file, io::errorText(ENOENT)));
        return kExitFailed;
    case store::CountOutcome::Created:
    case store::CountOutcome::CreateFailed:
    case store::CountOutcome::Unreadable:
        break;
    }
    complain(err, r.error.isEmpty() ? file : r.error);
    return kExitFailed;
}

int dump(const QString &file, QIODevice *out, QIODevice *err)
{
    if (io::Status s = store::dumpCsv(file, out); !s) {
        complain(err, s.message());
        return kExitFailed;
    }
    return kExitOk;
}

// The people the quick search box's drop-down lists for `text`, best first, as dump writes them.
int find(const QString &file, const QString &text, QIODevice *out, QIODevice *err)
{
    store::PersonStore book(file);
    search::PersonIndex index;
    const store::CountResult r = search::countAndIndex(book, index, nullptr, false);
    if (r.outcome != store::CountOutcome::Counted) {
        complain(err,
                 r.outcome == store::CountOutcome::Missing
                     ? QStringLiteral("%1: %2").arg(file, io::errorText(ENOENT))
                     : (r.error.isEmpty() ? file : r.error));
        return kExitFailed;
    }
    QByteArray csv = store::dumpCsvHeader();
    for (const search::IndexMatch &match : index.find(text)) {
        store::PersonRecord record;
        if (io::Status s = book.readRecord(match.index, &record); !s) {
            complain(err, s.message());
            return kExitFailed;
        }
        csv += store::dumpCsvRow(record);
    }
    if (out->write(csv) != csv.size()) {
        complain(err, out->errorString());
        return kExitFailed;
    }
    return kExitOk;
}

int check(const QString &file, QIODevice *out, QIODevice *err)
{
    qint64 faults = 0;
    const io::Status s = store::checkDbzFile(file, [&](const QString &fault) {
        say(out, fault);
        ++faults;
    });
    if (!s) {
        complain(err, QStringLiteral("cannot read %1").arg(s.message()));
        return kExitFailed;
    }
    return faults == 0 ? kExitOk : kExitFailed;
}

// FIELD=VALUE pairs of add and edit (Lunar=음력|윤달|양력 the birthday's calendar, when given);
// false (said, `*code` set) for one that is wrong.
bool readAssignments(const QStringList &assignments, QList<QPair<Field, QString>> *changes,
                     std::optional<store::BirthCalendar> *calendar, QIODevice *err, int *code)
{
    bool given[store::kFieldCount] = {};
    bool lunarGiven = false;
    for (const QString &assignment : assignments) {
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        if (eq < 0)
            return *code = badAssignment(err, QStringLiteral("\"%1\" is not FIELD=VALUE").arg(assignment)),
                   false;
        const QString key = assignment.left(eq);
        if (key.compare(QLatin1String("Lunar"), Qt::CaseInsensitive) == 0) {
            if (lunarGiven)
                return *code = badAssignment(err, QStringLiteral("Lunar is given twice")), false;
            lunarGiven = true;
            store::BirthCalendar chosen = store::BirthCalendar::Solar;
            if (!store::birthCalendarByName(assignment.mid(eq + 1), &chosen))
                return *code = badAssignment(err,
                                             QStringLiteral("Lunar takes 음력 or 윤달, not \"%1\"")
                                                 .arg(assignment.mid(eq + 1))),
                       false;
            *calendar = chosen;
            continue;
        }
        Field field = Field::Name;
        if (!store::fieldByName(key, &field))
            return *code = badAssignment(
                       err, QStringLiteral("unknown field \"%1\" (fields: %2)").arg(key, inputFieldNames())),
                   false;
        if (field == Field::Date)
            return *code =
                       badAssignment(err, QStringLiteral("Date cannot be given: it is the time of saving")),
                   false;
        const QLatin1String name(store::fieldInfo(field).name);
        if (given[static_cast<int>(field)])
            return *code = badAssignment(err, QStringLiteral("%1 is given twice").arg(name)), false;
        given[static_cast<int>(field)] = true;
        *changes << qMakePair(field, assignment.mid(eq + 1));
    }
    return true;
}

// A book for edit and delete: locked, a half-written last record kept aside, and counted (it
// must exist).
bool openBook(const QString &file, store::BookLock &lock, store::PersonStore &book, QIODevice *err, int *code)
{
    if (!lockBook(lock, file, err, code))
        return false;
    if (!keepPieceBeforeWriting(file, err)) {
        *code = kExitFailed;
        return false;
    }
    const store::CountResult counted = book.countRecords(nullptr, false);
    if (counted.outcome == store::CountOutcome::Counted)
        return true;
    complain(err,
             counted.outcome == store::CountOutcome::Missing
                 ? QStringLiteral("%1: %2").arg(file, io::errorText(ENOENT))
                 : (counted.error.isEmpty() ? file : counted.error));
    *code = kExitFailed;
    return false;
}

// Says why an edit or a deletion by name changed nothing (or failed), with its exit status.
int namedFailure(const editing::NamedResult &r, const QString &file, const QString &name, QIODevice *err)
{
    switch (r.outcome) {
    case editing::NamedOutcome::Done:
        return kExitOk;
    case editing::NamedOutcome::NotFound:
        complain(err, QStringLiteral("%1 holds nobody named \"%2\"; nothing was changed").arg(file, name));
        return kExitFailed;
    case editing::NamedOutcome::Ambiguous:
        complain(err,
                 QStringLiteral("%1 people are named \"%2\" in %3; nothing was changed")
                     .arg(r.holders)
                     .arg(name, file));
        return kExitFailed;
    case editing::NamedOutcome::NameTaken:
        complain(err,
                 QStringLiteral("%1 (the new name is empty or another person's); nothing was changed")
                     .arg(store::kKnownNameText));
        return kExitFailed;
    case editing::NamedOutcome::Failed:
        break;
    }
    switch (r.save.outcome) {
    case editing::SaveOutcome::Unencodable:
        complain(err, editing::unencodableText(r.save.field, r.save.characters));
        return kExitFailed;
    case editing::SaveOutcome::TooLong:
        complain(err, editing::tooLongText(r.save.field, r.save.bytes, r.save.limit));
        return kExitFailed;
    case editing::SaveOutcome::NoRoom:
        complain(err, store::kNoRoomText);
        return kExitFailed;
    default:
        break;
    }
    if (r.deleted.outcome == editing::DeleteOutcome::NoRoom) {
        complain(err, store::kNoRoomText);
        return kExitFailed;
    }
    complain(err,
             QStringLiteral("%1: %2 (%3 is either the old book or the complete new one)")
                 .arg(name, r.error.isEmpty() ? QStringLiteral("failed") : r.error, file));
    return kExitFailed;
}

int edit(const QString &file, const QString &name, const QStringList &assignments, QIODevice *err)
{
    QList<QPair<Field, QString>> changes;
    std::optional<store::BirthCalendar> calendar;
    int code = kExitFailed;
    if (!readAssignments(assignments, &changes, &calendar, err, &code))
        return code;
    store::BookLock lock(file);
    store::PersonStore book(file);
    if (!openBook(file, lock, book, err, &code))
        return code;
    return namedFailure(editing::editNamedPerson(book, name, changes, io::Clock::now(), calendar), file, name,
                        err);
}

int remove(const QString &file, const QString &name, QIODevice *err)
{
    store::BookLock lock(file);
    store::PersonStore book(file);
    if (int code = kExitFailed; !openBook(file, lock, book, err, &code))
        return code;
    return namedFailure(editing::deleteNamedPerson(book, name), file, name, err);
}

int add(const QString &file, const QStringList &assignments, QIODevice *err)
{
    store::PersonInput input = store::untouchedInput();
    QList<QPair<Field, QString>> changes;
    std::optional<store::BirthCalendar> calendar;
    if (int code = kExitFailed; !readAssignments(assignments, &changes, &calendar, err, &code))
        return code;
    for (const auto &[field, value] : changes)
        input[field] = value;
    input.Calendar = calendar.value_or(store::BirthCalendar::Solar);

    // Everything about the input is settled before the file is touched.
    const QDateTime now = io::Clock::now();
    const store::BuildResult built = store::buildPersonRecord(input, now);
    if (store::plainField(built.record, Field::Name).trimmed().isEmpty()) { // blanks are no name
        complain(err, store::kNoNameText);
        return kExitFailed;
    }
    if (!built.problems.isEmpty()) {
        for (const QString &problem : built.problems)
            complain(err, QStringLiteral("does not fit: %1").arg(problem));
        complain(err, QStringLiteral("nothing was added"));
        return kExitFailed;
    }

    // One writer at a time: the program, while it runs, or another companion.
    store::BookLock lock(file);
    if (int code = kExitFailed; !lockBook(lock, file, err, &code))
        return code;
    if (!keepPieceBeforeWriting(file, err))
        return kExitFailed;

    store::PersonStore book(file);
    const store::CountResult counted = book.countRecords(nullptr, true);
    if (counted.outcome == store::CountOutcome::CreateFailed
        || counted.outcome == store::CountOutcome::Unreadable) {
        complain(err, counted.error);
        return kExitFailed;
    }

    // The add dialog's own save, so that both add by the same steps.
    const editing::SaveResult r = editing::saveNewPerson(book, input, now);
    switch (r.outcome) {
    case editing::SaveOutcome::Saved:
        return kExitOk;
    case editing::SaveOutcome::NoRoom:
        complain(err, store::kNoRoomText);
        return kExitFailed;
    case editing::SaveOutcome::Unencodable:
        complain(err, editing::unencodableText(r.field, r.characters));
        return kExitFailed;
    case editing::SaveOutcome::TooLong:
        complain(err, editing::tooLongText(r.field, r.bytes, r.limit));
        return kExitFailed;
    case editing::SaveOutcome::EmptyName:
        complain(err, store::kNoNameText);
        return kExitFailed;
    case editing::SaveOutcome::KnownName:
        complain(err, store::kKnownNameText);
        return kExitFailed;
    case editing::SaveOutcome::ReplaceFailed:
        complain(err,
                 QStringLiteral("replacing the book failed: %1 (%2 is either the old book "
                                "or the complete new one)")
                     .arg(r.error, file));
        return kExitFailed;
    case editing::SaveOutcome::BookChanged:
        complain(err,
                 QStringLiteral("%1 was changed by another program meanwhile: %2; nothing was "
                                "changed. Try again.")
                     .arg(file, r.error));
        return kExitBusy;
    case editing::SaveOutcome::OpenFailed:
    case editing::SaveOutcome::Failed:
        break;
    }
    complain(err, QStringLiteral("adding failed: %1").arg(r.error));
    return kExitFailed;
}

int zipcodeImport(const QString &csv, const QString &table, QIODevice *out, QIODevice *err)
{
    const search::ZipImportResult r =
        search::importZipCodeCsv(csv, table, [err, &csv](qint64 line, const QString &problem) {
            complain(err, QStringLiteral("%1:%2: %3, row skipped").arg(csv).arg(line).arg(problem));
        });
    if (!r.status) {
        complain(err, r.status.message());
        complain(err, QStringLiteral("no table was written; %1 is as it was").arg(table));
        return kExitFailed;
    }
    say(out,
        QStringLiteral("%1 rows written to %2, %3 with a name shortened to fit, %4 skipped")
            .arg(r.written)
            .arg(table)
            .arg(r.shortened)
            .arg(r.skipped));
    return kExitOk;
}

int zipcode(const QStringList &args, QIODevice *out, QIODevice *err)
{
    if (args.size() < 2 || args.at(1) != QLatin1String("import"))
        return usageError(err, QStringLiteral("zipcode takes the subcommand import"));
    if (args.size() != 4)
        return usageError(err, QStringLiteral("zipcode import takes CSV and ZIPDBZ"));
    if (args.at(2).isEmpty() || args.at(3).isEmpty())
        return usageError(err, QStringLiteral("CSV and ZIPDBZ must not be empty"));
    return zipcodeImport(args.at(2), args.at(3), out, err);
}

// ---- export and import ----------------------------------------------------------------------

// Splits the arguments after "export FORMAT" / "import FORMAT" into switches ("--...") and the
// two file names; false (with the complaint made) when they do not fit.
bool exchangeArguments(const QStringList &rest, const QStringList &allowed, QStringList *switches,
                       QString *first, QString *second, QIODevice *err, int *exitCode)
{
    QStringList files;
    for (const QString &arg : rest) {
        if (arg.startsWith(QLatin1String("--"))) {
            if (!allowed.contains(arg)) {
                *exitCode = usageError(err, QStringLiteral("unknown switch \"%1\"").arg(arg));
                return false;
            }
            *switches << arg;
        } else {
            files << arg;
        }
    }
    if (files.size() != 2 || files.at(0).isEmpty() || files.at(1).isEmpty()) {
        *exitCode = usageError(err, QStringLiteral("give the book FILE and the exchange file"));
        return false;
    }
    *first = files.at(0);
    *second = files.at(1);
    return true;
}

int exportPeople(const QStringList &args, QIODevice *out, QIODevice *err)
{
    const QString format = args.value(1);
    const bool csv = format == QLatin1String("csv");
    if (!csv && format != QLatin1String("vcard"))
        return usageError(err, QStringLiteral("export takes the format vcard or csv"));
    QStringList switches;
    QString book, target;
    int code = kExitUsage;
    const QStringList allowed = csv ? QStringList{QStringLiteral("--cp949")} : QStringList{};
    if (!exchangeArguments(args.mid(2), allowed, &switches, &book, &target, err, &code))
        return code;
    if (!passBookGate(book, QStringLiteral("export"), err))
        return kExitFailed;
    const exchange::ExportResult r = csv
        ? exchange::exportCsvFile(book, target,
                                  switches.contains(QStringLiteral("--cp949")) ? exchange::CsvEncoding::Cp949
                                                                               : exchange::CsvEncoding::Utf8)
        : exchange::exportVCardFile(book, target);
    // A pipe or a device (/dev/stdout) is written into as a stream: what went out stays out,
    // and the summary goes to the standard error so that the stream holds only the people.
    const bool stream = io::isOtherThanRegularFile(target);
    if (!r.status) {
        complain(err, r.status.message());
        complain(err,
                 stream ? QStringLiteral("the output into %1 stopped short").arg(target)
                        : QStringLiteral("nothing was written; %1 is as it was").arg(target));
        return kExitFailed;
    }
    say(stream ? err : out, QStringLiteral("%1 people written to %2").arg(r.people).arg(target));
    return kExitOk;
}

void reportPerson(const QString &source, const exchange::PersonReport &p, QIODevice *err)
{
    using exchange::PersonOutcome;
    const QString who = p.name.isEmpty() ? QStringLiteral("(no name)") : p.name;
    const auto at = [&](qint64 line) { return QStringLiteral("%1:%2: %3: ").arg(source).arg(line).arg(who); };
    for (const exchange::FieldIssue &issue : p.issues) {
        const QLatin1String field(store::fieldInfo(issue.field).name);
        if (issue.kind == exchange::FieldIssue::Unencodable)
            say(err,
                at(issue.line)
                    + QStringLiteral("%1 holds characters CP949 cannot hold: %2")
                          .arg(field, issue.characters));
        else
            say(err,
                at(issue.line)
                    + QStringLiteral("%1 is %2 bytes, its field holds %3")
                          .arg(field)
                          .arg(issue.bytes)
                          .arg(issue.limit));
    }
    QString what;
    switch (p.outcome) {
    case PersonOutcome::Imported:
        if (p.nameSource != exchange::NameSource::Given) {
            const char *from = p.nameSource == exchange::NameSource::Organisation ? "organisation"
                : p.nameSource == exchange::NameSource::Email                     ? "e-mail address"
                                                                                  : "number";
            what = QStringLiteral("no usable name, stored as \"%1\" from its %2")
                       .arg(p.storedName, QLatin1String(from));
        } else if (p.renamed) {
            what = QStringLiteral("stored as \"%1\"").arg(p.storedName);
        }
        if (p.shortened)
            what += (what.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("stored shortened");
        break;
    case PersonOutcome::Duplicate:
        what = p.sameNameLine > 0
            ? QStringLiteral("skipped, the name is taken by the person on line %1").arg(p.sameNameLine)
            : QStringLiteral("skipped, the name is stored already");
        break;
    case PersonOutcome::Unencodable:
    case PersonOutcome::TooLong:
        what = QStringLiteral("skipped (--truncate stores the text that fits)");
        break;
    case PersonOutcome::NoName:
        what = QStringLiteral("skipped, no name, organisation, e-mail address or number");
        break;
    case PersonOutcome::Unreadable:
        what = QStringLiteral("skipped, %1").arg(p.reason);
        break;
    }
    if (!what.isEmpty())
        say(err, at(p.line) + what);
    for (const QString &note : p.notes)
        say(err, QStringLiteral("%1: %2: %3").arg(source, who, note));
}

int importPeople(const QStringList &args, QIODevice *out, QIODevice *err)
{
    const QString format = args.value(1);
    const bool csv = format == QLatin1String("csv");
    if (!csv && format != QLatin1String("vcard"))
        return usageError(err, QStringLiteral("import takes the format vcard or csv"));
    QStringList switches;
    QString book, source;
    int code = kExitUsage;
    const QStringList allowed{QStringLiteral("--rename"), QStringLiteral("--truncate"),
                              QStringLiteral("--stamp-now")};
    if (!exchangeArguments(args.mid(2), allowed, &switches, &book, &source, err, &code))
        return code;
    if (!passBookGate(book, QStringLiteral("import"), err))
        return kExitFailed;
    exchange::ImportOptions options;
    options.rename = switches.contains(QStringLiteral("--rename"));
    options.truncate = switches.contains(QStringLiteral("--truncate"));
    options.keepDates = !switches.contains(QStringLiteral("--stamp-now"));

    store::BookLock lock(book);
    if (int code = kExitFailed; !lockBook(lock, book, err, &code))
        return code;
    if (!keepPieceBeforeWriting(book, err))
        return kExitFailed;

    store::PersonStore store(book);
    const QDateTime now = io::Clock::now();
    const exchange::ImportReport r = csv ? exchange::importCsvFile(store, source, options, now)
                                         : exchange::importVCardFile(store, source, options, now);
    for (const QString &warning : r.warnings)
        say(err,
            QStringLiteral("%1:%2").arg(
                source,
                warning.startsWith(QLatin1String("line ")) ? warning.mid(5) : QStringLiteral(" ") + warning));
    for (const exchange::PersonReport &p : r.people)
        reportPerson(source, p, err);

    switch (r.end) {
    case exchange::ImportEnd::Written:
        break;
    case exchange::ImportEnd::NothingToAdd:
        complain(
            err,
            r.found == 0
                ? QStringLiteral("%1 holds no person; nothing was written").arg(source)
                : QStringLiteral("none of the %1 people could be added; nothing was written").arg(r.found));
        return kExitFailed;
    case exchange::ImportEnd::SourceFailed:
        complain(err, r.error);
        complain(err, QStringLiteral("nothing was written"));
        return kExitFailed;
    case exchange::ImportEnd::NoRoom:
        complain(err, store::kNoRoomText);
        return kExitFailed;
    case exchange::ImportEnd::Failed:
    case exchange::ImportEnd::ReplaceFailed:
        complain(err, QStringLiteral("importing failed: %1 (%2 is as it was)").arg(r.error, book));
        return kExitFailed;
    }
    QString line = QStringLiteral("%1 of %2 people added to %3").arg(r.imported).arg(r.found).arg(book);
    QStringList parts;
    if (r.renamed > 0)
        parts << QStringLiteral("%1 renamed").arg(r.renamed);
    if (r.shortened > 0)
        parts << QStringLiteral("%1 shortened").arg(r.shortened);
    if (r.namedOtherwise > 0)
        parts << QStringLiteral("%1 named by organisation, e-mail or number").arg(r.namedOtherwise);
    if (r.duplicates > 0)
        parts << QStringLiteral("%1 skipped for their name").arg(r.duplicates);
    if (r.unencodable > 0)
        parts << QStringLiteral("%1 skipped for characters CP949 cannot hold").arg(r.unencodable);
    if (r.tooLong > 0)
        parts << QStringLiteral("%1 skipped for text too long").arg(r.tooLong);
    if (r.noName > 0)
        parts << QStringLiteral("%1 skipped without a name").arg(r.noName);
    if (r.unreadable > 0)
        parts << QStringLiteral("%1 unreadable").arg(r.unreadable);
    if (!parts.isEmpty())
        line += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
    say(out, line);
    return r.skipped() == 0 ? kExitOk : kExitFailed;
}

int syncBook(const QStringList &args, QIODevice *out, QIODevice *err)
{
    QString book, url, user, chosen;
    const QString usage = QStringLiteral("sync takes FILE --url URL --user NAME [--book NAME|URL]");
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--url") && i + 1 < args.size())
            url = args.at(++i);
        else if (a == QLatin1String("--user") && i + 1 < args.size())
            user = args.at(++i);
        else if (a == QLatin1String("--book") && i + 1 < args.size() && !args.at(i + 1).isEmpty())
            chosen = args.at(++i);
        else if (a.startsWith(QLatin1String("--")) || !book.isEmpty())
            return usageError(err, usage);
        else
            book = a;
    }
    if (book.isEmpty() || url.isEmpty())
        return usageError(err, usage);
    QUrl address = QUrl::fromUserInput(url);
    if (!address.isValid()
        || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return usageError(err, QStringLiteral("\"%1\" is no http or https address").arg(url));
    // A login in the address (http://user:password@host/) is used for this sync, never kept.
    QString password;
    address = sync::addressWithoutLogin(address, &user, &password);
    if (user.isEmpty())
        return usageError(err, usage);
    if (!passBookGate(book, QStringLiteral("sync"), err))
        return kExitFailed;

    sync::SyncOptions options;
    options.url = address;
    options.user = user;
    options.password = password;
    options.book = chosen;
    if (password.isEmpty()
        && !askPassword("VEXAL_SYNC_PASSWORD", QStringLiteral("sync"), &options.password, err))
        return kExitFailed;
    options.workFolder = QFileInfo(book).absolutePath();
    // The book's lock for the whole sync: nobody writes the book between the sync's reading of
    // it and its rewrite.
    store::BookLock lock(book);
    if (int code = kExitOk; !lockBook(lock, book, err, &code))
        return code;
    if (!keepPieceBeforeWriting(book, err))
        return kExitFailed;
    store::PersonStore store(book);
    const sync::SyncReport r = sync::syncAddressBook(store, options, io::Clock::now());
    for (const QString &line : r.keptAside + r.shortened + r.renamed + r.problems + r.refused)
        say(err, line);
    for (const QString &line : r.leftThere)
        say(err,
            QStringLiteral(
                "%1: 주소록에서 사라졌으나 이름만 바뀌었는지 알 수 없어 서버에 카드를 남겨 두었습니다")
                .arg(line));
    switch (r.end) {
    case sync::SyncEnd::Done:
        break;
    case sync::SyncEnd::ChooseBook:
        complain(
            err,
            QStringLiteral("서버에 주소록이 %1개 있습니다. --book 이름 또는 --book 주소로 하나를 고르세요:")
                .arg(r.books.size()));
        for (const sync::AddressBookInfo &b : r.books)
            say(err, QStringLiteral("  %1\t%2").arg(b.displayName, b.url.toDisplayString()));
        return kExitFailed;
    case sync::SyncEnd::Cancelled:
    case sync::SyncEnd::Failed:
        complain(err, QStringLiteral("%1 (%2 is as it was)").arg(r.error, book));
        return kExitFailed;
    }
    say(out,
        QStringLiteral(
            "%1 in step with %2: here %3 added, %4 changed, %5 removed; there %6 added, %7 changed, "
            "%8 removed; %9 kept aside, %10 stored shortened, %11 left for the next sync, %12 cards "
            "the book cannot take")
            .arg(book, r.addressBook.toDisplayString())
            .arg(r.addedHere)
            .arg(r.changedHere)
            .arg(r.removedHere)
            .arg(r.addedThere)
            .arg(r.changedThere)
            .arg(r.removedThere)
            .arg(r.keptAside.size())
            .arg(r.shortened.size())
            .arg(r.problems.size())
            .arg(r.refused.size()));
    return r.problems.isEmpty() && r.refused.isEmpty() ? kExitOk : kExitNotInStep;
}

} // namespace

QByteArray usageText()
{
    return QStringLiteral(
               "Usage: vexal-dbz COMMAND FILE [FIELD=VALUE ...]\n"
               "       vexal-dbz find FILE TEXT\n"
               "       vexal-dbz edit FILE NAME FIELD=VALUE ...\n"
               "       vexal-dbz delete FILE NAME\n"
               "       vexal-dbz zipcode import CSV ZIPDBZ\n"
               "       vexal-dbz address import FILE|ZIP ... TABLE\n"
               "       vexal-dbz address find TABLE TEXT\n"
               "       vexal-dbz export vcard|csv [--cp949] FILE OUT\n"
               "       vexal-dbz import vcard|csv [--rename] [--truncate] [--stamp-now] FILE IN\n"
               "       vexal-dbz sync FILE --url URL --user NAME [--book NAME|URL]\n"
               "       vexal-dbz birthdays FILE [--days N] [--ics OUT]\n"
               "       vexal-dbz duplicates FILE\n"
               "\n"
               "  count FILE                print the number of records\n"
               "  dump FILE                 write every record as CSV (UTF-8) to standard output\n"
               "  check FILE                print one line per fault; exit 0 when the file is sound\n"
               "  find FILE TEXT            write the (at most ten) people the search box lists\n"
               "                            for TEXT as CSV like dump, best first\n"
               "  add FILE FIELD=VALUE ...  add a person in front of all others\n"
               "                            (FILE is created as an empty book when missing)\n"
               "  edit FILE NAME FIELD=VALUE ...\n"
               "                            change the person named exactly NAME as the edit\n"
               "                            dialog does (it moves to the front); a new name\n"
               "                            another person has is refused\n"
               "  delete FILE NAME          delete the person named exactly NAME; refused when\n"
               "                            several people have the name\n"
               "  zipcode import CSV ZIPDBZ build the postal code table ZIPDBZ (ZipCode.DBZ) from\n"
               "                            a CSV list SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI in CP949;\n"
               "                            bad rows are reported with their line and skipped\n"
               "  address import FILE|ZIP ... TABLE\n"
               "                            build the road-name address table TABLE\n"
               "                            (Addresses.DBZ) from the address files of juso.go.kr\n"
               "                            or epost.kr, zipped or not, all provinces at once;\n"
               "                            bad rows are reported with file and line and skipped\n"
               "  address find TABLE TEXT   write the addresses the postal code window lists for\n"
               "                            TEXT as CSV: code, road-name address, lot-number\n"
               "                            address, building\n"
               "  export vcard FILE OUT     write every person as vCard 4.0 (UTF-8) to OUT\n"
               "  export csv FILE OUT       write every person as CSV (UTF-8; --cp949 for\n"
               "                            spreadsheets that expect it) to OUT\n"
               "  import vcard FILE IN      add the people of a vCard file (2.1, 3.0 or 4.0)\n"
               "  import csv FILE IN        add the people of a CSV file (UTF-8 or CP949) whose\n"
               "                            header names the fields\n"
               "  sync FILE --url URL --user NAME [--book NAME|URL]\n"
               "                            bring FILE and a CardDAV address book in step both\n"
               "                            ways (URL the address book, the user's principal or\n"
               "                            just the server); --book picks one of several address\n"
               "                            books by its name or address on the first sync, later\n"
               "                            syncs keep the one paired; the password comes from\n"
               "                            VEXAL_SYNC_PASSWORD or is asked\n"
               "  birthdays FILE [--days N] [--ics OUT]\n"
               "                            write the people whose birthday falls today or in the\n"
               "                            next N days (30 unless given) as CSV, soonest first,\n"
               "                            with the solar date, its weekday, the days left, the\n"
               "                            age turned and the lunar date of a lunar birthday;\n"
               "                            with --ics also every birthday of FILE as an iCalendar\n"
               "                            file OUT (lunar ones for each of the next 20 years)\n"
               "  duplicates FILE           write the pairs of people who are likely one as CSV:\n"
               "                            the same telephone or mobile number (its digits), the\n"
               "                            same e-mail address (any letter case) or the same name\n"
               "                            without spaces and numbering (\"김민준 (2)\"); records\n"
               "                            count from 1; pairs marked 다른 사람 (FILE's .DIF) are\n"
               "                            left out\n"
               "\n"
               "An import adds its people in front of all others, in the file's order, by the\n"
               "rules of the add dialog, in one rewrite of FILE (created when missing). A name\n"
               "already stored or repeated in the file, and text CP949 cannot hold or too long\n"
               "for its field, are reported with their line and the person is skipped; with\n"
               "--rename such a name gets \" (2)\", \" (3)\", ... and with --truncate the text that\n"
               "fits is stored, marked letters CP949 lacks as their base letter (Ñ as N). A\n"
               "person without a usable name is stored under its organisation, e-mail address\n"
               "(its part before \"@\" when that fits) or first number, reported as shortened\n"
               "when cut to fit. The stamp of the last save is kept from the file unless\n"
               "--stamp-now. Nothing is written when there is no person to add.\n"
               "\n"
               "Fields for add, in any letter case: %1.\n"
               "Fields left out are stored as the add dialog stores untouched inputs; the Date\n"
               "field is the time of saving. Lunar=음력 marks the birthday as a lunar date,\n"
               "Lunar=윤달 as one in a leap month.\n"
               "\n"
               "A postal code table value longer than its field keeps its leading words that fit\n"
               "(\"고양시 일산동구\" becomes \"고양시\"); the town always keeps its beginning.\n"
               "\n"
               "A book guarded by the program's start-up password (its .PIF file beside it)\n"
               "is opened by no command without it: VEXAL_PASSWORD, else asked on the terminal.\n"
               "\n"
               "add, edit, delete, import and sync take the lock FILE.lock beside the book, as\n"
               "the program does while it runs; when another program holds it they wait two\n"
               "seconds, then stop without changing anything. count, dump, check and export\n"
               "only read.\n"
               "\n"
               "Exit status: 0 done, 1 refused or failed (or faults found, or people skipped\n"
               "by an import; a sync failed, cancelled or asking for --book, FILE unchanged),\n"
               "2 wrong command line, 3 the book is in use by another program (nothing was\n"
               "changed), 4 a sync done but with people left for the next sync or cards the\n"
               "book cannot take, listed at every sync until they are mended.\n")
        .arg(inputFieldNames())
        .toUtf8();
}

int runDbzCommand(const QStringList &args, QIODevice *out, QIODevice *err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const QString &command = args.first();
    if (command == QLatin1String("help") || command == QLatin1String("--help")
        || command == QLatin1String("-h")) {
        out->write(usageText());
        return kExitOk;
    }
    if (command == QLatin1String("zipcode"))
        return zipcode(args, out, err);
    if (command == QLatin1String("address"))
        return addressCommand(args, out, err);
    if (command == QLatin1String("export"))
        return exportPeople(args, out, err);
    if (command == QLatin1String("import"))
        return importPeople(args, out, err);
    if (command == QLatin1String("sync"))
        return syncBook(args, out, err);
    if (command == QLatin1String("birthdays"))
        return birthdaysCommand(args, out, err);
    if (command == QLatin1String("duplicates"))
        return duplicatesCommand(args, out, err);
    if (command == QLatin1String("edit") || command == QLatin1String("delete")) {
        const bool isEdit = command == QLatin1String("edit");
        if (args.size() < 3 || (!isEdit && args.size() != 3))
            return usageError(err,
                              isEdit ? QStringLiteral("edit takes FILE, NAME and FIELD=VALUE pairs")
                                     : QStringLiteral("delete takes FILE and NAME"));
        if (args.at(1).isEmpty())
            return usageError(err, QStringLiteral("FILE is empty"));
        if (!passBookGate(args.at(1), command, err))
            return kExitFailed;
        return isEdit ? edit(args.at(1), args.at(2), args.mid(3), err) : remove(args.at(1), args.at(2), err);
    }
    if (command == QLatin1String("find")) {
        if (args.size() != 3)
            return usageError(err, QStringLiteral("find takes FILE and TEXT"));
        if (args.at(1).isEmpty())
            return usageError(err, QStringLiteral("FILE is empty"));
        if (!passBookGate(args.at(1), command, err))
            return kExitFailed;
        return find(args.at(1), args.at(2), out, err);
    }
    const bool isAdd = command == QLatin1String("add");
    if (!isAdd && command != QLatin1String("count") && command != QLatin1String("dump")
        && command != QLatin1String("check"))
        return usageError(err, QStringLiteral("unknown command \"%1\"").arg(command));
    if (args.size() < 2 || (!isAdd && args.size() > 2)) {
        return usageError(
            err,
            QStringLiteral("%1 takes %2")
                .arg(command,
                     isAdd ? QStringLiteral("FILE and FIELD=VALUE pairs") : QStringLiteral("one FILE")));
    }
    const QString &file = args.at(1);
    if (file.isEmpty())
        return usageError(err, QStringLiteral("FILE is empty"));
    if (!passBookGate(file, command, err))
        return kExitFailed;
    if (isAdd)
        return add(file, args.mid(2), err);
    if (command == QLatin1String("count"))
        return count(file, out, err);
    if (command == QLatin1String("dump"))
        return dump(file, out, err);
    return check(file, out, err);
}

} // namespace vexal::dbztool
