// Power loss: a kill leaves the page cache behind, a power cut does not. Every writer runs once
// in this process with its file system calls recorded through the file system layer; the record
// is then replayed to build every state the disk may hold after a cut at any point of it:
// - data written since the file's last fsync may be missing: all of it, any single write,
//   every write from some point on, or one write cut off at a 4 KiB block, the rest written;
// - a new name, a rename or a removal since the last sync of its folder may not have reached
//   the disk: of the folder's changes since that sync, any first few are there.
// Each state must hold the old or the new files (judge()), the next start must read it, and a
// cut after the writer said it was done must leave the new files only.

#include "SafetyCheck.h"
#include "Writers.h"
#include "io/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iostream>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vexal::safety {
namespace {

constexpr int kRecords = 40;
constexpr qint64 kBlock = 4096;

// One file system call that can change the disk, with the paths relative to the working folder.
struct Event {
    enum Kind { Open, Write, Fsync, Rename, Remove, SyncFolder } kind;
    QString path;
    QString to;        // rename
    int fd = -1;       // open, write, fsync
    int flags = 0;     // open
    qint64 offset = 0; // write
    QByteArray bytes;  // write
};

// Passes every call to the disk and records those that can change it. A write takes at most
// 4 KiB, so that even a small file is written in several calls that may reach the disk or not.
class RecordingFileSystem : public io::FileSystem {
public:
    explicit RecordingFileSystem(const QString &root) : m_root(root) { }
    QList<Event> events;

    int open(const QString &path, int flags, mode_t mode) override
    {
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0 && !m_inFolderSync && (flags & (O_WRONLY | O_RDWR)))
            events << Event{Event::Open, relative(path), {}, fd, flags, 0, {}};
        return fd;
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const ssize_t n = FileSystem::write(fd, buffer, size > kBlock ? kBlock : size);
        if (n > 0)
            events << Event{Event::Write,
                            {},
                            {},
                            fd,
                            0,
                            at,
                            QByteArray(static_cast<const char *>(buffer), static_cast<qsizetype>(n))};
        return n;
    }
    bool fsync(int fd) override
    {
        const bool ok = FileSystem::fsync(fd);
        if (ok && !m_inFolderSync)
            events << Event{Event::Fsync, {}, {}, fd, 0, 0, {}};
        return ok;
    }
    bool rename(const QString &from, const QString &to) override
    {
        const bool ok = FileSystem::rename(from, to);
        if (ok)
            events << Event{Event::Rename, relative(from), relative(to), -1, 0, 0, {}};
        return ok;
    }
    bool remove(const QString &path) override
    {
        const bool ok = FileSystem::remove(path);
        if (ok)
            events << Event{Event::Remove, relative(path), {}, -1, 0, 0, {}};
        return ok;
    }
    bool syncFolder(const QString &folder) override
    {
        m_inFolderSync = true;
        const bool ok = FileSystem::syncFolder(folder);
        m_inFolderSync = false;
        if (ok)
            events << Event{Event::SyncFolder, relative(folder), {}, -1, 0, 0, {}};
        return ok;
    }

private:
    QString relative(const QString &path) const
    {
        const QString r = QDir(m_root).relativeFilePath(QFileInfo(path).absoluteFilePath());
        return r.isEmpty() ? QStringLiteral(".") : QDir::cleanPath(r);
    }

    QString m_root;
    bool m_inFolderSync = false;
};

QString folderKey(const QString &relativePath)
{
    const int slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : relativePath.left(slash);
}

// A change of a file's content that is not yet flushed: a write, or the truncation of an open.
struct DataChange {
    bool truncate = false;
    qint64 offset = 0;
    QByteArray bytes;
};

struct Inode {
    QByteArray durable;
    QList<DataChange> pending;
};

struct NameChange {
    enum Kind { Link, Rename, Remove } kind;
    QString name;
    QString to;
    int inode = -1;
};

struct Folder {
    QMap<QString, int> durable; // name -> inode
    QList<NameChange> pending;
};

void applyName(QMap<QString, int> &names, const NameChange &c)
{
    switch (c.kind) {
    case NameChange::Link:
        names.insert(c.name, c.inode);
        break;
    case NameChange::Rename:
        if (names.contains(c.name))
            names.insert(c.to, names.take(c.name));
        break;
    case NameChange::Remove:
        names.remove(c.name);
        break;
    }
}

