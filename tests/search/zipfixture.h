#pragma once

// Postal code fixtures shared by the core, dialog and tool tests: rows of ZipCode.DBZ built
// byte by byte at the table's documented offsets (independently of ZipCodeRecord), the
// dozen-row table the lookup tests search, and a CSV in the postal service's form.

#include "text/Cp949.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>

namespace vexal::ziptest {

struct Row {
    const char *zip;
    const char *sido;
    const char *gu;
    const char *dong;
    const char *bunji;
};

// One 89-byte record: Zip at 0 (8 bytes), Sido at 8 (5), Gu at 13 (14), Dong at 27 (44),
// Bunji at 71 (18), each text NUL-terminated inside its field (the rest NUL too).
inline QByteArray recordBytes(const Row &row)
{
    QByteArray bytes(89, '\0');
    auto put = [&bytes](int offset, int size, const char *utf8) {
        const QByteArray value = text::toCp949(QString::fromUtf8(utf8));
        std::memcpy(bytes.data() + offset, value.constData(),
                    static_cast<size_t>(qMin<qsizetype>(value.size(), size)));
    };
    put(0, 8, row.zip);
    put(8, 5, row.sido);
    put(13, 14, row.gu);
    put(27, 44, row.dong);
    put(71, 18, row.bunji);
    return bytes;
}

inline QByteArray tableOf(const QList<Row> &rows)
{
    QByteArray table;
    for (const Row &row : rows)
        table += recordBytes(row);
    return table;
}

// The dozen rows the lookup tests search, by index:
//  0 역삼1동 before the code row        6 the town text inside a later Dong (신역삼동)
//  1 another town                       7 Latin letters in mixed case
//  2 135-080 역삼동 (the code row)      8 a Dong equal to "seoul"
//  3 135-080 again, another lot number   9 a Dong shorter than "역삼" (역)
//  4 역삼2동 after the code row        10 갂동: 81 41, the second byte an 'A'
//  5 a Dong exactly "역삼"             11 갵동: 81 61, the same with 'a'
inline const QList<Row> &fixtureRows()
{
    static const QList<Row> rows = {
        {"135-907", "서울", "강남구", "역삼1동", "601∼618"}, {"135-806", "서울", "강남구", "개포1동", ""},
        {"135-080", "서울", "강남구", "역삼동", ""},         {"135-080", "서울", "강남구", "역삼동", "산 1"},
        {"135-908", "서울", "강남구", "역삼2동", "(1∼6동)"}, {"300-100", "대전", "동구", "역삼", ""},
        {"100-011", "서울", "중구", "신역삼동", ""},         {"200-100", "강원", "춘천시", "Seoul-Dong", "3"},
        {"200-101", "강원", "춘천시", "seoul", ""},          {"200-102", "강원", "춘천시", "역", ""},
        {"410-767", "경기", "고양시", "갂동", ""},           {"410-768", "경기", "고양시", "갵동", ""},
    };
    return rows;
}

inline QByteArray fixtureTable()
{
    return tableOf(fixtureRows());
}

// The postal service's list in CP949 from UTF-8 lines, each ended by `eol`.
inline QByteArray csvOf(const QStringList &lines, const char *eol = "\r\n")
{
    QByteArray csv;
    for (const QString &line : lines)
        csv += text::toCp949(line) + eol;
    return csv;
}

// The folder of the full postal code list, when this machine has it.
inline QString sharedDataFolder()
{
    const QByteArray env = qgetenv("VEXAL_SHARED_DATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef VEXAL_SHARED_DATA_DIR
    return QStringLiteral(VEXAL_SHARED_DATA_DIR);
#else
    return QString();
#endif
}

inline QString fullCsvPath()
{
    const QString folder = sharedDataFolder();
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(QStringLiteral("zipcode.csv"));
    return QFile::exists(path) ? path : QString();
}

} // namespace vexal::ziptest
