#include "settings/ColorText.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vexal::settings {
namespace {

struct TextCase {
    const char *text;
    quint32 value;
};

TEST(ColorText, ReadsNamesInAnyCaseAndWholeNumbers)
{
    const TextCase cases[] = {
        {"clRed", 0x0000FF},
        {"CLRED", 0x0000FF},
        {"clred", 0x0000FF},
        {"ClReD", 0x0000FF},
        {"$FF", 0x0000FF},
        {"$ff", 0x0000FF},
        {"0xff", 0x0000FF},
        {"0XFF", 0x0000FF},
        {"xff", 0x0000FF},
        {"Xff", 0x0000FF},
        {"255", 0x0000FF},
        {"  255", 0x0000FF},
        {"\t+255", 0x0000FF},
        {"0255", 0x0000FF},
        {"16711680", 0xFF0000},
        {"0x007ACB69", 0x007ACB69},
        {"clBtnFace", 0x8000000F},
        {"CLWINDOW", 0x80000005},
        {"clnone", 0x1FFFFFFF},
        {"cl3ddkshadow", 0x80000015},
        // 32-bit two's complement for negative numbers
        {"-1", 0xFFFFFFFF},
        {"-2147483643", 0x80000005},
        {"-2147483648", 0x80000000},
        {"-$1", 0xFFFFFFFF},
        {"2147483647", 0x7FFFFFFF},
        {"$FFFFFFFF", 0xFFFFFFFF},
        {"0x80000005", 0x80000005},
        {"0", 0},
    };
    for (const TextCase &c : cases) {
        quint32 value = 0xDEADBEEF;
        QString error;
        EXPECT_TRUE(textToColor(QString::fromLatin1(c.text), &value, &error)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_TRUE(error.isEmpty()) << c.text;
    }
}

TEST(ColorText, AnythingElseIsNotAValidIntegerValue)
{
    const char *const texts[] = {
        "green",
        "Red",
        "",
        " ",
        "$",
        "0x",
        "x",
        "x ff",
        "255 ",
        "12ab",
        " clRed",
        "clRed ",
        "- 1",
        "+-1",
        "0x-1",
        "$$1",
        "1.0",
        "0b101",
        "2147483648",
        "-2147483649",
        "$100000000",
        "4294967295",
        "99999999999999999999999",
    };
    for (const char *text : texts) {
        quint32 value = 0xDEADBEEF;
        QString error;
        EXPECT_FALSE(textToColor(QString::fromLatin1(text), &value, &error)) << '"' << text << '"';
        EXPECT_EQ(value, 0xDEADBEEFu) << text;
        EXPECT_EQ(error, QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
    }

    QString error;
    quint32 value = 0;
    EXPECT_FALSE(textToColor(QStringLiteral("green"), &value, &error));
    EXPECT_EQ(error, QStringLiteral("'green' is not a valid integer value"));
    EXPECT_FALSE(textToColor(QString::fromUtf8("１２"), &value, nullptr)); // full-width digits
}

TEST(ColorText, WritesTheFirstNameOrEightUpperCaseHexDigits)
{
    const TextCase cases[] = {
        {"clRed", 0x0000FF},
        {"0x007ACB69", 0x007ACB69},
        {"clWindow", 0x80000005},
        {"0x00D0F0F0", 0x00D0F0F0},
        {"clBlack", 0},
        {"clNone", 0x1FFFFFFF},
        {"clBlue", 0xFF0000},
        {"0x00ABCDEF", 0xABCDEF},
        {"0x00000001", 1},
        {"0x80000019", 0x80000019},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"clInfoBk", 0x80000018},
        {"0x01000000", 0x01000000},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(colorToText(c.value), QString::fromLatin1(c.text)) << std::hex << c.value;
}

TEST(ColorText, TableHoldsFortyTwoNamesInTheirOrder)
{
    const auto &table = colorNames();
    ASSERT_EQ(table.size(), 42u);
    EXPECT_STREQ(table[0].name, "clBlack");
    EXPECT_STREQ(table[15].name, "clWhite");
    EXPECT_EQ(table[15].value, 0xFFFFFFu);
    for (quint32 i = 0; i < 25; ++i)
        EXPECT_EQ(table[16 + i].value, 0x80000000u + i) << table[16 + i].name;
    EXPECT_STREQ(table[16].name, "clScrollBar");
    EXPECT_STREQ(table[40].name, "clInfoBk");
    EXPECT_STREQ(table[41].name, "clNone");
    EXPECT_EQ(table[41].value, kColorNone);

    QSet<QString> names;
    QSet<quint32> values;
    for (const ColorName &entry : table) {
        names.insert(QString::fromLatin1(entry.name).toLower());
        values.insert(entry.value);
    }
    EXPECT_EQ(names.size(), 42);
    EXPECT_EQ(values.size(), 42);
}

TEST(ColorText, EveryNameAndNumberReadsBackUnchanged)
{
    for (const ColorName &entry : colorNames()) {
        const QString name = QString::fromLatin1(entry.name);
        EXPECT_EQ(colorToText(entry.value), name);
        for (const QString &spelling : {name, name.toUpper(), name.toLower()}) {
            quint32 value = 0;
            ASSERT_TRUE(textToColor(spelling, &value, nullptr)) << entry.name;
            EXPECT_EQ(value, entry.value) << entry.name;
        }
    }
    for (quint32 color :
         {0x007ACB69u, 0x00D0F0F0u, 0x00000001u, 0x7FFFFFFFu, 0x80000019u, 0xFFFFFFFFu, 0x12345678u}) {
        quint32 value = 0;
        ASSERT_TRUE(textToColor(colorToText(color), &value, nullptr)) << std::hex << color;
        EXPECT_EQ(value, color);
    }
}

TEST(ColorText, DefaultsAreMediumGreenAndPaleCream)
{
    EXPECT_EQ(colorToText(kDefaultBorderColor), QStringLiteral("0x007ACB69"));
    EXPECT_EQ(colorToText(kDefaultFlatColor), QStringLiteral("0x00D0F0F0"));
}

} // namespace
} // namespace vexal::settings
