#include "FuzzSupport.h"

#include "io/FileSystem.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vexal::fuzz {

namespace {

// fsync and folder sync are what make the program's writes durable; the targets look at what
// is written, not at whether it survives a power cut, so these two succeed without a flush.
class FastFileSystem : public io::FileSystem {
public:
    bool fsync(int) override { return true; }
    bool syncFolder(const QString &) override { return true; }
};

class Scratch {
public:
    Scratch()
    {
        // A memory file system when there is one: every input is written and renamed over the
        // last one, and on a disk file system each such rename waits for the disk.
        QByteArray base = qgetenv("VEXAL_FUZZ_TMPDIR");
        if (base.isEmpty() && ::access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        if (base.isEmpty())
            base = qgetenv("TMPDIR");
        if (base.isEmpty())
            base = "/tmp";
        QByteArray pattern = base + "/vexal-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("vexal-fuzz: mkdtemp");
            std::abort();
        }
        path = QString::fromLocal8Bit(pattern);
    }
    ~Scratch() { QDir(path).removeRecursively(); }

    QString path;
};

} // namespace

const QString &scratchFolder()
{
    static Scratch scratch;
    return scratch.path;
}

QString scratchPath(const QString &name)
{
    return scratchFolder() + QLatin1Char('/') + name;
}

QString writeScratch(const QString &name, const uint8_t *data, size_t size)
{
    return writeScratch(
        name, QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
}

QString writeScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "vexal-fuzz: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        std::abort();
    }
    return path;
}

void removeScratch(const QString &name)
{
    QFile::remove(scratchPath(name));
}

void setUp()
{
    static FastFileSystem fast;
    static const bool installed = (io::FileSystem::install(&fast), true);
    (void)installed;
    (void)scratchFolder();
}

Lines splitLines(const uint8_t *data, size_t size, int count)
{
    Lines lines;
    const QByteArray all(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype from = 0;
    for (int i = 0; i < count && i < 4; ++i) {
        const qsizetype end = all.indexOf('\n', from);
        if (end < 0) {
            lines.line[i] = all.mid(from);
            from = all.size();
            break;
        }
        lines.line[i] = all.mid(from, end - from);
        from = end + 1;
    }
    lines.rest = all.mid(from);
    return lines;
}

QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void fail(const char *what, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "vexal-fuzz: %s:%d: check failed: %s\n  %s\n", file, line, what,
                 detail.toUtf8().constData());
    std::fflush(stderr);
    // abort() skips the removal at exit; the input itself is kept by the caller.
    QDir(scratchFolder()).removeRecursively();
    std::abort();
}

} // namespace vexal::fuzz
