#pragma once

#include "io/Status.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// People read from an exchange file (vCard, CSV), before the record rules are applied.
namespace vexal::exchange {

// One person as a file gives it.
struct SourcePerson {
    qint64 line = 0;          // where the person starts in the file, counting from 1
    store::PersonInput input; // the nineteen inputs; `Date` holds the stamp the file carries
                              // (empty when it carries none)
    // The line each field's value came from (0 when the file does not give the field).
    std::array<qint64, store::kFieldCount> lines{};
    // Why the reader could not make a person of this entry at all (a CSV row with more values
    // than the header has names); empty when it could.
    QString unreadable;
    // What the reader left out of an otherwise good person ("BDAY ... is not a date").
    QStringList notes;
    // What a phone shows for a card without a name: its organisation and its first number
    // of any kind (the e-mail address is the `Email` input). Empty when the file has none.
    QString organisation;
    QString firstNumber;

    qint64 lineOf(store::Field field) const;
};

// Every person of one file, in file order.
struct SourceBook {
    io::Status status = io::Status::success(); // the file could not be read or understood
    QList<SourcePerson> people;
    QStringList warnings; // about the file as a whole, each naming its line
};

// What an input holds when the file says nothing about it: the add dialog's untouched masks
// for the birthday, the resident registration number and the postal code (so the same
// placeholders come back), every other input empty, sex and car included (a file that does
// not say is not taken to mean "남자" or "없다").
store::PersonInput importDefaults();

// Sets a field from a file's value. An empty value for a masked field (Birth, Zumin, ZipCode)
// leaves the untouched mask; a postal code of six digits gets its "-" ("135080" becomes
// "135-080"); a complete date "1980-03-15" or "19800315" for Birth becomes the mask's form
// "1980년03월15일". Every other value is kept as given.
void setSourceField(SourcePerson &person, store::Field field, const QString &value, qint64 line);

// The birthday mask text "YYYY년MM월DD일" for the parts that are known; an unknown part keeps
// the mask's blanks ("    년03월15일" for a day without a year). Years are 1..9999, months and
// days are checked (a complete date must exist); false when the parts make no date.
bool birthMaskText(int year, int month, int day, QString *mask);

// Text encodings of exchange files.
enum class TextEncoding { Utf8, Cp949 };

// UTF-8 when the bytes begin with its byte order mark or are valid UTF-8 throughout (plain
// ASCII included), otherwise CP949.
TextEncoding detectEncoding(const QByteArray &bytes);
// Decodes the bytes, dropping a UTF-8 byte order mark.
QString decodeText(const QByteArray &bytes, TextEncoding encoding);

} // namespace vexal::exchange
