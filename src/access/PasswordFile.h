#pragma once

#include "io/Status.h"
#include "settings/IniFile.h"

#include <QString>

// The start-up password in the password file beside the book (settings::passwordFile()): the switch
// PROGMAN/SECRET, the password PROGMAN/SECRETPASSWORD and the user name SETUP/Name written
// beside them.
//
// The password itself is never stored: SECRETPASSWORD holds a salted Argon2id hash of the
// password's UTF-8 bytes (libsodium's crypto_pwhash_str, interactive limits), so neither the
// file nor a copy of it gives the password away. The text is hashed exactly as typed: letter
// case counts and blanks are not trimmed.
namespace vexal::access {

// Switches the password on: writes SECRET=1, then SETUP/Name = `userName`, then
// SECRETPASSWORD = the hash of `password`, in this order. Any text is taken, the empty one
// included (the setup dialog refuses it before). A failed write stops at that key (keys
// written before it stay written) and returns "Unable to write to <file>".
io::Status setPassword(settings::IniFile &file, const QString &userName, const QString &password);

// Switches the password off: writes only SECRET=0; the stored hash stays.
io::Status switchPasswordOff(settings::IniFile &file);

// (Whether the password is switched on: settings::PasswordSwitchedOn.)

// Whether SECRETPASSWORD holds a password hash this program can check.
bool hasStoredPassword(const settings::IniFile &file);

// The gate's check, reading the file afresh: with SECRET off any text is accepted; with
// SECRET on, only the text whose hash is stored. No SECRETPASSWORD key, or a value that is not
// a password hash (an old or hand-edited text), matches nothing.
bool passwordAccepted(const settings::IniFile &file, const QString &typed);

// Whether a book may be opened without a question, must be asked for, or may not be opened.
enum class GateNeed {
    Open,       // no password file, or the password switched off
    Password,   // the password is switched on: ask for it
    Unreadable, // a password file is there but cannot be read: the book is not opened
};

struct GateCheck {
    GateNeed need = GateNeed::Open;
    QString passwordFile; // the file that decides
    QString error;        // why it cannot be read
};

// What opening the book `bookFile` needs. A password file left at the former place
// (settings::formerPasswordFilePath()) is moved beside the book first when the book has none
// yet: written there whole, then removed from the old place. Where it cannot be written the
// old one is read where it is.
GateCheck checkGate(const QString &bookFile);

// The message when the password file cannot be read.
QString unreadablePasswordFileText(const GateCheck &check);

// The hash as stored: "$argon2id$...", or an empty text when it could not be made (libsodium
// failed to start or ran out of memory).
QString hashPassword(const QString &password);
// Whether `typed` is the password of `stored`; false when `stored` is no valid hash.
bool verifyPassword(const QString &stored, const QString &typed);
// Whether `stored` has the form of a password hash.
bool isPasswordHash(const QString &stored);

} // namespace vexal::access
