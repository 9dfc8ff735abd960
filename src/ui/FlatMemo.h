#pragma once

#include "ui/FlatColors.h"

#include <QPlainTextEdit>

namespace vexal::ui {

class FlatMemo : public QPlainTextEdit, public FlatFaceColors {
    Q_OBJECT
public:
    explicit FlatMemo(QWidget *parent = nullptr);

    // The most characters the user can type or paste in (a line break counts one); 0 for no
    // limit. Like a line edit's maximum length it does not cut text the program sets.
    void setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void flatColorsChanged() override;

private:
    // How many characters may still go in in place of the selection.
    int room() const;

    int m_maxLength = 0;
};

} // namespace vexal::ui
