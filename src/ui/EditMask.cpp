#include "ui/EditMask.h"

#include <QStringList>

namespace vexal::ui {

namespace {

// Splits at the field separators ';' that are not escaped by '\'.
QStringList splitFields(const QString &mask)
{
    QStringList fields;
    QString current;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

// The QLineEdit mask character for an input position, or a null QChar for a literal.
QChar inputCharacter(QChar c)
{
    switch (c.unicode()) {
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    case '#':
        return QLatin1Char('#');
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    default:
        return QChar();
    }
}

bool isSpecialForLineEdit(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    return special.contains(c);
}

} // namespace

EditMask EditMask::parse(const QString &mask)
{
    EditMask result;
    result.m_source = mask;
    const QStringList fields = splitFields(mask);
    const QString pattern = fields.value(0);
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        result.m_keepLiterals = fields.at(1).at(0) != QLatin1Char('0');
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        result.m_blank = fields.at(2).at(0);

    QString qtMask;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('<') && i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('>')) {
            qtMask += QLatin1Char('!');
            ++i;
            continue;
        }
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            qtMask += c;
            continue;
        }
        QChar literal = c;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= pattern.size())
                break;
            literal = pattern.at(++i);
        } else {
            const QChar input = inputCharacter(c);
            if (!input.isNull()) {
                qtMask += input;
                result.m_positions.append(Position{false, QChar()});
                continue;
            }
            if (c == QLatin1Char('_'))
                literal = QLatin1Char(' ');
        }
        if (isSpecialForLineEdit(literal))
            qtMask += QLatin1Char('\\');
        qtMask += literal;
        result.m_positions.append(Position{true, literal});
    }
    if (!result.m_positions.isEmpty())
        result.m_inputMask = qtMask + QLatin1Char(';') + result.m_blank;
    return result;
}

QString EditMask::textFromDisplay(const QString &display) const
{
    QString text;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions.at(i);
        if (p.literal) {
            if (m_keepLiterals)
                text += p.character;
            continue;
        }
        const QChar c = i < display.size() ? display.at(i) : m_blank;
        text += c == m_blank ? QLatin1Char(' ') : c;
    }
    return text;
}

QString EditMask::displayFromText(const QString &text) const
{
    QString display;
    int next = 0; // the next character of `text` to place
    for (const Position &p : m_positions) {
        if (p.literal) {
            display += p.character;
            if (m_keepLiterals)
                ++next;
            continue;
        }
        const QChar c = next < text.size() ? text.at(next) : QLatin1Char(' ');
        ++next;
        display += c == QLatin1Char(' ') ? m_blank : c;
    }
    return display;
}

QString EditMask::untouchedText() const
{
    return textFromDisplay(QString());
}

} // namespace vexal::ui
