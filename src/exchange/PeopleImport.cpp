#include "exchange/PeopleImport.h"

#include "editing/UpdatePerson.h"
#include "exchange/CsvTable.h"
#include "exchange/VCard.h"
#include "io/FileSystem.h"
#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <QHash>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vexal::exchange {

using store::Field;

namespace {

constexpr int kScanBlock = 1024; // records per read
constexpr int kDateBytes = 39;   // what the Date field holds besides its NUL

// The plain name of every whole record of the DBZ file; a missing file holds none.
io::Status readStoredNames(const QString &path, QHash<QByteArray, qint64> *names, io::Pump *pump)
{
    io::RecordReader reader(path, store::kRecordSize, kScanBlock);
    bool missing = false;
    if (io::Status s = reader.open(&missing); !s)
        return missing ? io::Status::success() : s;
    store::PersonRecord record;
    while (const char *data = reader.next()) {
        std::memcpy(&record, data, sizeof record);
        names->insert(store::plainField(record, Field::Name), 0);
        if (pump)
            (*pump)();
    }
    return reader.status();
}

// The problems of one person's inputs, by the add dialog's rules: characters CP949 cannot
// hold are looked for in the inputs as given (as the dialog checks them), lengths in the
// texts as they would be stored.
QList<FieldIssue> inputIssues(const SourcePerson &person)
{
    QList<FieldIssue> issues;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field == Field::Date)
            continue;
        const QString &input = person.input[info.field];
        QString bad;
        if (!text::isCp949Encodable(input, &bad)) {
            FieldIssue issue;
            issue.kind = FieldIssue::Unencodable;
            issue.field = info.field;
            issue.line = person.lineOf(info.field);
            issue.characters = bad;
            issues << issue;
        }
        const int bytes = store::storedByteCount(info.field, input);
        if (bytes > info.size - 1) {
            FieldIssue issue;
            issue.kind = FieldIssue::TooLong;
            issue.field = info.field;
            issue.line = person.lineOf(info.field);
            issue.bytes = bytes;
            issue.limit = info.size - 1;
            issues << issue;
        }
    }
    return issues;
}

// The name part of a text as it would be stored: control characters out and, when storing as
// closely as the book allows, CP949's closest letters cut to the field. Empty when nothing
// but blanks would be left.
QString usableName(const QString &candidate, bool closest, int nameBytes)
{
    QString name = text::removeControlCharacters(candidate, false);
    if (closest)
        name = text::truncateToCp949Bytes(text::closestCp949Text(name), nameBytes);
    return name.trimmed().isEmpty() ? QString() : name;
}

// Gives a person without a usable name the first usable one of its organisation, e-mail
// address (its part before "@" when that fits) and first number, trimmed and cut to the name
// field; `cut` tells whether the name lost anything to fit. False when none is usable.
bool chooseName(SourcePerson &person, bool closest, int nameBytes, NameSource *source, bool *cut)
{
    *source = NameSource::Given;
    *cut = false;
    if (!usableName(person.input.Name, closest, nameBytes).isEmpty())
        return true;
    const QString number = !person.firstNumber.isEmpty() ? person.firstNumber
        : !person.input.Phone.isEmpty()                  ? person.input.Phone
                                                         : person.input.HandPhone;
    QString email = person.input.Email.trimmed();
    if (const qsizetype at = email.indexOf(QLatin1Char('@')); at > 0) {
        const QString local = email.left(at);
        const QString fitted = closest ? text::closestCp949Text(local) : local;
        if (fitted == local && text::cp949Length(local) <= nameBytes)
            email = local;
    }
    const std::pair<NameSource, QString> others[] = {
        {NameSource::Organisation, person.organisation},
        {NameSource::Email, email},
        {NameSource::Number, number},
    };
    for (const auto &[kind, text] : others) {
        const QString clean = text::removeControlCharacters(text, false).trimmed();
        QString name = closest ? text::closestCp949Text(clean) : clean;
        name = text::truncateToCp949Bytes(name, nameBytes).trimmed();
        if (name.isEmpty())
            continue;
        person.input.Name = name;
        person.lines[static_cast<size_t>(Field::Name)] = 0;
        *source = kind;
        *cut = name != clean;
        return true;
    }
    return false;
}

