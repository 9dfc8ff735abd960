#include "settings/Settings.h"

#include "io/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace vexal::settings {

const QString kNoMakerMailText = QStringLiteral("제작자 메일 주소가 설정되어 있지 않습니다.");

int readKey(const IniFile &file, const IntegerKey &key)
{
    return file.readInteger(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

bool readKey(const IniFile &file, const BoolKey &key)
{
    return file.readBool(QLatin1String(key.section), QLatin1String(key.key), key.defaultValue);
}

QString readKey(const IniFile &file, const TextKey &key)
{
    // Section and key names are plain ASCII, so Latin-1 does for them. The default is UTF-8 and
    // may hold Hangul, as that of kUserName does, which Latin-1 would garble.
    return file.readString(QLatin1String(key.section), QLatin1String(key.key),
                           QString::fromUtf8(key.defaultValue));
}

io::Status writeKey(IniFile &file, const IntegerKey &key, int value)
{
    return file.writeInteger(QLatin1String(key.section), QLatin1String(key.key), value);
}

io::Status writeKey(IniFile &file, const BoolKey &key, bool value)
{
    return file.writeBool(QLatin1String(key.section), QLatin1String(key.key), value);
}

io::Status writeKey(IniFile &file, const TextKey &key, const QString &value)
{
    return file.writeString(QLatin1String(key.section), QLatin1String(key.key), value);
}

IniFile settingsFile()
{
    return IniFile(QString::fromLatin1(kSettingsFile));
}

int pageSize(const IniFile &file)
{
    return readKey(file, kDataNum);
}
QString bookName(const IniFile &file)
{
    return readKey(file, kFileName);
}
bool restoresWindowPosition(const IniFile &file)
{
    return readKey(file, kFPos);
}
bool addFormInFull(const IniFile &file)
{
    return readKey(file, kDetail);
}
QString userName(const IniFile &file)
{
    return readKey(file, kUserName);
}
int birthdayDays(const IniFile &file)
{
    return std::clamp(readKey(file, kBirthdayDays), 0, 366);
}
bool birthdayNoticeOn(const IniFile &file)
{
    return readKey(file, kBirthdayNotice);
}
QDate birthdaysNotifiedOn(const IniFile &file)
{
    return QDate::fromString(readKey(file, kBirthdayNotified), Qt::ISODate);
}
bool buttonSoundsOff(const IniFile &file)
{
    return readKey(file, kSound);
}
bool progressWindowsHidden(const IniFile &file)
{
    return readKey(file, kProcessWindow);
}
int listViewStyle(const IniFile &file)
{
    return readKey(file, kListView);
}
QString templateFile(const IniFile &file)
{
    return readKey(file, kHtml);
}
int windowLeft(const IniFile &file)
{
    return readKey(file, kFormLeft);
}
int windowTop(const IniFile &file)
{
    return readKey(file, kFormTop);
}
QString borderColorText(const IniFile &file)
{
    return readKey(file, kBorderColor);
}
QString flatColorText(const IniFile &file)
{
    return readKey(file, kColorFlat);
}
QString homePageAddress(const IniFile &file)
{
    const QString value = readKey(file, kHomePage);
    if (value.isEmpty() || !QUrl(value).scheme().isEmpty())
        return value;
    const QString page = QFileInfo(io::resolveCase(value)).absoluteFilePath();
    return QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
}

QString makerMailAddress(const IniFile &file)
{
    return readKey(file, kMakerMail);
}

QString passwordFilePathFor(const QString &bookFile)
{
    const QFileInfo info(bookFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".PIF"));
}

QString passwordFilePath()
{
    return passwordFilePathFor(io::resolveCase(bookName(settingsFile()) + QStringLiteral(".DBZ")));
}

QString formerPasswordFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vexal2000/PROGMAN.PIF");
}

IniFile passwordFile()
{
    return IniFile(passwordFilePath());
}

bool passwordSwitchedOn(const IniFile &file)
{
    return readKey(file, kSecret);
}

bool passwordSwitchedOn()
{
    return passwordSwitchedOn(passwordFile());
}

} // namespace vexal::settings
