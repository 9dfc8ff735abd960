#include "editing/NamedPerson.h"

#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <cstring>
#include <vector>

namespace vexal::editing {

using store::Field;

namespace {

// The positions of the people named `name` (stored bytes), and of the first one named `other`
// when given.
io::Status findNamed(const store::PersonStore &store, const QByteArray &name, std::vector<qint64> *found,
                     const QByteArray &other = QByteArray(), qint64 *otherAt = nullptr)
{
    io::RecordReader reader(store.fileName(), store::kRecordSize);
    if (io::Status s = reader.open(); !s)
        return s;
    store::PersonRecord record;
    for (qint64 index = 0; const char *data = reader.next(); ++index) {
        std::memcpy(&record, data, sizeof record);
        const QByteArray held = store::plainField(record, Field::Name);
        if (held == name)
            found->push_back(index);
        else if (otherAt && !other.isEmpty() && held == other && *otherAt < 0)
            *otherAt = index;
    }
    return reader.status();
}

NamedResult failure(NamedOutcome outcome, const QString &error = QString())
{
    NamedResult r;
    r.outcome = outcome;
    r.error = error;
    return r;
}

// The one person of that name: its position, or the result that says why there is none.
bool findOne(const store::PersonStore &store, const QString &name, qint64 *index, NamedResult *why,
             const QByteArray &other = QByteArray(), qint64 *otherAt = nullptr)
{
    QString lost;
    const QByteArray bytes = text::toCp949(name, &lost);
    if (!lost.isEmpty() || bytes.isEmpty()) {
        *why = failure(NamedOutcome::NotFound);
        return false;
    }
    std::vector<qint64> found;
    if (io::Status s = findNamed(store, bytes, &found, other, otherAt); !s) {
        *why = failure(NamedOutcome::Failed, s.message());
        return false;
    }
    if (found.size() != 1) {
        *why = failure(found.empty() ? NamedOutcome::NotFound : NamedOutcome::Ambiguous);
        why->holders = qint64(found.size());
        return false;
    }
    *index = found.front();
    return true;
}

} // namespace

store::PersonInput inputOf(const store::PersonRecord &record)
{
    store::PersonInput input;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field != Field::Date)
            input[info.field] = store::fieldText(record, info.field);
    }
    const auto chosen = [](const QString &text, const char *first, const char *second) {
        return text == QString::fromUtf8(first) || text == QString::fromUtf8(second) ? text : QString();
    };
    input.Sex = chosen(input.Sex, "남자", "여자");
    input.Cars = chosen(input.Cars, "있다", "없다");
    input.Calendar = store::birthCalendar(record);
    return input;
}

NamedResult editNamedPerson(store::PersonStore &store, const QString &name,
                            const QList<QPair<store::Field, QString>> &changes, const QDateTime &now,
                            std::optional<store::BirthCalendar> calendar)
{
    QString newName = name;
    for (const auto &[field, value] : changes) {
        if (field == Field::Name)
            newName = value;
    }
    const QByteArray newBytes = text::toCp949(store::storedText(Field::Name, newName));
    qint64 index = -1, takenAt = -1;
    NamedResult r;
    if (!findOne(store, name, &index, &r, newBytes, &takenAt))
        return r;
    if (newName.trimmed().isEmpty() || takenAt >= 0)
        return failure(NamedOutcome::NameTaken);
    store::PersonRecord opened;
    if (io::Status s = store.readRecord(index, &opened); !s)
        return failure(NamedOutcome::Failed, s.message());
    store::PersonInput input = inputOf(opened);
    for (const auto &[field, value] : changes)
        input[field] = value;
    if (calendar)
        input.Calendar = *calendar;
    r.save = updatePerson(store, index, opened, input, now);
    r.outcome = r.save.outcome == SaveOutcome::Saved ? NamedOutcome::Done : NamedOutcome::Failed;
    r.error = r.save.error;
    return r;
}

NamedResult deleteNamedPerson(store::PersonStore &store, const QString &name)
{
    qint64 index = -1;
    NamedResult r;
    if (!findOne(store, name, &index, &r))
        return r;
    store::PersonRecord chosen;
    if (io::Status s = store.readRecord(index, &chosen); !s)
        return failure(NamedOutcome::Failed, s.message());
    r.deleted = deletePerson(store, index, chosen);
    r.outcome = r.deleted.outcome == DeleteOutcome::Deleted ? NamedOutcome::Done : NamedOutcome::Failed;
    r.error = r.deleted.error;
    return r;
}

} // namespace vexal::editing
