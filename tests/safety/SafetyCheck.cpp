#include "SafetyCheck.h"

#include "TestBook.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <sys/wait.h>

extern char **environ;

namespace vexal::safety {
namespace {

const QStringList kTemporaryNames = {
    QStringLiteral("Temporary.tmp"), QStringLiteral("TempUpdate.tmp"), QStringLiteral("Temporary.wrt"),
    QStringLiteral("Temporary.srt"), QStringLiteral("Temporary.srw"),  QStringLiteral("TempRestore.tmp"),
    QStringLiteral("TempSync.tmp"),  QStringLiteral("Temporary.mrg"),
};

std::optional<QByteArray> contentOf(const Snapshot &snap, const QString &path)
{
    const auto it = snap.constFind(path);
    if (it == snap.constEnd())
        return std::nullopt;
    return *it;
}

QString describe(const std::optional<QByteArray> &content)
{
    return content ? QStringLiteral("%1 bytes").arg(content->size()) : QStringLiteral("missing");
}

} // namespace

Snapshot snapshot(const QString &folder)
{
    Snapshot snap;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        snap.insert(root.relativeFilePath(path), testing::readFile(path));
    }
    return snap;
}

bool isTemporaryName(const QString &relativePath)
{
    const QString name = QFileInfo(relativePath).fileName();
    // The book's lock file (and the one guarding its takeover) stays behind a killed writer
    // like a temporary file; the next writer takes it over.
    return kTemporaryNames.contains(name) || name.endsWith(QLatin1String(".new"))
        || name == kDbzName + QStringLiteral(".lock") || name == kDbzName + QStringLiteral(".lock.rmlock");
}

Judgement judge(const QString &folder, const Expectation &expected)
{
    Judgement j;
    const Snapshot now = snapshot(folder);
    QSet<QString> tracked;
    for (const QString &p : expected.before.keys())
        tracked.insert(p);
    for (const QString &p : expected.after.keys())
        tracked.insert(p);

    QStringList errors;
    for (const QString &p : now.keys()) {
        if (tracked.contains(p))
            continue;
        if (isTemporaryName(p))
            j.strays << p;
        else
            errors << QStringLiteral("unexpected file %1 (%2 bytes)").arg(p).arg(now.value(p).size());
    }

    j.old = true;
    j.complete = true;
    QStringList sorted(tracked.begin(), tracked.end());
    sorted.sort();
    for (const QString &p : sorted) {
        const std::optional<QByteArray> cur = contentOf(now, p);
        const std::optional<QByteArray> old = contentOf(expected.before, p);
        const std::optional<QByteArray> neu = contentOf(expected.after, p);
        const bool isOld = cur == old;
        const bool isNew = cur == neu;
        const bool isStep = cur && expected.steps.value(p).contains(*cur);
        if (!isOld && !isNew && !isStep)
            errors << QStringLiteral("%1 is neither old (%2) nor new (%3) nor a step between: %4")
                          .arg(p, describe(old), describe(neu), describe(cur));
        j.old = j.old && isOld;
        j.complete = j.complete && isNew;
    }

    // A file may only be new once every file the writer changes before it is new.
    for (int k = 1; k < expected.order.size(); ++k) {
        const QString &later = expected.order.at(k);
        const bool laterChanged = contentOf(expected.after, later) != contentOf(expected.before, later)
            && contentOf(now, later) == contentOf(expected.after, later);
        if (!laterChanged)
            continue;
        for (int i = 0; i < k; ++i) {
            const QString &earlier = expected.order.at(i);
            if (contentOf(now, earlier) != contentOf(expected.after, earlier))
                errors << QStringLiteral("%1 is new while %2, written before it, is not").arg(later, earlier);
        }
    }

    if (!now.contains(kDbzName))
        errors << QStringLiteral("the DBZ file is gone");
    j.error = errors.join(QStringLiteral("; "));
    return j;
}

WriterRun runHere(const Writer &writer, const QString &folder)
{
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(folder))
        return {Outcome::Failed, QStringLiteral("cannot enter ") + folder};
    const WriterRun run = writer.run();
    QDir::setCurrent(previous);
    return run;
}

