#include "settings/Settings.h"

#include "io/WorkFolder.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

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

int DataNum(const IniFile &file)
{
    return readKey(file, kDataNum);
}
QString FileName(const IniFile &file)
{
    return readKey(file, kFileName);
}
bool FPos(const IniFile &file)
{
    return readKey(file, kFPos);
}
bool Detail(const IniFile &file)
{
    return readKey(file, kDetail);
}
QString UserName(const IniFile &file)
{
    return readKey(file, kUserName);
}
bool Sound(const IniFile &file)
{
    return readKey(file, kSound);
}
bool ProcessWindow(const IniFile &file)
{
    return readKey(file, kProcessWindow);
}
int ListView(const IniFile &file)
{
    return readKey(file, kListView);
}
QString Html(const IniFile &file)
{
    return readKey(file, kHtml);
}
int FormLeft(const IniFile &file)
{
    return readKey(file, kFormLeft);
}
int FormTop(const IniFile &file)
{
    return readKey(file, kFormTop);
}
QString BorderColorText(const IniFile &file)
{
    return readKey(file, kBorderColor);
}
QString ColorFlatText(const IniFile &file)
{
    return readKey(file, kColorFlat);
}
QString HomePage(const IniFile &file)
{
    const QString value = readKey(file, kHomePage);
    if (value.isEmpty() || !QUrl(value).scheme().isEmpty())
        return value;
    const QString page = QFileInfo(io::resolveCase(value)).absoluteFilePath();
    return QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
}

QString MakerMail(const IniFile &file)
{
    return readKey(file, kMakerMail);
}

QString passwordFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vexal2000/PROGMAN.PIF");
}

IniFile passwordFile()
{
    return IniFile(passwordFilePath());
}

bool PasswordSwitchedOn(const IniFile &file)
{
    return readKey(file, kSecret);
}

bool PasswordSwitchedOn()
{
    return PasswordSwitchedOn(passwordFile());
}

} // namespace vexal::settings
