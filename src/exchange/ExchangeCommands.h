#pragma once

#include "exchange/PeopleExport.h"
#include "exchange/PeopleImport.h"
#include "ui/MessageBox.h"

#include <QString>

namespace vexal::search {
class PersonIndex;
}

class QWidget;

namespace vexal::store {
class PersonStore;
}

// The menu commands "vCard 가져오기…" and "vCard 내보내기…" of "뮤렌 관리": a file dialog, the
// work on the address book's DBZ file under the wait cursor, and one message that says how it
// went. Neither plays a button sound.
namespace vexal::exchange {

extern const QString kVCardImportCaption; // "vCard 가져오기"
extern const QString kVCardExportCaption; // "vCard 내보내기"
extern const QString kVCardFilter;        // "vCard (*.vcf *.vcard);;모든 파일 (*)"
extern const QString kVCardDefaultName;   // "Vexal.vcf"

// How many skipped people the import message names one by one; the rest are counted.
constexpr int kListedSkipped = 10;

// A message box's text, caption and icon (always with the OK button).
struct CommandMessage {
    QString text;
    QString caption;
    ui::Icon icon = ui::Icon::None;
};

// What the user is told after importing the file `fileName` (shown by its name): the number
// of people added and skipped, the skipped ones counted by reason and the first
// kListedSkipped of them named with their line. Information when everybody came in, a
// warning when somebody was skipped or nobody was found, an error when the import failed
// (then the address book is unchanged, and the message says so); too little disk space gets
// the writers' common message.
CommandMessage importMessage(const ImportReport &report, const QString &fileName);

// What the user is told after exporting to `fileName`: the number of people written and the
// file, or why nothing was written.
CommandMessage exportMessage(const ExportResult &result, const QString &fileName);

// What "vCard 가져오기…" did: the file chosen (none when the dialog was cancelled) and how its
// import went.
struct VCardImport {
    QString fileName;
    ImportReport report;

    // People were written: the opener shows page 1 before the message is shown.
    bool bookChanged() const { return report.end == ImportEnd::Written; }
};

// "vCard 가져오기…": asks for a vCard file and adds its people in front of the address book
// (default import options: a known name, characters CP949 cannot hold and text too long for
// its field each skip the person). When people were written the book is counted again; with
// `index` given, that count builds it again. Cancelling the dialog does nothing. The file
// dialog goes over `parent`; the opener then shows the message (showImportMessage()).
VCardImport importVCardFile(store::PersonStore &store, QWidget *parent, search::PersonIndex *index = nullptr);

// The one message that says how `import` went, over `parent`; none after a cancelled dialog.
void showImportMessage(const VCardImport &import, QWidget *parent);

// "vCard 내보내기…": asks where to save (Vexal.vcf in the documents folder to begin with) and
// writes every person of the address book there as vCard 4.0. An empty book is reported
// without asking. Cancelling the dialog does nothing.
void exportVCardFile(const store::PersonStore &store, QWidget *parent);

} // namespace vexal::exchange
