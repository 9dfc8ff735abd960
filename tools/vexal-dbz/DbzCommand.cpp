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
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace vexal::dbztool {

// Sends one line as UTF-8 in a single write. The newline is added here, so callers pass their text
// without one. usageText is already encoded and ends its own lines, which is why it is written
// directly instead of through here.
void say(QIODevice *device, const QString &line)
{
    device->write(line.toUtf8() + '\n');
}

// Adds the program's name in front, for messages about the command as a whole. The findings on
// single people in reportPerson go through say without it, so those lines begin with the source
// file's name.
void complain(QIODevice *err, const QString &message)
{
    say(err, QStringLiteral("vexal-dbz: ") + message);
}

// Returns the exit status as well as printing, so a handler can refuse with a single return
// statement. The complaint comes first and the whole usage text follows on the same device.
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
        complain(err, QStringLiteral("아무것도 바꾸지 않았습니다. %1 파일은 그대로입니다.").arg(book));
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
                 QStringLiteral("%1 파일을 %2에서 쓰고 있어 아무것도 바꾸지 않았습니다. 그쪽에서 "
                                "주소록을 닫고 다시 시도하십시오.")
                     .arg(file, store::describeHolder(lock.holder())));
        *exitCode = kExitBusy;
        return false;
    case store::LockOutcome::Failed:
        break;
    }
    complain(err,
             QStringLiteral("%1 파일을 잠글 수 없어 아무것도 바꾸지 않았습니다: %2").arg(file, lock.error()));
    *exitCode = kExitFailed;
    return false;
}

