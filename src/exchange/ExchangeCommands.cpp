#include "exchange/ExchangeCommands.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "search/PersonIndex.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "text/Cp949.h"
#include "ui/PaintingPump.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace vexal::exchange {

const QString kVCardImportCaption = QStringLiteral("vCard 가져오기");
const QString kVCardExportCaption = QStringLiteral("vCard 내보내기");
const QString kVCardFilter = QStringLiteral("vCard (*.vcf *.vcard);;모든 파일 (*)");
const QString kVCardDefaultName = QStringLiteral("Vexal.vcf");

namespace {

constexpr int kShownNameLength = 20; // characters of a name in the list of skipped people

const QString kBookUnchanged = QStringLiteral("주소록은 바뀌지 않았습니다.");

using ui::WaitCursor;

// The file as the messages name it: its name in quotes, without the folders.
QString quotedName(const QString &fileName)
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(fileName).fileName());
}

QString reasonText(PersonOutcome outcome)
{
    switch (outcome) {
    case PersonOutcome::Duplicate:
        return QStringLiteral("이미 있는 이름");
    case PersonOutcome::Unencodable:
        return QStringLiteral("CP949로 저장할 수 없는 글자");
    case PersonOutcome::TooLong:
        return QStringLiteral("필드 길이 초과");
    case PersonOutcome::NoName:
        return QStringLiteral("이름 없음");
    case PersonOutcome::Unreadable:
        return QStringLiteral("읽을 수 없는 항목");
    case PersonOutcome::Imported:
        break;
    }
    return QString();
}

// A name from the file on one line, cut when long.
QString shownName(const QString &name)
{
    QString shown = text::removeControlCharacters(name, false).simplified();
    if (shown.isEmpty())
        return QStringLiteral("(이름 없음)");
    if (shown.size() > kShownNameLength) {
        int keep = kShownNameLength;
        if (shown.at(keep - 1).isHighSurrogate())
            --keep; // never half a character
        shown = shown.left(keep) + QChar(0x2026);
    }
    return shown;
}

// What exactly kept a skipped person out, in brackets; empty when there is nothing to add.
QString skipDetail(const PersonReport &person)
{
    QStringList parts;
    switch (person.outcome) {
    case PersonOutcome::Duplicate:
        parts << (person.sameNameLine > 0 ? QStringLiteral("%1번째 줄과 같은 이름").arg(person.sameNameLine)
                                          : QStringLiteral("주소록에 있는 이름"));
        break;
    case PersonOutcome::Unencodable:
    case PersonOutcome::TooLong:
        for (const FieldIssue &issue : person.issues) {
            const QString label = editing::inputLabel(issue.field);
            if (issue.kind == FieldIssue::Unencodable)
                parts << QStringLiteral("%1: %2").arg(label, shownName(issue.characters));
            else
                parts << QStringLiteral("%1: %2바이트, 최대 %3바이트")
                             .arg(label)
                             .arg(issue.bytes)
                             .arg(issue.limit);
        }
        break;
    default:
        break;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral("; ")));
}

// The skipped people counted by reason, then the first of them by line and name.
QString skippedBlock(const ImportReport &report)
{
    QString block = QStringLiteral("\n\n가져오지 못한 이유:");
    const struct {
        qint64 count;
        PersonOutcome outcome;
    } reasons[] = {
        {report.duplicates, PersonOutcome::Duplicate},  {report.unencodable, PersonOutcome::Unencodable},
        {report.tooLong, PersonOutcome::TooLong},       {report.noName, PersonOutcome::NoName},
        {report.unreadable, PersonOutcome::Unreadable},
    };
    for (const auto &r : reasons) {
        if (r.count > 0)
            block += QStringLiteral("\n  %1: %2명").arg(reasonText(r.outcome)).arg(r.count);
    }

    block += QStringLiteral("\n\n가져오지 못한 사람:");
    qint64 listed = 0, unlisted = 0;
    for (const PersonReport &person : report.people) {
        if (person.outcome == PersonOutcome::Imported)
            continue;
        if (listed == kListedSkipped) {
            ++unlisted;
            continue;
        }
        ++listed;
        block += QStringLiteral("\n  %1번째 줄: %2 - %3%4")
                     .arg(person.line)
                     .arg(shownName(person.name), reasonText(person.outcome), skipDetail(person));
    }
    if (unlisted > 0)
        block += QStringLiteral("\n  그 밖에 %1명").arg(unlisted);
    return block;
}

// What was changed about people who did come in.
QString importedNotes(const ImportReport &report)
{
    qint64 withNotes = 0;
    for (const PersonReport &person : report.people) {
        if (person.outcome == PersonOutcome::Imported && !person.notes.isEmpty())
            ++withNotes;
    }
    QString notes;
    if (report.renamed > 0)
        notes += QStringLiteral("\n%1명은 이름 뒤에 번호를 붙여 저장했습니다.").arg(report.renamed);
    if (report.shortened > 0)
        notes += QStringLiteral("\n%1명은 저장할 수 없는 글자나 넘치는 부분을 빼고 저장했습니다.")
                     .arg(report.shortened);
    if (withNotes > 0)
        notes += QStringLiteral("\n%1명은 저장할 수 없는 값(생일 등)을 빼고 저장했습니다.").arg(withNotes);
    return notes;
}

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void showMessage(QWidget *parent, const CommandMessage &message)
{
    ui::MessageBox::show(parent, message.caption, message.text, message.icon, ui::Buttons::Ok);
}

} // namespace

