// Colour texts of the settings file, as a hand edit may leave them: the reading of a text
// against a small reference of the number forms, and the round trip of every value.
//
// Input: the colour text (tried as CP949, as UTF-8 and as Latin-1); its first four bytes are
// also taken as a colour value.

#include "FuzzSupport.h"
#include "settings/ColorText.h"
#include "text/Cp949.h"

#include <QString>

#include <cstring>
#include <optional>

using namespace vexal;

namespace {

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        v = c.unicode() - '0';
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        v = c.unicode() - 'a' + 10;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        v = c.unicode() - 'A' + 10;
    return v < base ? v : -1;
}

// The number forms as the settings file documents them: spaces in front, an optional sign,
// then "$", "x", "X", "0x" or "0X" and up to 32 bits of hexadecimal digits, or a decimal
// number within the signed 32-bit range; nothing after the digits. Only asked for texts made
// of spaces, signs, digits and the letters of the prefixes, which name no colour.
std::optional<quint32> referenceNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    const QString rest = text.mid(i);
    if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    } else if (rest.startsWith(QLatin1Char('$')) || rest.startsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
        base = 16;
        i += 1;
    }
    if (i >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text.at(i), base);
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(d);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return std::nullopt;
    const quint32 bits = static_cast<quint32>(value);
    return negative ? static_cast<quint32>(0u - bits) : bits;
}

bool onlyNumberCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!(c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('$')
              || c == QLatin1Char('x') || c == QLatin1Char('X') || digitValue(c, 16) >= 0))
            return false;
    }
    return true;
}

void checkText(const QString &text)
{
    constexpr quint32 kUntouched = 0xDEADBEEFu;
    quint32 value = kUntouched;
    QString error;
    const bool ok = settings::textToColor(text, &value, &error);
    if (!ok) {
        FUZZ_CHECK(value == kUntouched, QStringLiteral("a failed read changed the value"));
        FUZZ_CHECK(error == QStringLiteral("'%1' is not a valid integer value").arg(text), error);
    } else {
        // What was read is written and read back as the same colour.
        quint32 again = 0;
        const QString written = settings::colorToText(value);
        FUZZ_CHECK(settings::textToColor(written, &again, nullptr) && again == value,
                   QStringLiteral("\"%1\" read 0x%2, written \"%3\"")
                       .arg(text)
                       .arg(value, 8, 16, QLatin1Char('0'))
                       .arg(written));
    }
    if (onlyNumberCharacters(text)) {
        const std::optional<quint32> expected = referenceNumber(text);
        FUZZ_CHECK(ok == expected.has_value() && (!ok || value == *expected),
                   QStringLiteral("\"%1\": read %2 0x%3, expected %4 0x%5")
                       .arg(text, ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                       .arg(value, 8, 16, QLatin1Char('0'))
                       .arg(expected ? QStringLiteral("ok") : QStringLiteral("failure"))
                       .arg(expected.value_or(0), 8, 16, QLatin1Char('0')));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkText(text::fromCp949(bytes));
    checkText(QString::fromUtf8(bytes));
    checkText(QString::fromLatin1(bytes));

    quint32 color = 0;
    std::memcpy(&color, data, size < sizeof color ? size : sizeof color);
    const QString written = settings::colorToText(color);
    quint32 back = ~color;
    FUZZ_CHECK(settings::textToColor(written, &back, nullptr) && back == color,
               QStringLiteral("0x%1 written \"%2\"").arg(color, 8, 16, QLatin1Char('0')).arg(written));
    return 0;
}