// Lists the field names from the store's own table, so the message for an unknown field and the
// usage text follow that table without a second list to maintain. Date is left out because add
// refuses it.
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
        complain(
            err,
            QStringLiteral("암호가 없습니다. 환경 변수 %1에 암호를 넣거나 %2 명령을 터미널에서 실행하십시오.")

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
    const char prompt[] = "암호: ";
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
                 QStringLiteral("%1: 암호 파일을 읽을 수 없어 주소록을 열지 않았습니다 (%2).")
                     .arg(check.passwordFile, check.error));
        return false;
    }
    QString typed;
    if (!askPassword("VEXAL_PASSWORD", command, &typed, err))
        return false;
    if (!access::passwordAccepted(settings::IniFile(check.passwordFile), typed)) {
        complain(err, QStringLiteral("%1: 암호가 틀려 주소록을 열지 않았습니다.").arg(book));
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
        complain(err, QStringLiteral("읽을 수 없습니다: %1").arg(s.message()));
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
            return *code = badAssignment(err,
                                         QStringLiteral("FIELD=VALUE 꼴이 아닙니다: \"%1\"").arg(assignment)),
                   false;
        const QString key = assignment.left(eq);
        if (key.compare(QLatin1String("Lunar"), Qt::CaseInsensitive) == 0) {
            if (lunarGiven)
                return *code = badAssignment(err, QStringLiteral("Lunar를 두 번 주었습니다.")), false;
            lunarGiven = true;
            store::BirthCalendar chosen = store::BirthCalendar::Solar;
            if (!store::birthCalendarByName(assignment.mid(eq + 1), &chosen))
                return *code = badAssignment(err,
                                             QStringLiteral("Lunar에는 음력이나 윤달을 주십시오: \"%1\"")
                                                 .arg(assignment.mid(eq + 1))),
                       false;
            *calendar = chosen;
            continue;
        }
        Field field = Field::Name;
        if (!store::fieldByName(key, &field))
            return *code = badAssignment(
                       err, QStringLiteral("없는 필드입니다: \"%1\" (필드: %2)").arg(key, inputFieldNames())),
                   false;
        if (field == Field::Date)
            return *code =
                       badAssignment(err, QStringLiteral("Date는 줄 수 없습니다. 저장한 때가 들어갑니다.")),
                   false;
        const QLatin1String name(store::fieldInfo(field).name);
        if (given[static_cast<int>(field)])
            return *code = badAssignment(err, QStringLiteral("%1 필드를 두 번 주었습니다.").arg(name)), false;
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

// What to tell of a save that stopped for its input or for the disk (no room, a character
// CP949 cannot hold, a text too long for its field); empty for any other outcome.
QString saveProblemText(const editing::SaveResult &r)
{
    switch (r.outcome) {
    case editing::SaveOutcome::NoRoom:
        return store::kNoRoomText;
    case editing::SaveOutcome::Unencodable:
        return editing::unencodableText(r.field, r.characters);
    case editing::SaveOutcome::TooLong:
        return editing::tooLongText(r.field, r.bytes, r.limit);
    default:
        return QString();
    }
}

// Says why an edit or a deletion by name changed nothing (or failed), with its exit status.
int namedFailure(const editing::NamedResult &r, const QString &file, const QString &name, QIODevice *err)
{
    switch (r.outcome) {
    case editing::NamedOutcome::Done:
        return kExitOk;
    case editing::NamedOutcome::NotFound:
        complain(err,
                 QStringLiteral("%1 파일에 이름이 \"%2\"인 사람이 없어 아무것도 바꾸지 않았습니다.")
                     .arg(file, name));
        return kExitFailed;
    case editing::NamedOutcome::Ambiguous:
        complain(err,
                 QStringLiteral("%1 파일에 이름이 \"%2\"인 사람이 %3명 있어 아무것도 바꾸지 않았습니다.")
                     .arg(file, name)
                     .arg(r.holders));
        return kExitFailed;
    case editing::NamedOutcome::NameTaken:
        complain(err,
                 QStringLiteral("%1 (새 이름이 비었거나 다른 사람의 이름입니다.) 아무것도 바꾸지 않았습니다.")
                     .arg(store::kKnownNameText));
        return kExitFailed;
    case editing::NamedOutcome::Failed:
        break;
    }
    if (const QString told = saveProblemText(r.save); !told.isEmpty()) {
        complain(err, told);
        return kExitFailed;
    }
    if (r.deleted.outcome == editing::DeleteOutcome::NoRoom) {
        complain(err, store::kNoRoomText);
        return kExitFailed;
    }
    complain(err,
             QStringLiteral("%1: %2 (%3 파일은 예전 주소록 그대로이거나 완전한 새 주소록입니다.)")
                 .arg(name, r.error.isEmpty() ? QStringLiteral("실패했습니다") : r.error, file));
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
            complain(err, QStringLiteral("들어가지 않습니다: %1").arg(problem));
        complain(err, QStringLiteral("아무도 더하지 않았습니다."));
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
    if (const QString told = saveProblemText(r); !told.isEmpty()) {
        complain(err, told);
        return kExitFailed;
    }
    switch (r.outcome) {
    case editing::SaveOutcome::Saved:
        return kExitOk;
    case editing::SaveOutcome::NoRoom:
    case editing::SaveOutcome::Unencodable:
    case editing::SaveOutcome::TooLong:
        return kExitFailed; // told above
    case editing::SaveOutcome::EmptyName:
        complain(err, store::kNoNameText);
        return kExitFailed;
    case editing::SaveOutcome::KnownName:
        complain(err, store::kKnownNameText);
        return kExitFailed;
    case editing::SaveOutcome::ReplaceFailed:
        complain(err,
                 QStringLiteral("주소록을 바꾸지 못했습니다: %1 (%2 파일은 예전 주소록 그대로이거나 "
                                "완전한 새 주소록입니다.)")
                     .arg(r.error, file));
        return kExitFailed;
    case editing::SaveOutcome::BookChanged:
        complain(err,
                 QStringLiteral("그사이 다른 프로그램이 %1 파일을 바꾸어 아무것도 바꾸지 않았습니다: %2. "
                                "다시 시도하십시오.")
                     .arg(file, r.error));
        return kExitBusy;
    case editing::SaveOutcome::OpenFailed:
    case editing::SaveOutcome::Failed:
        break;
    }
    complain(err, QStringLiteral("더하지 못했습니다: %1").arg(r.error));
    return kExitFailed;
}

int zipcodeImport(const QString &csv, const QString &table, QIODevice *out, QIODevice *err)
{
    const search::ZipImportResult r =
        search::importZipCodeCsv(csv, table, [err, &csv](qint64 line, const QString &problem) {
            complain(err,
                     QStringLiteral("%1:%2: %3. 이 행은 건너뛰었습니다.").arg(csv).arg(line).arg(problem));
        });
    if (!r.status) {
        complain(err, r.status.message());
        complain(err, QStringLiteral("표를 쓰지 않았습니다. %1 파일은 그대로입니다.").arg(table));
        return kExitFailed;
    }
    say(out,
        QStringLiteral("%2 파일에 %1행을 썼습니다. %3행은 이름을 줄여 맞추었고 %4행은 건너뛰었습니다.")
            .arg(r.written)
            .arg(table)
            .arg(r.shortened)
            .arg(r.skipped));
    return kExitOk;
}

int zipcode(const QStringList &args, QIODevice *out, QIODevice *err)
{
    if (args.size() < 2 || args.at(1) != QLatin1String("import"))
        return usageError(err, QStringLiteral("zipcode 다음에는 import를 주십시오."));
    if (args.size() != 4)
        return usageError(err, QStringLiteral("zipcode import에는 CSV와 ZIPDBZ를 주십시오."));
    if (args.at(2).isEmpty() || args.at(3).isEmpty())
        return usageError(err, QStringLiteral("CSV와 ZIPDBZ는 비어 있으면 안 됩니다."));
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
                *exitCode = usageError(err, QStringLiteral("없는 스위치입니다: \"%1\"").arg(arg));
                return false;
            }
            *switches << arg;
        } else {
            files << arg;
        }
    }
    if (files.size() != 2 || files.at(0).isEmpty() || files.at(1).isEmpty()) {
        *exitCode = usageError(err, QStringLiteral("주소록 FILE과 주고받을 파일을 주십시오."));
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
        return usageError(err, QStringLiteral("export 다음에는 형식 vcard나 csv를 주십시오."));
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
                 stream ? QStringLiteral("%1에 쓰다가 멈추었습니다.").arg(target)
                        : QStringLiteral("아무것도 쓰지 않았습니다. %1 파일은 그대로입니다.").arg(target));
        return kExitFailed;
    }
    say(stream ? err : out, QStringLiteral("%2에 %1명을 썼습니다.").arg(r.people).arg(target));
    return kExitOk;
}