CommandMessage importMessage(const ImportReport &report, const QString &fileName)
{
    const QString file = quotedName(fileName);
    CommandMessage message{QString(), kVCardImportCaption, ui::Icon::Error};
    switch (report.end) {
    case ImportEnd::Written:
        message.text =
            QStringLiteral("%1 파일에서 %2명을 가져왔습니다.").arg(file, QString::number(report.imported));
        if (report.skipped() > 0)
            message.text += QStringLiteral("\n%1명은 가져오지 못했습니다.").arg(report.skipped());
        message.text += importedNotes(report);
        if (report.skipped() > 0)
            message.text += skippedBlock(report);
        message.icon = report.skipped() > 0 ? ui::Icon::Warning : ui::Icon::Information;
        return message;
    case ImportEnd::NothingToAdd:
        message.icon = ui::Icon::Warning;
        if (report.found == 0) {
            message.text = QStringLiteral("%1 파일에서 사람을 찾지 못했습니다.\n").arg(file) + kBookUnchanged;
            return message;
        }
        message.text = QStringLiteral("%1 파일의 %2명 중 가져온 사람이 없습니다.\n")
                           .arg(file, QString::number(report.found))
            + kBookUnchanged + skippedBlock(report);
        return message;
    case ImportEnd::NoRoom:
        return {store::kNoRoomText, store::kNoRoomCaption, ui::Icon::Error};
    case ImportEnd::SourceFailed:
        message.text = QStringLiteral("%1 파일을 읽지 못했습니다.\n").arg(file) + kBookUnchanged;
        break;
    case ImportEnd::Failed:
    case ImportEnd::ReplaceFailed:
        message.text =
            QStringLiteral("%1 파일의 사람들을 주소록에 저장하지 못했습니다.\n").arg(file) + kBookUnchanged;
        break;
    }
    if (!report.error.isEmpty())
        message.text += QStringLiteral("\n\n") + report.error;
    return message;
}

CommandMessage exportMessage(const ExportResult &result, const QString &fileName)
{
    const QString path = QDir::toNativeSeparators(fileName);
    if (result.status)
        return {QStringLiteral("%1명을 vCard 파일로 내보냈습니다.\n\n%2").arg(result.people).arg(path),
                kVCardExportCaption, ui::Icon::Information};
    QString text =
        QStringLiteral("vCard 파일을 만들지 못했습니다. 아무것도 쓰지 않았습니다.\n\n%1").arg(path);
    if (!result.status.message().isEmpty())
        text += QStringLiteral("\n\n") + result.status.message();
    return {text, kVCardExportCaption, ui::Icon::Error};
}

VCardImport importVCardFile(store::PersonStore &store, QWidget *parent, search::PersonIndex *index)
{
    VCardImport import;
    import.fileName =
        ui::FileDialogs::getOpenFileName(parent, kVCardImportCaption, startFolder(), kVCardFilter);
    if (import.fileName.isEmpty())
        return import;

    const WaitCursor wait;
    io::Pump pump = ui::paintingPump();
    import.report = importVCardFile(store, import.fileName, ImportOptions(), io::Clock::now(), &pump);
    if (import.bookChanged()) {
        // Counted again, as the refresh does; the new file's own count, which the rewrite gave
        // the store, stands in when the count cannot be made (showing the page then reports why).
        if (index)
            search::countAndIndex(store, *index, &pump, false, store::CountKeeping::WhenCounted);
        else
            store.countRecords(&pump, false, nullptr, store::CountKeeping::WhenCounted);
    }
    return import;
}

void showImportMessage(const VCardImport &import, QWidget *parent)
{
    if (!import.fileName.isEmpty())
        showMessage(parent, importMessage(import.report, import.fileName));
}

void exportVCardFile(const store::PersonStore &store, QWidget *parent)
{
    if (store.recordCount() == 0) {
        showMessage(
            parent,
            {QStringLiteral("주소록에 내보낼 사람이 없습니다."), kVCardExportCaption, ui::Icon::Information});
        return;
    }
    const QString path = ui::FileDialogs::getSaveFileName(
        parent, kVCardExportCaption, QDir(startFolder()).filePath(kVCardDefaultName), kVCardFilter);
    if (path.isEmpty())
        return;

    ExportResult result;
    {
        const WaitCursor wait;
        io::Pump pump = ui::paintingPump();
        result = exportVCardFile(store.fileName(), path, &pump);
    }
    showMessage(parent, exportMessage(result, path));
}

} // namespace vexal::exchange
