#include "exchange/CsvTable.h"

#include "editing/UpdatePerson.h"

#include <optional>
#include <vector>

namespace vexal::exchange {

using store::Field;

namespace {

QString withoutBlanks(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

std::optional<Field> columnField(const QString &header)
{
    const QString name = header.trimmed();
    Field field = Field::Name;
    if (store::fieldByName(name, &field))
        return field;
    const QString bare = withoutBlanks(name);
    for (const store::FieldInfo &info : store::fieldTable()) {
        const QString label = editing::inputLabel(info.field);
        if (!label.isEmpty() && withoutBlanks(label) == bare)
            return info.field;
    }
    return std::nullopt;
}

bool allEmpty(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.isEmpty())
            return false;
    }
    return true;
}

} // namespace

CsvTable parseCsv(const QString &text)
{
    CsvTable table;
    CsvRow row;
    QString value;
    qint64 line = 1;
    bool quoted = false;
    bool rowStarted = false;
    qint64 quoteLine = 0;
    row.line = 1;

    const auto endRow = [&]() {
        row.cells << value;
        value.clear();
        table.rows << row;
        row = CsvRow();
        rowStarted = false;
    };

    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!rowStarted) {
            row.line = line;
            rowStarted = true;
        }
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    value += c;
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r') && !(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))))
                ++line;
            value += c;
            continue;
        }
        if (c == QLatin1Char('"') && value.isEmpty()) {
            quoted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            row.cells << value;
            value.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
        } else {
            value += c;
        }
    }
    if (quoted)
        table.unclosedQuoteLine = quoteLine;
    if (rowStarted)
        endRow();
    return table;
}

SourceBook peopleFromCsv(const QByteArray &data)
{
    SourceBook book;
    const CsvTable table = parseCsv(decodeText(data, detectEncoding(data)));
    if (table.unclosedQuoteLine > 0) {
        book.status = io::Status::failure(
            QStringLiteral("%1번째 줄: 따옴표로 연 값이 닫히지 않았습니다").arg(table.unclosedQuoteLine));
        return book;
    }
    qsizetype first = 0;
    while (first < table.rows.size() && allEmpty(table.rows.at(first).cells))
        ++first;
    if (first == table.rows.size()) {
        book.status = io::Status::failure(QStringLiteral("파일에 머리 행이 없습니다"));
        return book;
    }

    const CsvRow &header = table.rows.at(first);
    std::vector<std::optional<Field>> columns;
    bool seen[store::kFieldCount] = {};
    for (qsizetype c = 0; c < header.cells.size(); ++c) {
        const QString &name = header.cells.at(c);
        std::optional<Field> field = columnField(name);
        if (!field) {
            if (!name.trimmed().isEmpty())
                book.warnings
                    << QStringLiteral(
                           "%1번째 줄: %2번째 열 \"%3\"은(는) 필드 이름이 아니어서 그 값은 쓰지 않습니다")
                           .arg(header.line)
                           .arg(c + 1)
                           .arg(name);
        } else if (seen[static_cast<int>(*field)]) {
            book.warnings << QStringLiteral(
                                 "%1번째 줄: %2번째 열이 %3 필드를 두 번째로 가리켜 그 값은 쓰지 않습니다")
                                 .arg(header.line)
                                 .arg(c + 1)
                                 .arg(QLatin1String(store::fieldInfo(*field).name));
            field.reset();
        } else {
            seen[static_cast<int>(*field)] = true;
        }
        columns.push_back(field);
    }
    if (!seen[static_cast<int>(Field::Name)]) {
        book.status =
            io::Status::failure(QStringLiteral("%1번째 줄: 머리 행에 Name 열이 없습니다").arg(header.line));
        return book;
    }

    qsizetype nameColumn = 0;
    while (columns[size_t(nameColumn)] != Field::Name)
        ++nameColumn;

    for (qsizetype r = first + 1; r < table.rows.size(); ++r) {
        const CsvRow &row = table.rows.at(r);
        if (allEmpty(row.cells))
            continue;
        SourcePerson person;
        person.line = row.line;
        person.input = importDefaults();
        if (row.cells.size() > header.cells.size() && !allEmpty(row.cells.mid(header.cells.size()))) {
            person.unreadable = QStringLiteral("머리 행의 열은 %2개인데 값이 %1개입니다")
                                    .arg(row.cells.size())
                                    .arg(header.cells.size());
            person.input.Name = row.cells.value(nameColumn);
            book.people << person;
            continue;
        }
        for (qsizetype c = 0; c < row.cells.size() && c < qsizetype(columns.size()); ++c) {
            const std::optional<Field> &field = columns[size_t(c)];
            if (!field)
                continue;
            if (*field == Field::Date) {
                person.input.Date = row.cells.at(c);
                person.lines[static_cast<size_t>(Field::Date)] = row.line;
            } else {
                setSourceField(person, *field, row.cells.at(c), row.line);
            }
        }
        book.people << person;
    }
    return book;
}

} // namespace vexal::exchange
