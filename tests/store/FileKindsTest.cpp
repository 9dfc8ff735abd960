// What the file layer does with names that lead to no regular file (a FIFO, a device, a folder)
// and with files too large to read whole.
#include "BookTest.h"
#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "store/PersonStore.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vexal;
using vexal::testing::readFile;
using vexal::testing::writeFile;

namespace {

class FileKinds : public vexal::testing::FolderTest {
protected:
    // A FIFO nobody writes into: opening it to read would wait for ever.
    QString fifo(const char *name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
};

bool isFifo(const QString &path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

TEST_F(FileKinds, OpeningAnythingButARegularFileIsRefusedAtOnce)
{
    const QString pipe = fifo("pipe");
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(pipe, link));
    io::FileSystem &fs = io::FileSystem::current();
    const struct {
        QString path;
        int flags;
        int error;
    } cases[] = {
        {pipe, O_RDONLY, io::kNotRegularFile},
        {link, O_RDONLY, io::kNotRegularFile},
        {pipe, O_WRONLY | O_CREAT | O_TRUNC, io::kNotRegularFile},
        {QStringLiteral("/dev/null"), O_RDONLY, io::kNotRegularFile},
        {QStringLiteral("/dev/zero"), O_RDONLY, io::kNotRegularFile},
        {dir.path(), O_RDONLY, EISDIR},
    };
    for (const auto &c : cases) {
        errno = 0;
        EXPECT_EQ(fs.open(c.path, c.flags), -1) << c.path.toStdString();
        EXPECT_EQ(errno, c.error) << c.path.toStdString();
    }
    EXPECT_TRUE(io::errorText(io::kNotRegularFile).contains(QStringLiteral("일반 파일이 아닙니다")));

    // A regular file, also through a link, opens as before and reads whole.
    ASSERT_TRUE(writeFile(path, "abc"));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("book-link"))));
    const int fd = fs.open(dir.filePath(QStringLiteral("book-link")), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the file is read as usual, waiting for the disk";
    char buffer[4];
    EXPECT_EQ(fs.read(fd, buffer, sizeof buffer), 3);
    fs.close(fd);
}

TEST_F(FileKinds, ABookThatIsAFifoIsReportedByName)
{
    store::PersonStore store(fifo("Vexal.DBZ"));
    const store::CountResult counted = store.countRecords();
    EXPECT_EQ(counted.outcome, store::CountOutcome::Unreadable);
    EXPECT_TRUE(counted.error.contains(store.fileName())) << counted.error.toStdString();

    std::vector<store::PersonRecord> page;
    bool opened = true;
    const io::Status read = store.readRecords(0, 15, &page, &opened);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(read.message().contains(QStringLiteral("일반 파일이 아닙니다")))
        << read.message().toStdString();

    QByteArray data;
    EXPECT_FALSE(io::readWholeFile(fifo("VexalSet.ini"), &data));
    EXPECT_TRUE(isFifo(store.fileName()));
}

TEST_F(FileKinds, AnAtomicFileNeverReplacesWhatIsNoRegularFile)
{
    const QString pipe = fifo("out.csv");
    const io::Status s = io::writeFileAtomically(pipe, "data");
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains(pipe)) << s.message().toStdString();
    EXPECT_TRUE(isFifo(pipe)) << "the FIFO stays";
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.csv")}) << "no temporary file is left";

    // Allowed to, it writes into the FIFO as a stream, for whoever reads its other end.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    io::AtomicFile out(pipe);
    out.allowStreamTarget();
    ASSERT_TRUE(out.open());
    ASSERT_TRUE(out.write(QByteArray("streamed")));
    ASSERT_TRUE(out.commit());
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 8);
    EXPECT_EQ(QByteArray(buffer), QByteArray("streamed"));
    ::close(reader);
    EXPECT_TRUE(isFifo(pipe));
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.csv")});

    // A stream that cannot take the data is a failure, and the device stays as it was.
    io::AtomicFile full(QStringLiteral("/dev/full"));
    full.allowStreamTarget();
    ASSERT_TRUE(full.open());
    io::Status written = full.write(QByteArray(2 << 20, 'x'));
    if (written)
        written = full.commit();
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

TEST_F(FileKinds, AFileTooLargeToReadWholeIsRefusedWithItsLimit)
{
    ASSERT_TRUE(writeFile(path, QByteArray(4096, 'x')));
    QByteArray data;
    const io::Status refused = io::readWholeFile(path, &data, nullptr, 4095);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("너무 큽니다"))) << refused.message().toStdString();
    EXPECT_TRUE(data.isEmpty());
    ASSERT_TRUE(io::readWholeFile(path, &data, nullptr, 4096));
    EXPECT_EQ(data.size(), 4096);
}
