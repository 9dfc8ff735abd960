#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace vexal::ui {

// Two-part hints "short|long": the short part is the control's tooltip, the long part goes to
// the status bar while the mouse is over the control. A hint without "|" is both parts.
QString shortHint(const QString &hint);
QString longHint(const QString &hint);

// The widget's hint: tooltip = the short part (broken into lines no wider than the tooltip
// window's 400 pixels), status tip and accessible description = the long part. An empty hint
// removes them.
void setHint(QWidget *widget, const QString &hint);
// The hint given with setHint(), or empty.
QString hintOf(const QWidget *widget);
// While `box` holds `startText`, the text it starts with to say what goes in it, a screen
// reader is told that the text is a hint: the box's description says so before its own hint.
// The text itself stays as it is. Call after setHint().
void markStartText(QLineEdit *box, const QString &startText);
// The long part of the hint that applies to `widget`: its own, or else its nearest ancestor's
// that has one; empty when none has.
QString longHintFor(const QWidget *widget);

// The widest a tooltip gets, in pixels.
constexpr int kMaxHintWidth = 400;
// `text` with line breaks put between words (or, in a word too long, between characters) so
// that no line is wider than `width` pixels in the tooltip font. Existing breaks stay.
QString wrapForTooltip(const QString &text, int width = kMaxHintWidth);

// Watches the mouse over the whole application and reports the long hint of the control under
// it whenever that changes (the main window shows it in its status bar). One per program.
class HintRouter : public QObject {
    Q_OBJECT
public:
    explicit HintRouter(QObject *parent = nullptr);
    ~HintRouter() override;

    QString currentHint() const { return m_current; }

public slots:
    // Looks again at the control last pointed at, whose hint may have changed meanwhile.
    void refresh();

signals:
    void longHintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointAt(const QWidget *widget);

    QPointer<const QWidget> m_widget;
    QString m_current;
    bool m_started = false;
};

} // namespace vexal::ui
