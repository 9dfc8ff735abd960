// The template fill as a plain function: whole lines of any length, every occurrence of the
// twenty tags replaced, CR LF line ends, escaped field texts that never make a tag.

#include "print/TemplateFill.h"

#include "TestBook.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace print = vexal::print;
namespace store = vexal::store;
namespace text = vexal::text;
using store::Field;

namespace {

QByteArray cp(const char *utf8)
{
    return text::toCp949(QString::fromUtf8(utf8));
}

// The person of most cases: a name, a phone number, an empty memo, a job that holds markup
// and today's five-digit postal code.
store::PersonRecord person()
{
    store::PersonRecord r = store::emptyRecord();
    store::setPlainField(r, Field::Name, cp("홍길동"));
    store::setPlainField(r, Field::Phone, "02-555-1234");
    store::setPlainField(r, Field::Job, "<script>&'\"");
    store::setPlainField(r, Field::Memo, QByteArray());
    store::setPlainField(r, Field::Email, cp("[없음]"));
    store::setPlainField(r, Field::ZipCode, "06236");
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

class FillTable : public ::testing::TestWithParam<FillCase> { };

TEST_P(FillTable, FillsAsTheRulesSay)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(print::fillTemplate(c.templ, person()), c.expected);
}

const QByteArray kName = cp("홍길동");
const QByteArray kPhone = "02-555-1234";

INSTANTIATE_TEST_SUITE_P(
    PrintTemplateFill, FillTable,
    ::testing::Values(
        FillCase{"TagBetweenTableCells", "<td><!--%Name--></td>\r\n", "<td>" + kName + "</td>\r\n"},
        FillCase{"SameTagTwiceInOneLine", "<b><!--%Name--></b><!--%Name-->\r\n",
                 "<b>" + kName + "</b>" + kName + "\r\n"},
        FillCase{"SameTagTwiceBackToBack", "<!--%Phone--><!--%Phone-->", kPhone + kPhone},
        FillCase{"SameTagInTwoLines", "<title><!--%Name--></title>\r\n<h1><!--%Name--></h1>\r\n",
                 "<title>" + kName + "</title>\r\n<h1>" + kName + "</h1>\r\n"},
        FillCase{"DifferentTagsInOneLine", "<!--%Phone-->/<!--%Name-->\n", kPhone + "/" + kName + "\r\n"},
        // Earlier versions read lines in pieces of 99 bytes and missed a tag that crossed the
        // end of a piece: a 120-byte line whose tag starts at its 95th byte, or ends one byte
        // past the 99th. Lines are filled whole now, wherever the tag stands.
        FillCase{"TagAcrossByte99", longLine(94, "<!--%Phone-->", 120),
                 QByteArray(94, 'a') + kPhone + QByteArray(120 - 94 - 13, 'b') + "\r\n"},
        FillCase{"TagEndingOneBytePast99", longLine(87, "<!--%Phone-->", 100),
                 QByteArray(87, 'a') + kPhone + "\r\n"},
        FillCase{"TagEndingOnByte99", longLine(86, "<!--%Phone-->", 99),
                 QByteArray(86, 'a') + kPhone + "\r\n"},
        FillCase{"TagAtTheTenthByteOfALongLine", longLine(9, "<!--%Phone-->", 120),
                 QByteArray(9, 'a') + kPhone + QByteArray(120 - 9 - 13, 'b') + "\r\n"},
        FillCase{"TagFarIntoALongLine", longLine(1000, "<!--%Phone-->", 1100),
                 QByteArray(1000, 'a') + kPhone + QByteArray(1100 - 1000 - 13, 'b') + "\r\n"},
        // Text that only looks like the start of a tag is copied, and the real tag after it found.
        FillCase{"BrokenTagBeforeARealOne", "<!--%Nam<!--%Name--><!--%", "<!--%Nam" + kName + "<!--%"},
        FillCase{"OtherLetterCaseIsNoTag", "<!--%name--><!--%NAME--><!-- %Name-->\r\n",
                 "<!--%name--><!--%NAME--><!-- %Name-->\r\n"},
        FillCase{"LastLineWithoutLineEnd", "<p>\r\n<!--%Name-->", "<p>\r\n" + kName},
        FillCase{"LoneLfBecomesCrLf", "a\nb\n", "a\r\nb\r\n"},
        FillCase{"LoneCrIsNoLineEnd", "a\rb\r\n", "a\rb\r\n"},
        FillCase{"EmptyMemoRemovesItsTag", "[<!--%Memo-->]\r\n", "[]\r\n"},
        FillCase{"PlaceholderAppearsAsStored", "<!--%Email-->", cp("[없음]")},
        FillCase{"FiveDigitPostalCodeAsStored", "<!--%ZipCode-->", "06236"},
        FillCase{"MarkupInAFieldIsEscaped", "<td><!--%Job--></td>",
                 "<td>&lt;script&gt;&amp;&#39;&quot;</td>"},
        FillCase{"TemplateWithoutTagsIsCopied", "<html>\r\n<body>&nbsp;</body>\r\n</html>\r\n",
                 "<html>\r\n<body>&nbsp;</body>\r\n</html>\r\n"},
        FillCase{"EmptyTemplate", "", ""}, FillCase{"EmptyLines", "\r\n\n\r\n", "\r\n\r\n\r\n"}),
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
        EXPECT_EQ(print::fillTemplate(QByteArray("[") + tag.tag + "]\n", fields),
                  "[v" + QByteArray::number(int(tag.field)) + "]\r\n")
            << tag.tag;
    }
}