ImportReport ended(ImportReport report, ImportEnd end, const QString &error = QString())
{
    report.end = end;
    report.error = error;
    return report;
}

ImportReport importFile(store::PersonStore &store, const QString &path,
                        SourceBook (*read)(const QByteArray &), const ImportOptions &options,
                        const QDateTime &now, io::Pump *pump)
{
    QByteArray data;
    bool missing = false;
    io::Status s = io::readWholeFile(path, &data, &missing);
    if (s && missing)
        s = io::Status::failure(QStringLiteral("%1: %2").arg(path, io::errorText(ENOENT)));
    if (!s)
        return ended(ImportReport(), ImportEnd::SourceFailed, s.message());
    SourceBook book = read(data);
    if (!book.status)
        book.status = io::Status::failure(QStringLiteral("%1: %2").arg(path, book.status.message()));
    return importPeople(store, book, options, now, pump);
}

} // namespace

QByteArray numberedName(const QByteArray &name, int maxBytes,
                        const std::function<bool(const QByteArray &)> &taken)
{
    for (int n = 2;; ++n) {
        const QByteArray suffix = " (" + QByteArray::number(n) + ')';
        const int room = maxBytes - static_cast<int>(suffix.size());
        const QByteArray base = room > 0 ? text::truncateCp949(name, room) : QByteArray();
        if (base.isEmpty())
            return QByteArray();
        const QByteArray candidate = base + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

PersonOutcome buildImportedRecord(const SourcePerson &person, const ImportOptions &options,
                                  const QDateTime &now, PersonReport *r, store::PersonRecord *record)
{
    if (!person.unreadable.isEmpty()) {
        r->reason = person.unreadable;
        return PersonOutcome::Unreadable;
    }
    const int nameBytes = store::fieldInfo(Field::Name).size - 1;
    SourcePerson named = person;
    bool nameCut = false;
    if (!chooseName(named, options.truncate, nameBytes, &r->nameSource, &nameCut))
        return PersonOutcome::NoName;
    r->issues = inputIssues(named);
    if (!r->issues.isEmpty() && !options.truncate) {
        for (const FieldIssue &issue : r->issues) {
            if (issue.kind == FieldIssue::Unencodable)
                return PersonOutcome::Unencodable;
        }
        return PersonOutcome::TooLong;
    }
    if (options.truncate) {
        for (const store::FieldInfo &info : store::fieldTable()) {
            if (info.field != Field::Date)
                named.input[info.field] = text::closestCp949Text(named.input[info.field]);
        }
    }
    *record = store::buildPersonRecord(named.input, now).record;
    if (store::plainField(*record, Field::Name).trimmed().isEmpty()) // nothing of it could be stored
        return PersonOutcome::NoName;
    if (options.keepDates && !person.input.Date.isEmpty()) {
        const QString stamp = text::removeControlCharacters(person.input.Date, false);
        QString bad;
        const QByteArray bytes = text::toCp949(stamp, &bad);
        if (bad.isEmpty() && bytes.size() <= kDateBytes && !bytes.isEmpty())
            store::setPlainField(*record, Field::Date, bytes);
        else
            r->notes
                << QStringLiteral(
                       "line %1: the stamp \"%2\" cannot be stored; the time of the import is stored instead")
                       .arg(person.lineOf(Field::Date))
                       .arg(person.input.Date);
    }
    r->shortened = !r->issues.isEmpty() || nameCut;
    return PersonOutcome::Imported;
}

ImportReport importPeople(store::PersonStore &store, const SourceBook &source, const ImportOptions &options,
                          const QDateTime &now, io::Pump *pump)
{
    ImportReport report;
    report.warnings = source.warnings;
    if (!source.status)
        return ended(report, ImportEnd::SourceFailed, source.status.message());
    report.found = source.people.size();

    // Names taken: those stored (line 0) and those of the people added so far.
    QHash<QByteArray, qint64> taken;
    if (io::Status s = readStoredNames(store.fileName(), &taken, pump); !s)
        return ended(report, ImportEnd::Failed, s.message());

    const int nameBytes = store::fieldInfo(Field::Name).size - 1;
    std::vector<store::PersonRecord> added;
    for (const SourcePerson &person : source.people) {
        if (pump)
            (*pump)();
        PersonReport r;
        r.line = person.line;
        r.name = person.input.Name;
        r.notes = person.notes;
        const auto skip = [&](PersonOutcome outcome) {
            r.outcome = outcome;
            report.people << r;
        };
        store::PersonRecord record;
        const PersonOutcome outcome = buildImportedRecord(person, options, now, &r, &record);
        if (outcome != PersonOutcome::Imported) {
            switch (outcome) {
            case PersonOutcome::Unreadable:
                ++report.unreadable;
                break;
            case PersonOutcome::NoName:
                ++report.noName;
                break;
            case PersonOutcome::Unencodable:
                ++report.unencodable;
                break;
            default:
                ++report.tooLong;
                break;
            }
            skip(outcome);
            continue;
        }
        QByteArray name = store::plainField(record, Field::Name);
        if (const auto known = taken.constFind(name); known != taken.constEnd()) {
            r.sameNameLine = known.value();
            const QByteArray other = options.rename
                ? numberedName(name, nameBytes, [&taken](const QByteArray &n) { return taken.contains(n); })
                : QByteArray();
            if (other.isEmpty()) {
                ++report.duplicates;
                skip(PersonOutcome::Duplicate);
                continue;
            }
            name = other;
            store::setPlainField(record, Field::Name, name);
            r.renamed = true;
            ++report.renamed;
        }

        taken.insert(name, person.line);
        r.storedName = text::fromCp949(name);
        if (r.shortened)
            ++report.shortened;
        if (r.nameSource != NameSource::Given)
            ++report.namedOtherwise;
        ++report.imported;
        report.people << r;
        added.push_back(record);
    }

    if (added.empty())
        return ended(report, ImportEnd::NothingToAdd);
    if (!store.hasRoomForRewrite(qint64(added.size()) * store::kRecordSize))
        return ended(report, ImportEnd::NoRoom);

    // The one rewrite: the new people first, in file order, then every whole old record.
    store::WholeFileRewrite rewrite(store, editing::kAddTempName);
    bool missing = false;
    if (io::Status s = rewrite.open(&missing); !s)
        return ended(report, ImportEnd::Failed, s.message());
    qint64 written = 0;
    if (io::Status s = rewrite.copy(added.data(), qint64(added.size()), -1, &written, pump); !s)
        return ended(report, ImportEnd::Failed, s.message());
    report.rewrites = 1;
    // Only a refused rename is a book held by someone else; any other failure is a failed write.
    if (io::Status s = rewrite.replace(); !s)
        return ended(report, s.isReplaceRefused() ? ImportEnd::ReplaceFailed : ImportEnd::Failed,
                     s.message());
    report.recordCount = written > INT32_MAX ? INT32_MAX : static_cast<qint32>(written);
    return ended(report, ImportEnd::Written);
}

ImportReport importVCardFile(store::PersonStore &store, const QString &path, const ImportOptions &options,
                             const QDateTime &now, io::Pump *pump)
{
    return importFile(store, path, &peopleFromVCards, options, now, pump);
}

ImportReport importCsvFile(store::PersonStore &store, const QString &path, const ImportOptions &options,
                           const QDateTime &now, io::Pump *pump)
{
    return importFile(store, path, &peopleFromCsv, options, now, pump);
}

} // namespace vexal::exchange
