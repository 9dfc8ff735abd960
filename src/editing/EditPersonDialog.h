#pragma once

#include "editing/PersonDialog.h"

namespace vexal::editing {

// The edit dialog, "데이타 수정": the person at a position of the DBZ file, loaded when the
// dialog is made, saved in front of all others (the old record goes). Always the full form.
class EditPersonDialog : public PersonDialog {
    Q_OBJECT

public:
    // `recordIndex`: the record's position in the file (the selected row's record).
    EditPersonDialog(store::AddressBook &book, const ui::Theme &theme, qint64 recordIndex, QWidget *parent);

    qint64 recordIndex() const { return m_recordIndex; }
    // False when the record could not be read (the file went away since it was counted);
    // the inputs are then empty and "저장" writes nothing. loadError() tells why.
    bool recordLoaded() const { return m_loaded; }
    const QString &loadError() const { return m_loadError; }

public slots:
    void save();

protected:
    void firstShown() override;

private:
    qint64 m_recordIndex;
    store::PersonRecord m_opened{}; // the record as read when the dialog opened
    bool m_loaded = false;
    QString m_loadError;
};

} // namespace vexal::editing