// How much of each unflushed change reaches the disk: -1 all of it, 0 none, else that many bytes.
using DataChoice = std::map<std::pair<int, int>, qint64>; // (inode, index of the change) -> bytes

void applyData(QByteArray &content, const DataChange &c, qint64 bytes)
{
    if (c.truncate) {
        if (bytes != 0)
            content.clear();
        return;
    }
    const qint64 length = bytes < 0 ? c.bytes.size() : bytes;
    if (length == 0)
        return;
    if (content.size() < c.offset + length)
        content.resize(c.offset + length, '\0');
    std::memcpy(content.data() + c.offset, c.bytes.constData(), static_cast<size_t>(length));
}

// The disk as the recorded calls leave it, durable and in flight.
class DiskModel {
public:
    explicit DiskModel(const Snapshot &before)
    {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            m_inodes.push_back(Inode{it.value(), {}});
            m_folders[folderKey(it.key())].durable.insert(it.key(), static_cast<int>(m_inodes.size()) - 1);
        }
    }

    // False when the call cannot be followed (a descriptor never opened).
    bool apply(const Event &e)
    {
        switch (e.kind) {
        case Event::Open: {
            const QMap<QString, int> names = currentNames(folderKey(e.path));
            int inode = names.value(e.path, -1);
            if (inode < 0) {
                if (!(e.flags & O_CREAT))
                    return false;
                m_inodes.push_back(Inode{});
                inode = static_cast<int>(m_inodes.size()) - 1;
                m_folders[folderKey(e.path)].pending << NameChange{NameChange::Link, e.path, {}, inode};
            } else if (e.flags & O_TRUNC) {
                m_inodes[inode].pending << DataChange{true, 0, {}};
            }
            m_fds[e.fd] = inode;
            return true;
        }
        case Event::Write:
            if (!m_fds.count(e.fd))
                return false;
            m_inodes[m_fds[e.fd]].pending << DataChange{false, e.offset, e.bytes};
            return true;
        case Event::Fsync: {
            if (!m_fds.count(e.fd))
                return false;
            Inode &inode = m_inodes[m_fds[e.fd]];
            for (const DataChange &c : inode.pending)
                applyData(inode.durable, c, -1);
            inode.pending.clear();
            return true;
        }
        case Event::Rename:
            if (folderKey(e.path) != folderKey(e.to))
                return false;
            m_folders[folderKey(e.path)].pending << NameChange{NameChange::Rename, e.path, e.to, -1};
            return true;
        case Event::Remove:
            m_folders[folderKey(e.path)].pending << NameChange{NameChange::Remove, e.path, {}, -1};
            return true;
        case Event::SyncFolder: {
            Folder &f = m_folders[e.path];
            for (const NameChange &c : f.pending)
                applyName(f.durable, c);
            f.pending.clear();
            return true;
        }
        }
        return false;
    }

    // Every state a power cut now may leave: each folder's first few name changes, times each
    // way the unflushed data may have reached the disk. Calls `visit` with each.
    template <typename Visit> void forEachCrashState(Visit visit) const
    {
        std::vector<std::pair<int, int>> unflushed;
        for (int i = 0; i < static_cast<int>(m_inodes.size()); ++i) {
            for (int j = 0; j < m_inodes[i].pending.size(); ++j)
                unflushed.emplace_back(i, j);
        }
        std::vector<DataChoice> data;
        const auto uniform = [&](qint64 bytes, size_t from) {
            DataChoice c;
            for (size_t k = 0; k < unflushed.size(); ++k)
                c[unflushed[k]] = k < from ? -1 : bytes;
            return c;
        };
        data.push_back(uniform(-1, 0));
        if (!unflushed.empty()) {
            for (size_t from = 0; from < unflushed.size(); ++from)
                data.push_back(uniform(0, from)); // everything from this change on missing
            for (size_t k = 0; k < unflushed.size(); ++k) {
                DataChoice missing = uniform(-1, 0);
                missing[unflushed[k]] = 0;
                data.push_back(missing);
                const DataChange &c = m_inodes[unflushed[k].first].pending[unflushed[k].second];
                if (c.truncate)
                    continue;
                // Cut at each block boundary inside the write.
                for (qint64 edge = (c.offset / kBlock + 1) * kBlock; edge < c.offset + c.bytes.size();
                     edge += kBlock) {
                    DataChoice torn = uniform(-1, 0);
                    torn[unflushed[k]] = edge - c.offset;
                    data.push_back(torn);
                }
            }
        }
        // The folders' prefixes of name changes, as a mixed-radix counter.
        QList<QString> keys = m_folders.keys();
        std::vector<int> prefix(keys.size(), 0);
        for (;;) {
            QMap<QString, int> names;
            for (int f = 0; f < keys.size(); ++f) {
                const Folder &folder = m_folders[keys[f]];
                QMap<QString, int> n = folder.durable;
                for (int k = 0; k < prefix[f]; ++k)
                    applyName(n, folder.pending[k]);
                for (auto it = n.cbegin(); it != n.cend(); ++it)
                    names.insert(it.key(), it.value());
            }
            for (const DataChoice &choice : data) {
                Snapshot state;
                for (auto it = names.cbegin(); it != names.cend(); ++it)
                    state.insert(it.key(), content(it.value(), choice));
                visit(state);
            }
            int f = 0;
            while (f < keys.size() && prefix[f] == m_folders[keys[f]].pending.size())
                prefix[f++] = 0;
            if (f == keys.size())
                break;
            ++prefix[f];
        }
    }

    // The files as the running program sees them: every change there.
    Snapshot current() const
    {
        Snapshot state;
        for (const QString &key : m_folders.keys()) {
            const QMap<QString, int> names = currentNames(key);
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                state.insert(it.key(), content(it.value(), {}));
        }
        return state;
    }

