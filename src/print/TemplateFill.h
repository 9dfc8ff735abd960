#pragma once

#include "store/PersonRecord.h"

#include <QByteArray>

#include <array>

// Filling a print template with one person.
//
// A template is an HTML file in CP949 whose places for the fields are marked with comments of
// the form "<!--%Name-->", one per field of the record, so the template shows cleanly in any
// browser before it is filled. The fill goes through the template line by line, each line as
// a whole whatever its length:
//
// - Every occurrence of each of the twenty tags (templateTags(), in their table order) is
//   replaced by the field's text, also when a tag comes twice in one line. Tags are matched
//   byte for byte: letter case counts and no blank may stand inside one.
// - Only the template's own text is searched: what a replacement puts in is never looked at
//   again, so no field text, alone or together with the template text around it, can make a
//   tag that is then filled.
// - The field text is HTML-escaped where it goes in (& < > " ' become &amp; &lt; &gt; &quot;
//   &#39;), so a stored text can never add markup to the page; otherwise it goes in as stored,
//   line breaks of the memo and placeholders such as "[없음]" included. An empty field simply
//   removes its tag.
// - Every byte outside the tags is copied as it is; a line end of the template (CR LF or a
//   lone LF) is written as CR LF, a lone CR is copied as a byte of the line, and a last line
//   without a line end is written without one.
namespace vexal::print {

struct TemplateTag {
    const char *tag; // "<!--%Name-->"
    store::Field field;
};

// The twenty tags, in the order they are handled (the record's field order).
const std::array<TemplateTag, store::kFieldCount> &templateTags();

// `text` with & < > " ' replaced by their character references. Works on CP949 bytes: no byte
// of a double-byte character is one of these five.
QByteArray escapeHtml(const QByteArray &text);

// The template's bytes filled with the person of a stored (scrambled) record.
QByteArray fillTemplate(const QByteArray &templateBytes, const store::PersonRecord &record);

// The same with the twenty plain CP949 field texts given in field order.
QByteArray fillTemplate(const QByteArray &templateBytes,
                        const std::array<QByteArray, store::kFieldCount> &fields);

} // namespace vexal::print
