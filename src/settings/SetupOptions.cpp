#include "settings/SetupOptions.h"

#include "io/WorkFolder.h"
#include "settings/ColorText.h"
#include "settings/Settings.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vexal::settings {

SetupOptions readSetupOptions(const IniFile &file)
{
    SetupOptions o;
    o.dataNum = pageSize(file);
    o.fileName = bookName(file);
    o.fPos = restoresWindowPosition(file);
    o.detail = addFormInFull(file);
    o.userName = userName(file);
    o.sound = buttonSoundsOff(file);
    o.processWindow = progressWindowsHidden(file);
    return o;
}

SetupOptions defaultSetupOptions()
{
    SetupOptions o;
    o.dataNum = kDataNum.defaultValue;
    o.fileName = QString::fromUtf8(kFileName.defaultValue);
    o.fPos = kFPos.defaultValue;
    o.detail = kDetail.defaultValue;
    o.userName = QString::fromUtf8(kUserName.defaultValue);
    o.sound = kSound.defaultValue;
    o.processWindow = kProcessWindow.defaultValue;
    return o;
}

bool pageSizeAllowed(qint64 value)
{
    return value >= kMinDataNum && value <= kMaxDataNum;
}

QString pageSizeRangeText()
{
    return QStringLiteral("DB 표시 갯수는 %1 부터 %2 까지의 숫자로 입력하여 주시기 바랍니다.")
        .arg(kMinDataNum)
        .arg(kMaxDataNum);
}

QString pageSizeRangeCaption()
{
    return QStringLiteral("환경 설정");
}

bool bookNameAllowed(const QString &name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString bookNameRuleText()
{
    return QStringLiteral(
        "DB 파일명은 확장자(.DBZ)를 뺀 파일 이름으로 입력하여 주시기 바랍니다. "
        "비워 둘 수 없으며, 점(.)으로 시작하거나 / \\ .. 또는 제어 문자를 넣을 수 없습니다.");
}

QString bookNameRuleCaption()
{
    return QStringLiteral("환경 설정");
}

bool findUnencodable(const SetupOptions &options, QString *label, QString *characters)
{
    const std::pair<QString, const QString *> boxes[] = {
        {QStringLiteral("DB 파일명"), &options.fileName},
        {QStringLiteral("사용자 이름"), &options.userName},
    };
    for (const auto &[name, value] : boxes) {
        QString bad;
        if (!text::isCp949Encodable(*value, &bad)) {
            if (label)
                *label = name;
            if (characters)
                *characters = bad;
            return true;
        }
    }
    return false;
}

QString unencodableText(const QString &label, const QString &characters)
{
    return QStringLiteral("\"%1\" 항목에 저장할 수 없는 글자가 있습니다: %2\n"
                          "이 글자를 지우거나 다른 글자로 바꾼 후 다시 저장하시기 바랍니다.")
        .arg(label, characters);
}

QString unencodableCaption()
{
    return QStringLiteral("환경 설정");
}

io::Status writeSetupOptions(IniFile &file, const SetupOptions &options)
{
    if (!pageSizeAllowed(options.dataNum))
        return io::Status::failure(pageSizeRangeText());
    if (!bookNameAllowed(options.fileName))
        return io::Status::failure(bookNameRuleText());
    io::Status s = writeKey(file, kDataNum, options.dataNum);
    if (s)
        s = writeKey(file, kFileName, options.fileName);
    if (s)
        s = writeKey(file, kFPos, options.fPos);
    if (s)
        s = writeKey(file, kDetail, options.detail);
    if (s)
        s = writeKey(file, kUserName, options.userName);
    if (s)
        s = writeKey(file, kSound, options.sound);
    if (s)
        s = writeKey(file, kProcessWindow, options.processWindow);
    return s;
}

io::Status writeSetupDefaults(IniFile &file)
{
    io::Status s = writeKey(file, kHtml, QString::fromUtf8(kHtmlResetValue));
    if (s)
        s = writeThemeColors(file, kDefaultBorderColor, kDefaultFlatColor);
    return s;
}

io::Status writeThemeColors(IniFile &file, quint32 border, quint32 flat)
{
    io::Status s = writeKey(file, kBorderColor, colorToText(border));
    if (s)
        s = writeKey(file, kColorFlat, colorToText(flat));
    return s;
}

io::Status writeTemplateChoice(IniFile &file, const QString &name)
{
    if (name.isEmpty())
        return io::Status::failure(QStringLiteral("프린트용 템플릿이 선택되지 않았습니다."));
    if (!text::isCp949Encodable(name))
        return io::Status::failure(
            QStringLiteral("템플릿 파일명에 설정 파일에 저장할 수 없는 글자가 있습니다."));
    return writeKey(file, kHtml, name);
}

QString templatesFolder()
{
    return io::resolveCase(QStringLiteral("Templates"));
}

TemplateListing listTemplates(const QString &folder)
{
    TemplateListing listing;
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return listing;
    listing.readable = true;
    listing.names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(listing.names.begin(), listing.names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return listing;
}

QString templatePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

} // namespace vexal::settings
