#pragma once

#include <QChar>
#include <QString>
#include <QVector>

namespace vexal::ui {

// An edit mask in the form the program's masked boxes are designed with:
// "<mask>;<keep literals>;<blank>", e.g. "9999년99월99일;1;_" or "999-999;1;_".
//   0 digit, 9 optional digit, # optional digit or sign, L/l letter (required/optional),
//   A/a letter or digit, C/c any character, > < <> case conversion, \ takes the next
//   character literally, ! is ignored; every other character is a literal.
//   The second part "0" leaves the literals out of the text; anything else keeps them.
//   The third part is the character shown for a position not typed (default "_").
// The text the program reads holds a space for every position not typed, and the literals
// when they are kept: untouched, "9999년99월99일;1;_" reads "    년  월  일".
class EditMask {
public:
    EditMask() = default;
    static EditMask parse(const QString &mask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    const QString &source() const { return m_source; }
    // The same mask in QLineEdit::inputMask() form, e.g. "0000년00월00일;_".
    const QString &inputMask() const { return m_inputMask; }
    QChar blank() const { return m_blank; }
    bool keepsLiterals() const { return m_keepLiterals; }
    int length() const { return static_cast<int>(m_positions.size()); }
    bool isLiteral(int position) const { return m_positions.at(position).literal; }

    // What the program reads from a box whose QLineEdit::displayText() is `display`.
    QString textFromDisplay(const QString &display) const;
    // The QLineEdit text that shows `text` (a text in the form textFromDisplay() gives; a
    // space stands for a position not typed). Characters a position does not take are left
    // to the line edit to reject.
    QString displayFromText(const QString &text) const;
    // What an untouched box reads.
    QString untouchedText() const;

private:
    struct Position {
        bool literal = false;
        QChar character; // the literal itself
    };

    QString m_source;
    QString m_inputMask;
    QChar m_blank = QLatin1Char('_');
    bool m_keepLiterals = true;
    QVector<Position> m_positions;
};

} // namespace vexal::ui