// The memo's own line breaks go in as stored: no CR is added in front of its CR LF.
TEST(PrintTemplateFill, MemoLineBreaksStayAsStored)
{
    store::PersonRecord r = person();
    store::setPlainField(r, Field::Memo, cp("첫 줄\r\n둘째 줄"));
    EXPECT_EQ(print::fillTemplate("<pre><!--%Memo--></pre>\r\n", r),
              "<pre>" + cp("첫 줄\r\n둘째 줄") + "</pre>\r\n");
}

// The fill reads the record's fields unscrambled, once.
TEST(PrintTemplateFill, StoredRecordIsUnscrambled)
{
    const store::PersonRecord r = vexal::testing::numberedPerson(7);
    EXPECT_EQ(print::fillTemplate("<!--%Name-->|<!--%Phone-->", r), cp("사람7") + "|02-7");
}

// A field whose text looks like a tag cannot fill a later tag: it goes in escaped.
TEST(PrintTemplateFill, InsertedTextIsNeverATag)
{
    std::array<QByteArray, store::kFieldCount> fields;
    fields[size_t(Field::Name)] = "<!--%Phone-->";
    fields[size_t(Field::Phone)] = "555";
    EXPECT_EQ(print::fillTemplate("<!--%Name-->", fields), "&lt;!--%Phone--&gt;");
}

// Nor can a field together with the template text around it: "<!--%" + a name + "-->" is
// left as the comment it makes, not filled with the field it names.
TEST(PrintTemplateFill, InsertedTextAndItsSurroundingsAreNeverATag)
{
    std::array<QByteArray, store::kFieldCount> fields;
    fields[size_t(Field::Name)] = "Phone";
    fields[size_t(Field::Phone)] = "555";
    fields[size_t(Field::Memo)] = "";
    EXPECT_EQ(print::fillTemplate("<!--%<!--%Name-->--> <!--%Ph<!--%Memo-->one-->", fields),
              "<!--%Phone--> <!--%Phone-->");
}

// A template saved by an editor that writes everything on one line: every tag is filled, each
// as often as it occurs, however far into the line.
TEST(PrintTemplateFill, OneLineTemplateFillsEveryTag)
{
    std::array<QByteArray, store::kFieldCount> fields;
    for (int i = 0; i < store::kFieldCount; ++i)
        fields[size_t(i)] = "[" + QByteArray::number(i) + "]";
    QByteArray templ = "<html><body><table>";
    QByteArray expected = templ;
    for (int round = 0; round < 3; ++round) {
        for (const print::TemplateTag &tag : print::templateTags()) {
            templ += QByteArray("<tr><td>") + tag.tag + "</td></tr>";
            expected += "<tr><td>" + fields[size_t(tag.field)] + "</td></tr>";
        }
    }
    templ += "</table></body></html>";
    expected += "</table></body></html>";
    ASSERT_GT(templ.size(), 1000);
    const QByteArray filled = print::fillTemplate(templ, fields);
    EXPECT_EQ(filled, expected);
    EXPECT_FALSE(filled.contains("<!--%"));
}

TEST(PrintTemplateFill, EscapeLeavesHangulAlone)
{
    const QByteArray hangul = cp("김철수 <b>"); // trail bytes of CP949 never look like < > & " '
    EXPECT_EQ(print::escapeHtml(hangul), cp("김철수 &lt;b&gt;"));
}

} // namespace
