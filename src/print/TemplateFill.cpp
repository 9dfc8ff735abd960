#include "print/TemplateFill.h"

#include <cstring>

namespace vexal::print {

using store::Field;

const std::array<TemplateTag, store::kFieldCount> &templateTags()
{
    static const std::array<TemplateTag, store::kFieldCount> tags = {{
        {"<!--%Name-->", Field::Name},
        {"<!--%Phone-->", Field::Phone},
        {"<!--%Email-->", Field::Email},
        {"<!--%San-->", Field::San},
        {"<!--%Job-->", Field::Job},
        {"<!--%Url-->", Field::Url},
        {"<!--%Zumin-->", Field::Zumin},
        {"<!--%Hobby-->", Field::Hobby},
        {"<!--%Address-->", Field::Address},
        {"<!--%Cars-->", Field::Cars},
        {"<!--%Age-->", Field::Age},
        {"<!--%HandPhone-->", Field::HandPhone},
        {"<!--%Sex-->", Field::Sex},
        {"<!--%NickName-->", Field::NickName},
        {"<!--%Birth-->", Field::Birth},
        {"<!--%BloodType-->", Field::BloodType},
        {"<!--%ZipCode-->", Field::ZipCode},
        {"<!--%ResPect-->", Field::ResPect},
        {"<!--%Memo-->", Field::Memo},
        {"<!--%Date-->", Field::Date},
    }};
    return tags;
}

QByteArray escapeHtml(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray FillTemplate(const QByteArray &templateBytes, const store::PersonRecord &record)
{
    std::array<QByteArray, store::kFieldCount> fields;
    for (const store::FieldInfo &info : store::fieldTable())
        fields[static_cast<size_t>(info.field)] = store::plainField(record, info.field);
    return FillTemplate(templateBytes, fields);
}

QByteArray FillTemplate(const QByteArray &templateBytes,
                        const std::array<QByteArray, store::kFieldCount> &fields)
{
    std::array<QByteArray, store::kFieldCount> inserted;
    for (size_t i = 0; i < fields.size(); ++i)
        inserted[i] = escapeHtml(fields[i]);

    const char *data = templateBytes.constData();
    const qsizetype size = templateBytes.size();
    QByteArray out;
    out.reserve(size + size / 4);
    QByteArray piece;
    qsizetype pos = 0;
    while (pos < size) {
        // One piece: up to and including the line end, at most kPieceSize bytes with the line
        // end (CR LF or LF) counted as one.
        piece.clear();
        bool lineEnd = false;
        int taken = 0;
        while (pos < size && taken < kPieceSize) {
            const char c = data[pos];
            if (c == '\n') {
                lineEnd = true;
                ++pos;
                break;
            }
            if (c == '\r' && pos + 1 < size && data[pos + 1] == '\n') {
                lineEnd = true;
                pos += 2;
                break;
            }
            piece += c;
            ++pos;
            ++taken;
        }

        for (const TemplateTag &tag : templateTags()) {
            const qsizetype at = piece.indexOf(tag.tag);
            if (at >= 0)
                piece.replace(at, static_cast<qsizetype>(std::strlen(tag.tag)),
                              inserted[static_cast<size_t>(tag.field)]);
        }

        out += piece;
        if (lineEnd)
            out += "\r\n";
    }
    return out;
}

} // namespace vexal::print
