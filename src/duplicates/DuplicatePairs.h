#pragma once

#include "io/Pump.h"
#include "io/Status.h"
#include "store/PersonRecord.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

// Finding the same person entered twice.
namespace vexal::duplicates {

// Why two people are likely one; a pair may have several.
enum Reason : unsigned {
    SameNumber = 1, // a telephone or mobile number with the same digits
    SameEmail = 2,  // the same e-mail address, without regard to letter case
    SameName = 4,   // the same name once spaces and the numbering "(2)" are set aside
};

// A number needs this many digits to count: shorter ones are placeholders or extensions.
constexpr int kMinNumberDigits = 7;

struct DuplicatePair {
    qint32 first = 0; // the record's place in the DBZ file; first < second
    qint32 second = 0;
    unsigned reasons = 0; // Reason bits
};

// The keys of one record as compared (plain CP949 bytes); empty when the record has none.
QByteArray numberKey(const QByteArray &plainNumber); // the digits, when there are enough
QByteArray emailKey(const QByteArray &plainEmail);   // lower case, when it holds an '@'
QByteArray nameKey(const QByteArray &plainName);     // without spaces and a trailing "(2)"

// "같은 전화 번호, 같은 이름".
QString reasonText(unsigned reasons);

// A pair of people by their names as stored (names are unique in a book), the smaller first.
QByteArray distinctKey(const QByteArray &plainName, const QByteArray &otherPlainName);

struct DuplicateList {
    io::Status status = io::Status::success();
    std::vector<DuplicatePair> pairs; // by the first one's place, then the second's
};

// The likely pairs of the DBZ file `dbzPath`. People sharing a key with several others are
// each paired with the first of them in the file, so that merging into that one settles the
// group. Pairs whose names `distinct` holds (distinctKey) are left out. The file is read once
// for each kind of key, and keys are compared by a 64-bit hash (two different keys sharing
// one would pair two people wrongly: for a million keys about one chance in 10^7); memory
// holds twelve bytes a key of one kind and twelve a pair.
DuplicateList findDuplicates(const QString &dbzPath, const QSet<QByteArray> &distinct = {},
                             io::Pump *pump = nullptr);

// The names of the two people of a pair, read from the DBZ file.
io::Status pairNames(const QString &dbzPath, const DuplicatePair &pair, QString *firstName,
                     QString *secondName);

// The file beside the book that remembers the pairs the user marked "다른 사람":
// "Vexal.DBZ" → "Vexal.DIF".
QString distinctPairsPath(const QString &dbzPath);
// Reads it: one pair a line, the two names (UTF-8) separated by a tab. A missing file is empty.
io::Status readDistinctPairs(const QString &path, QSet<QByteArray> *pairs);
// Adds a pair and replaces the file whole.
io::Status addDistinctPair(const QString &path, const QByteArray &plainName,
                           const QByteArray &otherPlainName);

} // namespace vexal::duplicates