// A remark about the file `source` as "FILE:LINE: text" when it names its line ("3번째 줄: …"),
// else as "FILE: text".
QString atSourceLine(const QString &source, const QString &remark)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)번째 줄: "));
    const QRegularExpressionMatch m = numbered.match(remark);
    if (!m.hasMatch())
        return QStringLiteral("%1: %2").arg(source, remark);
    return QStringLiteral("%1:%2: %3").arg(source, m.captured(1), remark.mid(m.capturedLength()));
}

void reportPerson(const QString &source, const exchange::PersonReport &p, QIODevice *err)
{
    using exchange::PersonOutcome;
    const QString who = p.name.isEmpty() ? QStringLiteral("(이름 없음)") : p.name;
    const auto at = [&](qint64 line) { return QStringLiteral("%1:%2: %3: ").arg(source).arg(line).arg(who); };
    for (const exchange::FieldIssue &issue : p.issues) {
        const QLatin1String field(store::fieldInfo(issue.field).name);
        if (issue.kind == exchange::FieldIssue::Unencodable)
            say(err,
                at(issue.line)
                    + QStringLiteral("%1에 CP949로 저장할 수 없는 글자가 있습니다: %2")
                          .arg(field, issue.characters));
        else
            say(err,
                at(issue.line)
                    + QStringLiteral("%1 필드가 %2바이트인데 이 필드에는 %3바이트까지 들어갑니다.")
                          .arg(field)
                          .arg(issue.bytes)
                          .arg(issue.limit));
    }
    QString what;
    switch (p.outcome) {
    case PersonOutcome::Imported:
        if (p.nameSource != exchange::NameSource::Given) {
            const QString from = p.nameSource == exchange::NameSource::Organisation ? QStringLiteral("소속")
                : p.nameSource == exchange::NameSource::Email ? QStringLiteral("전자 우편 주소")
                                                              : QStringLiteral("번호");
            what = QStringLiteral("쓸 수 있는 이름이 없어 %2에서 따온 이름으로 저장했습니다: \"%1\"")
                       .arg(p.storedName, from);
        } else if (p.renamed) {
            what = QStringLiteral("이름을 바꾸어 저장했습니다: \"%1\"").arg(p.storedName);
        }
        if (p.shortened)
            what +=
                (what.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("줄여서 저장했습니다.");
        break;
    case PersonOutcome::Duplicate:
        what = p.sameNameLine > 0
            ? QStringLiteral("%1행의 사람과 이름이 같아 건너뛰었습니다.").arg(p.sameNameLine)
            : QStringLiteral("이미 등록된 이름이라 건너뛰었습니다.");
        break;
    case PersonOutcome::Unencodable:
    case PersonOutcome::TooLong:
        what = QStringLiteral("건너뛰었습니다 (--truncate를 주면 들어가는 만큼 저장합니다).");
        break;
    case PersonOutcome::NoName:
        what = QStringLiteral("이름, 소속, 전자 우편 주소, 번호가 모두 없어 건너뛰었습니다.");
        break;
    case PersonOutcome::Unreadable:
        what = QStringLiteral("건너뛰었습니다: %1").arg(p.reason);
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
        return usageError(err, QStringLiteral("import 다음에는 형식 vcard나 csv를 주십시오."));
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
        say(err, atSourceLine(source, warning));
    for (const exchange::PersonReport &p : r.people)
        reportPerson(source, p, err);

    switch (r.end) {
    case exchange::ImportEnd::Written:
        break;
    case exchange::ImportEnd::NothingToAdd:
        complain(
            err,
            r.found == 0
                ? QStringLiteral("%1 파일에 사람이 없어 아무것도 쓰지 않았습니다.").arg(source)
                : QStringLiteral("%1명 가운데 아무도 더할 수 없어 아무것도 쓰지 않았습니다.").arg(r.found));
        return kExitFailed;
    case exchange::ImportEnd::SourceFailed:
        complain(err, r.error);
        complain(err, QStringLiteral("아무것도 쓰지 않았습니다."));
        return kExitFailed;
    case exchange::ImportEnd::NoRoom:
        complain(err, store::kNoRoomText);
        return kExitFailed;
    case exchange::ImportEnd::Failed:
    case exchange::ImportEnd::ReplaceFailed:
        complain(err, QStringLiteral("가져오지 못했습니다: %1 (%2 파일은 그대로입니다.)").arg(r.error, book));
        return kExitFailed;
    }
    QString line =
        QStringLiteral("%3 파일에 %2명 가운데 %1명을 더했습니다").arg(r.imported).arg(r.found).arg(book);
    QStringList parts;
    if (r.renamed > 0)
        parts << QStringLiteral("이름에 번호를 붙인 사람 %1명").arg(r.renamed);
    if (r.shortened > 0)
        parts << QStringLiteral("줄여서 저장한 사람 %1명").arg(r.shortened);
    if (r.namedOtherwise > 0)
        parts << QStringLiteral("소속, 전자 우편, 번호로 이름을 붙인 사람 %1명").arg(r.namedOtherwise);
    if (r.duplicates > 0)
        parts << QStringLiteral("이름 때문에 건너뛴 사람 %1명").arg(r.duplicates);
    if (r.unencodable > 0)
        parts << QStringLiteral("CP949로 저장할 수 없는 글자 때문에 건너뛴 사람 %1명").arg(r.unencodable);
    if (r.tooLong > 0)
        parts << QStringLiteral("너무 긴 글 때문에 건너뛴 사람 %1명").arg(r.tooLong);
    if (r.noName > 0)
        parts << QStringLiteral("이름이 없어 건너뛴 사람 %1명").arg(r.noName);
    if (r.unreadable > 0)
        parts << QStringLiteral("읽을 수 없는 사람 %1명").arg(r.unreadable);
    if (!parts.isEmpty())
        line += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
    say(out, line + QLatin1Char('.'));
    return r.skipped() == 0 ? kExitOk : kExitFailed;
}

int syncBook(const QStringList &args, QIODevice *out, QIODevice *err)
{
    QString book, url, user, chosen;
    const QString usage = QStringLiteral("sync에는 FILE --url URL --user NAME [--book NAME|URL]을 주십시오.");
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
        return usageError(err, QStringLiteral("http나 https 주소가 아닙니다: \"%1\"").arg(url));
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
            QStringLiteral("서버에 주소록이 %1개 있습니다. --book 이름 또는 --book 주소로 하나를 고르십시오:")
                .arg(r.books.size()));
        for (const sync::AddressBookInfo &b : r.books)
            say(err, QStringLiteral("  %1\t%2").arg(b.displayName, b.url.toDisplayString()));
        return kExitFailed;
    case sync::SyncEnd::Cancelled:
    case sync::SyncEnd::Failed:
        complain(err, QStringLiteral("%1 (%2 파일은 그대로입니다.)").arg(r.error, book));
        return kExitFailed;
    }
    say(out,
        QStringLiteral(
            "%1 파일과 %2 주소록을 맞추었습니다. 이쪽: 추가 %3, 변경 %4, 삭제 %5. 서버: 추가 %6, 변경 %7, "
            "삭제 %8. 따로 보관 %9, 줄여서 저장 %10, 다음 동기화로 미룸 %11, 주소록에 담을 수 "
            "없는 카드 %12.")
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
               "사용법: vexal-dbz COMMAND FILE [FIELD=VALUE ...]\n"
               "        vexal-dbz find FILE TEXT\n"
               "        vexal-dbz edit FILE NAME FIELD=VALUE ...\n"
               "        vexal-dbz delete FILE NAME\n"
               "        vexal-dbz zipcode import CSV ZIPDBZ\n"
               "        vexal-dbz address import FILE|ZIP ... TABLE\n"
               "        vexal-dbz address find TABLE TEXT\n"
               "        vexal-dbz export vcard|csv [--cp949] FILE OUT\n"
               "        vexal-dbz import vcard|csv [--rename] [--truncate] [--stamp-now] FILE IN\n"
               "        vexal-dbz sync FILE --url URL --user NAME [--book NAME|URL]\n"
               "        vexal-dbz birthdays FILE [--days N] [--ics OUT]\n"
               "        vexal-dbz duplicates FILE\n"
               "\n"
               "  count FILE                자료 수를 씁니다.\n"
               "  dump FILE                 모든 자료를 CSV(UTF-8)로 표준 출력에 씁니다.\n"
               "  check FILE                잘못된 곳마다 한 줄씩 씁니다. 파일이 온전하면 0으로\n"
               "                            끝납니다.\n"
               "  find FILE TEXT            검색 상자가 TEXT로 보여 주는 사람(열 명까지)을 잘 맞는\n"
               "                            차례로 dump처럼 CSV로 씁니다.\n"
               "  add FILE FIELD=VALUE ...  사람을 맨 앞에 더합니다(FILE이 없으면 빈 주소록으로\n"
               "                            만듭니다).\n"
               "  edit FILE NAME FIELD=VALUE ...\n"
               "                            이름이 꼭 NAME인 사람을 수정 창처럼 고칩니다(그 사람은\n"
               "                            맨 앞으로 옮겨집니다). 다른 사람의 이름으로는 바꾸지\n"
               "                            않습니다.\n"
               "  delete FILE NAME          이름이 꼭 NAME인 사람을 지웁니다. 그 이름인 사람이\n"
               "                            여럿이면 지우지 않습니다.\n"
               "  zipcode import CSV ZIPDBZ CP949로 된 SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI 목록 CSV로\n"
               "                            우편번호 표 ZIPDBZ(ZipCode.DBZ)를 만듭니다. 잘못된\n"
               "                            행은 행 번호와 함께 알리고 건너뜁니다.\n"
               "  address import FILE|ZIP ... TABLE\n"
               "                            juso.go.kr나 epost.kr의 주소 파일(압축했든 안 했든,\n"
               "                            모든 시도를 한 번에)로 도로명 주소 표 TABLE\n"
               "                            (Addresses.DBZ)을 만듭니다. 잘못된 행은 파일과 행\n"
               "                            번호와 함께 알리고 건너뜁니다.\n"
               "  address find TABLE TEXT   우편번호 창이 TEXT로 보여 주는 주소를 CSV로 씁니다:\n"
               "                            우편번호, 도로명 주소, 지번 주소, 건물.\n"
               "  export vcard FILE OUT     모든 사람을 vCard 4.0(UTF-8)으로 OUT에 씁니다.\n"
               "  export csv FILE OUT       모든 사람을 CSV(UTF-8, 그것을 바라는 스프레드시트에는\n"
               "                            --cp949)로 OUT에 씁니다.\n"
               "  import vcard FILE IN      vCard 파일(2.1, 3.0, 4.0)의 사람들을 더합니다.\n"
               "  import csv FILE IN        머리 행에 필드 이름이 있는 CSV 파일(UTF-8 또는 CP949)의\n"
               "                            사람들을 더합니다.\n"
               "  sync FILE --url URL --user NAME [--book NAME|URL]\n"
               "                            FILE과 CardDAV 주소록을 양쪽으로 맞춥니다(URL은 주소록,\n"
               "                            사용자의 principal, 또는 서버 주소). 주소록이 여럿이면\n"
               "                            첫 동기화에서 --book으로 이름이나 주소를 골라 주고,\n"
               "                            그다음부터는 짝지은 주소록을 씁니다. 암호는\n"
               "                            VEXAL_SYNC_PASSWORD에서 읽거나 묻습니다.\n"
               "  birthdays FILE [--days N] [--ics OUT]\n"
               "                            오늘이나 앞으로 N일(주지 않으면 30일) 안에 생일인\n"
               "                            사람을 가까운 차례로 CSV로 씁니다. 양력 날짜, 요일,\n"
               "                            남은 날, 맞는 나이, 음력 생일이면 음력 날짜가\n"
               "                            들어갑니다. --ics를 주면 FILE의 모든 생일을 iCalendar\n"
               "                            파일 OUT에도 씁니다(음력 생일은 앞으로 20년 치).\n"
               "  duplicates FILE           한 사람으로 보이는 두 사람의 쌍을 CSV로 씁니다. 같은\n"
               "                            전화번호나 휴대폰 번호(숫자만), 같은 전자 우편\n"
               "                            주소(대소문자 무시), 띄어쓰기와 번호(\"김민준 (2)\")를\n"
               "                            뺀 같은 이름입니다. 자료 번호는 1부터 셉니다. 다른\n"
               "                            사람으로 표시한 쌍(FILE의 .DIF)은 뺍니다.\n"
               "\n"
               "가져오기는 파일의 사람들을 파일의 차례대로, 추가 창의 규칙에 따라 모든 사람의\n"
               "앞에 더하고 FILE(없으면 만듭니다)을 한 번에 다시 씁니다. 이미 있거나 파일 안에서\n"
               "되풀이된 이름, CP949로 저장할 수 없는 글자, 필드보다 긴 글은 행과 함께 알리고 그\n"
               "사람을 건너뜁니다. --rename을 주면 그런 이름에 \" (2)\", \" (3)\", ...을 붙이고,\n"
               "--truncate를 주면 들어가는 만큼 저장하며 CP949에 없는 부호 붙은 글자는 바탕\n"
               "글자로(Ñ는 N으로) 저장합니다. 쓸 수 있는 이름이 없는 사람은 소속, 전자 우편\n"
               "주소(들어가면 \"@\" 앞부분), 첫 번호를 이름으로 저장하고, 줄여 맞추었으면\n"
               "알립니다. 마지막 저장 시각은 --stamp-now를 주지 않으면 파일의 것을 지킵니다.\n"
               "더할 사람이 없으면 아무것도 쓰지 않습니다.\n"
               "\n"
               "add의 필드(대소문자 무시): %1.\n"
               "주지 않은 필드는 추가 창이 손대지 않은 입력을 저장하는 대로 저장합니다. Date\n"
               "필드는 저장한 때입니다. Lunar=음력은 생일을 음력 날짜로, Lunar=윤달은 윤달의\n"
               "날짜로 표시합니다.\n"
               "\n"
               "우편번호 표의 값이 필드보다 길면 들어가는 앞쪽 낱말만 남깁니다(\"고양시 일산동구\"는\n"
               "\"고양시\"가 됩니다). 동은 언제나 앞부분을 남깁니다.\n"
               "\n"
               "프로그램의 시작 암호(옆의 .PIF 파일)로 지킨 주소록은 암호 없이는 어느 명령도 열지\n"
               "않습니다. 암호는 VEXAL_PASSWORD에서 읽거나 터미널에서 묻습니다.\n"
               "\n"
               "add, edit, delete, import, sync는 프로그램이 실행 중에 하듯 주소록 옆의 잠금\n"
               "FILE.lock을 잡습니다. 다른 프로그램이 잡고 있으면 2초 동안 기다린 뒤 아무것도\n"
               "바꾸지 않고 멈춥니다. count, dump, check, export는 읽기만 합니다.\n"
               "\n"
               "끝 상태: 0 마침, 1 거절 또는 실패(잘못된 곳이 있거나, 가져오기에서 건너뛴 사람이\n"
               "있거나, 동기화가 실패했거나 취소되었거나 --book을 묻는 경우이며 FILE은\n"
               "그대로입니다), 2 잘못된 명령 줄, 3 다른 프로그램이 주소록을 쓰는 중(아무것도 바꾸지\n"
               "않았습니다), 4 동기화는 마쳤으나 다음 동기화로 미룬 사람이나 주소록에 담을 수 없는\n"
               "카드가 있음(고칠 때까지 동기화할 때마다 알립니다).\n")
        .arg(inputFieldNames())
        .toUtf8();
}

