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
    const BackupResult result = MakeBackup(store);
    switch (result.outcome) {
    case BackupOutcome::NoRoom:
        MessageBox::show(parent, store::kNoRoomText, store::kNoRoomCaption, Icon::Error, Buttons::Ok);
        return;
    case BackupOutcome::Created:
        MessageBox::show(parent, kBackupDoneText, kBackupDoneCaption, Icon::None, Buttons::Ok);
        if (!result.listUpdate)
            MessageBox::show(parent, withReason(kListNotUpdatedText, result.listUpdate),
                             kListNotUpdatedCaption, Icon::Warning, Buttons::Ok);
        return;
    case BackupOutcome::AlreadyExists:
        if (MessageBox::show(parent, kBackupExistsText, kBackupDoneCaption, Icon::None, Buttons::YesNo)
            != Answer::Yes)
            return;
        // A replaced backup is normally listed already and success says nothing more; only a
        // backup whose line was lost gets it back.
        if (const io::Status s = OverwriteBackup(store, result.name); !s) {
            MessageBox::show(parent, withReason(kOverwriteFailedText, s), kBackupFailedCaption, Icon::Error,
                             Buttons::Ok);
        } else if (const io::Status listed = ListBackupIfMissing(result.name); !listed) {
            MessageBox::show(parent, withReason(kListNotUpdatedText, listed), kListNotUpdatedCaption,
                             Icon::Warning, Buttons::Ok);
        }
        return;
    case BackupOutcome::Failed:
        MessageBox::show(parent, withReason(kBackupFailedText, result.error), kBackupFailedCaption,
                         Icon::Error, Buttons::Ok);
        return;
    }
}

} // namespace vexal::backup