bool makeExpectation(const Writer &writer, int records, const QStringList &environment, const QString &root,
                     Expectation *expected, QString *error)
{
    const QString before = freshFolder(root, QStringLiteral("before"));
    const QString after = freshFolder(root, QStringLiteral("after"));
    if (!prepareFixture(before, writer, records) || !prepareFixture(after, writer, records)) {
        *error = QStringLiteral("cannot write the fixture");
        return false;
    }
    expected->before = snapshot(before);
    expected->order = writer.changes;
    const ChildExit run = runChild(writer, after, environment, root);
    if (run.outcome() != Outcome::Done) {
        *error = QStringLiteral("the uninjected run fails: ") + run.describe();
        return false;
    }
    expected->after = snapshot(after);
    for (const QString &p : expected->after.keys()) {
        if (!writer.changes.contains(p)
            && (!expected->before.contains(p) || expected->after.value(p) != expected->before.value(p))) {
            *error = QStringLiteral("the uninjected run leaves %1, which it should not touch").arg(p);
            return false;
        }
    }
    for (const QString &p : writer.changes) {
        if (expected->after.value(p) == expected->before.value(p)) {
            *error = QStringLiteral("the uninjected run leaves %1 unchanged").arg(p);
            return false;
        }
    }
    if (writer.steps) {
        const QString steps = freshFolder(root, QStringLiteral("steps"));
        prepareFixture(steps, writer, records);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(steps);
        expected->steps.insert(writer.changes.first(), writer.steps());
        QDir::setCurrent(previous);
    }
    return true;
}

QString checkNextStart(const QString &folder)
{
    const QString path = QDir(folder).filePath(kDbzName);
    const QByteArray bytes = testing::readFile(path);
    store::PersonStore s(path);
    const store::CountResult counted = s.countRecords(nullptr, false);
    if (counted.outcome != store::CountOutcome::Counted)
        return QStringLiteral("the count fails: %1").arg(counted.error);
    const qint64 whole = bytes.size() / store::kRecordSize;
    if (counted.count != whole)
        return QStringLiteral("the count gives %1 of %2 records").arg(counted.count).arg(whole);
    std::vector<store::PersonRecord> records;
    if (io::Status st = s.readRecords(0, counted.count, &records); !st)
        return QStringLiteral("reading the records fails: %1").arg(st.message());
    if (static_cast<qint64>(records.size()) != whole)
        return QStringLiteral("%1 of %2 records read").arg(records.size()).arg(whole);
    for (size_t i = 0; i < records.size(); ++i) {
        if (std::memcmp(&records[i], bytes.constData() + i * store::kRecordSize, store::kRecordSize) != 0)
            return QStringLiteral("record %1 reads back differently").arg(i);
    }
    // The settings the next start reads: the page size, the file name, the colours.
    const settings::IniFile ini(QDir(folder).filePath(kSettingsName));
    if (!ini.hasKey(QStringLiteral("SETUP"), QStringLiteral("DataNum")) || settings::pageSize(ini) <= 0
        || settings::bookName(ini) != QLatin1String("Vexal")
        || !ini.hasKey(QStringLiteral("USER"), QStringLiteral("BorderColor")))
        return QStringLiteral("the settings file does not read back");
    return QString();
}

QString temporaryTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/vexal-safety-XXXXXX");
}

QString freshFolder(const QString &root, const QString &name)
{
    QDir dir(QDir(root).filePath(name));
    if (dir.exists())
        dir.removeRecursively();
    QDir().mkpath(dir.path());
    return dir.path();
}

std::optional<Outcome> ChildExit::outcome() const
{
    if (signalled)
        return std::nullopt;
    switch (code) {
    case 10:
        return Outcome::Done;
    case 11:
        return Outcome::Failed;
    case 12:
        return Outcome::Partial;
    default:
        return std::nullopt;
    }
}

QString ChildExit::describe() const
{
    const QString how =
        signalled ? QStringLiteral("killed by signal %1").arg(signal) : QStringLiteral("exit %1").arg(code);
    return QStringLiteral("%1; out: %2; err: %3")
        .arg(how, QString::fromUtf8(out).trimmed(), QString::fromUtf8(err.left(2000)).trimmed());
}

