#include "settings/IniFile.h"

#include "io/AtomicFile.h"
#include "io/WorkFolder.h"
#include "settings/WholeNumber.h"
#include "text/Cp949.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace vexal::settings {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The byte range [*begin, *end) without blanks at either end.
void trimRange(const QByteArray &bytes, qsizetype *begin, qsizetype *end)
{
    while (*begin < *end && isBlank(bytes.at(*begin)))
        ++*begin;
    while (*end > *begin && isBlank(bytes.at(*end - 1)))
        --*end;
}

enum class LineKind { Ignored, Section, Key };

// One line of the file, as bytes. The terminator is kept apart so that a rewrite gives back
// exactly what was read.
struct Line {
    QByteArray content; // without its terminator
    QByteArray eol;     // "\r\n", "\n", or empty for a last line without one

    LineKind kind = LineKind::Ignored;
    QByteArray name;           // section or key name, trimmed (Section and Key lines)
    qsizetype equals = -1;     // position of "=" (Key lines)
    qsizetype valueBegin = -1; // the trimmed value (Key lines)
    qsizetype valueEnd = -1;
};

// CP949 holds "[", "]", "=", ";", "#", blanks, CR and LF only as single bytes (never inside
// a double-byte character), so a line can be taken apart byte by byte before decoding.
void classify(Line *line)
{
    const QByteArray &c = line->content;
    qsizetype begin = 0;
    qsizetype end = c.size();
    trimRange(c, &begin, &end);
    if (begin == end || c.at(begin) == ';' || c.at(begin) == '#')
        return;
    if (c.at(begin) == '[') {
        const qsizetype close = c.indexOf(']', begin + 1);
        if (close < 0)
            return;
        qsizetype nameBegin = begin + 1;
        qsizetype nameEnd = close;
        trimRange(c, &nameBegin, &nameEnd);
        line->kind = LineKind::Section;
        line->name = c.mid(nameBegin, nameEnd - nameBegin);
        return;
    }
    const qsizetype equals = c.indexOf('=', begin);
    if (equals < 0)
        return;
    qsizetype nameBegin = begin;
    qsizetype nameEnd = equals;
    trimRange(c, &nameBegin, &nameEnd);
    if (nameBegin == nameEnd)
        return;
    line->kind = LineKind::Key;
    line->name = c.mid(nameBegin, nameEnd - nameBegin);
    line->equals = equals;
    line->valueBegin = equals + 1;
    line->valueEnd = c.size();
    trimRange(c, &line->valueBegin, &line->valueEnd);
}

class Document {
public:
    explicit Document(const QByteArray &data)
    {
        qsizetype pos = 0;
        if (data.startsWith(kUtf8Bom)) {
            m_bom = kUtf8Bom;
            pos = kUtf8Bom.size();
        }
        while (pos < data.size()) {
            Line line;
            const qsizetype lf = data.indexOf('\n', pos);
            if (lf < 0) {
                line.content = data.mid(pos);
                pos = data.size();
            } else {
                const bool crlf = lf > pos && data.at(lf - 1) == '\r';
                line.content = data.mid(pos, lf - pos - (crlf ? 1 : 0));
                line.eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
                pos = lf + 1;
            }
            classify(&line);
            m_lines.push_back(std::move(line));
        }
    }

    QString decode(const QByteArray &bytes) const
    {
        return m_bom.isEmpty() ? text::fromCp949(bytes) : QString::fromUtf8(bytes);
    }

    QByteArray encode(const QString &text) const
    {
        return m_bom.isEmpty() ? text::toCp949(text) : text.toUtf8();
    }

    bool nameIs(const Line &line, const QString &name) const
    {
        return decode(line.name).compare(name, Qt::CaseInsensitive) == 0;
    }

