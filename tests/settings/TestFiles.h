#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Raw file access for setting up and checking test files, beside the code under test.
namespace vexal::settings::testfiles {

inline void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot create test file %s", qPrintable(path));
    file.write(bytes);
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vexal::settings::testfiles
