#include "exchange/SourcePerson.h"

#include "text/Cp949.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vexal::exchange {

using store::Field;

qint64 SourcePerson::lineOf(Field field) const
{
    const qint64 l = lines[static_cast<size_t>(field)];
    return l > 0 ? l : line;
}

store::PersonInput importDefaults()
{
    store::PersonInput input;
    input.Birth = store::kUntouchedBirth;
    input.Zumin = store::kUntouchedZumin;
    input.ZipCode = store::kUntouchedZipCode;
    return input;
}

bool birthMaskText(int year, int month, int day, QString *mask)
{
    if (year < 0 || year > 9999 || month < 0 || month > 12 || day < 0 || day > 31)
        return false;
    if (year == 0 && month == 0 && day == 0)
        return false;
    if (year > 0 && month > 0 && day > 0 && !QDate(year, month, day).isValid())
        return false;
    if (day > 0 && month > 0 && !QDate(2000, month, day).isValid()) // 2000: has 29 February
        return false;
    const auto part = [](int value, int width) {
        return value > 0 ? QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'))
                         : QString(width, QLatin1Char(' '));
    };
    *mask = part(year, 4) + QStringLiteral("년") + part(month, 2) + QStringLiteral("월") + part(day, 2)
        + QStringLiteral("일");
    return true;
}

void setSourceField(SourcePerson &person, Field field, const QString &value, qint64 line)
{
    QString v = value;
    switch (field) {
    case Field::Birth: {
        if (v.isEmpty())
            return;
        static const QRegularExpression iso(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})$"));
        if (const QRegularExpressionMatch m = iso.match(v); m.hasMatch()) {
            QString mask;
            if (birthMaskText(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), &mask))
                v = mask;
        }
        break;
    }
    case Field::ZipCode: {
        if (v.isEmpty())
            return;
        static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
        if (six.match(v).hasMatch())
            v = v.left(3) + QLatin1Char('-') + v.mid(3);
        break;
    }
    case Field::Zumin:
        if (v.isEmpty())
            return;
        break;
    default:
        break;
    }
    person.input[field] = v;
    person.lines[static_cast<size_t>(field)] = line;
}

TextEncoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    return utf8.hasError() ? TextEncoding::Cp949 : TextEncoding::Utf8;
}

QString decodeText(const QByteArray &bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Cp949)
        return text::fromCp949(bytes);
    const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
}

} // namespace vexal::exchange
