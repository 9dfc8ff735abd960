#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// How the search index keeps the searched part of every person: four columns of one text per
// person (see PersonIndex), and the bytes that mark their parts.
namespace vexal::search {

inline constexpr char kEnd = 1;                   // ends a person's text in every column
inline constexpr char kMid = 2;                   // between the two numbers of the numbers column
inline constexpr unsigned char kFirstInitial = 8; // initials column: 8 + the consonant's number
inline constexpr char kOther = 31;       // initials column: a character that is not Hangul; elsewhere
                                         // a stored byte below 32
inline constexpr qint64 kMarkEvery = 64; // people per mark

// The initials column's byte of every CP949 double-byte code (lead << 8 | trail).
extern const std::array<unsigned char, 65536> kInitialBytes;

// The double-byte code of the two bytes at `c` (as the columns keep them).
inline unsigned codeAt(const char *c)
{
    return (static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8) | static_cast<unsigned char>(c[1]);
}

} // namespace vexal::search
