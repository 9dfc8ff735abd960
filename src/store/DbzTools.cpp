#include "store/DbzTools.h"

#include "io/FileSystem.h"
#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <QIODevice>

#include <cstring>

namespace vexal::store {
namespace {

constexpr int kScanBlock = 1024;              // records per read
constexpr qsizetype kOutputChunk = 64 * 1024; // CSV bytes collected before a write

QString recordLabel(qint64 index)
{
    return QStringLiteral("자료 %1(바이트 %2)").arg(index + 1).arg(index * kRecordSize);
}

bool isValidCp949(const QByteArray &bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // No CP949 character decodes to U+FFFD, so one in the result marks a broken byte.
    return ascii || !text::fromCp949(bytes).contains(QChar(0xFFFD));
}

} // namespace

QStringList checkRecord(const PersonRecord &record, qint64 index)
{
    QStringList faults;
    const char *raw = reinterpret_cast<const char *>(&record);
    for (const FieldInfo &info : fieldTable()) {
        // Built only for a fault: a sound file of a million records needs none.
        const auto where = [&] {
            return QStringLiteral("%1 %2 필드").arg(recordLabel(index), QLatin1String(info.name));
        };
        const char *start = raw + info.offset;
        int len = 0;
        while (len < info.size && start[len] != '\0')
            ++len;
        if (len == info.size) {
            faults << QStringLiteral("%1: %2바이트 안에 NUL이 없습니다").arg(where()).arg(info.size);
            continue;
        }
        const QByteArray plain = plainField(record, info.field);
        if (!isValidCp949(plain))
            faults << QStringLiteral("%1: 올바른 CP949 글이 아닙니다").arg(where());
        const bool memo = info.field == Field::Memo;
        for (char c : plain) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 && !(memo && (b == '\t' || b == '\r' || b == '\n'))) {
                faults << QStringLiteral("%1: 제어 문자 0x%2이(가) 들어 있습니다")
                              .arg(where())
                              .arg(b, 2, 16, QLatin1Char('0'));
                break;
            }
        }
        if (info.field == Field::Name && plain.isEmpty())
            faults << QStringLiteral("%1: 비어 있습니다").arg(where());
    }
    return faults;
}

io::Status checkDbzFile(const QString &path, const FaultSink &onFault)
{
    io::RecordReader reader(path, kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    PersonRecord record;
    while (const char *data = reader.next()) {
        std::memcpy(&record, data, sizeof record);
        const QStringList faults = checkRecord(record, reader.position() - 1);
        for (const QString &fault : faults)
            onFault(fault);
    }
    if (!reader.status())
        return reader.status();
    const qint64 records = reader.position();
    reader.close();
    const qint64 size = io::FileSystem::current().fileSize(path);
    if (size > records * kRecordSize) {
        onFault(QStringLiteral("마지막 온전한 자료 뒤에 %1바이트가 더 있습니다 (파일 크기 %2이(가) %3의 "
                               "배수가 아닙니다)")
                    .arg(size - records * kRecordSize)
                    .arg(size)
                    .arg(kRecordSize));
    }
    return io::Status::success();
}

QStringList checkDbzFile(const QString &path)
{
    QStringList faults;
    const io::Status s = checkDbzFile(path, [&faults](const QString &fault) { faults << fault; });
    if (!s)
        faults << QStringLiteral("읽을 수 없습니다: %1").arg(s.message());
    return faults;
}

QByteArray csvField(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    bool quote = false;
    for (char c : utf8) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return utf8;
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

QByteArray dumpCsvHeader()
{
    QByteArray line;
    for (const FieldInfo &info : fieldTable()) {
        if (!line.isEmpty())
            line += ',';
        line += info.name;
    }
    return line + "\r\n";
}

QByteArray dumpCsvRow(const PersonRecord &record)
{
    QByteArray line;
    for (const FieldInfo &info : fieldTable()) {
        if (info.offset != 0)
            line += ',';
        line += csvField(fieldText(record, info.field));
    }
    return line + "\r\n";
}

io::Status dumpCsv(const QString &path, QIODevice *out)
{
    io::RecordReader reader(path, kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;

    QByteArray chunk = dumpCsvHeader();
    chunk.reserve(kOutputChunk + 4096);
    auto flush = [&]() -> io::Status {
        if (!chunk.isEmpty() && out->write(chunk) != chunk.size()) {
            const QString reason = out->errorString();
            return io::Status::failure(
                QStringLiteral("CSV를 쓸 수 없습니다: %1")
                    .arg(reason.isEmpty() ? QStringLiteral("쓰기가 거부되었습니다") : reason));
        }
        chunk.resize(0); // keeps its memory for the next piece
        return io::Status::success();
    };

    PersonRecord record;
    while (const char *data = reader.next()) {
        std::memcpy(&record, data, sizeof record);
        chunk += dumpCsvRow(record);
        if (chunk.size() >= kOutputChunk) {
            if (io::Status s = flush(); !s)
                return s;
        }
    }
    if (!reader.status())
        return reader.status();
    return flush();
}

} // namespace vexal::store
