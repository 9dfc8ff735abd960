#include "sync/SyncState.h"

#include "io/AtomicFile.h"
#include "store/BirthCalendar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vexal::sync {

namespace {

const QByteArray kHeader = "VEXAL-SYNC 1";

QByteArray field(const QByteArray &raw)
{
    return raw.toPercentEncoding();
}

QByteArray fieldDigest(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).left(4).toHex();
}

} // namespace

bool CardLink::fieldUnchanged(const store::PersonRecord &record, store::Field field) const
{
    const qsizetype at = qsizetype(field) * kFieldDigestSize;
    return fields.size() >= at + kFieldDigestSize
        && fields.mid(at, kFieldDigestSize) == fieldDigest(store::plainField(record, field));
}

QByteArray fieldDigests(const store::PersonRecord &record)
{
    QByteArray out;
    for (const store::FieldInfo &info : store::fieldTable())
        out += fieldDigest(store::plainField(record, info.field));
    return out;
}

QString syncStatePath(const QString &dbFileName)
{
    const QFileInfo info(dbFileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".SYN"));
}

QByteArray recordHash(const store::PersonRecord &record)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const store::FieldInfo &info : store::fieldTable()) {
        hash.addData(store::plainField(record, info.field));
        hash.addData(QByteArrayView("\0", 1));
    }
    // A lunar birthday's marker lies past the text; a solar one adds nothing, so that the
    // hashes of the last sync stay true for every record stored before the marker existed.
    if (const store::BirthCalendar calendar = store::birthCalendar(record);
        calendar != store::BirthCalendar::Solar)
        hash.addData(QByteArrayView(calendar == store::BirthCalendar::Lunar ? "L" : "Y", 1));
    return hash.result().toHex();
}

io::Status SyncState::load(const QString &path)
{
    *this = SyncState();
    QByteArray data;
    bool missing = false;
    if (io::Status s = io::readWholeFile(path, &data, &missing); !s)
        return s;
    if (missing)
        return io::Status::success();
    const QList<QByteArray> lines = data.split('\n');
    const auto damaged = [&path](int line) {
        return io::Status::failure(
            QStringLiteral(
                "%1:%2: 동기화 상태 파일이 망가졌습니다. 이 파일을 옮겨 두면 처음부터 다시 동기화합니다")
                .arg(path)
                .arg(line));
    };
    if (lines.value(0) != kHeader)
        return damaged(1);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QList<QByteArray> parts = lines.at(i).split('\t');
        const QByteArray &kind = parts.first();
        if (kind == "url" && parts.size() == 2) {
            url = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(1)));
        } else if (kind == "token" && parts.size() == 2) {
            token = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(1)));
        } else if (kind == "card" && (parts.size() == 7 || parts.size() == 8)) {
            CardLink link;
            link.path = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(1)));
            link.etag = QByteArray::fromPercentEncoding(parts.at(2));
            link.uid = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(3)));
            link.hash = parts.at(4);
            const QList<QByteArray> flags = parts.at(5).split(',');
            link.shortened = flags.contains("shortened");
            link.left = flags.contains("left");
            link.name = QByteArray::fromPercentEncoding(parts.at(6));
            link.fields = parts.value(7);
            if (link.path.isEmpty() || link.name.isEmpty())
                return damaged(i + 1);
            byName.insert(link.name, link);
        } else if (kind == "refused" && parts.size() == 3) {
            const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(1)));
            if (path.isEmpty())
                return damaged(i + 1);
            refused.insert(path, QByteArray::fromPercentEncoding(parts.at(2)));
        } else {
            return damaged(i + 1);
        }
    }
    return io::Status::success();
}

io::Status SyncState::save(const QString &path) const
{
    QByteArray out = kHeader + '\n';
    out += "url\t" + field(url.toUtf8()) + '\n';
    out += "token\t" + field(token.toUtf8()) + '\n';
    QList<QByteArray> names = byName.keys();
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        const CardLink &link = byName.value(name);
        QList<QByteArray> flags;
        if (link.shortened)
            flags << "shortened";
        if (link.left)
            flags << "left";
        out += "card\t" + field(link.path.toUtf8()) + '\t' + field(link.etag) + '\t'
            + field(link.uid.toUtf8()) + '\t' + link.hash + '\t' + (flags.isEmpty() ? "-" : flags.join(','))
            + '\t' + field(link.name) + '\t' + link.fields + '\n';
    }
    QStringList paths = refused.keys();
    paths.sort();
    for (const QString &card : paths)
        out += "refused\t" + field(card.toUtf8()) + '\t' + field(refused.value(card)) + '\n';
    return io::writeFileAtomically(path, out);
}

} // namespace vexal::sync
