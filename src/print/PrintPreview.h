#pragma once

#include "io/Status.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/PersonStore.h"

#include <QString>
#include <QUrl>

// The page the print window shows: the chosen template filled with the selected person and
// written as "TempFile.html" in the working folder. Also the print window's own settings and
// the help page.
namespace vexal::print {

// The print window's "홈" and "검색 엔진" addresses (section SETUP; only read, a hand edit
// may change them).
constexpr settings::TextKey kPrintHome{"SETUP", "PrintHome", "https://www.naver.com/"};
constexpr settings::TextKey kSearchEngine{"SETUP", "SearchEngine", "https://search.naver.com/"};

// The templates' folder and the filled page, relative to the working folder.
constexpr char kTemplatesFolder[] = "Templates";
constexpr char kPreviewFileName[] = "TempFile.html";

// The help page of the working folder, and the older compiled help file taken when the page
// is not there.
constexpr const char *kHelpPage = settings::kHelpPageName;
constexpr char kHelpFile[] = "Vexal2K.chm";

// The template the settings choose: "Templates/" followed by HTML of section SETUP (default
// "Default.HTML"), both names matched without regard to letter case when the exact name is
// not there. A "\" in the value counts as a folder separator.
QString templatePath(const settings::IniFile &ini);

struct Preview {
    io::Status status = io::Status::success(); // on failure: a message for the user, in Korean
    QString templatePath;                      // the template used
    QString filePath;                          // "TempFile.html" as written
    QUrl url;                                  // the filled page by its absolute path
};

// Builds the page for record `recordIndex` of `store` (the selected row's record): reads the
// template named by the settings file `ini`, fills it with the person (TemplateFill.h) and
// writes the result as "TempFile.html" in the working folder through an atomic replace. The
// page holds every field of the person, resident number included, so it is readable and
// writable by its owner only (mode 600), whatever an earlier page had; removePreviewFile()
// takes it away when the print window closes. A
// template that is missing or unreadable, a record that cannot be read and a page that cannot
// be written each give a failure that says which and why; "TempFile.html" is then left as it
// was.
Preview buildPreview(const store::PersonStore &store, qint64 recordIndex, const settings::IniFile &ini);
// The same with the settings file of the working folder.
Preview buildPreview(const store::PersonStore &store, qint64 recordIndex);

// Removes "TempFile.html" from the working folder (its name matched without regard to letter
// case), and a temporary page an interrupted build left beside it. A page that is not there is
// no failure; one that cannot be removed is, with the reason.
io::Status removePreviewFile();

// The filled page as the browser gets it: a page that declares no character set (no "charset"
// in its first 1024 bytes, no byte order mark) gets <meta charset="euc-kr"> right after its
// <head> tag (or its <html> tag, or in front), so that it reads as Korean, as templates did on
// the systems they were written on. A page that declares one is left as it is.
QByteArray declareKoreanCharset(const QByteArray &page);

// A small page that shows `message` (escaped, line breaks kept), shown in place of the filled
// page when it could not be built.
QString errorPageHtml(const QString &message);

// The help to open: the help page of the working folder (its name matched without regard to
// letter case), else the compiled help file when that one is there; empty when neither is.
QString helpFilePath();

} // namespace vexal::print
