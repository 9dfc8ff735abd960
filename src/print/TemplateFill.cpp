#include "print/TemplateFill.h"

#include <cstring>

namespace vexal::print {

using store::Field;

const std::array<TemplateTag, store::kFieldCount> &templateTags()
{
    static const std::array<TemplateTag, store::kFieldCount> tags = {{
        {"<!--%Name-->", Field::Name},       {"<!--%Phone-->", Field::Phone},
        {"<!--%Email-->", Field::Email},     {"<!--%San-->", Field::San},
        {"<!--%Job-->", Field::Job},         {"<!--%Url-->", Field::Url},
        {"<!--%Zumin-->", Field::Zumin},     {"<!--%Hobby-->", Field::Hobby},
        {"<!--%Address-->", Field::Address}, {"<!--%Cars-->", Field::Cars},
        {"<!--%Age-->", Field::Age},         {"<!--%HandPhone-->", Field::HandPhone},
        {"<!--%Sex-->", Field::Sex},         {"<!--%NickName-->", Field::NickName},
        {"<!--%Birth-->", Field::Birth},     {"<!--%BloodType-->", Field::BloodType},
        {"<!--%ZipCode-->", Field::ZipCode}, {"<!--%ResPect-->", Field::ResPect},
        {"<!--%Memo-->", Field::Memo},       {"<!--%Date-->", Field::Date},
    }};
    return tags;
}

QByteArray escapeHtml(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

QByteArray fillTemplate(const QByteArray &templateBytes, const store::PersonRecord &record)
{
    std::array<QByteArray, store::kFieldCount> fields;
    for (const store::FieldInfo &info : store::fieldTable())
        fields[static_cast<size_t>(info.field)] = store::plainField(record, info.field);
    return fillTemplate(templateBytes, fields);
}

QByteArray fillTemplate(const QByteArray &templateBytes,
                        const std::array<QByteArray, store::kFieldCount> &fields)
{
    std::array<QByteArray, store::kFieldCount> inserted;
    for (size_t i = 0; i < fields.size(); ++i)
        inserted[i] = escapeHtml(fields[i]);

    // Every tag is "<!--%" + a field name + "-->" and holds no other '<', so two tags never
    // overlap and one pass from left to right finds each occurrence in the template's own
    // text. A CP949 trail byte is never '<', so a tag cannot start inside a Hangul character.
    static constexpr char kOpening[] = "<!--%";
    static constexpr qsizetype kOpeningSize = sizeof kOpening - 1;

    const char *data = templateBytes.constData();
    const qsizetype size = templateBytes.size();
    QByteArray out;
    out.reserve(size + size / 4);
    qsizetype pos = 0;
    while (pos < size) {
        const char c = data[pos];
        if (c == '\n') {
            out += "\r\n";
            ++pos;
            continue;
        }
        if (c == '\r' && pos + 1 < size && data[pos + 1] == '\n') {
            out += "\r\n";
            pos += 2;
            continue;
        }
        if (c == '<' && size - pos >= kOpeningSize && std::memcmp(data + pos, kOpening, kOpeningSize) == 0) {
            bool replaced = false;
            for (const TemplateTag &tag : templateTags()) {
                const qsizetype length = static_cast<qsizetype>(std::strlen(tag.tag));
                if (size - pos >= length
                    && std::memcmp(data + pos, tag.tag, static_cast<size_t>(length)) == 0) {
                    out += inserted[static_cast<size_t>(tag.field)];
                    pos += length;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += c;
        ++pos;
    }
    return out;
}

} // namespace vexal::print
