#pragma once

#include "duplicates/DuplicatePairs.h"
#include "ui/ProgramDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vexal::store {
class PersonStore;
}

namespace vexal::duplicates {

// "중복 찾기": the pairs of people who are likely one, each with its reason. "다른 사람"
// remembers the chosen pair beside the book and takes it off the list; "합치기…" opens the
// merge window on it. bookChanged() tells the opener that the book was rewritten.
class DuplicatesDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    // At most this many pairs are listed at once; the line under the list says how many more.
    static constexpr int kMostShown = 1000;

    DuplicatesDialog(store::PersonStore &store, const ui::Theme &theme, QWidget *parent);

signals:
    void bookChanged();

public slots:
    void markDistinct(); // 다른 사람
    void mergeChosen();  // 합치기…

private:
    void fillList();
    const DuplicatePair *chosenPair() const;

    store::PersonStore &m_store;
    const ui::Theme &m_theme;
    DuplicateList m_list;
    QTreeWidget *m_pairList = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_distinctButton = nullptr;
    QPushButton *m_mergeButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace vexal::duplicates
