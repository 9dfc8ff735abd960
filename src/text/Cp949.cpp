#include "text/Cp949.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace vexal::text {
namespace {

// One converter handle per direction and thread; iconv_open is far too slow to call per text.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) { }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` completely; returns false at the first sequence that cannot be converted,
    // with `*consumed` telling how much of the input went through.
    bool convert(const char *in, size_t inLen, QByteArray &out, size_t *consumed)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        size_t inLeft = inLen;
        bool ok = true;
        while (inLeft > 0) {
            char buffer[4096];
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        *consumed = inLen - inLeft;
        return ok;
    }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

Converter &decoder()
{
    thread_local Converter c("UTF-8", "CP949");
    return c;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QByteArray toCp949(const QString &text, QString *unencodable)
{
    if (isAscii(text))
        return text.toLatin1();

    QByteArray out;
    out.reserve(text.size() * 2);
    Converter &conv = encoder();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out.append(static_cast<char>(c.unicode()));
            continue;
        }
        const qsizetype len =
            (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString one = text.mid(i, len);
        // A surrogate without its partner is no character; Qt would hand it on as '?'.
        const bool loneSurrogate = len == 1 && c.isSurrogate();
        const QByteArray utf8 = one.toUtf8();
        QByteArray encoded;
        size_t consumed = 0;
        if (!loneSurrogate && conv.valid()
            && conv.convert(utf8.constData(), static_cast<size_t>(utf8.size()), encoded, &consumed)) {
            out.append(encoded);
        } else if (unencodable && !unencodable->contains(one)) {
            unencodable->append(one);
        }
        i += len - 1;
    }
    return out;
}

bool isCp949Encodable(const QString &text, QString *unencodable)
{
    QString bad;
    toCp949(text, &bad);
    if (unencodable)
        *unencodable = bad;
    return bad.isEmpty();
}

QString closestCp949Text(const QString &text, bool *changed)
{
    if (changed)
        *changed = false;
    QString bad;
    if (isCp949Encodable(text, &bad))
        return text;
    if (changed)
        *changed = true;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString one = text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        if (!bad.contains(one)) {
            out += one;
            continue;
        }
        // The canonical decomposition parts a marked letter into its base letter and marks;
        // the marks CP949 holds (few) stay, the others go.
        const QString parts = one.normalized(QString::NormalizationForm_D);
        if (parts == one)
            continue;
        for (const QChar part : parts) {
            if (!part.isSurrogate() && isCp949Encodable(QString(part)))
                out += part;
        }
    }
    return out;
}

namespace {

// The 2,350 Hangul syllables of KS X 1001, lead bytes 0xB0 to 0xC8 and trail bytes 0xA1 to 0xFE:
// nearly every letter of a Korean name. Read straight from this table, such a text needs no
// converter.
constexpr int kHangulLeads = 0xC8 - 0xB0 + 1;
constexpr int kHangulTrails = 0xFE - 0xA1 + 1;

class HangulTable {
public:
    HangulTable()
    {
        QByteArray all;
        all.reserve(2 * kHangulLeads * kHangulTrails);
        for (int lead = 0xB0; lead <= 0xC8; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                all.append(static_cast<char>(lead));
                all.append(static_cast<char>(trail));
            }
        }
        Converter converter("UTF-8", "CP949");
        QByteArray utf8;
        size_t consumed = 0;
        if (!converter.valid()
            || !converter.convert(all.constData(), static_cast<size_t>(all.size()), utf8, &consumed))
            return;
        const QString letters = QString::fromUtf8(utf8);
        if (letters.size() != kHangulLeads * kHangulTrails)
            return;
        std::copy(letters.begin(), letters.end(), m_letters);
        m_usable = true;
    }
    // `bytes` as text when each byte is ASCII or each pair a syllable of the table; false otherwise.
    bool read(const QByteArray &bytes, QString *text) const
    {
        if (!m_usable)
            return false;
        QString out(bytes.size(), Qt::Uninitialized);
        QChar *to = out.data();
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        while (p < end) {
            if (*p < 0x80) {
                *to++ = QLatin1Char(static_cast<char>(*p++));
                continue;
            }
            if (end - p < 2 || p[0] < 0xB0 || p[0] > 0xC8 || p[1] < 0xA1 || p[1] > 0xFE)
                return false;
            *to++ = m_letters[(p[0] - 0xB0) * kHangulTrails + (p[1] - 0xA1)];
            p += 2;
        }
        out.truncate(static_cast<qsizetype>(to - out.constData()));
        *text = std::move(out);
        return true;
    }

private:
    QChar m_letters[kHangulLeads * kHangulTrails];
    bool m_usable = false;
};

} // namespace

QByteArray utf8FromCp949(const QByteArray &bytes)
{
    bool ascii = true;
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return bytes;

    Converter &conv = decoder();
    QByteArray utf8;
    utf8.reserve(bytes.size() * 3 / 2);
    const char *p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        size_t consumed = 0;
        if (conv.valid() && conv.convert(p, left, utf8, &consumed))
            break;
        // Not CP949 at this point: stand in U+FFFD for one byte and go on behind it.
        utf8.append("\xEF\xBF\xBD");
        consumed += 1;
        p += consumed;
        left -= consumed > left ? left : consumed;
    }
    return utf8;
}

QString fromCp949(const QByteArray &bytes)
{
    static const HangulTable hangul;
    if (QString text; hangul.read(bytes, &text))
        return text;
    return QString::fromUtf8(utf8FromCp949(bytes));
}

QString fromCp949Field(const char *buffer, int size)
{
    int len = 0;
    while (len < size && buffer[len] != '\0')
        ++len;
    return fromCp949(QByteArray(buffer, len));
}

int cp949Length(const QString &text)
{
    return static_cast<int>(toCp949(text).size());
}

QByteArray truncateCp949(const QByteArray &bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    int kept = 0;
    while (kept < bytes.size()) {
        const int width = static_cast<unsigned char>(bytes.at(kept)) >= 0x81 ? 2 : 1;
        if (kept + width > maxBytes)
            break;
        kept += width;
    }
    return bytes.left(kept);
}

QString truncateToCp949Bytes(const QString &text, int maxBytes)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        const int width = static_cast<int>(toCp949(one).size());
        if (used + width > maxBytes)
            break;
        used += width;
        out += one;
        i += len - 1;
    }
    return out;
}

QString removeControlCharacters(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || u == 0x7F;
        if (!control || (keepLineBreaks && (u == '\t' || u == '\r' || u == '\n')))
            out.append(c);
    }
    return out;
}

} // namespace vexal::text