    // Index of the first section line named `section`, or -1.
    qsizetype findSection(const QString &section) const
    {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == LineKind::Section && nameIs(m_lines[i], section))
                return static_cast<qsizetype>(i);
        }
        return -1;
    }

    // One past the last line of the section that starts at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < lineCount() && m_lines[static_cast<size_t>(i)].kind != LineKind::Section)
            ++i;
        return i;
    }

    // Index of the first line of `key` within the section that starts at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const
    {
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const Line &line = m_lines[static_cast<size_t>(i)];
            if (line.kind == LineKind::Key && nameIs(line, key))
                return i;
        }
        return -1;
    }

    bool find(const QString &section, const QString &key, QString *value) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return false;
        const qsizetype index = findKey(header, key);
        if (index < 0)
            return false;
        const Line &line = m_lines[static_cast<size_t>(index)];
        if (value)
            *value = decode(line.content.mid(line.valueBegin, line.valueEnd - line.valueBegin));
        return true;
    }

    void set(const QString &section, const QString &key, const QString &value)
    {
        QString flat = value;
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray encodedValue = encode(flat);
        const QByteArray keyLine = encode(key) + '=' + encodedValue;

        const qsizetype header = findSection(section);
        if (header >= 0) {
            const qsizetype index = findKey(header, key);
            if (index >= 0) {
                Line &line = m_lines[static_cast<size_t>(index)];
                // Keep the key as spelt and the blanks after "=" (when there was a value).
                const qsizetype keep = line.valueBegin < line.valueEnd ? line.valueBegin : line.equals + 1;
                line.content = line.content.left(keep) + encodedValue;
                return;
            }
            qsizetype at = header + 1;
            const qsizetype end = sectionEnd(header);
            for (qsizetype i = header + 1; i < end; ++i) {
                if (m_lines[static_cast<size_t>(i)].kind == LineKind::Key)
                    at = i + 1;
            }
            insert(at, keyLine);
            return;
        }

        if (!m_lines.empty() && !isBlankLine(m_lines.back()))
            insert(lineCount(), QByteArray());
        insert(lineCount(), '[' + encode(section) + ']');
        insert(lineCount(), keyLine);
    }

    QByteArray bytes() const
    {
        QByteArray out = m_bom;
        for (const Line &line : m_lines)
            out += line.content + line.eol;
        return out;
    }

private:
    qsizetype lineCount() const { return static_cast<qsizetype>(m_lines.size()); }

    static bool isBlankLine(const Line &line)
    {
        for (char c : line.content) {
            if (!isBlank(c))
                return false;
        }
        return true;
    }

    // The line ending of the file: that of its first ended line, CR LF for a file without one.
    QByteArray eol() const
    {
        for (const Line &line : m_lines) {
            if (!line.eol.isEmpty())
                return line.eol;
        }
        return QByteArray("\r\n");
    }

    void insert(qsizetype at, const QByteArray &content)
    {
        Line line;
        line.content = content;
        line.eol = eol();
        if (at == lineCount() && !m_lines.empty() && m_lines.back().eol.isEmpty()) {
            // The file ends without a line ending: the new last line goes without one. A last
            // line ending in a lone CR keeps it only before a CR LF (before a bare LF the CR
            // would read as part of the line ending and leave the value).
            Line &last = m_lines.back();
            last.eol = last.content.endsWith('\r') ? QByteArray("\r\n") : line.eol;
            line.eol.clear();
        }
        classify(&line);
        m_lines.insert(m_lines.begin() + at, std::move(line));
    }

    QByteArray m_bom;
    std::vector<Line> m_lines;
};

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{ }

bool IniFile::readValue(const QString &section, const QString &key, QString *value) const
{
    QByteArray data;
    bool missing = false;
    if (!io::readWholeFile(io::resolveCase(m_fileName), &data, &missing) || missing)
        return false;
    return Document(data).find(section, key, value);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString text;
    quint32 bits = 0;
    if (!readValue(section, key, &text) || !detail::parseWholeNumber(text, false, &bits))
        return def;
    return bits <= 0x7FFFFFFFu ? static_cast<int>(bits)
                               : static_cast<int>(static_cast<qint64>(bits) - 0x100000000ll);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QString value;
    return readValue(section, key, &value) ? value : def;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return readValue(section, key, nullptr);
}

io::Status IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

io::Status IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

io::Status IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const io::Status failed = io::Status::failure(QStringLiteral("Unable to write to %1").arg(m_fileName));
    const QString target = io::resolveCase(m_fileName);

    QByteArray data;
    bool missing = false;
    if (!io::readWholeFile(target, &data, &missing))
        return failed;
    if (missing) {
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            return failed;
    }

    Document document(data);
    document.set(section, key, value);
    if (!io::writeFileAtomically(target, document.bytes()))
        return failed;
    return io::Status::success();
}

} // namespace vexal::settings