QString childProgram()
{
    return QStringLiteral(VEXAL_SAFETY_CHILD);
}

ChildExit runProgram(const QString &program, const QStringList &arguments, const QStringList &environment,
                     const QString &scratch)
{
    ChildExit result;
    const QByteArray outPath = QFile::encodeName(QDir(scratch).filePath(QStringLiteral("child.out")));
    const QByteArray errPath = QFile::encodeName(QDir(scratch).filePath(QStringLiteral("child.err")));

    QList<QByteArray> args{QFile::encodeName(program)};
    for (const QString &a : arguments)
        args << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, "VEXAL_SAFETY_", 13) != 0)
            env << QByteArray(*e);
    }
    for (const QString &e : environment)
        env << e.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = QByteArray("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        result.signalled = true;
        result.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.code = WEXITSTATUS(status);
    }
    result.out = testing::readFile(QFile::decodeName(outPath));
    result.err = testing::readFile(QFile::decodeName(errPath));
    return result;
}

ChildExit runChild(const Writer &writer, const QString &folder, const QStringList &environment,
                   const QString &scratch)
{
    return runProgram(childProgram(), {QString::fromLatin1(writer.name), folder}, environment, scratch);
}

namespace {

QString strace()
{
    return QStandardPaths::findExecutable(QStringLiteral("strace"));
}

} // namespace

QString straceUnavailable()
{
    static const QString why = [] {
        if (strace().isEmpty())
            return QStringLiteral("strace is not installed (scripts/install-deps.sh installs it)");
        const QString scratch = QDir::tempPath();
        const ChildExit probe = runProgram(strace(),
                                           {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                            QStringLiteral("/dev/null"), QStringLiteral("/bin/true")},
                                           {}, scratch);
        if (probe.signalled || probe.code != 0)
            return QStringLiteral("strace cannot trace here (ptrace refused?): %1").arg(probe.describe());
        return QString();
    }();
    return why;
}

ChildExit runChildInjected(const Writer &writer, const QString &folder, const QString &injection,
                           const QString &scratch)
{
    const QString calls = injection.section(QLatin1Char(':'), 0, 0);
    return runProgram(strace(),
                      {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                       QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=") + calls,
                       QStringLiteral("-e"), QStringLiteral("inject=") + injection, childProgram(),
                       QString::fromLatin1(writer.name), folder},
                      {}, scratch);
}

QList<TracedCall> traceChild(const Writer &writer, const QString &folder, const QString &syscalls,
                             const QString &scratch)
{
    const QString log = QDir(scratch).filePath(QStringLiteral("trace.log"));
    // "?name": a call this machine does not have (rename on arm64) is left out, not an error.
    QStringList names;
    for (const QString &name : syscalls.split(QLatin1Char(',')))
        names << QLatin1Char('?') + name;
    runProgram(strace(),
               {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                QStringLiteral("1"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                QStringLiteral("trace=") + names.join(QLatin1Char(',')), childProgram(),
                QString::fromLatin1(writer.name), folder},
               {}, scratch);
    // "1234  openat(AT_FDCWD</x>, "Vexal.DBZ", O_RDONLY|O_CLOEXEC) = 3</x/Vexal.DBZ>"
    // "1234  write(3</x/Temporary.tmp>, "\x01"..., 31680) = 31680"
    static const QRegularExpression line(QStringLiteral("^\\d+\\s+(\\w+)\\((.*)$"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression descriptor(QStringLiteral("^-?\\d+<([^>]*)>"));
    QList<TracedCall> calls;
    const QStringList lines = QString::fromUtf8(testing::readFile(log)).split(QLatin1Char('\n'));
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        TracedCall call{m.captured(1), QString()};
        const QString args = m.captured(2);
        const QRegularExpressionMatch fd = descriptor.match(args);
        if (fd.hasMatch()) {
            call.target = fd.captured(1);
        } else {
            const QRegularExpressionMatch q = quoted.match(args);
            if (q.hasMatch())
                call.target = QDir(folder).absoluteFilePath(q.captured(1));
        }
        calls << call;
    }
    return calls;
}

} // namespace vexal::safety
