// The template fill as a plain function: pieces of at most 99 bytes, the twenty tags each
// replaced once per piece, CR LF line ends, escaped field texts.

#include "TestBook.h"

#include "print/TemplateFill.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace print = vexal::print;
namespace store = vexal::store;
namespace text = vexal::text;
using store::Field;

namespace {

QByteArray cp(const char *utf8)
{
    return text::toCp949(QString::fromUtf8(utf8));
}

// The person of most cases: a name, a phone number, an empty memo, and a job that holds
// markup.
store::PersonRecord person()
{
    store::PersonRecord r = store::emptyRecord();
    store::setPlainField(r, Field::Name, cp("홍길동"));
    store::setPlainField(r, Field::Phone, "02-555-1234");
    store::setPlainField(r, Field::Job, "<script>&'\"");
    store::setPlainField(r, Field::Memo, QByteArray());
    store::setPlainField(r, Field::Email, cp("[없음]"));
    return r;
}

// `before` bytes of filler, then `tag`, then filler up to `length` bytes, then CR LF.
QByteArray longLine(int before, const QByteArray &tag, int length)
{
    QByteArray line(before, 'a');
    line += tag;
    line += QByteArray(length - line.size(), 'b');
    return line + "\r\n";
}

struct FillCase {
    const char *name;
    QByteArray templ;
    QByteArray expected;
};

class FillTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTable, FillsAsTheRulesSay)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(print::FillTemplate(c.templ, person()), c.expected);
}

const QByteArray kName = cp("홍길동");
const QByteArray kPhone = "02-555-1234";

INSTANTIATE_TEST_SUITE_P(
    PrintTemplateFill, FillTable,
    ::testing::Values(
        FillCase{"TagBetweenTableCells", "<td><!--%Name--></td>\r\n", "<td>" + kName + "</td>\r\n"},
        FillCase{"SameTagTwiceInOneLineReplacesTheFirstOnly", "<b><!--%Name--></b><!--%Name-->\r\n",
                 "<b>" + kName + "</b><!--%Name-->\r\n"},
        FillCase{"SameTagInTwoLines", "<title><!--%Name--></title>\r\n<h1><!--%Name--></h1>\r\n",
                 "<title>" + kName + "</title>\r\n<h1>" + kName + "</h1>\r\n"},
        FillCase{"DifferentTagsInOneLine", "<!--%Phone-->/<!--%Name-->\n", kPhone + "/" + kName + "\r\n"},
        // A 120-byte line: a tag from its 95th byte crosses the end of the first 99-byte piece.
        FillCase{"TagCutAtThePieceBoundaryStays", longLine(94, "<!--%Phone-->", 120),
                 longLine(94, "<!--%Phone-->", 120)},
        FillCase{"TagAtTheTenthByteOfALongLine", longLine(9, "<!--%Phone-->", 120),
                 QByteArray(9, 'a') + kPhone + QByteArray(120 - 9 - 13, 'b') + "\r\n"},
        // The tag's last byte is the piece's 99th: found. One byte later: cut.
        FillCase{"TagEndingOnTheLastByteOfAPiece", longLine(86, "<!--%Phone-->", 99),
                 QByteArray(86, 'a') + kPhone + "\r\n"},
        FillCase{"TagEndingOneBytePastAPiece", longLine(87, "<!--%Phone-->", 100),
                 longLine(87, "<!--%Phone-->", 100)},
        // The second piece of a long line is filled like any other.
        FillCase{"TagInTheSecondPieceOfALongLine", longLine(100, "<!--%Phone-->", 130),
                 QByteArray(100, 'a') + kPhone + QByteArray(130 - 100 - 13, 'b') + "\r\n"},
        FillCase{"OtherLetterCaseIsNoTag", "<!--%name--><!--%NAME--><!-- %Name-->\r\n",
                 "<!--%name--><!--%NAME--><!-- %Name-->\r\n"},
        FillCase{"LastLineWithoutLineEnd", "<p>\r\n<!--%Name-->", "<p>\r\n" + kName},
        FillCase{"LoneLfBecomesCrLf", "a\nb\n", "a\r\nb\r\n"},
        FillCase{"LoneCrIsNoLineEnd", "a\rb\r\n", "a\rb\r\n"},
        FillCase{"EmptyMemoRemovesItsTag", "[<!--%Memo-->]\r\n", "[]\r\n"},
        FillCase{"PlaceholderAppearsAsStored", "<!--%Email-->", cp("[없음]")},
        FillCase{"MarkupInAFieldIsEscaped", "<td><!--%Job--></td>",
                 "<td>&lt;script&gt;&amp;&#39;&quot;</td>"},
        FillCase{"TemplateWithoutTagsIsCopied", "<html>\r\n<body>&nbsp;</body>\r\n</html>\r\n",
                 "<html>\r\n<body>&nbsp;</body>\r\n</html>\r\n"},
        FillCase{"EmptyTemplate", "", ""},
        FillCase{"EmptyLines", "\r\n\n\r\n", "\r\n\r\n\r\n"}),
    [](const ::testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

// Each tag is replaced by its own field.
TEST(PrintTemplateFill, EachTagTakesItsOwnField)
{
    std::array<QByteArray, store::kFieldCount> fields;
    for (int i = 0; i < store::kFieldCount; ++i)
        fields[size_t(i)] = "v" + QByteArray::number(i);
    ASSERT_EQ(print::templateTags().size(), size_t(store::kFieldCount));
    for (const print::TemplateTag &tag : print::templateTags()) {
        const QByteArray name = store::fieldInfo(tag.field).name;
        EXPECT_EQ(QByteArray(tag.tag), "<!--%" + name + "-->");
        EXPECT_EQ(print::FillTemplate(QByteArray("[") + tag.tag + "]\n", fields),
                  "[v" + QByteArray::number(int(tag.field)) + "]\r\n")
            << tag.tag;
    }
}

// The memo's own line breaks go in as stored: no CR is added in front of its CR LF.
TEST(PrintTemplateFill, MemoLineBreaksStayAsStored)
{
    store::PersonRecord r = person();
    store::setPlainField(r, Field::Memo, cp("첫 줄\r\n둘째 줄"));
    EXPECT_EQ(print::FillTemplate("<pre><!--%Memo--></pre>\r\n", r), "<pre>" + cp("첫 줄\r\n둘째 줄") + "</pre>\r\n");
}

// The fill reads the record's fields unscrambled, once.
TEST(PrintTemplateFill, StoredRecordIsUnscrambled)
{
    const store::PersonRecord r = vexal::testing::numberedPerson(7);
    EXPECT_EQ(print::FillTemplate("<!--%Name-->|<!--%Phone-->", r), cp("사람7") + "|02-7");
}

// A field whose text looks like a tag cannot fill a later tag: it goes in escaped.
TEST(PrintTemplateFill, InsertedTextIsNeverATag)
{
    std::array<QByteArray, store::kFieldCount> fields;
    fields[size_t(Field::Name)] = "<!--%Phone-->";
    fields[size_t(Field::Phone)] = "555";
    EXPECT_EQ(print::FillTemplate("<!--%Name-->", fields), "&lt;!--%Phone--&gt;");
}

TEST(PrintTemplateFill, EscapeLeavesHangulAlone)
{
    const QByteArray hangul = cp("김철수 <b>"); // trail bytes of CP949 never look like < > & " '
    EXPECT_EQ(print::escapeHtml(hangul), cp("김철수 &lt;b&gt;"));
}

} // namespace
