#pragma once

#include "io/Status.h"
#include "settings/IniFile.h"

#include <QString>
#include <QStringList>

// The work of the setup dialog without its window: what it reads when it opens, what each of
// its buttons writes to the settings file, and the list of print templates.
namespace vexal::settings {

// The first tab's options and the user name, stored together by "[저장]".
struct SetupOptions {
    int dataNum = 15;
    QString fileName = QStringLiteral("Vexal");
    bool fPos = false;
    bool detail = false;
    QString userName = QStringLiteral("쿠벨");
    bool sound = false;
    bool processWindow = false;
};

// The options as the settings file holds them, each key with its reader's default.
SetupOptions readSetupOptions(const IniFile &file);
// What "[기본]" puts into the boxes: every key's default.
SetupOptions defaultSetupOptions();

// Records per list page: the list's paging divides by it, so only 1 and more are stored.
constexpr int kMinDataNum = 1;
constexpr int kMaxDataNum = 2147483647;
bool pageSizeAllowed(qint64 value);
// The message that names the allowed range, and its caption.
QString pageSizeRangeText();
QString pageSizeRangeCaption();

// The DBZ file's name without ".DBZ", as typed into "DB 파일명": the book is the file of that
// name in the working folder, so the name must be a plain file name there. Refused: an empty
// or all-blank name (the book would be the hidden file ".DBZ"), one that begins with "." (a
// hidden file too), one with "/" or "\" (another folder), "..", or a control character.
bool bookNameAllowed(const QString &name);
// The message that names what is allowed, and its caption.
QString bookNameRuleText();
QString bookNameRuleCaption();

// A text box whose text has characters the settings file (CP949) cannot hold: the box's label
// and those characters. False when every text can be stored.
bool findUnencodable(const SetupOptions &options, QString *label, QString *characters);
// The message for such a box, and its caption.
QString unencodableText(const QString &label, const QString &characters);
QString unencodableCaption();

// "[저장]": writes to section SETUP, in this order, DataNum, FileName, FPos, Detail, Name,
// Sound, ProcessWindow. Stops at the first failed write ("Unable to write to <file>"; keys
// written before it stay written). A page size below 1 is refused with pageSizeRangeText(), a
// file name bookNameAllowed() refuses with bookNameRuleText(); then nothing is written.
io::Status writeSetupOptions(IniFile &file, const SetupOptions &options);

// "[기본]": HTML = "기본.html", then the default colour texts of BorderColor and ColorFlat.
io::Status writeSetupDefaults(IniFile &file);

// The colour tab: BorderColor and ColorFlat of USER as colour texts (colorToText).
io::Status writeThemeColors(IniFile &file, quint32 border, quint32 flat);

// "[템플릿 설정]": the template's name as HTML of SETUP. An empty name or one the settings
// file cannot hold is refused without writing.
io::Status writeTemplateChoice(IniFile &file, const QString &name);

// The template folder "Templates" of the working folder, found whatever the letter case of
// its name on disk.
QString templatesFolder();

struct TemplateListing {
    bool readable = false; // false: the folder is missing or cannot be read
    QStringList names;     // every entry but "." and "..", files and folders, sorted by name
};

// The entries of `folder`, sorted by name without regard to letter case (names that differ
// only in case in their exact order).
TemplateListing listTemplates(const QString &folder);

// The path of an entry of the template folder.
QString templatePath(const QString &folder, const QString &name);

} // namespace vexal::settings
