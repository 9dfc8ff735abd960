#pragma once

#include <QByteArray>
#include <QString>

// Every stored text of the program is CP949 (Korean Windows code page 949): Hangul syllables
// take two bytes and every length limit is counted in these bytes. This module is the only
// place where text crosses between Qt's Unicode strings and CP949 bytes.
namespace vexal::text {

// Encodes text as CP949. Characters that CP949 cannot hold are left out of the result and,
// when `unencodable` is given, collected there (each once, in order of appearance).
QByteArray toCp949(const QString &text, QString *unencodable = nullptr);

// True when every character of `text` has a CP949 form.
bool isCp949Encodable(const QString &text, QString *unencodable = nullptr);

// The text as closely as CP949 allows: a letter with a mark CP949 lacks keeps its base letter
// ("Ñ" becomes "N", "é" becomes "e"), any other character CP949 cannot hold is left out, and
// everything CP949 holds stays as it is. `changed`, when given, says whether anything had to go.
QString closestCp949Text(const QString &text, bool *changed = nullptr);

// Decodes CP949 bytes; a byte sequence that is not CP949 becomes U+FFFD.
QString fromCp949(const QByteArray &bytes);
// The same, to UTF-8 bytes: for large texts read whole, which are then split as bytes.
QByteArray utf8FromCp949(const QByteArray &bytes);

// Decodes a NUL-terminated CP949 text held in a buffer of `size` bytes (stops at the first
// NUL or at the end of the buffer).
QString fromCp949Field(const char *buffer, int size);

// Length of `text` in CP949 bytes (unencodable characters count as nothing).
int cp949Length(const QString &text);

// The longest prefix of CP949 `bytes` that fits `maxBytes` without splitting a double-byte
// character.
QByteArray truncateCp949(const QByteArray &bytes, int maxBytes);

// The longest prefix of `text` whose CP949 form fits `maxBytes` bytes.
QString truncateToCp949Bytes(const QString &text, int maxBytes);

// Removes control characters that must never be stored (they could collide with the field
// scramble byte): everything below U+0020 and U+007F, except TAB, CR and LF when
// `keepLineBreaks` is set.
QString removeControlCharacters(const QString &text, bool keepLineBreaks);

} // namespace vexal::text
