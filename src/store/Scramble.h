#pragma once

namespace vexal::store {

// Every stored text is combined byte by byte with this value. It is a control character
// that stored text never holds (input strips it), not a byte of any CP949 character, so no
// scrambled byte becomes NUL and the scrambled text keeps its length. Files written with one
// value cannot be read with another: it must never change.
constexpr unsigned char kScrambleByte = 0x7F;

// Scrambles (or unscrambles: the operation is its own inverse) the NUL-terminated text in
// `buffer` in place and returns `buffer`.
char *scrambleField(char *buffer);

// The same for a text that may fill its field without a NUL: stops at `size` bytes.
char *scrambleField(char *buffer, int size);

} // namespace vexal::store
