#pragma once

// What the exchange tests share: fixture files, people built by the add dialog's rules, and
// the stored texts of a book read back.

#include "TestBook.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vexal::testing {

inline QString exchangeData(const char *name)
{
    return QStringLiteral(VEXAL_EXCHANGE_DATA "/") + QLatin1String(name);
}

// The twenty stored texts of a record, in layout order.
inline QStringList storedTexts(const store::PersonRecord &record)
{
    QStringList texts;
    for (const store::FieldInfo &info : store::fieldTable())
        texts << store::fieldText(record, info.field);
    return texts;
}

// A person as the add dialog stores it: untouched inputs except the given ones, stamped at
// fixedTime().
inline store::PersonRecord personFrom(std::initializer_list<std::pair<store::Field, QString>> values)
{
    store::PersonInput input = store::untouchedInput();
    for (const auto &[field, value] : values)
        input[field] = value;
    return store::buildPersonRecord(input, fixedTime()).record;
}

// The stored name of every record of a book's bytes, in file order.
inline QStringList namesIn(const QByteArray &book)
{
    QStringList names;
    for (const store::PersonRecord &record : recordsIn(book))
        names << store::fieldText(record, store::Field::Name);
    return names;
}

} // namespace vexal::testing
