#include "backup/BackupCommand.h"

#include "backup/Backup.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "ui/MessageBox.h"

namespace vexal::backup {

using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

namespace {

// A sentence for the user, then what failed in the words of the system.
QString withReason(const QString &text, const io::Status &status)
{
    return status.message().isEmpty() ? text : text + QStringLiteral("\n\n") + status.message();
}

} // namespace

void backUpBook(const store::PersonStore &store, QWidget *parent)
{
    const BackupResult result = makeBackup(store);
    switch (result.outcome) {
    case BackupOutcome::NoRoom:
        MessageBox::show(parent, store::kNoRoomCaption, store::kNoRoomText, Icon::Error, Buttons::Ok);
        return;
    case BackupOutcome::Created:
        MessageBox::show(parent, kBackupDoneCaption, kBackupDoneText, Icon::None, Buttons::Ok);
        if (!result.listUpdate)
            MessageBox::show(parent, kListNotUpdatedCaption,
                             withReason(kListNotUpdatedText, result.listUpdate), Icon::Warning, Buttons::Ok);
        return;
    case BackupOutcome::AlreadyExists:
        if (MessageBox::show(parent, kBackupDoneCaption, kBackupExistsText, Icon::None, Buttons::YesNo)
            != Answer::Yes)
            return;
        // A replaced backup is normally listed already and success says nothing more; only a
        // backup whose line was lost gets it back.
        if (const io::Status s = overwriteBackup(store, result.name); !s) {
            MessageBox::show(parent, kBackupFailedCaption, withReason(kOverwriteFailedText, s), Icon::Error,
                             Buttons::Ok);
        } else if (const io::Status listed = listBackupIfMissing(result.name); !listed) {
            MessageBox::show(parent, kListNotUpdatedCaption, withReason(kListNotUpdatedText, listed),
                             Icon::Warning, Buttons::Ok);
        }
        return;
    case BackupOutcome::Failed:
        MessageBox::show(parent, kBackupFailedCaption, withReason(kBackupFailedText, result.error),
                         Icon::Error, Buttons::Ok);
        return;
    }
}

} // namespace vexal::backup
