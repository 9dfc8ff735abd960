#pragma once

// Pieces shared by the tests of the delete and sort work: records told apart by their phone
// number, and a DBZ file in a temporary folder with the store pointing at it.

#include "../store/StoreTestSupport.h"

#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace vexal::testing {

// A full record with this plain name and `id` as its phone number.
inline store::PersonRecord personWith(const QByteArray &plainName, int id)
{
    static const store::PersonRecord base = personNamed(QStringLiteral("x"));
    store::PersonRecord record = base;
    store::setPlainField(record, store::Field::Name, plainName);
    store::setPlainField(record, store::Field::Phone, QByteArray::number(id));
    return record;
}

inline int idOf(const store::PersonRecord &record)
{
    return store::plainField(record, store::Field::Phone).toInt();
}

// The records with these names, the i-th with id i.
inline QByteArray bookWithIds(const std::vector<QByteArray> &names)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(names.size()) * store::kRecordSize);
    for (size_t i = 0; i < names.size(); ++i)
        bytes += bytesOf(personWith(names[i], static_cast<int>(i)));
    return bytes;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.DbFileName = dir.filePath(QStringLiteral("VEXAL.DBZ"));
    }

    // Writes the DBZ file and counts it, as the main window does before any command.
    void makeBook(const QByteArray &bytes)
    {
        ASSERT_TRUE(writeFile(store.DbFileName, bytes));
        store.RecordCount = store.CountRecords().count;
    }

    QByteArray book() const { return readFile(store.DbFileName); }
    QStringList files() const { return filesIn(dir.path()); }

    QTemporaryDir dir;
    store::PersonStore store;
};

} // namespace vexal::testing
