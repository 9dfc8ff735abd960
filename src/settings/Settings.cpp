#include "settings/Settings.h"

#include <QStandardPaths>

namespace vexal::settings {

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

int DataNum(const IniFile &file) { return readKey(file, kDataNum); }
QString FileName(const IniFile &file) { return readKey(file, kFileName); }
bool FPos(const IniFile &file) { return readKey(file, kFPos); }
bool Detail(const IniFile &file) { return readKey(file, kDetail); }
QString UserName(const IniFile &file) { return readKey(file, kUserName); }
bool Sound(const IniFile &file) { return readKey(file, kSound); }
bool ProcessWindow(const IniFile &file) { return readKey(file, kProcessWindow); }
int ListView(const IniFile &file) { return readKey(file, kListView); }
QString Html(const IniFile &file) { return readKey(file, kHtml); }
int FormLeft(const IniFile &file) { return readKey(file, kFormLeft); }
int FormTop(const IniFile &file) { return readKey(file, kFormTop); }
QString BorderColorText(const IniFile &file) { return readKey(file, kBorderColor); }
QString ColorFlatText(const IniFile &file) { return readKey(file, kColorFlat); }
QString HomePage(const IniFile &file) { return readKey(file, kHomePage); }
QString MakerMail(const IniFile &file) { return readKey(file, kMakerMail); }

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
