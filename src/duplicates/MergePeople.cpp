#include "duplicates/MergePeople.h"

#include "backup/Backup.h"
#include "exchange/VCard.h"
#include "io/AtomicFile.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "store/RecordBuilder.h"
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace vexal::duplicates {

using store::Field;

namespace {

const QString kMergeTempName = QStringLiteral("Temporary.mrg");

char *fieldBytes(store::PersonRecord &record, Field field)
{
    return reinterpret_cast<char *>(&record) + store::fieldInfo(field).offset;
}

const char *fieldBytes(const store::PersonRecord &record, Field field)
{
    return reinterpret_cast<const char *>(&record) + store::fieldInfo(field).offset;
}

MergeResult outcome(MergeOutcome what, const QString &error = QString())
{
    MergeResult r;
    r.outcome = what;
    r.error = error;
    return r;
}

// A file name of BackUp/ for the second one's card that is not taken yet: "20000825 합침 1.vcf".
QString cardPath()
{
    const QDir folder(backup::backupFolderPath());
    const QString stem = io::Clock::now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 합침 ");
    QString path;
    for (int n = 1; path.isEmpty() || QFileInfo::exists(path); ++n)
        path = folder.filePath(stem + QString::number(n) + QStringLiteral(".vcf"));
    return path;
}

} // namespace

bool isPlaceholder(Field field, const QByteArray &plain)
{
    const QString text = text::fromCp949(plain).trimmed();
    if (text.isEmpty() || text == QStringLiteral("[없음]") || text == QStringLiteral("[빠짐]"))
        return true;
    switch (field) {
    case Field::BloodType:
        return text == QStringLiteral("?");
    case Field::Zumin:
        return text == QStringLiteral("000000-0000000") || text == store::kUntouchedZumin.trimmed();
    case Field::ZipCode:
        return text == QStringLiteral("000-000") || text == store::kUntouchedZipCode.trimmed();
    case Field::Birth:
        return text == store::kUntouchedBirth.trimmed();
    default:
        return false;
    }
}

QDateTime savedAt(const store::PersonRecord &record)
{
    static const QRegularExpression stamp(
        QStringLiteral("^(\\d+)년 (\\d+)월 (\\d+)일 (\\d+)시 (\\d+)분 (\\d+)초"));
    const QRegularExpressionMatch m = stamp.match(store::fieldText(record, Field::Date));
    if (!m.hasMatch())
        return QDateTime();
    return QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                     QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
}

MergeChoices defaultChoices(const store::PersonRecord &first, const store::PersonRecord &second)
{
    const QDateTime firstSaved = savedAt(first);
    const QDateTime secondSaved = savedAt(second);
    const bool secondNewer = secondSaved.isValid() && (!firstSaved.isValid() || secondSaved > firstSaved);
    MergeChoices choices;
    for (const store::FieldInfo &info : store::fieldTable()) {
        const bool firstEmpty = isPlaceholder(info.field, store::plainField(first, info.field));
        const bool secondEmpty = isPlaceholder(info.field, store::plainField(second, info.field));
        Side side = secondNewer ? Side::Second : Side::First;
        if (firstEmpty != secondEmpty)
            side = firstEmpty ? Side::Second : Side::First;
        choices[static_cast<size_t>(info.field)] = side;
    }
    return choices;
}

store::PersonRecord mergedRecord(const store::PersonRecord &first, const store::PersonRecord &second,
                                 const MergeChoices &choices, const QDateTime &now)
{
    store::PersonRecord merged = first;
    for (const store::FieldInfo &info : store::fieldTable()) {
        const store::PersonRecord &from =
            choices[static_cast<size_t>(info.field)] == Side::First ? first : second;
        std::memcpy(fieldBytes(merged, info.field), fieldBytes(from, info.field),
                    static_cast<size_t>(info.size));
    }
    store::setPlainField(merged, Field::Date, text::toCp949(store::dateStamp(now)));
    return merged;
}

QString mergeQuestion(const QString &firstName, const QString &secondName)
{
    return QStringLiteral("\"%1\"와(과) \"%2\"을(를) 한 사람으로 합칩니다.\n"
                          "합친 사람이 \"%1\"의 자리에 저장되고 \"%2\"은(는) 지워집니다. 계속할까요?")
        .arg(firstName, secondName);
}

QByteArray mergedAwayName(const QByteArray &plainName)
{
    return plainName + "\t(merged)";
}

MergeResult mergePeople(store::PersonStore &store, qint64 firstIndex, const store::PersonRecord &first,
                        qint64 secondIndex, const store::PersonRecord &second,
                        const store::PersonRecord &merged, io::Pump *pump)
{
    MergeResult result;
    result.recordCount = store.recordCount();
    if (firstIndex < 0 || secondIndex < 0 || firstIndex == secondIndex || firstIndex >= store.recordCount()
        || secondIndex >= store.recordCount())
        return outcome(MergeOutcome::NoRecord);
    if (!store.hasRoomForRewrite())
        return outcome(MergeOutcome::NoRoom);

    // Today's backup first, then the card of the one that goes.
    // A backup made earlier today is brought up to date, as the sync does, and a backup the
    // restore list does not name stops the merge: it could not be put back.
    const backup::BackupResult b = backup::makeBackup(store);
    io::Status listed = b.listUpdate;
    if (b.outcome == backup::BackupOutcome::AlreadyExists) {
        if (io::Status s = backup::overwriteBackup(store, b.name); !s)
            return outcome(MergeOutcome::BackupFailed, s.message());
        listed = backup::listBackupIfMissing(b.name);
    } else if (b.outcome == backup::BackupOutcome::NoRoom) {
        return outcome(MergeOutcome::NoRoom);
    } else if (b.outcome == backup::BackupOutcome::Failed) {
        return outcome(MergeOutcome::BackupFailed, b.error.message());
    }
    if (!listed)
        return outcome(MergeOutcome::BackupUnlisted, listed.message());
    const QString card = cardPath();
    if (io::Status s = io::writeFileAtomically(card, exchange::vCardFromRecord(second)); !s)
        return outcome(MergeOutcome::CardFailed, s.message());

    // The two must still be where the window read them; the merged one goes in front, as the
    // edit stores a changed person.
    store::WholeFileRewrite rewrite(store, kMergeTempName);
    if (io::Status s = rewrite.open(); !s)
        return outcome(MergeOutcome::Failed, s.message());
    qint64 position = 0;
    int found = 0;
    bool changed = false;
    qint64 written = 0;
    io::Status s = rewrite.copyExcept(
        &merged, 1,
        [&](const store::PersonRecord &record) {
            const qint64 at = position++;
            const store::PersonRecord *expected = at == firstIndex ? &first
                : at == secondIndex                                ? &second
                                                                   : nullptr;
            if (!expected)
                return false;
            ++found;
            if (std::memcmp(&record, expected, sizeof record) != 0)
                changed = true;
            return true;
        },
        &written, pump);
    if (s && (changed || found != 2))
        s = io::Status::fileChanged(QStringLiteral("the two people are no longer where they were"));
    if (s)
        s = rewrite.replace();
    if (!s) {
        MergeResult r =
            outcome(s.isFileChanged() ? MergeOutcome::BookChanged : MergeOutcome::Failed, s.message());
        r.cardPath = card;
        return r;
    }
    result.recordCount = store.recordCount();
    result.cardPath = card;
    result.outcome = MergeOutcome::Merged;

    // The sync's ties: the merged person keeps the first one's card under its new name.
    const QString statePath = sync::syncStatePath(store.fileName());
    if (!QFileInfo::exists(statePath))
        return result;
    sync::SyncState state;
    if (io::Status st = state.load(statePath); !st)
        return outcome(MergeOutcome::StateFailed, st.message());
    const QByteArray firstName = store::plainField(first, Field::Name);
    const QByteArray secondName = store::plainField(second, Field::Name);
    const QByteArray mergedName = store::plainField(merged, Field::Name);
    const bool firstTied = state.byName.contains(firstName);
    const bool secondTied = state.byName.contains(secondName);
    if (!firstTied && !secondTied)
        return result;
    const sync::CardLink firstLink = state.byName.take(firstName);
    const sync::CardLink secondLink = state.byName.take(secondName);
    if (secondTied) {
        // Tied to no person of the book now, so that the next sync removes the card.
        sync::CardLink link = secondLink;
        link.name = secondName == mergedName ? mergedAwayName(secondName) : secondName;
        state.byName.insert(link.name, link);
    }
    if (firstTied) {
        sync::CardLink link = firstLink;
        link.name = mergedName;
        state.byName.insert(mergedName, link);
    }
    if (io::Status st = state.save(statePath); !st) {
        MergeResult r = outcome(MergeOutcome::StateFailed, st.message());
        r.recordCount = result.recordCount;
        r.cardPath = card;
        return r;
    }
    return result;
}

} // namespace vexal::duplicates
