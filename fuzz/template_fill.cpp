// Filling a print template: any template bytes with any stored person.
//
// Input: when it holds at least one record's worth of bytes, the first 792 are the stored
// (scrambled) record and the rest is the template; a shorter input is the template alone,
// filled with a person whose fields hold markup and tag-like text.

#include "FuzzSupport.h"

#include "print/PrintPreview.h"
#include "print/TemplateFill.h"
#include "settings/IniFile.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

using namespace vexal;

namespace {

store::PersonRecord markupPerson()
{
    store::PersonRecord record = store::emptyRecord();
    store::setPlainField(record, store::Field::Name, "<b>&'\"");
    store::setPlainField(record, store::Field::Phone, "<!--%Email-->");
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

    const QByteArray filled = print::FillTemplate(templateBytes, record);

    // The plain-text form gives the same page.
    std::array<QByteArray, store::kFieldCount> fields;
    for (const store::FieldInfo &info : store::fieldTable())
        fields[static_cast<size_t>(info.field)] = store::plainField(record, info.field);
    FUZZ_CHECK(print::FillTemplate(templateBytes, fields) == filled, QStringLiteral("the two forms differ"));

    // A field never adds markup: every "<" and ">" of the page was in the template.
    FUZZ_CHECK(filled.count('<') <= templateBytes.count('<'),
               QStringLiteral("%1 '<' in the page, %2 in the template").arg(filled.count('<'))
                   .arg(templateBytes.count('<')));
    FUZZ_CHECK(filled.count('>') <= templateBytes.count('>'), QString());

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
    store::PersonStore book;
    book.DbFileName = fuzz::writeScratch(QStringLiteral("print/VEXAL.DBZ"),
                                         QByteArray(reinterpret_cast<const char *>(&record), sizeof record));
    const QString before = QDir::currentPath();
    FUZZ_CHECK(QDir::setCurrent(folder), folder);
    const print::Preview preview =
        print::BuildPreview(book, 0, settings::IniFile(fuzz::scratchPath(QStringLiteral("print/VexalSet.ini"))));
    const QString pagePath = QFileInfo(preview.filePath).absoluteFilePath();
    FUZZ_CHECK(QDir::setCurrent(before), before);
    FUZZ_CHECK(preview.status.ok(), preview.status.message());
    QFile page(pagePath);
    FUZZ_CHECK(page.open(QIODevice::ReadOnly) && page.readAll() == filled,
               QStringLiteral("TempFile.html is not the filled template"));
    return 0;
}
