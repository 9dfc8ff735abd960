#pragma once

#include "duplicates/MergePeople.h"
#include "ui/ProgramDialog.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vexal::duplicates {

// The merge window: the two records of one person side by side, field by field. Each field is
// taken from the side chosen (by default the one that is no placeholder, then the newer);
// "합치기" asks, naming both, and stores the merged person in place of the first, removing the
// second (mergePeople). merged() tells the opener to load the list again.
class MergeDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    // `first` and `second` as read at `firstIndex` and `secondIndex` of the DBZ file.
    MergeDialog(store::PersonStore &store, qint64 firstIndex, const store::PersonRecord &first,
                qint64 secondIndex, const store::PersonRecord &second, const ui::Theme &theme,
                QWidget *parent);

    MergeChoices choices() const;

signals:
    void merged();

public slots:
    void merge(); // 합치기

private:
    store::PersonStore &m_store;
    qint64 m_firstIndex;
    qint64 m_secondIndex;
    store::PersonRecord m_first;
    store::PersonRecord m_second;
    std::array<QRadioButton *, store::kFieldCount> m_firstChoice{};
    std::array<QRadioButton *, store::kFieldCount> m_secondChoice{};
    QPushButton *m_mergeButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace vexal::duplicates
