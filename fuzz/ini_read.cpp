// The settings file and the password file as they come from outside: every key the program
// reads, a section and key named by the input, the colour theme, the password switch, and a
// write into the file that must leave every other key as it was.
//
// Input: a line with a section name, a line with a key name (both CP949), then the bytes of
// the INI file.

#include "FuzzSupport.h"
#include "access/PasswordFile.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/Theme.h"
#include "text/Cp949.h"

#include <QStringList>

using namespace vexal;

namespace {

// Everything the program reads from the two files, as one text per key.
QStringList readAll(const settings::IniFile &ini)
{
    using namespace settings;
    QStringList values;
    values << QString::number(pageSize(ini)) << bookName(ini) << QString::number(restoresWindowPosition(ini))
           << QString::number(addFormInFull(ini)) << userName(ini) << QString::number(buttonSoundsOff(ini))
           << QString::number(progressWindowsHidden(ini)) << QString::number(listViewStyle(ini))
           << templateFile(ini) << QString::number(windowLeft(ini)) << QString::number(windowTop(ini))
           << borderColorText(ini) << flatColorText(ini) << homePageAddress(ini) << makerMailAddress(ini)
           << QString::number(readKey(ini, kSecret)) << readKey(ini, kSecretPassword);
    return values;
}

// The keys of readAll(), in its order.
const char *const kKeyNames[] = {
    "SETUP/DataNum",  "SETUP/FileName",         "SETUP/FPos",     "SETUP/Detail",   "SETUP/Name",
    "SETUP/Sound",    "SETUP/ProcessWindow",    "SETUP/ListView", "SETUP/HTML",     "FORM/LEFT",
    "FORM/TOP",       "USER/BorderColor",       "USER/ColorFlat", "SETUP/HomePage", "SETUP/MakerMail",
    "PROGMAN/SECRET", "PROGMAN/SECRETPASSWORD",
};

struct Written {
    settings::TextKey key;
    int index; // its place in readAll()
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const fuzz::Lines in = fuzz::splitLines(data, size, 2);
    const QString section = text::fromCp949(in.line[0]);
    const QString key = text::fromCp949(in.line[1]);
    const QString path = fuzz::writeScratch(QStringLiteral("VexalSet.ini"), in.rest);
    settings::IniFile ini(path);

    // A section and key of the input's choosing, by every kind of read.
    (void)ini.readInteger(section, key, 15);
    (void)ini.readBool(section, key, true);
    const bool has = ini.hasKey(section, key);
    const QString value = ini.readString(section, key, QStringLiteral("<default>"));
    if (!has)
        FUZZ_CHECK(value == QLatin1String("<default>"),
                   QStringLiteral("a missing key read \"%1\"").arg(fuzz::shown(value)));

    const QStringList before = readAll(ini);
    static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 17, "one name per key read");
    const settings::ThemeColors theme = settings::readTheme(ini);
    if (!theme.complete())
        FUZZ_CHECK(theme.error.endsWith(QLatin1String("is not a valid integer value")), theme.error);
    (void)settings::passwordSwitchedOn(ini);
    const bool hashed = access::hasStoredPassword(ini);
    if (!hashed) // (a real hash takes a tenth of a second to check: left to the unit tests)
        (void)access::passwordAccepted(ini, QStringLiteral("암호"));

    // One of the program's text keys, chosen by the input's size, is written; it reads back as
    // written and every other key reads as before.
    static const Written keys[] = {
        {settings::kFileName, 1},     {settings::kUserName, 4},   {settings::kHtml, 8},
        {settings::kBorderColor, 11}, {settings::kColorFlat, 12}, {settings::kSecretPassword, 16},
    };
    const Written &target = keys[size % (sizeof keys / sizeof keys[0])];
    const QString newValue = QStringLiteral("퍼징 값 %1").arg(size);
    const io::Status wrote = settings::writeKey(ini, target.key, newValue);
    if (!wrote)
        return 0; // a file that cannot be read is not written (the status says so)
    QStringList after = readAll(ini);
    FUZZ_CHECK(after.at(target.index) == newValue,
               QStringLiteral("%1 read \"%2\" after the write")
                   .arg(QLatin1String(target.key.key), fuzz::shown(after.at(target.index))));
    after[target.index] = before.at(target.index);
    for (int i = 0; i < before.size(); ++i)
        FUZZ_CHECK(
            after.at(i) == before.at(i),
            QStringLiteral("%1 was \"%2\", is \"%3\" after writing %4")
                .arg(QLatin1String(kKeyNames[i]))
                .arg(fuzz::shown(before.at(i)), fuzz::shown(after.at(i)), QLatin1String(target.key.key)));
    return 0;
}
