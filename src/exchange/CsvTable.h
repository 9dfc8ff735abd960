#pragma once

#include "exchange/SourcePerson.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// CSV files of people (RFC 4180): a header row naming the fields, then one person per row.
// The writing side is the dump's (store/DbzTools.h); this is the reading side.
namespace vexal::exchange {

struct CsvRow {
    qint64 line = 0; // where the row starts, counting from 1
    QStringList cells;
};

struct CsvTable {
    QList<CsvRow> rows;
    // The line of a quoted value that the text ends inside of (its closing quote is missing);
    // 0 when every quote is closed.
    qint64 unclosedQuoteLine = 0;
};

// Splits text into rows of values. Rows end in CR LF, LF or CR; a value in double quotes may
// hold commas, line breaks and doubled quotes. A quote inside an unquoted value is taken as
// it is.
CsvTable parseCsv(const QString &text);

// The people of a CSV file's bytes, UTF-8 (with or without a byte order mark) or CP949,
// detected. The header names the columns by the field names ("Name", "HandPhone", in any
// letter case) or by the labels of the add dialog ("이 름", "핸드폰 번호", blanks not
// counted). A column of another name is ignored with a warning; without a Name column the
// file is refused. Missing values are blank; a row holding more values than the header has
// names cannot be placed and is kept as unreadable; rows of nothing but empty values are
// passed over. A `Date` value is the stamp to keep.
SourceBook peopleFromCsv(const QByteArray &data);

} // namespace vexal::exchange