int runDbzCommand(const QStringList &args, QIODevice *out, QIODevice *err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("명령을 주지 않았습니다."));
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
                              isEdit ? QStringLiteral("edit에는 FILE, NAME과 FIELD=VALUE 쌍을 주십시오.")
                                     : QStringLiteral("delete에는 FILE과 NAME을 주십시오."));
        if (args.at(1).isEmpty())
            return usageError(err, QStringLiteral("FILE이 비었습니다."));
        if (!passBookGate(args.at(1), command, err))
            return kExitFailed;
        return isEdit ? edit(args.at(1), args.at(2), args.mid(3), err) : remove(args.at(1), args.at(2), err);
    }
    if (command == QLatin1String("find")) {
        if (args.size() != 3)
            return usageError(err, QStringLiteral("find에는 FILE과 TEXT를 주십시오."));
        if (args.at(1).isEmpty())
            return usageError(err, QStringLiteral("FILE이 비었습니다."));
        if (!passBookGate(args.at(1), command, err))
            return kExitFailed;
        return find(args.at(1), args.at(2), out, err);
    }
    const bool isAdd = command == QLatin1String("add");
    if (!isAdd && command != QLatin1String("count") && command != QLatin1String("dump")
        && command != QLatin1String("check"))
        return usageError(err, QStringLiteral("없는 명령입니다: \"%1\"").arg(command));
    if (args.size() < 2 || (!isAdd && args.size() > 2)) {
        return usageError(
            err,
            QStringLiteral("%1에는 %2 주십시오.")
                .arg(command,
                     isAdd ? QStringLiteral("FILE과 FIELD=VALUE 쌍을") : QStringLiteral("FILE 하나를")));
    }
    const QString &file = args.at(1);
    if (file.isEmpty())
        return usageError(err, QStringLiteral("FILE이 비었습니다."));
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
