#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a scratch folder of its own, the input as a file, and a check
// that stops the run loudly. The same sources build the libFuzzer targets (clang) and the
// replay programs of the ordinary test build (any compiler).
namespace vexal::fuzz {

// A folder private to this process, made on first use and removed at exit. Inside it every
// target works in files of fixed names, overwritten at each input.
const QString &scratchFolder();

// `name` inside the scratch folder.
QString scratchPath(const QString &name);

// Writes `size` bytes as the file `name` of the scratch folder (created or emptied) and returns
// its path. Scratch files are throw-away test input, not the user's data: they are written
// plainly, without the durability steps of the program's own writes.
QString writeScratch(const QString &name, const uint8_t *data, size_t size);
QString writeScratch(const QString &name, const QByteArray &bytes);

// Removes a scratch file left by an earlier input (a missing file is fine).
void removeScratch(const QString &name);

// Called first by every target: puts in a file system whose fsync and folder sync succeed at
// once, so that the program's atomic writes cost microseconds instead of a disk flush. Every
// other step still goes to the real file system.
void setUp();

// The input split at its first `count` LF bytes: a target that needs a few short texts besides
// a file takes them as leading lines ("code\ntown\n<table bytes>"). Missing lines are empty;
// `rest` is what follows the last split.
struct Lines {
    QByteArray line[4];
    QByteArray rest;
};
Lines splitLines(const uint8_t *data, size_t size, int count);

// `text` with its control characters written out ("A\\r"), for messages.
QString shown(const QString &text);

// Stops the run when a property of the code under test does not hold: prints what and where,
// then aborts, which libFuzzer and the replay test both report as a failure.
[[noreturn]] void fail(const char *what, const char *file, int line, const QString &detail);

} // namespace vexal::fuzz

#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::vexal::fuzz::fail(#condition, __FILE__, __LINE__, (detail));                                   \
    } while (false)
