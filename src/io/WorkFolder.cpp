#include "io/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vexal::io {

QString resolveCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || path.isEmpty())
        return path;
    const QString folder = info.path();
    const QString wanted = info.fileName();
    QString found;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            if (!found.isEmpty())
                return path; // ambiguous: use none of them
            found = name;
        }
    }
    if (found.isEmpty())
        return path;
    return folder == QLatin1String(".") && !path.startsWith(QLatin1String("./"))
        ? found
        : folder + QLatin1Char('/') + found;
}

} // namespace vexal::io
