#pragma once

#include "io/Status.h"

#include <QString>

namespace vexal::settings {

// A settings file of the Windows INI kind: "[Section]" lines open sections, "Key=Value" lines
// hold the values.
//
// The object only holds the file's name: constructing it touches no file, and every call
// opens, reads (and for a write, rewrites) the whole file and lets it go again. Nothing is
// cached, so a value another window wrote a moment ago is always seen.
//
// The file name is matched against the folder without regard to letter case at every call
// (data from Windows may be named "VEXALSET.INI"); a file that does not exist yet is created
// under the name as given.
//
// Reading rules:
// - Section and key names compare without regard to letter case; blanks (spaces, tabs)
//   around names and values do not count.
// - Lines are ended by LF or CR LF. A line whose first non-blank character is "[" and that
//   holds a "]" opens a section, named by the text between them. A line with "=" is a key
//   line: the name is the text before the first "=", the value the text after it. Lines
//   starting with ";" or "#" are comments. Blank lines, comments, key lines before the first
//   section, and lines of any other shape (no "=", "[" without "]", "=" with no name) are
//   ignored by reads and kept unchanged by writes.
// - When a section name occurs more than once, only its first occurrence counts, for reads
//   and for writes (as on Windows); keys under a later duplicate are not seen. Within a
//   section the first line of a key counts in the same way.
// - Values are not unquoted: quotes are part of the value.
// - The file is CP949 text. Bytes that are not CP949 do not stop a read: they read as U+FFFD
//   and, in lines a write does not touch, are kept byte for byte. A file that starts with the
//   UTF-8 byte order mark is read and written as UTF-8 and keeps its mark.
// - A file that is missing or cannot be read gives every reader its default.
//
// Writing rules:
// - A write replaces the value of the key's first line in the section's first occurrence,
//   keeping the line's own spelling of the key and the blanks around "="; or adds
//   "Key=Value" to the section right after its last key line (after the section line when
//   it has no key yet), in front of whatever other lines (blank, comment, odd) follow it; or,
//   when the section is missing, appends a blank line (unless the file ends with one),
//   "[Section]" and "Key=Value" at the end of the file.
// - Every other byte of the file stays as it was, line endings included. New lines take the
//   line ending of the file's first line (CR LF for a new file). A file whose last line has
//   no line ending keeps that shape: the new last line goes without one.
// - Line breaks in a written text become blanks (they would break the file); characters
//   without a CP949 form are left out (callers check texts with text::isCp949Encodable).
// - The new file is written beside the old one and renamed over it (io::writeFileAtomically):
//   a failure at any step leaves the old file untouched. A missing folder of the file is
//   created first. A file that exists but cannot be read is not written at all (it would
//   lose its other lines).
// - A failed write returns a failure whose message is "Unable to write to <name>", with the
//   file's name as given to the constructor.
class IniFile {
public:
    explicit IniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }

    // A decimal number with optional sign, or a hexadecimal one with "0x", "0X" or "$" (see
    // detail::parseWholeNumber for the range); anything else, or a missing key, gives `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer with the default 1 or 0; any value but 0 is true.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // The value without blanks around it; a missing key gives `def`, a key with an empty
    // value gives the empty text.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    bool hasKey(const QString &section, const QString &key) const;

    // Decimal digits with a leading "-" when negative.
    io::Status writeInteger(const QString &section, const QString &key, int value);
    // "1" or "0".
    io::Status writeBool(const QString &section, const QString &key, bool value);
    io::Status writeString(const QString &section, const QString &key, const QString &value);

private:
    bool readValue(const QString &section, const QString &key, QString *value) const;

    QString m_fileName;
};

} // namespace vexal::settings
