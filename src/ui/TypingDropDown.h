#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;

namespace vexal::ui {

// A list of choices that drops down under a one-line text box while the user types in it.
// The text counts as typed with the syllable an input method is still composing, at the
// cursor, so the choices follow every keystroke of Korean typing and not only whole
// syllables. The focus never leaves the box: Down and Up move through the list (Up from the
// first entry chooses none again), Enter takes the entry chosen, Esc closes the list, and a
// click takes the entry clicked. Enter with no entry chosen, and every other key, stay the
// box's own. The list closes when the box is emptied or loses the focus.
//
// An entry's columns are separated by tabs ("홍길동\t010-1234-5678\thong@example.com"): each
// column starts at the same place in every entry, after the widest text of the column before,
// and the entry's text (what a screen reader reads) is its columns apart by spaces. The entry
// under the mouse pointer is the one chosen.
//
// The list is a plain list control laid over `host` (the box's window) right under the box, so
// that a screen reader finds it in the window with its entries, and no second window takes
// the focus or the keyboard away from the box.
class TypingDropDown : public QObject {
    Q_OBJECT

public:
    TypingDropDown(QLineEdit *box, QWidget *host, const QString &accessibleName);
    ~TypingDropDown() override;

    // The box's text with the pre-edit text of the input method at the cursor.
    QString typedText() const;
    // The pre-edit text when it ends the typed text (the cursor at the end of the box); empty
    // when nothing is being composed there.
    QString composingText() const;

    // Shows these entries under the box, none of them chosen; no entries close the list. The
    // list opens only while the box has the focus.
    void setEntries(const QStringList &entries);
    // Where each column starts in an entry, in pixels from the entry's left edge.
    QList<int> columnStarts() const { return m_columnStarts; }
    void close();
    bool isOpen() const;
    // The entry chosen with the arrow keys; -1 when none.
    int currentRow() const;
    QListWidget *list() const { return m_list; }

signals:
    // The typed text changed (a key, a paste, the composition of a syllable); it may be empty.
    // `composing` is its end the input method is still composing (composingText()).
    void typed(const QString &text, const QString &composing);
    // The user took entry `row` by Enter or a click; the list has been closed.
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged();
    bool handleKey(int key);
    void moveTo(int row);
    void place();
    void take(int row);

    QLineEdit *m_box;
    QPointer<QWidget> m_host;
    QPointer<QListWidget> m_list;
    QString m_preedit;   // the input method's composition, shown at the cursor
    QString m_lastTyped; // what `typed` told last
    QString m_lastComposing;
    bool m_inInputMethod = false;
    QList<int> m_columnStarts;
};

} // namespace vexal::ui
