#pragma once

#include <QString>

// The one reader of whole numbers in settings values and colour texts.
namespace vexal::settings::detail {

// Reads `text` as one whole 32-bit number: blanks (spaces, tabs) in front are skipped, then
// an optional "+" or "-", then either a hexadecimal number with the prefix "$", "0x" or "0X"
// (and "x" or "X" when `allowBareX`), or a decimal number; nothing may follow.
//
// Range: a decimal number must lie in -2147483648 .. 2147483647 (a signed 32-bit value); a
// hexadecimal one may use all 32 bits (0 .. 0xFFFFFFFF), so "$FFFFFFFF" is -1 read as a signed
// value and a sign in front of it negates modulo 2^32. Anything larger is not a number.
// Leading zeros are allowed. On success `*value` holds the 32 bits; on failure it is untouched.
bool parseWholeNumber(const QString &text, bool allowBareX, quint32 *value);

} // namespace vexal::settings::detail
