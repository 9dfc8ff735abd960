// The base of the program's dialogs: where the first showing puts a dialog, that a later
// showing leaves it where the user moved it, and that its flat controls take the theme in
// force each time it is shown or becomes active.

#include "ui/ColorStrip.h"
#include "ui/FlatControls.h"
#include "ui/ProgramDialog.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

using vexal::ui::ColorStrip;
using vexal::ui::FlatComboBox;
using vexal::ui::FlatEdit;
using vexal::ui::ProgramDialog;
using vexal::ui::Theme;

Q_DECLARE_METATYPE(ProgramDialog::Placement)

namespace {

class SampleDialog : public ProgramDialog {
public:
    SampleDialog(const Theme &theme, Placement placement, QWidget *parent)
        : ProgramDialog(QStringLiteral("sampleDialog"), QStringLiteral("보기"), Qt::Dialog, parent)
    {
        setFixedSize(120, 80);
        setPlacement(placement);
        edit = new FlatEdit(this);
        combo = new FlatComboBox(this);
        strip = new ColorStrip(this);
        setThemedControls(theme, {edit, combo, strip});
    }

    FlatEdit *edit;
    FlatComboBox *combo;
    ColorStrip *strip;
};

} // namespace

class ProgramDialogTest : public QObject {
    Q_OBJECT

private slots:
    void placedOnTheFirstShowingOnly_data();
    void placedOnTheFirstShowingOnly();
    void controlsTakeTheThemeInForce();
    void closingGivesTheKeyboardBackToTheWindowBelow();
};

void ProgramDialogTest::placedOnTheFirstShowingOnly_data()
{
    QTest::addColumn<ProgramDialog::Placement>("placement");
    QTest::addColumn<bool>("overMain");
    QTest::newRow("over the parent") << ProgramDialog::Placement::OverParent << false;
    QTest::newRow("over the main window") << ProgramDialog::Placement::OverOpener << true;
}

void ProgramDialogTest::placedOnTheFirstShowingOnly()
{
    QFETCH(ProgramDialog::Placement, placement);
    QFETCH(bool, overMain);

    // The main window, and a window it opened away from its middle that opens the dialog.
    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    QWidget opener(&main, Qt::Window);
    opener.setGeometry(450, 350, 200, 150);
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));

    const Theme theme;
    SampleDialog dialog(theme, placement, &opener);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint expected = (overMain ? main : opener).frameGeometry().center();
    QVERIFY2((dialog.frameGeometry().center() - expected).manhattanLength() <= 1,
             qPrintable(QStringLiteral("centre %1,%2")
                            .arg(dialog.frameGeometry().center().x())
                            .arg(dialog.frameGeometry().center().y())));

    // Moved by the user, closed and shown again: it stays where it was put.
    dialog.move(20, 30);
    const QPoint moved = dialog.pos();
    dialog.hide();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pos(), moved);
}

void ProgramDialogTest::controlsTakeTheThemeInForce()
{
    Theme theme{0x000000FFu, 0x0000FF00u};
    SampleDialog dialog(theme, ProgramDialog::Placement::OverParent, nullptr);
    const quint32 comboFace = dialog.combo->palette().color(QPalette::Base).rgb();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.edit->colorBorderValue(), 0x000000FFu);
    QCOMPARE(dialog.edit->colorFlatValue(), 0x0000FF00u);
    QCOMPARE(dialog.combo->colorBorderValue(), 0x000000FFu);
    QCOMPARE(dialog.combo->palette().color(QPalette::Base).rgb(), comboFace); // a border only
    QCOMPARE(dialog.strip->penColorValue(), 0x000000FFu);
    QCOMPARE(dialog.strip->brushColorValue(), 0x000000FFu);

    // A theme changed while the dialog is open comes in when it becomes active again.
    theme = Theme{0x00FF0000u, 0x00123456u};
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    QCOMPARE(dialog.edit->colorBorderValue(), 0x00FF0000u);
    QCOMPARE(dialog.edit->colorFlatValue(), 0x00123456u);
    QCOMPARE(dialog.strip->brushColorValue(), 0x00FF0000u);

    // And when it is shown again.
    dialog.hide();
    theme = Theme{0x00000080u, 0x00808080u};
    dialog.show();
    QCOMPARE(dialog.combo->colorBorderValue(), 0x00000080u);
    QCOMPARE(dialog.edit->colorFlatValue(), 0x00808080u);
}

// A dialog closed gives the keyboard to the dialog still open below it, and the last one to the
// window they were opened over.
void ProgramDialogTest::closingGivesTheKeyboardBackToTheWindowBelow()
{
    Theme theme;
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SampleDialog outer(theme, ProgramDialog::Placement::OverParent, &window);
    outer.setModal(true);
    outer.show();
    outer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outer));
    SampleDialog inner(theme, ProgramDialog::Placement::OverParent, &outer);
    inner.setModal(true);
    inner.show();
    inner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&inner));

    inner.hide();
    QVERIFY(QTest::qWaitForWindowActive(&outer));
    outer.hide();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

QTEST_MAIN(ProgramDialogTest)
#include "tst_programdialog.moc"
