#pragma once

// The GoogleTest fixtures of the core tests: a temporary folder of the test's own with the path
// of a DBZ file in it, and a store on that file; and a CSV reader to see a dump from the other
// side.

#include "TestBook.h"
#include "store/PersonStore.h"

#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vexal::testing {

// A temporary folder for each test, and the path of a DBZ file in it (not made).
class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(const QString &bookName = QStringLiteral("VEXAL.DBZ")) : path(dir.filePath(bookName))
    { }

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QStringList files() const { return filesIn(dir.path()); }

    QTemporaryDir dir;
    const QString path;
};

// The store on that DBZ file.
class BookTest : public FolderTest {
protected:
    BookTest() : store(path) { }

    // Writes the DBZ file and counts it, as the main window does before any command.
    void makeBook(const QByteArray &bytes)
    {
        ASSERT_TRUE(writeFile(store.fileName(), bytes));
        store.countRecords();
    }

    // Writes the DBZ file after the count, as another program does behind the store's back.
    void changeBook(const QByteArray &bytes) { ASSERT_TRUE(writeFile(store.fileName(), bytes)); }

    QByteArray book() const { return readFile(store.fileName()); }

    store::PersonStore store;
};

// A small RFC 4180 reader: the rows of UTF-8 text whose lines each end in CR LF.
inline QList<QStringList> parseCsv(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            field.clear();
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last line has no CR LF";
    return rows;
}

} // namespace vexal::testing
