// Filling a print template: any template bytes with any stored person.
//
// Input: when it holds at least one record's worth of bytes, the first 792 are the stored
// (scrambled) record and the rest is the template; a shorter input is the template alone,
// filled with a person whose fields hold markup and tag-like text.
//
// The page is compared with a fill written here from the rules alone (its own tag names, a
// regular expression over the template's text, its own escaping), so a fault in the program's
// fill is not repeated by the check.

#include "FuzzSupport.h"
#include "print/PrintPreview.h"
#include "print/TemplateFill.h"
#include "settings/IniFile.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

using namespace vexal;

namespace {

store::PersonRecord markupPerson()
{
    store::PersonRecord record = store::emptyRecord();
    store::setPlainField(record, store::Field::Name, "<b>&'\"");
    store::setPlainField(record, store::Field::Phone, "<!--%Email-->");
    store::setPlainField(record, store::Field::Job, "Email"); // "<!--%" <!--%Job--> "-->" stays a comment
    store::setPlainField(record, store::Field::Email, "a@b.example");
    store::setPlainField(record, store::Field::Memo, "line 1\r\n<script>x</script>\r\n");
    store::setPlainField(record, store::Field::Url, "http://x.example/?a=1&b=2");
    return record;
}

// The template as the fill writes it when it holds no tag: every line end CR LF.
QByteArray withCrLf(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

// The reference fill. Each tag, by its own spelling here, with the field that fills it.
struct ReferenceTag {
    const char *name;
    store::Field field;
};
constexpr ReferenceTag kReferenceTags[] = {
    {"Name", store::Field::Name},       {"Phone", store::Field::Phone},
    {"Email", store::Field::Email},     {"San", store::Field::San},
    {"Job", store::Field::Job},         {"Url", store::Field::Url},
    {"Zumin", store::Field::Zumin},     {"Hobby", store::Field::Hobby},
    {"Address", store::Field::Address}, {"Cars", store::Field::Cars},
    {"Age", store::Field::Age},         {"HandPhone", store::Field::HandPhone},
    {"Sex", store::Field::Sex},         {"NickName", store::Field::NickName},
    {"Birth", store::Field::Birth},     {"BloodType", store::Field::BloodType},
    {"ZipCode", store::Field::ZipCode}, {"ResPect", store::Field::ResPect},
    {"Memo", store::Field::Memo},       {"Date", store::Field::Date},
};

QByteArray referenceEscape(QByteArray text)
{
    text.replace("&", "&amp;"); // first, so the references below keep their own '&'
    text.replace("<", "&lt;");
    text.replace(">", "&gt;");
    text.replace("\"", "&quot;");
    text.replace("'", "&#39;");
    return text;
}

// Every tag of the template's own text replaced by its escaped field, line ends made CR LF.
// The bytes go through Latin-1, one character per byte, so the expression sees them unchanged.
QByteArray referenceFill(const QByteArray &templateBytes, const store::PersonRecord &record)
{
    static const QRegularExpression tag = [] {
        QStringList names;
        for (const ReferenceTag &t : kReferenceTags)
            names << QString::fromLatin1(t.name);
        return QRegularExpression(QStringLiteral("<!--%(%1)-->").arg(names.join(QLatin1Char('|'))));
    }();
    const QString text = QString::fromLatin1(withCrLf(templateBytes));
    QByteArray out;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(copied, m.capturedStart() - copied).toLatin1();
        for (const ReferenceTag &t : kReferenceTags) {
            if (m.captured(1) == QLatin1String(t.name))
                out += referenceEscape(store::plainField(record, t.field));
        }
        copied = m.capturedEnd();
    }
    out += text.mid(copied).toLatin1();
    return out;
}

// `text` without the five character references the escaping writes.
QByteArray withoutReferences(QByteArray text)
{
    for (const char *reference : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"})
        text.replace(reference, "");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    store::PersonRecord record;
    QByteArray templateBytes;
    if (size >= sizeof record) {
        std::memcpy(&record, data, sizeof record);
        templateBytes = QByteArray(reinterpret_cast<const char *>(data) + sizeof record,
                                   static_cast<qsizetype>(size - sizeof record));
    } else {
        record = markupPerson();
        templateBytes = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    }

    const QByteArray filled = print::fillTemplate(templateBytes, record);

    FUZZ_CHECK(filled == referenceFill(templateBytes, record),
               QStringLiteral("the page differs from the reference fill"));

    // A field never adds markup: none of " ' < > comes from a field, and every '&' that does
    // starts one of the five references.
    for (const char c : {'<', '>', '"', '\''}) {
        FUZZ_CHECK(filled.count(c) <= templateBytes.count(c),
                   QStringLiteral("%1 '%2' in the page, %3 in the template")
                       .arg(filled.count(c))
                       .arg(QLatin1Char(c))
                       .arg(templateBytes.count(c)));
    }
    FUZZ_CHECK(withoutReferences(filled).count('&') <= withoutReferences(templateBytes).count('&'),
               QStringLiteral("a field put in a bare '&'"));

    // Without a tag the template is copied as it is, line ends made CR LF.
    if (!templateBytes.contains("<!--%"))
        FUZZ_CHECK(filled == withCrLf(templateBytes), QStringLiteral("a template without tags changed"));

    // The print window's page: the same bytes written as TempFile.html from the template file
    // the settings name (none here: "Default.HTML") and the record read from the DBZ file. The
    // page goes into the working folder, so the target moves into a folder of its own for the
    // call (and back: libFuzzer reads its corpus by relative names).
    static const QString folder = [] {
        const QString path = fuzz::scratchPath(QStringLiteral("print"));
        QDir().mkpath(path + QStringLiteral("/Templates"));
        return path;
    }();
    fuzz::writeScratch(QStringLiteral("print/Templates/Default.HTML"), templateBytes);
    store::PersonStore book(
        fuzz::writeScratch(QStringLiteral("print/VEXAL.DBZ"),
                           QByteArray(reinterpret_cast<const char *>(&record), sizeof record)));
    const QString before = QDir::currentPath();
    FUZZ_CHECK(QDir::setCurrent(folder), folder);
    const print::Preview preview = print::buildPreview(
        book, 0, settings::IniFile(fuzz::scratchPath(QStringLiteral("print/VexalSet.ini"))));
    const QString pagePath = QFileInfo(preview.filePath).absoluteFilePath();
    FUZZ_CHECK(QDir::setCurrent(before), before);
    FUZZ_CHECK(preview.status.ok(), preview.status.message());
    QFile page(pagePath);
    FUZZ_CHECK(page.open(QIODevice::ReadOnly) && page.readAll() == print::declareKoreanCharset(filled),
               QStringLiteral("TempFile.html is not the filled template"));
    // The charset declaration only ever adds itself to a page.
    const QByteArray declared = print::declareKoreanCharset(filled);
    FUZZ_CHECK(
        declared == filled
            || (declared.size() == filled.size() + 23 && declared.contains("<meta charset=\"euc-kr\">")),
        QStringLiteral("the charset declaration changed the page"));
    return 0;
}