private:
    QMap<QString, int> currentNames(const QString &folder) const
    {
        const auto it = m_folders.constFind(folder);
        if (it == m_folders.cend())
            return {};
        QMap<QString, int> names = it->durable;
        for (const NameChange &c : it->pending)
            applyName(names, c);
        return names;
    }

    QByteArray content(int inode, const DataChoice &choice) const
    {
        QByteArray bytes = m_inodes[inode].durable;
        for (int j = 0; j < m_inodes[inode].pending.size(); ++j) {
            const auto it = choice.find({inode, j});
            applyData(bytes, m_inodes[inode].pending[j], it == choice.end() ? -1 : it->second);
        }
        return bytes;
    }

    std::vector<Inode> m_inodes;
    QMap<QString, Folder> m_folders;
    std::map<int, int> m_fds;
};

bool writeState(const QString &folder, const Snapshot &state)
{
    QDir dir(folder);
    dir.removeRecursively();
    if (!QDir().mkpath(folder) || !dir.mkpath(QStringLiteral("BackUp")))
        return false;
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        QFile f(dir.filePath(it.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// What the power cuts of one writer showed.
struct PowerLossResult {
    QString error;    // setting up or recording failed
    int cuts = 0;     // cut points: before the first call and after each
    int states = 0;   // states built over all cut points
    int distinct = 0; // of them different, each checked
    int old = 0, complete = 0, between = 0;
    QStringList faults; // states that are not allowed (the first few)
    int faultCount = 0;
};

PowerLossResult cutPower(const Writer &writer, const QString &root)
{
    PowerLossResult result;
    Expectation expected;
    if (!makeExpectation(writer, kRecords, {}, root, &expected, &result.error))
        return result;
    const QString work = freshFolder(root, QStringLiteral("run"));
    if (!prepareFixture(work, writer, kRecords)) {
        result.error = QStringLiteral("cannot write the fixture");
        return result;
    }
    RecordingFileSystem recorder(work);
    WriterRun run;
    {
        io::ScopedFileSystem installed(&recorder);
        run = runHere(writer, work);
    }
    if (run.outcome != Outcome::Done) {
        result.error = QStringLiteral("the recorded run fails: ") + run.message;
        return result;
    }
    DiskModel disk(expected.before);
    const QString stateFolder = QDir(root).filePath(QStringLiteral("state"));
    QSet<QByteArray> seen;
    const auto check = [&](const Snapshot &state, bool finished) {
        ++result.states;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (auto it = state.cbegin(); it != state.cend(); ++it) {
            hash.addData(it.key().toUtf8());
            hash.addData(QByteArrayView("\0", 1));
            hash.addData(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1));
        }
        hash.addData(QByteArrayView(finished ? "1" : "0"));
        if (seen.contains(hash.result()))
            return;
        seen.insert(hash.result());
        ++result.distinct;
        QString fault;
        Judgement j;
        if (!writeState(stateFolder, state)) {
            fault = QStringLiteral("cannot write the state");
        } else {
            j = judge(stateFolder, expected);
            fault = j.error;
            if (fault.isEmpty() && finished && !j.complete)
                fault = QStringLiteral("the writer said it was done, yet the cut leaves the old files");
            if (fault.isEmpty())
                fault = checkNextStart(stateFolder);
        }
        if (fault.isEmpty()) {
            (j.old ? result.old : j.complete ? result.complete : result.between) += 1;
            return;
        }
        if (++result.faultCount <= 3)
            result.faults << QStringLiteral("cut %1: %2").arg(result.cuts - 1).arg(fault);
    };
    const int last = static_cast<int>(recorder.events.size());
    for (int i = 0; i <= last; ++i) {
        if (i > 0 && !disk.apply(recorder.events.at(i - 1))) {
            result.error = QStringLiteral("call %1 of the record cannot be followed").arg(i);
            return result;
        }
        ++result.cuts;
        disk.forEachCrashState([&](const Snapshot &state) { check(state, i == last); });
    }
    // The record must tell the whole story: replayed in full it gives what the run left.
    Snapshot left = snapshot(work);
    for (const QString &name : left.keys()) {
        if (name.endsWith(QLatin1String(".lock")))
            left.remove(name);
    }
    if (disk.current() != left)
        result.error = QStringLiteral("the recorded calls do not give the files the run left");
    return result;
}

std::string describe(const PowerLossResult &r)
{
    return QStringLiteral(
               "%1 cut points, %2 states, %3 different: old %4, new %5, between %6; not allowed %7")
        .arg(r.cuts)
        .arg(r.states)
        .arg(r.distinct)
        .arg(r.old)
        .arg(r.complete)
        .arg(r.between)
        .arg(r.faultCount)
        .toStdString();
}

// Cuts the power under `writer` at every point and prints what the cuts left.
void cutPowerUnder(const Writer &writer, PowerLossResult *r)
{
    QTemporaryDir root(temporaryTemplate());
    ASSERT_TRUE(root.isValid());
    *r = cutPower(writer, root.path());
    ASSERT_TRUE(r->error.isEmpty()) << r->error.toStdString();
    std::cout << "[ power    ] " << writer.name << ": " << describe(*r) << '\n';
}

class PowerLoss : public ::testing::TestWithParam<Writer> { };

TEST_P(PowerLoss, EveryCutLeavesTheOldOrTheNewFiles)
{
    PowerLossResult r;
    ASSERT_NO_FATAL_FAILURE(cutPowerUnder(GetParam(), &r));
    EXPECT_EQ(r.faultCount, 0) << r.faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(r.complete, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, PowerLoss, ::testing::ValuesIn(allWriters()),
                         [](const ::testing::TestParamInfo<Writer> &info) {
                             return std::string(info.param.name);
                         });

// The check's own proof: a sort that skips the fsync of its new file ("unflushed"), or the sync
// of the folder after the rename ("unsynced"), leaves states a kill never shows.
class PowerLossCheck : public ::testing::TestWithParam<Writer> { };

TEST_P(PowerLossCheck, SeesAWriterThatCutsACorner)
{
    PowerLossResult r;
    ASSERT_NO_FATAL_FAILURE(cutPowerUnder(GetParam(), &r));
    std::cout << r.faults.join(QStringLiteral("\n")).toStdString() << '\n';
    EXPECT_GT(r.faultCount, 0);
}

INSTANTIATE_TEST_SUITE_P(BrokenWriters, PowerLossCheck,
                         ::testing::Values(unflushedWriter(), unsyncedWriter()),
                         [](const ::testing::TestParamInfo<Writer> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace vexal::safety
