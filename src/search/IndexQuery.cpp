#include "search/IndexQuery.h"

#include "search/IndexLayout.h"
#include "text/Cp949.h"
#include "text/Hangul.h"

namespace vexal::search {

QString normalizedTyping(const QString &typed, bool *ascii)
{
    QString text;
    text.reserve(typed.size());
    *ascii = true;
    for (QChar c : typed) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            continue;                   // no stored text holds them as the columns keep them
        if (u >= 0x1100 && u <= 0x1112) // as the compatibility consonant CP949 has
            c = text::compatibilityConsonant(c);
        else if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + 32));
        *ascii = *ascii && u < 0x80;
        text += c;
    }
    return text;
}

IndexQuery parseQuery(const QString &typed)
{
    IndexQuery q;
    bool ascii = true;
    QString text = normalizedTyping(typed, &ascii);
    // A space typed after the text (before the next word, or by mistake) asks for nothing more.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (text.isEmpty())
        return q;

    qsizetype split = text.size();
    while (split > 0 && text::isLoneInitial(text.at(split - 1)))
        --split;
    for (qsizetype i = split; i < text.size(); ++i)
        q.initials.append(static_cast<char>(kFirstInitial + text::initialOf(text.at(i))));
    const QString head = text.left(split);
    if (head.isEmpty())
        return q; // initials alone
    QString bad;
    const QByteArray bytes = text::toCp949(head, &bad);
    if (!bad.isEmpty())
        return IndexQuery(); // no stored name holds a character CP949 lacks
    q.name = bytes;
    if (!q.initials.isEmpty())
        return q; // syllables, then initials: the names only

    if (ascii)
        q.email = bytes;
    QByteArray digits;
    bool onlyNumber = true;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80)
            digits.append(static_cast<char>(c.unicode()));
        else if (c != QLatin1Char('-'))
            onlyNumber = false;
    }
    if (onlyNumber && digits.size() >= 3)
        q.digits = digits;
    return q;
}

} // namespace vexal::search
