#pragma once

#include "store/PersonRecord.h"

#include <QByteArray>

#include <array>

// Filling a print template with one person.
//
// A template is an HTML file in CP949 whose places for the fields are marked with comments of
// the form "<!--%Name-->", one per field of the record, so the template shows cleanly in any
// browser before it is filled. The fill works piece by piece:
//
// - A piece is the rest of the current line up to and including its line end, but at most
//   kPieceSize bytes, a line end (CR LF or a lone LF) counting as one byte; a longer line comes
//   in several pieces.
// - In each piece the twenty tags are looked for in table order (templateTags()); the first
//   occurrence of each in the piece as changed so far is replaced by the field's text. A
//   second occurrence of the same tag in the same piece stays as it is (a comment the browser
//   does not show), and a tag cut by the end of a piece is not found.
// - The field text is HTML-escaped where it goes in (& < > " ' become &amp; &lt; &gt; &quot;
//   &#39;), so a stored text can never add markup to the page; otherwise it goes in as stored,
//   line breaks of the memo and placeholders such as "[없음]" included. An empty field simply
//   removes its tag.
// - Every byte outside the tags is copied as it is; a line end of the template is written as
//   CR LF, and a last line without a line end is written without one.
namespace vexal::print {

// The most bytes of one piece, its line end counted as one byte.
constexpr int kPieceSize = 99;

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
QByteArray FillTemplate(const QByteArray &templateBytes, const store::PersonRecord &record);

// The same with the twenty plain CP949 field texts given in field order.
QByteArray FillTemplate(const QByteArray &templateBytes,
                        const std::array<QByteArray, store::kFieldCount> &fields);

} // namespace vexal::print
