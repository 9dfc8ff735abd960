// vexal-icon: draws the program's icon for installation.
//   vexal-icon FOLDER NAME SIZE...
// writes FOLDER/<SIZE>x<SIZE>/apps/NAME.png for every size and FOLDER/scalable/apps/NAME.svg,
// the layout of an icon theme.
#include "AppIcon.h"
#include "io/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "vexal-icon: cannot create the folder of %s\n", qPrintable(path));
        return false;
    }
    const vexal::io::Status status = vexal::io::writeFileAtomically(path, data);
    if (!status) {
        std::fprintf(stderr, "vexal-icon: %s\n", status.message().toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vexal-icon FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    for (int i = 3; i < argc; ++i) {
        bool isNumber = false;
        const int size = QByteArray(argv[i]).toInt(&isNumber);
        if (!isNumber || size < 1 || size > 1024) {
            std::fprintf(stderr, "vexal-icon: not an icon size: %s\n", argv[i]);
            return 2;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!vexal::icon::renderAppIcon(size).save(&buffer, "PNG")) {
            std::fprintf(stderr, "vexal-icon: cannot encode the %d pixel image\n", size);
            return 1;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps/").arg(folder).arg(size);
        ok = writeFile(dir + name + QStringLiteral(".png"), png) && ok;
    }
    ok = writeFile(folder + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"),
                   vexal::icon::appIconSvg())
        && ok;
    return ok ? 0 : 1;
}
