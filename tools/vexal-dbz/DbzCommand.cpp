#include "DbzCommand.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "search/ZipCode.h"
#include "store/DbzTools.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"

#include <QIODevice>

#include <cerrno>

namespace vexal::dbztool {
namespace {

using store::Field;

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

// A wrong FIELD=VALUE: the message says enough, the usage would bury it.
int badAssignment(QIODevice *err, const QString &message)
{
    complain(err, message);
    return kExitUsage;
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

int count(const QString &file, QIODevice *out, QIODevice *err)
{
    store::PersonStore book;
    book.DbFileName = file;
    const store::CountResult r = book.CountRecords(nullptr, false);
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
    if (io::Status s = store::DumpCsv(file, out); !s) {
        complain(err, s.message());
        return kExitFailed;
    }
    return kExitOk;
}

int check(const QString &file, QIODevice *out, QIODevice *err)
{
    qint64 faults = 0;
    const io::Status s = store::CheckDbzFile(file, [&](const QString &fault) {
        say(out, fault);
        ++faults;
    });
    if (!s) {
        complain(err, QStringLiteral("cannot read %1").arg(s.message()));
        return kExitFailed;
    }
    return faults == 0 ? kExitOk : kExitFailed;
}

int add(const QString &file, const QStringList &assignments, QIODevice *err)
{
    store::PersonInput input = store::untouchedInput();
    bool given[store::kFieldCount] = {};
    for (const QString &assignment : assignments) {
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        if (eq < 0)
            return badAssignment(err, QStringLiteral("\"%1\" is not FIELD=VALUE").arg(assignment));
        const QString key = assignment.left(eq);
        Field field = Field::Name;
        if (!store::fieldByName(key, &field))
            return badAssignment(err, QStringLiteral("unknown field \"%1\" (fields: %2)")
                                       .arg(key, inputFieldNames()));
        if (field == Field::Date)
            return badAssignment(err, QStringLiteral("Date cannot be given: it is the time of saving"));
        const QLatin1String name(store::fieldInfo(field).name);
        if (given[static_cast<int>(field)])
            return badAssignment(err, QStringLiteral("%1 is given twice").arg(name));
        given[static_cast<int>(field)] = true;
        input[field] = assignment.mid(eq + 1);
    }

    // Everything about the input is settled before the file is touched.
    const QDateTime now = io::Clock::now();
    const store::BuildResult built = store::BuildPersonRecord(input, now);
    if (store::plainField(built.record, Field::Name).isEmpty()) {
        complain(err, store::kNoNameText);
        return kExitFailed;
    }
    if (!built.problems.isEmpty()) {
        for (const QString &problem : built.problems)
            complain(err, QStringLiteral("does not fit: %1").arg(problem));
        complain(err, QStringLiteral("nothing was added"));
        return kExitFailed;
    }

    store::PersonStore book;
    book.DbFileName = file;
    const store::CountResult counted = book.CountRecords(nullptr, true);
    if (counted.outcome == store::CountOutcome::CreateFailed
        || counted.outcome == store::CountOutcome::Unreadable) {
        complain(err, counted.error);
        return kExitFailed;
    }
    book.RecordCount = counted.count;

    // The add dialog's own save, so that both add by the same steps.
    const editing::SaveResult r = editing::SaveNewPerson(book, input, now);
    switch (r.outcome) {
    case editing::SaveOutcome::Saved:
        return kExitOk;
    case editing::SaveOutcome::NoRoom:
        complain(err, store::kNoRoomText);
        return kExitFailed;
    case editing::SaveOutcome::Unencodable:
        complain(err, editing::unencodableText(r.field, r.characters));
        return kExitFailed;
    case editing::SaveOutcome::EmptyName:
        complain(err, store::kNoNameText);
        return kExitFailed;
    case editing::SaveOutcome::KnownName:
        complain(err, store::kKnownNameText);
        return kExitFailed;
    case editing::SaveOutcome::ReplaceFailed:
        complain(err, QStringLiteral("replacing the book failed: %1 (%2 is either the old book "
                                     "or the complete new one)")
                          .arg(r.error, file));
        return kExitFailed;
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
        search::ImportZipCodeCsv(csv, table, [err, &csv](qint64 line, const QString &problem) {
            complain(err, QStringLiteral("%1:%2: %3, row skipped").arg(csv).arg(line).arg(problem));
        });
    if (!r.status) {
        complain(err, r.status.message());
        complain(err, QStringLiteral("no table was written; %1 is as it was").arg(table));
        return kExitFailed;
    }
    say(out, QStringLiteral("%1 rows written to %2, %3 with a name shortened to fit, %4 skipped")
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

} // namespace

QByteArray usageText()
{
    return QStringLiteral(
               "Usage: vexal-dbz COMMAND FILE [FIELD=VALUE ...]\n"
               "       vexal-dbz zipcode import CSV ZIPDBZ\n"
               "\n"
               "  count FILE                print the number of records\n"
               "  dump FILE                 write every record as CSV (UTF-8) to standard output\n"
               "  check FILE                print one line per fault; exit 0 when the file is sound\n"
               "  add FILE FIELD=VALUE ...  add a person in front of all others\n"
               "                            (FILE is created as an empty book when missing)\n"
               "  zipcode import CSV ZIPDBZ build the postal code table ZIPDBZ (ZipCode.DBZ) from\n"
               "                            a CSV list SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI in CP949;\n"
               "                            bad rows are reported with their line and skipped\n"
               "\n"
               "Fields for add, in any letter case: %1.\n"
               "Fields left out are stored as the add dialog stores untouched inputs; the Date\n"
               "field is the time of saving.\n"
               "\n"
               "A postal code table value longer than its field keeps its leading words that fit\n"
               "(\"고양시 일산동구\" becomes \"고양시\"); the town always keeps its beginning.\n"
               "\n"
               "Exit status: 0 done, 1 refused or failed (or faults found), 2 wrong command line.\n")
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
    const bool isAdd = command == QLatin1String("add");
    if (!isAdd && command != QLatin1String("count") && command != QLatin1String("dump")
        && command != QLatin1String("check"))
        return usageError(err, QStringLiteral("unknown command \"%1\"").arg(command));
    if (args.size() < 2 || (!isAdd && args.size() > 2)) {
        return usageError(err, QStringLiteral("%1 takes %2")
                                   .arg(command, isAdd ? QStringLiteral("FILE and FIELD=VALUE pairs")
                                                       : QStringLiteral("one FILE")));
    }
    const QString &file = args.at(1);
    if (file.isEmpty())
        return usageError(err, QStringLiteral("FILE is empty"));
    if (isAdd)
        return add(file, args.mid(2), err);
    if (command == QLatin1String("count"))
        return count(file, out, err);
    if (command == QLatin1String("dump"))
        return dump(file, out, err);
    return check(file, out, err);
}

} // namespace vexal::dbztool
