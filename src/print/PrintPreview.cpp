#include "print/PrintPreview.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/WorkFolder.h"
#include "print/TemplateFill.h"

#include <QFileInfo>

#include <cerrno>

namespace vexal::print {

namespace {

io::Status failure(const QString &sentence, const QString &detail = QString())
{
    return io::Status::failure(detail.isEmpty() ? sentence : sentence + QStringLiteral("\n\n") + detail);
}

// The page, owner only: it holds a whole person.
io::Status writePage(const QString &path, const QByteArray &bytes)
{
    io::AtomicFile page(path);
    page.setMode(0600);
    if (io::Status s = page.open(); !s)
        return s;
    if (io::Status s = page.write(bytes); !s)
        return s;
    return page.commit();
}

} // namespace

QString templatePath(const settings::IniFile &ini)
{
    QString name = settings::templateFile(ini);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = io::resolveCase(QString::fromLatin1(kTemplatesFolder));
    return io::resolveCase(folder + QLatin1Char('/') + name);
}

Preview buildPreview(const store::PersonStore &store, qint64 recordIndex, const settings::IniFile &ini)
{
    Preview preview;
    preview.templatePath = templatePath(ini);

    if (recordIndex < 0) {
        preview.status = failure(QStringLiteral("프린트할 항목을 선택하여 주십시요."));
        return preview;
    }
    store::PersonRecord record;
    if (io::Status s = store.readRecord(recordIndex, &record); !s) {
        preview.status =
            failure(QStringLiteral("선택한 항목을 주소록 파일에서 읽을 수 없습니다."), s.message());
        return preview;
    }

    QByteArray templateBytes;
    bool missing = false;
    if (QFileInfo(preview.templatePath).isDir()) {
        preview.status = failure(
            QStringLiteral("템플릿 파일을 열 수 없습니다. 환경 설정에서 템플릿을 다시 지정하여 주십시요."),
            preview.templatePath);
        return preview;
    }
    if (io::Status s = io::readWholeFile(preview.templatePath, &templateBytes, &missing); !s) {
        preview.status = failure(QStringLiteral("템플릿 파일을 열 수 없습니다."), s.message());
        return preview;
    }
    if (missing) {
        preview.status =
            failure(QStringLiteral("템플릿 파일이 없습니다. 환경 설정에서 템플릿을 다시 지정하여 주십시요."),
                    preview.templatePath);
        return preview;
    }

    preview.filePath = io::resolveCase(QString::fromLatin1(kPreviewFileName));
    if (io::Status s = writePage(preview.filePath, declareKoreanCharset(fillTemplate(templateBytes, record)));
        !s) {
        preview.status =
            failure(QStringLiteral("프린트할 페이지(TempFile.html)를 저장할 수 없습니다."), s.message());
        return preview;
    }
    preview.url = QUrl::fromLocalFile(QFileInfo(preview.filePath).absoluteFilePath());
    return preview;
}

Preview buildPreview(const store::PersonStore &store, qint64 recordIndex)
{
    return buildPreview(store, recordIndex, settings::settingsFile());
}

io::Status removePreviewFile()
{
    io::FileSystem &fs = io::FileSystem::current();
    const QString page = io::resolveCase(QString::fromLatin1(kPreviewFileName));
    io::Status result = io::Status::success();
    // The page, and the atomic write's temporary file beside it (its name with ".new").
    for (const QString &path : {page + QStringLiteral(".new"), page}) {
        if (fs.remove(path))
            continue;
        const int error = errno;
        if (error != ENOENT && result)
            result = io::Status::failure(QStringLiteral("%1: %2").arg(path, io::errorText(error)));
    }
    return result;
}

QByteArray declareKoreanCharset(const QByteArray &page)
{
    // Where a browser looks for the declaration before it reads the page.
    const QByteArray head = page.left(1024).toLower();
    if (head.contains("charset") || page.startsWith("\xEF\xBB\xBF") || page.startsWith("\xFF\xFE")
        || page.startsWith("\xFE\xFF"))
        return page;
    // After the opening tag of <head>, else of <html>; the tag's name must end there
    // ("<header>" is no head).
    auto afterTag = [&head, &page](const char *name) -> qsizetype {
        const QByteArray open = QByteArray("<") + name;
        for (qsizetype at = head.indexOf(open); at >= 0; at = head.indexOf(open, at + 1)) {
            const char next = at + open.size() < page.size() ? page.at(at + open.size()) : '>';
            if (next != '>' && next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '/')
                continue;
            const qsizetype end = page.indexOf('>', at);
            return end < 0 ? -1 : end + 1;
        }
        return -1;
    };
    qsizetype at = afterTag("head");
    if (at < 0)
        at = afterTag("html");
    QByteArray declared = page;
    declared.insert(at < 0 ? 0 : at, "<meta charset=\"euc-kr\">");
    return declared;
}

QString errorPageHtml(const QString &message)
{
    QString body = message.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<!DOCTYPE html><html lang=\"ko\"><head><meta charset=\"utf-8\">"
                          "<title>프린트 보기 오류</title>"
                          "<style>body{font-family:sans-serif;margin:2em;color:#222}"
                          "h1{font-size:1.2em;color:#a00}p{line-height:1.6}</style></head>"
                          "<body><h1>페이지를 만들 수 없습니다</h1><p>%1</p></body></html>")
        .arg(body);
}

QString helpFilePath()
{
    const QString page = io::resolveCase(QString::fromLatin1(kHelpPage));
    if (QFileInfo(page).isFile())
        return page;
    const QString chm = io::resolveCase(QString::fromLatin1(kHelpFile));
    if (QFileInfo(chm).isFile())
        return chm;
    return QString();
}

} // namespace vexal::print
