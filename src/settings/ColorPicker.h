#pragma once

#include "ui/FlatColorComboBox.h"

#include <QColor>

#include <functional>
#include <optional>

namespace vexal::settings {

// The colour picker of the setup dialog's colour tab: the sixteen plain colours with their
// names (clBlack first, chosen at creation), then "사용자 정의 색상...", which asks for any
// other colour in a colour dialog. A colour chosen there joins the list, named by its colour
// text ("0x00123456"), in front of that last entry.
//
// Listen to `picked`, not to the base class's colorChanged: `picked` tells only real colours,
// never the moment the "custom" entry is chosen.
class ColorPicker : public ui::FlatColorComboBox {
    Q_OBJECT

public:
    explicit ColorPicker(QWidget *parent = nullptr);

    // The colour dialog; tests put their own answer in place of the real modal dialog. It gets
    // the colour on show and returns the colour chosen, or nothing when cancelled.
    using ColorAsker = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;
    // Replaces the dialog until set back to nullptr; returns the one in place before.
    static ColorAsker setColorAsker(ColorAsker asker);

    static QString customEntryText();
    // The index of the "custom" entry (the last one).
    int customEntryIndex() const { return count() - 1; }

signals:
    void picked(quint32 value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void entryChosen(int index);
    void askForColor();
    void clearCustomSwatch();

    int m_lastColorIndex = 0;
};

} // namespace vexal::settings
