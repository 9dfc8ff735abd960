#pragma once

// What the crash and fault tests share: pictures of a working folder, the judgement whether a
// folder is a state a writer may leave behind, and running the child program (under strace
// when asked).

#include "Writers.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vexal::safety {

// Every file below a folder (relative path -> bytes).
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot(const QString &folder);

// Whether a file is one of the names a writer builds its new file under (left behind only by a
// writer that died or failed half way): "Temporary.tmp", "TempUpdate.tmp", "Temporary.wrt",
// "Temporary.srt", "Temporary.srw", "TempRestore.tmp", or any name ending in ".new".
bool isTemporaryName(const QString &relativePath);

// What a writer may leave: each file it changes holds its old content, its new content or one
// of the steps between (a missing file counts as a content of its own), files change in the
// order the writer changes them, every other file is as it was, and nothing but a temporary
// file is added.
struct Expectation {
    Snapshot before;
    Snapshot after;
    QMap<QString, QList<QByteArray>> steps;
    QStringList order;
};

struct Judgement {
    QString error;         // empty: a state the writer may leave
    bool old = false;      // every changed file as before
    bool complete = false; // every changed file as after
    QStringList strays;    // temporary files left
};
Judgement judge(const QString &folder, const Expectation &expected);

// The expectation for `writer` on the fixture of `records` people: the fixture, and what an
// uninjected run of the child (with `environment`) leaves. False, with the reason, when that
// run does not end in Done or leaves anything but the new files.
bool makeExpectation(const Writer &writer, int records, const QStringList &environment, const QString &root,
                     Expectation *expected, QString *error);

// Runs the writer in this process with `folder` as the working folder.
WriterRun runHere(const Writer &writer, const QString &folder);

// Reads the DBZ file and the settings file as the next start does: the count must take every
// whole record, each one must read back byte for byte, and the settings must give the page
// size, the DBZ file's name and the colours. Empty when they do, else what went wrong.
QString checkNextStart(const QString &folder);

// The template of the tests' temporary folders: in memory (/dev/shm) where there is one, as a
// sync to disk there costs nothing and the tests run many writers that sync.
QString temporaryTemplate();

// A fresh empty folder inside `root` for one run.
QString freshFolder(const QString &root, const QString &name);

struct ChildExit {
    bool signalled = false;
    int signal = 0;
    int code = -1; // the exit status when not signalled
    QByteArray out;
    QByteArray err;
    bool ran() const { return !signalled && code >= 10 && code <= 12; }
    std::optional<Outcome> outcome() const;
    QString describe() const;
};

// The child program's path.
QString childProgram();

// Runs `program` with `arguments`, the environment plus `environment` ("NAME=value"), its
// output collected through files in `scratch`.
ChildExit runProgram(const QString &program, const QStringList &arguments, const QStringList &environment,
                     const QString &scratch);

// Runs the child on `writer` in `folder`.
ChildExit runChild(const Writer &writer, const QString &folder, const QStringList &environment,
                   const QString &scratch);

// strace, when it is there and may trace (ptrace allowed): empty, else why not.
QString straceUnavailable();

// Runs the child under strace with one injection ("write:signal=SIGKILL:when=3").
ChildExit runChildInjected(const Writer &writer, const QString &folder, const QString &injection,
                           const QString &scratch);

// One traced system call of an uninjected run: the call's name and the file it works on (a
// path as the call names it, or for a call on a descriptor the descriptor's path).
struct TracedCall {
    QString call;
    QString target;
};
// The calls of `syscalls` (comma separated) an uninjected run of the child makes, in order.
QList<TracedCall> traceChild(const Writer &writer, const QString &folder, const QString &syscalls,
                             const QString &scratch);

} // namespace vexal::safety
