// Runs a fuzz target over every file of the given folders, in name order: the first folder
// (the seed corpus) must hold inputs, later ones (regressions) may be missing or empty. A
// crash, a sanitizer report or a failed check ends the program abnormally, after the name of
// the input has been printed.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS [REGRESSIONS...]\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QFile::decodeName(argv[i]));
        if (!folder.exists()) {
            if (i == 1) {
                std::fprintf(stderr, "no corpus folder %s\n", argv[i]);
                return 1;
            }
            continue;
        }
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        if (i == 1 && files.isEmpty()) {
            std::fprintf(stderr, "the corpus folder %s is empty\n", argv[i]);
            return 1;
        }
        for (const QFileInfo &info : files) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(info.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(info.filePath()),
                         static_cast<long long>(bytes.size()));
            std::fflush(stderr);
            // A heap block of exactly the input's size, as libFuzzer hands it: a read past the
            // end is seen by the sanitizers.
            const size_t size = static_cast<size_t>(bytes.size());
            std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
            if (size > 0)
                std::memcpy(copy.get(), bytes.constData(), size);
            LLVMFuzzerTestOneInput(copy.get(), size);
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
