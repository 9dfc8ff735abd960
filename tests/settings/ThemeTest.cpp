#include "settings/Theme.h"

#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vexal::settings {
namespace {

struct ThemeCase {
    const char *name;
    const char *ini; // the USER section's lines
    bool hasBorder;
    quint32 border;
    bool hasFlat;
    quint32 flat;
    const char *error;
};

TEST(Theme, ReadsBothColoursAndStopsAtTheFirstBadText)
{
    const ThemeCase cases[] = {
        {"no keys", "", true, 0x007ACB69, true, 0x00D0F0F0, ""},
        {"names and numbers", "BorderColor=CLred\r\nColorFlat=16711680\r\n", true, 0x0000FF, true, 0xFF0000,
         ""},
        {"system colour", "BorderColor=$ff\r\nColorFlat=clBtnFace\r\n", true, 0x0000FF, true, 0x8000000F, ""},
        {"bad face keeps the border", "BorderColor=clRed\r\nColorFlat=cream\r\n", true, 0x0000FF, false, 0,
         "'cream' is not a valid integer value"},
        {"bad border reads no face", "BorderColor=green\r\nColorFlat=clRed\r\n", false, 0, false, 0,
         "'green' is not a valid integer value"},
    };
    for (const ThemeCase &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VexalSet.ini"));
        testfiles::putBytes(path, QByteArray("[USER]\r\n") + c.ini);
        const ThemeColors colors = readTheme(IniFile(path));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colors.hasBorder, c.hasBorder);
        if (c.hasBorder) {
            EXPECT_EQ(colors.border, c.border);
        }
        EXPECT_EQ(colors.hasFlat, c.hasFlat);
        if (c.hasFlat) {
            EXPECT_EQ(colors.flat, c.flat);
        }
        EXPECT_EQ(colors.error, QString::fromLatin1(c.error));
        EXPECT_EQ(colors.complete(), *c.error == '\0');
    }
}

} // namespace
} // namespace vexal::settings
