#pragma once

#include "editing/DeletePerson.h"
#include "editing/UpdatePerson.h"
#include "store/BirthCalendar.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Edits and deletions of a person found by its exact name, for scripts: the edit dialog's and
// the delete command's own saves, the person found by a scan of the whole file first.
namespace vexal::editing {

enum class NamedOutcome {
    Done,
    NotFound,  // no person has the name
    Ambiguous, // several people have it: nothing is changed
    NameTaken, // edit: the new name is another person's (or empty); nothing is changed
    Failed,    // reading the file failed, or the save or deletion did not succeed (see `error`)
};

struct NamedResult {
    NamedOutcome outcome = NamedOutcome::Failed;
    QString error;
    SaveResult save;      // edit: the save's own result (Failed unless Saved)
    DeleteResult deleted; // delete: the deletion's own result
    qint64 holders = 0;   // Ambiguous: how many people have the name
};

// What the edit dialog's inputs hold when it opens on `record`: every field's text, a choice
// that is not one of the lists' empty, the memo's lines as they are, the birthday's calendar.
store::PersonInput inputOf(const store::PersonRecord &record);

// Edits the person named exactly `name` as the edit dialog does: the inputs it would open with,
// `changes` put in (and the birthday's calendar, when given), saved through updatePerson() (the
// person moves to the front). A new name another person has, or an empty one, is refused.
NamedResult editNamedPerson(store::PersonStore &store, const QString &name,
                            const QList<QPair<store::Field, QString>> &changes, const QDateTime &now,
                            std::optional<store::BirthCalendar> calendar = std::nullopt);

// Deletes the person named exactly `name` through deletePerson(); a name several people have
// is refused.
NamedResult deleteNamedPerson(store::PersonStore &store, const QString &name);

} // namespace vexal::editing
