// The UI kit: message box seam, masked edits, colours and painting of the flat controls,
// button sounds, hints, application set-up.

#include "ui/Accessible.h"
#include "ui/Announcer.h"
#include "ui/AppSetup.h"
#include "ui/EditMask.h"
#include "ui/FlatControls.h"
#include "ui/FlatSound.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/PageNumberModel.h"
#include "ui/PendingInput.h"
#include "ui/WindowShortcuts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace vexal::ui;

// Drives the kit's controls and functions in one process and compares their state afterwards.
// QTest calls initTestCase first; it sets translations, style, font and the input committer on the
// shared application object, and later tests rely on that without setting it up again. Where a
// test has a _data partner, that function fills named columns and the test body runs once per row,
// reading them with QFETCH. Message and file boxes are answered by recorder objects for as long as
// these live, so no test waits for a user. Tests that change the palette or the sound switch,
// which the whole process shares, set it back for the tests after them.
Q_DECLARE_METATYPE(vexal::ui::Buttons)
Q_DECLARE_METATYPE(vexal::ui::Icon)

namespace {

// Counts the warnings Qt and we print while it lives.
class WarningCounter {
public:
    WarningCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&handler);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    // Takes the place of the previous handler and passes nothing on, so messages are counted but
    // not printed while the counter lives.
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        // Warnings, critical and fatal messages count; debug and info output does not.
        if (type != QtDebugMsg && type != QtInfoMsg)
            ++s_count;
    }
    // Static because Qt accepts a plain function as message handler, which has no object to count
    // in.
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// Renders the widget afresh on each call, so it shows the current colours and works on a widget
// that was never shown. The coordinates are image pixels, which match widget coordinates at a
// device pixel ratio of 1.
QColor pixel(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

} // namespace

class UiKitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void recorderRecordsInOrderAndAnswersFromItsQueue();
    void recordersNestAndRestoreTheRealBoxes();
    void realBoxHasTheButtonsIconAndEscapeOfItsKind_data();
    void realBoxHasTheButtonsIconAndEscapeOfItsKind();
    void fileDialogRecorderAnswersWithPushedNames();

    void editMaskReadsSpacesForBlanks_data();
    void editMaskReadsSpacesForBlanks();
    void maskEditReturnsTypedDigitsAndSpaces();

    void themeColorConvertsWindowsColourValues_data();
    void themeColorConvertsWindowsColourValues();
    void systemColoursFollowTheApplicationPalette();
    void flatControlsPaintBorderAndFace_data();
    void flatControlsPaintBorderAndFace();
    void colourPickerStartsAtBlackAndKeepsValues();
    void spinEditCountsNonNumbersAsZero_data();
    void spinEditCountsNonNumbersAsZero();
    void progressBarStepsByTenAndStopsAtTheTop();
    void memoTakesNoMoreTypingThanItsLimit();

    void soundPlaysSilentlyWithoutDeviceAndCounts();
    void synthesizedClipsAreShortAudibleAndUnclipped();

    void longHintComesFromNearestWidgetWithAHint();
    void setHintSplitsShortAndLongParts();
    void startTextIsToldToBeAHint();
    void longTooltipsAreWrappedAt400Pixels();
    void hintRouterReportsTheHintUnderThePointer();

    void koreanTranslationsGiveKoreanButtons();
    void koreanFontFamilyIsChosenInOrder();
    void accessibleNameIsTheLabelText();
    void comboBoxIsReadByItsLabel();
    void textIsReadToItsLastCharacter_data();
    void textIsReadToItsLastCharacter();
    void announcementGoesWithTheControlTheKeyboardComesBackTo();

    void pendingCompositionIsCommittedBeforeTheCommand_data();
    void pendingCompositionIsCommittedBeforeTheCommand();
    void messageBoxComesUpInFrontOfTheModalWindow();
    void windowShortcutsWinInATextBox();
    void pageNumbersComeABlockAtATime();
};

void UiKitTest::initTestCase()
{
    // The tests of the real message box and of the translations compare Korean button texts, so a
    // missing catalogue stops the whole run here.
    QVERIFY(installKoreanTranslations(*qApp));
    applyFusionStyle(*qApp);
    applyKoreanFont(*qApp);
    // pendingCompositionIsCommittedBeforeTheCommand needs this: it sends composition events but
    // never installs the committer itself.
    PendingInputCommitter::install(*qApp);
}

// --- message boxes ---------------------------------------------------------------------------

void UiKitTest::recorderRecordsInOrderAndAnswersFromItsQueue()
{
    MessageRecorder recorder;
    recorder.queueAnswer(Answer::No);
    recorder.queueAnswer(Answer::Cancel);

    QCOMPARE(MessageBox::show(nullptr, QStringLiteral("삭제"), QStringLiteral("지울까요?"), Icon::Question,
                              Buttons::YesNo),
             Answer::No);
    QCOMPARE(MessageBox::show(nullptr, QStringLiteral("확인"), QStringLiteral("계속?"), Icon::Warning,
                              Buttons::OkCancel),
             Answer::Cancel);
    // The queue is empty: each box gets its first button.
    QCOMPARE(MessageBox::show(nullptr, QStringLiteral("b"), QStringLiteral("a"), Icon::Information,
                              Buttons::YesNo),
             Answer::Yes);
    QCOMPARE(MessageBox::show(nullptr, QStringLiteral("b"), QStringLiteral("a"), Icon::Information,
                              Buttons::OkCancel),
             Answer::Ok);
    MessageBox::plain(nullptr, QStringLiteral("DBZ File , Open Error..."));
    MessageBox::standardError(nullptr, QStringLiteral("'x' is not a valid integer value"));

    const QList<ShownMessage> expected = {
        {QStringLiteral("삭제"), QStringLiteral("지울까요?"), Icon::Question, Buttons::YesNo},
        {QStringLiteral("확인"), QStringLiteral("계속?"), Icon::Warning, Buttons::OkCancel},
        {QStringLiteral("b"), QStringLiteral("a"), Icon::Information, Buttons::YesNo},
        {QStringLiteral("b"), QStringLiteral("a"), Icon::Information, Buttons::OkCancel},
        {QStringLiteral("뮤렌 2000"), QStringLiteral("DBZ File , Open Error..."), Icon::None, Buttons::Ok},
        {QStringLiteral("뮤렌 2000"), QStringLiteral("'x' is not a valid integer value"), Icon::Error,
         Buttons::Ok},
    };
    QCOMPARE(recorder.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(recorder.shown().at(i), expected.at(i));
    QCOMPARE(recorder.pendingAnswers(), 0);

    // Forgetting what was shown keeps the answers queued for the boxes to come.
    recorder.queueAnswer(Answer::No);
    recorder.clear();
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(MessageBox::show(nullptr, QString(), QStringLiteral("c"), Icon::None, Buttons::YesNo),
             Answer::No);
    QCOMPARE(recorder.last().text, QStringLiteral("c"));
}

void UiKitTest::recordersNestAndRestoreTheRealBoxes()
{
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            inner.queueAnswer(Answer::No);
            QCOMPARE(MessageBox::show(nullptr, QString(), QStringLiteral("1"), Icon::None, Buttons::YesNo),
                     Answer::No);
            QCOMPARE(inner.count(), 1);
        }
        outer.queueAnswer(Answer::No);
        QCOMPARE(MessageBox::show(nullptr, QString(), QStringLiteral("2"), Icon::None, Buttons::YesNo),
                 Answer::No);
        QCOMPARE(outer.count(), 1);
        QCOMPARE(outer.last().text, QStringLiteral("2"));
    }
    // No responder is left behind: the seam is back to real boxes.
    const MessageBox::Responder left = MessageBox::setResponder(nullptr);
    QVERIFY(!left);
}

void UiKitTest::realBoxHasTheButtonsIconAndEscapeOfItsKind_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("standardButtons");
    QTest::addColumn<int>("escape");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("ok, error") << Buttons::Ok << Icon::Error << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                               << int(QMessageBox::Critical) << QStringList{QStringLiteral("확인")};
    QTest::newRow("yes/no, information")
        << Buttons::YesNo << Icon::Information << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::No) << int(QMessageBox::Information)
        << QStringList{QStringLiteral("예"), QStringLiteral("아니요")};
    QTest::newRow("ok/cancel, warning")
        << Buttons::OkCancel << Icon::Warning << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Cancel) << int(QMessageBox::Warning)
        << QStringList{QStringLiteral("확인"), QStringLiteral("취소")};
    QTest::newRow("ok, no icon") << Buttons::Ok << Icon::None << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                 << int(QMessageBox::NoIcon) << QStringList{QStringLiteral("확인")};
}

void UiKitTest::realBoxHasTheButtonsIconAndEscapeOfItsKind()
{
    QFETCH(Buttons, buttons);
    QFETCH(Icon, icon);
    QFETCH(int, standardButtons);
    QFETCH(int, escape);
    QFETCH(int, qtIcon);
    QFETCH(QStringList, texts);

    // Markup in a text is shown as it is, never interpreted.
    const ShownMessage message{QStringLiteral("캡션"), QStringLiteral("<b>홍길동</b>"), icon, buttons};
    std::unique_ptr<QMessageBox> box = MessageBox::createBox(nullptr, message);
    QCOMPARE(box->windowTitle(), QStringLiteral("캡션"));
    QCOMPARE(box->text(), QStringLiteral("<b>홍길동</b>"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(int(box->standardButtons()), standardButtons);
    QCOMPARE(int(box->icon()), qtIcon);
    QCOMPARE(box->standardButton(box->escapeButton()), QMessageBox::StandardButton(escape));
    QCOMPARE(MessageBox::answerFor(escape, buttons),
             buttons == Buttons::YesNo          ? Answer::No
                 : buttons == Buttons::OkCancel ? Answer::Cancel
                                                : Answer::Ok);

    // Qt's Korean catalogue names the buttons (with its mnemonic, e.g. "예(&Y)").
    const QList<QAbstractButton *> shown = box->buttons();
    QCOMPARE(shown.size(), texts.size());
    for (const QString &text : texts) {
        bool found = false;
        for (QAbstractButton *button : shown)
            found = found || withoutMnemonic(button->text()).startsWith(text);
        QVERIFY2(found, qPrintable(text));
    }
}

void UiKitTest::fileDialogRecorderAnswersWithPushedNames()
{
    FileDialogRecorder recorder;
    recorder.queueFileName(QStringLiteral("/tmp/a.dbz"));
    QCOMPARE(FileDialogs::getSaveFileName(nullptr, QStringLiteral("저장"), QStringLiteral("/tmp"),
                                          QStringLiteral("DBZ (*.dbz)")),
             QStringLiteral("/tmp/a.dbz"));
    // The one queued name is used up, so this call gets an empty string, which is also what a
    // cancelled Qt file dialog returns.
    QCOMPARE(FileDialogs::getOpenFileName(nullptr, QStringLiteral("열기")), QString());
    // Both requests are recorded in call order, including the one that had no answer waiting.
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(int(recorder.requests().at(0).kind), int(FileDialogRequest::Kind::Save));
    QCOMPARE(recorder.requests().at(0).filter, QStringLiteral("DBZ (*.dbz)"));
    QCOMPARE(int(recorder.requests().at(1).kind), int(FileDialogRequest::Kind::Open));
    QCOMPARE(recorder.requests().at(1).caption, QStringLiteral("열기"));
}

// --- masked edits ----------------------------------------------------------------------------

void UiKitTest::editMaskReadsSpacesForBlanks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("inputMask");
    QTest::addColumn<QString>("untouched");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("display");

    QTest::newRow("birthday") << QStringLiteral("9999년99월99일;1;_") << QStringLiteral("0000년00월00일;_")
                              << QStringLiteral("    년  월  일") << QStringLiteral("1999년 1월2 일")
                              << QStringLiteral("1999년_1월2_일");
    QTest::newRow("resident number") << QStringLiteral("999999-9999999;1;_")
                                     << QStringLiteral("000000-0000000;_") << QStringLiteral("      -       ")
                                     << QStringLiteral("800101-1      ") << QStringLiteral("800101-1______");
    QTest::newRow("postal code") << QStringLiteral("999-999;1;_") << QStringLiteral("000-000;_")
                                 << QStringLiteral("   -   ") << QStringLiteral("12 -4 6")
                                 << QStringLiteral("12_-4_6");
    // Literals left out of the text; required digits; escaped mask characters.
    QTest::newRow("literals not kept")
        << QStringLiteral("999-999;0;*") << QStringLiteral("000-000;*") << QStringLiteral("      ")
        << QStringLiteral("12 45 ") << QStringLiteral("12*-45*");
    QTest::newRow("required, escaped")
        << QStringLiteral("\\A00:00") << QStringLiteral("\\A99:99;_") << QStringLiteral("A  :  ")
        << QStringLiteral("A12:3 ") << QStringLiteral("A12:3_");
}

void UiKitTest::editMaskReadsSpacesForBlanks()
{
    QFETCH(QString, mask);
    QFETCH(QString, inputMask);
    QFETCH(QString, untouched);
    QFETCH(QString, set);
    QFETCH(QString, display);

    const EditMask parsed = EditMask::parse(mask);
    QCOMPARE(parsed.inputMask(), inputMask);
    QCOMPARE(parsed.untouchedText(), untouched);
    // This line and the next must undo each other. For the birthday row " 1" becomes "_1" and then
    // " 1" again, so a stored text survives being shown and read back.
    QCOMPARE(parsed.displayFromText(set), display);
    QCOMPARE(parsed.textFromDisplay(display), set);

    // The same through the control.
    FlatMaskEdit edit;
    // The mask comes before any text, so that setText below already places its characters by the
    // mask.
    edit.setEditMask(mask);
    QCOMPARE(edit.text(), untouched);
    // An empty text stands for a box with all positions blank, so its display still has the
    // literals and blank characters.
    QCOMPARE(edit.displayText(), parsed.displayFromText(QString()));
    edit.setText(set);
    QCOMPARE(edit.displayText(), display);
    QCOMPARE(edit.text(), set);
    // Setting the untouched text has to blank out the digits set before it, which is how a filled
    // box is cleared.
    edit.setText(untouched);
    QCOMPARE(edit.text(), untouched);
}

void UiKitTest::maskEditReturnsTypedDigitsAndSpaces()
{
    FlatMaskEdit birthday;
    birthday.setEditMask(QStringLiteral("9999년99월99일;1;_"));
    birthday.setCursorPosition(0);
    QTest::keyClicks(&birthday, QStringLiteral("19991"));
    QCOMPARE(birthday.text(), QStringLiteral("1999년1 월  일"));
    QCOMPARE(birthday.displayText(), QStringLiteral("1999년1_월__일"));
    // Letters do not go into digit positions.
    QTest::keyClicks(&birthday, QStringLiteral("x2"));
    QCOMPARE(birthday.text(), QStringLiteral("1999년12월  일"));

    // A text the mask cannot show is shown as well as it can and read back unchanged until the
    // user types.
    birthday.setText(QStringLiteral("1965-05-05"));
    QCOMPARE(birthday.displayText(), QStringLiteral("1965년05월05일"));
    QCOMPARE(birthday.text(), QStringLiteral("1965-05-05"));
    birthday.setCursorPosition(0);
    QTest::keyClicks(&birthday, QStringLiteral("2"));
    QCOMPARE(birthday.text(), QStringLiteral("2965년05월05일"));

    FlatMaskEdit zip;
    zip.setEditMask(QStringLiteral("999-999;1;_"));
    zip.setCursorPosition(0);
    QTest::keyClicks(&zip, QStringLiteral("1234"));
    QCOMPARE(zip.text(), QStringLiteral("123-4  "));
    QTest::keyClick(&zip, Qt::Key_Backspace);
    QCOMPARE(zip.text(), QStringLiteral("123-   "));

    // Without a mask it is a plain edit box.
    FlatMaskEdit plain;
    plain.setText(QStringLiteral("미리 보기 마스크 에디트"));
    QCOMPARE(plain.text(), QStringLiteral("미리 보기 마스크 에디트"));
}

// --- colours and flat controls ---------------------------------------------------------------

void UiKitTest::themeColorConvertsWindowsColourValues_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("color");

    QTest::newRow("clRed") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("clBlue") << quint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("default border") << quint32(0x007ACB69) << QColor(0x69, 0xCB, 0x7A);
    QTest::newRow("default face") << quint32(0x00D0F0F0) << QColor(0xF0, 0xF0, 0xD0);
    QTest::newRow("clBlack") << quint32(0) << QColor(0, 0, 0);
    QTest::newRow("clBtnFace") << quint32(0x8000000F) << qApp->palette().color(QPalette::Button);
    QTest::newRow("clWindow") << quint32(0x80000005) << qApp->palette().color(QPalette::Base);
    QTest::newRow("clWindowText") << quint32(0x80000008) << qApp->palette().color(QPalette::Text);
    QTest::newRow("clHighlight") << quint32(0x8000000D) << qApp->palette().color(QPalette::Highlight);
    QTest::newRow("clInfoBk") << quint32(0x80000018) << qApp->palette().color(QPalette::ToolTipBase);
    QTest::newRow("no such system colour") << quint32(0x80000040) << QColor(0, 0, 0);
    QTest::newRow("clNone") << quint32(0x1FFFFFFF) << QColor(Qt::transparent);
}

void UiKitTest::themeColorConvertsWindowsColourValues()
{
    QFETCH(quint32, value);
    QFETCH(QColor, color);
    QCOMPARE(themeColor(value), color);
    // The way back works only for plain colours. A system value such as 0x8000000F has turned into
    // a palette colour by now, and its index cannot be recovered from that.
    if (value < 0x01000000u)
        QCOMPARE(colorValue(color), value);
}

void UiKitTest::systemColoursFollowTheApplicationPalette()
{
    // The palette belongs to the whole application, so it is kept for putting back before the
    // tests that follow.
    const QPalette saved = qApp->palette();
    QPalette palette = saved;
    // Two colours that a stock palette is unlikely to hold, so a match shows that this palette was
    // used.
    palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::Base, QColor(0x65, 0x43, 0x21));
    QApplication::setPalette(palette);

    FlatEdit edit;
    edit.resize(120, 24);
    edit.setColorBorderValue(0x8000000F); // clBtnFace
    QCOMPARE(themeColor(0x8000000F), QColor(0x12, 0x34, 0x56));
    QCOMPARE(edit.colorBorderValue(), quint32(0x8000000F)); // kept as the system colour
    QCOMPARE(pixel(edit, 0, 0), QColor(0x12, 0x34, 0x56));
    // Pixel (117, 12) of the 120 by 24 box: inside the frame and clear of the empty text's cursor
    // at the left, so it shows the plain background.
    QCOMPARE(pixel(edit, edit.width() - 3, edit.height() / 2), QColor(0x65, 0x43, 0x21));

    // The edit is not touched again. Its border can follow the restored palette only because it
    // stored the system value and looks the colour up when painting.
    QApplication::setPalette(saved);
    QCOMPARE(pixel(edit, 0, 0), saved.color(QPalette::Button));
}

void UiKitTest::flatControlsPaintBorderAndFace_data()
{
    // A string picks the class, since each control has to be built and filled in its own way.
    // "spin" has no branch of its own and falls into the final else.
    QTest::addColumn<QString>("kind");
    QTest::newRow("edit") << QStringLiteral("edit");
    QTest::newRow("mask edit") << QStringLiteral("mask");
    QTest::newRow("memo") << QStringLiteral("memo");
    QTest::newRow("combo box") << QStringLiteral("combo");
    QTest::newRow("list box") << QStringLiteral("list");
    QTest::newRow("spin edit") << QStringLiteral("spin");
}

void UiKitTest::flatControlsPaintBorderAndFace()
{
    QFETCH(QString, kind);
    const QColor border(0x69, 0xCB, 0x7A);
    const QColor face(0xF0, 0xF0, 0xD0);

    std::unique_ptr<QWidget> widget;
    // Three pointers to one object: widget owns it, colors reaches the border colour and faces the
    // face colour.
    FlatColors *colors = nullptr;
    // Stays null for the combo box, list box and spin box, and the face checks further down are
    // skipped for them.
    FlatFaceColors *faces = nullptr;
    if (kind == QLatin1String("edit")) {
        auto *w = new FlatEdit;
        w->setText(QStringLiteral("홍길동"));
        // Assigned from right to left: w becomes a FlatFaceColors pointer, and that in turn a
        // FlatColors pointer.
        widget.reset(w), colors = faces = w;
    } else if (kind == QLatin1String("mask")) {
        auto *w = new FlatMaskEdit;
        w->setEditMask(QStringLiteral("999-999;1;_"));
        widget.reset(w), colors = faces = w;
    } else if (kind == QLatin1String("memo")) {
        auto *w = new FlatMemo;
        w->setPlainText(QStringLiteral("메모"));
        widget.reset(w), colors = faces = w;
    } else if (kind == QLatin1String("combo")) {
        auto *w = new FlatComboBox;
        w->addItems({QStringLiteral("남자"), QStringLiteral("여자")});
        widget.reset(w), colors = w;
    } else if (kind == QLatin1String("list")) {
        auto *w = new FlatListBox;
        w->addItem(QStringLiteral("20240101.DBZ"));
        widget.reset(w), colors = w;
    } else {
        auto *w = new FlatSpinBox;
        widget.reset(w), colors = w;
    }
    // The memo and the list get room for several lines; the others are one line high.
    widget->resize(160, kind == QLatin1String("memo") || kind == QLatin1String("list") ? 80 : 24);

    // Set as a QColor and read back as a number, which must have its bytes turned round: 69 CB 7A
    // becomes 0x007ACB69. The face colour below goes the other way.
    colors->setColorBorder(border);
    QCOMPARE(colors->colorBorderValue(), quint32(0x007ACB69));
    if (faces) {
        faces->setColorFlatValue(0x00D0F0F0);
        QCOMPARE(faces->colorFlat(), face);
    }

    // One rendering serves all the frame and face checks, so they look at the same picture.
    const QImage image = widget->grab().toImage();
    const int w = image.width(), h = image.height();
    // The whole one-pixel frame, corners included, is the border colour.
    for (const QPoint &p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                            QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2)})
        QCOMPARE(image.pixelColor(p), border);
    if (faces) // an empty spot inside, away from the text
        QCOMPARE(image.pixelColor(w - 4, h - 3), face);

    // A new colour repaints.
    colors->setColorBorderValue(0x000000FF);
    // Needs a new rendering, as the image above was taken before the colour changed.
    QCOMPARE(pixel(*widget, 0, 0), QColor(255, 0, 0));
}

void UiKitTest::colourPickerStartsAtBlackAndKeepsValues()
{
    FlatColorComboBox picker;
    picker.setColors({{QStringLiteral("Black"), 0x000000u},
                      {QStringLiteral("Red"), 0x0000FFu},
                      {QStringLiteral("BtnFace"), 0x8000000Fu}});
    QCOMPARE(picker.colorValue(), quint32(0));
    QCOMPARE(picker.currentText(), QStringLiteral("Black"));
    QSignalSpy changed(&picker, &FlatColorComboBox::colorChanged);
    QVERIFY(picker.setColorValue(0x0000FF));
    QCOMPARE(picker.currentText(), QStringLiteral("Red"));
    QCOMPARE(picker.color(), QColor(255, 0, 0));
    QVERIFY(picker.setColorValue(0x8000000F));
    QCOMPARE(picker.colorValue(), quint32(0x8000000F));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).value<quint32>(), quint32(0x8000000F));
    QVERIFY(!picker.setColorValue(0x00123456)); // not in the list: nothing changes
    QCOMPARE(picker.colorValue(), quint32(0x8000000F));
}

void UiKitTest::spinEditCountsNonNumbersAsZero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << QStringLiteral("25") << QStringLiteral("25") << 25;
    QTest::newRow("negative") << QStringLiteral("-3") << QStringLiteral("-3") << -3;
    QTest::newRow("plus sign") << QStringLiteral("+7") << QStringLiteral("+7") << 7;
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0") << 0;
    QTest::newRow("decimal") << QStringLiteral("1.5") << QStringLiteral("1.5") << 0;
    QTest::newRow("letters refused") << QStringLiteral("1a2") << QStringLiteral("12") << 12;
    QTest::newRow("beyond 32 bits") << QStringLiteral("99999999999") << QStringLiteral("99999999999") << 0;
}

void UiKitTest::spinEditCountsNonNumbersAsZero()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);

    FlatSpinBox spin;
    // A start value other than 0 makes sure that an expected 0 comes from the typed text and not
    // from an untouched box.
    spin.setValue(15);
    // With everything selected the first key replaces the 15; otherwise the digits would be added
    // to it.
    spin.selectAll();
    QTest::keyClicks(&spin, typed);
    QCOMPARE(spin.text(), shown);
    QCOMPARE(spin.value(), value);
}

void UiKitTest::progressBarStepsByTenAndStopsAtTheTop()
{
    FlatProgressBar bar;
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.step(), 10);
    for (int i = 1; i <= 10; ++i) {
        bar.stepIt();
        QCOMPARE(bar.value(), i * 10);
    }
    bar.stepIt();
    QCOMPARE(bar.value(), 100);
    // It shows activity: no percentages for a screen reader to read.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Animation);
    QVERIFY(!face->valueInterface());
}

void UiKitTest::memoTakesNoMoreTypingThanItsLimit()
{
    FlatMemo memo;
    memo.setMaxLength(5);
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("cdefg"));
    // The line break counts as one character: "ab", the break and "cd" make five, and e, f and g
    // are dropped.
    QCOMPARE(memo.toPlainText(), QStringLiteral("ab\ncd"));
    // Return is held to the limit like any other key when the memo is full.
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(memo.toPlainText(), QStringLiteral("ab\ncd"));
    // Over a selection there is room again.
    memo.selectAll();
    // The x replaces all five selected characters, which leaves room for y and z.
    QTest::keyClicks(&memo, QStringLiteral("xyz"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("xyz"));
    // What the program sets is not cut.
    memo.setPlainText(QStringLiteral("0123456789"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("0123456789"));
}

// --- sounds ----------------------------------------------------------------------------------

void UiKitTest::soundPlaysSilentlyWithoutDeviceAndCounts()
{
    FlatSound enter(FlatSound::Kind::Enter);
    FlatSound click(FlatSound::Kind::Click);
    QCOMPARE(enter.playCount(), 0);

    WarningCounter warnings;
    QElapsedTimer timer;
    timer.start();
    // The first play may warn once about a missing device, so its warnings are taken as the
    // baseline for the later ones.
    enter.play();
    const int warningsAfterFirst = warnings.count();
    // Brings enter to 1 + 20 = 21 plays and click to 20.
    for (int i = 0; i < 20; ++i) {
        enter.play();
        click.play();
    }
    // Runs what the plays left waiting in the event loop, so that late warnings are counted and
    // late work is timed as well.
    QCoreApplication::processEvents();
    QVERIFY2(timer.elapsed() < 2000, "playing must not hold up the window");
    // Each call counts, whether or not a device could play it, so the numbers hold on a machine
    // without sound.
    QCOMPARE(enter.playCount(), 21);
    QCOMPARE(click.playCount(), 20);
    // Whatever the first play found out about the device, it is not repeated at every button.
    QVERIFY(warnings.count() <= warningsAfterFirst + 1);

    // The switch is static and silences every FlatSound, but play() goes on counting: click
    // reaches 21.
    FlatSound::setOutputEnabled(false);
    click.play();
    QCOMPARE(click.playCount(), 21);
    // Switched on again for whatever plays in the same process afterwards.
    FlatSound::setOutputEnabled(true);
}

void UiKitTest::synthesizedClipsAreShortAudibleAndUnclipped()
{
    const QAudioFormat format = FlatSound::clipFormat();
    QCOMPARE(format.sampleRate(), 22050);
    for (FlatSound::Kind kind : {FlatSound::Kind::Enter, FlatSound::Kind::Click}) {
        const QByteArray pcm = FlatSound::synthesize(kind, format);
        const int frames = int(pcm.size() / 2);
        const double ms = frames * 1000.0 / 22050;
        QVERIFY2(ms >= 30 && ms <= 60, qPrintable(QString::number(ms)));
        const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
        int peak = 0;
        for (int i = 0; i < frames; ++i)
            peak = qMax(peak, qAbs(int(samples[i])));
        QVERIFY(peak > 32767 / 10);                            // audible
        QVERIFY(peak < 32767 * 9 / 10);                        // not clipped
        QVERIFY(qAbs(int(samples[0])) < 32767 / 50);           // no pop at the start
        QVERIFY(qAbs(int(samples[frames - 1])) < 32767 / 200); // nor at the end
    }
    QVERIFY(FlatSound::synthesize(FlatSound::Kind::Enter, format)
            != FlatSound::synthesize(FlatSound::Kind::Click, format));

    // Another device format: 48 kHz stereo float, same length in time.
    QAudioFormat other;
    other.setSampleRate(48000);
    other.setChannelCount(2);
    other.setSampleFormat(QAudioFormat::Float);
    const QByteArray stereo = FlatSound::synthesize(FlatSound::Kind::Click, other);
    QCOMPARE(stereo.size(), qsizetype(48000 * 45 / 1000) * 2 * 4);
}

// --- hints -----------------------------------------------------------------------------------

void UiKitTest::longHintComesFromNearestWidgetWithAHint()
{
    // The tree is window > bar > button > inner, with own beside button in the bar and other
    // beside the bar. Only bar and own get a hint.
    QWidget window;
    auto *bar = new QWidget(&window);
    auto *button = new QWidget(bar);
    auto *inner = new QWidget(button);
    auto *own = new QWidget(bar);
    auto *other = new QWidget(&window);

    setHint(bar, QStringLiteral("DB 컨트롤|데이타를 다룹니다."));
    setHint(own, QStringLiteral("추가 하기|데이타를 DB 추가하는 기능을 실행시킵니다."));

    QCOMPARE(longHintFor(own), QStringLiteral("데이타를 DB 추가하는 기능을 실행시킵니다."));
    // Without a hint of its own, the button takes its parent's; inner climbs two levels to the
    // same one.
    QCOMPARE(longHintFor(button), QStringLiteral("데이타를 다룹니다."));
    QCOMPARE(longHintFor(inner), QStringLiteral("데이타를 다룹니다."));
    // The search goes upwards only. The hint of the bar beside it does not count, and no ancestor
    // has one.
    QCOMPARE(longHintFor(other), QString());
    QCOMPARE(longHintFor(&window), QString());
    // Null is allowed and has no hint, so callers may pass whatever widget they found.
    QCOMPARE(longHintFor(nullptr), QString());

    // Taking a hint away hands the control back to its parent's.
    setHint(own, QString());
    QCOMPARE(longHintFor(own), QStringLiteral("데이타를 다룹니다."));
}

void UiKitTest::setHintSplitsShortAndLongParts()
{
    QWidget w;
    setHint(&w, QStringLiteral("새로 고침|현재 데이타를 새롭게 고칩니다."));
    // One string fills three properties: the part before the bar becomes the tooltip, the part
    // after it both the status tip and the accessible description.
    QCOMPARE(w.toolTip(), QStringLiteral("새로 고침"));
    QCOMPARE(w.statusTip(), QStringLiteral("현재 데이타를 새롭게 고칩니다."));
    QCOMPARE(w.accessibleDescription(), QStringLiteral("현재 데이타를 새롭게 고칩니다."));
    // The undivided text can still be read back, with both parts and the bar between them.
    QCOMPARE(hintOf(&w), QStringLiteral("새로 고침|현재 데이타를 새롭게 고칩니다."));

    // Without "|" the one text is both parts; a second "|" belongs to the long part.
    setHint(&w, QStringLiteral("우편번호/주소 검색 입력"));
    QCOMPARE(w.toolTip(), QStringLiteral("우편번호/주소 검색 입력"));
    QCOMPARE(w.statusTip(), QStringLiteral("우편번호/주소 검색 입력"));
    QCOMPARE(longHint(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
    QCOMPARE(shortHint(QStringLiteral("a|b|c")), QStringLiteral("a"));
}

void UiKitTest::longTooltipsAreWrappedAt400Pixels()
{
    // Ordinary words are followed by one very long run without spaces, so both ways of breaking
    // are needed: at a space and inside a word.
    const QString text =
        QStringLiteral("기본 DB 파일이 될 파일명을 적습니다.(확장자는 제외) 기본값은 VEXAL.DBZ "
                       "파일입니다. 이 글은 툴팁 창의 너비를 넘도록 길게 쓴 문장이며 여러 줄로 "
                       "나뉘어야 합니다. 아주긴낱말이어서한줄에도다들어가지않는경우에는글자사이에서"
                       "나뉘어야하는데그것도확인해야합니다그러니까조금더길게써봅니다정말로");
    const QString wrapped = wrapForTooltip(text);
    // Widths depend on the font, so the lines are measured in the one that tooltips are drawn
    // with.
    const QFontMetrics metrics(QToolTip::font());
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 3);
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= kMaxHintWidth, qPrintable(line));
    // A break may take the place of a space or be put inside a word, so breaks and spaces are
    // removed from both sides. What is left must match, which shows that no other character was
    // lost or added. remove() changes the string, hence the copy.
    QString rejoined = wrapped;
    QCOMPARE(rejoined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
             QString(text).remove(QLatin1Char(' ')));

    // Short tips and the line breaks of a hint stay as they are.
    QCOMPARE(wrapForTooltip(QStringLiteral("새로 고침")), QStringLiteral("새로 고침"));
    QCOMPARE(wrapForTooltip(QStringLiteral("첫 줄\n둘째 줄")), QStringLiteral("첫 줄\n둘째 줄"));
}

void UiKitTest::hintRouterReportsTheHintUnderThePointer()
{
    QWidget window;
    auto *bar = new QWidget(&window);
    auto *button = new QWidget(bar);
    auto *status = new QWidget(&window);
    setHint(bar, QStringLiteral("DB 컨트롤|막대"));
    setHint(status, QStringLiteral("오늘 날짜는 2024 년 1 월 2 일  입니다. "));

    // The router has to exist before the events are sent. It is not connected to any of the
    // widgets here and still learns of events sent to them.
    HintRouter router;
    QSignalSpy spy(&router, &HintRouter::longHintChanged);
    QEvent enter(QEvent::Enter);
    // The events are sent by hand, so the window need not be shown and the real pointer plays no
    // part.
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(router.currentHint(), QStringLiteral("막대"));
    QCoreApplication::sendEvent(status, &enter);
    QCOMPARE(router.currentHint(), QStringLiteral("오늘 날짜는 2024 년 1 월 2 일  입니다. "));
    // The clock changes the status bar's hint; a refresh shows the new one.
    setHint(status, QStringLiteral("오늘 날짜는 2024 년 1 월 3 일  입니다. "));
    // Nothing is entered anew here: the router reads the hint again from the widget it was last
    // told about.
    router.refresh();
    QCOMPARE(router.currentHint(), QStringLiteral("오늘 날짜는 2024 년 1 월 3 일  입니다. "));
    router.refresh(); // unchanged: no signal
    QCoreApplication::sendEvent(&window, &enter);
    // Entering a widget without a hint clears the old one instead of leaving it on show.
    QCOMPARE(router.currentHint(), QString());
    // One signal per change: the bar's hint, the first date, the second date and the empty text.
    QCOMPARE(spy.size(), 4);
}

// --- application set-up ----------------------------------------------------------------------

void UiKitTest::koreanTranslationsGiveKoreanButtons()
{
    // Only the first character is compared, as the catalogue adds a mnemonic in brackets after it.
    QCOMPARE(withoutMnemonic(QCoreApplication::translate("QPlatformTheme", "&Yes")).left(1),
             QStringLiteral("예"));
    QCOMPARE(withoutMnemonic(QCoreApplication::translate("QPlatformTheme", "Cancel")).left(2),
             QStringLiteral("취소"));
    QCOMPARE(qApp->style()->name().toLower(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::font().pixelSize(), 13);
}

void UiKitTest::koreanFontFamilyIsChosenInOrder()
{
    QCOMPARE(chooseKoreanFamily(
                 {QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic"), QStringLiteral("Gulim")}),
             QStringLiteral("Gulim"));
    QCOMPARE(chooseKoreanFamily({QStringLiteral("DejaVu Sans"), QStringLiteral("나눔고딕")}),
             QStringLiteral("나눔고딕"));
    QCOMPARE(chooseKoreanFamily({QStringLiteral("nanumgothic")}), QStringLiteral("nanumgothic"));
    QCOMPARE(chooseKoreanFamily({QStringLiteral("NanumGothicCoding")}), QString());
    QCOMPARE(chooseKoreanFamily({}), QString());
}

void UiKitTest::accessibleNameIsTheLabelText()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("DB 파일명(&F):"), &window);
    auto *edit = new FlatEdit(&window);
    // Does two things at once: the label becomes the edit's buddy, and its text becomes the edit's
    // accessible name.
    setBuddyLabel(label, edit);
    QCOMPARE(label->buddy(), edit);
    // Only the ampersand goes; the letter and its brackets remain in the name.
    QCOMPARE(edit->accessibleName(), QStringLiteral("DB 파일명(F):"));
    setAccessibleLabel(edit, QStringLiteral("이 름"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("이 름"));
    // A doubled ampersand stands for a real one, so one of the pair is kept.
    QCOMPARE(withoutMnemonic(QStringLiteral("A && B")), QStringLiteral("A & B"));
}

void UiKitTest::comboBoxIsReadByItsLabel()
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("테두리 색상 변경:"), &window);
    auto *picker = new FlatColorComboBox(&window);
    picker->setColors({{QStringLiteral("검정"), 0x000000u}, {QStringLiteral("흰색"), 0xFFFFFFu}});
    setBuddyLabel(label, picker);
    picker->setCurrentIndex(1);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::ComboBox);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("테두리 색상 변경:"));
    QCOMPARE(face->text(QAccessible::Value), picker->currentText());
    // The entries are not children of the closed box; the entry on show is its text.
    QCOMPARE(face->childCount(), 0);
    QAccessibleTextInterface *text = face->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("흰색"));
    int start = -1;
    int end = -1;
    text->attributes(1, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 2);
}

// A screen reader joins a box's text from its attribute runs and reads the selection: both
// reach the last character.
void UiKitTest::textIsReadToItsLastCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("read");
    QTest::newRow("Hangul") << QStringLiteral("안소희") << false << QStringLiteral("안소희");
    QTest::newRow("e-mail") << QStringLiteral("user18@example.kr") << false
                            << QStringLiteral("user18@example.kr");
    QTest::newRow("one letter") << QStringLiteral("a") << false << QStringLiteral("a");
    QTest::newRow("password") << QStringLiteral("1234") << true << QString(4, QChar(0x25CF));
}

void UiKitTest::textIsReadToItsLastCharacter()
{
    QFETCH(QString, typed);
    QFETCH(bool, password);
    QFETCH(QString, read);
    FlatEdit edit;
    if (password)
        edit.setEchoMode(QLineEdit::Password);
    edit.setText(typed);
    edit.selectAll();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&edit);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QAccessibleTextInterface *text = face->textInterface();
    QVERIFY(text);
    const int length = static_cast<int>(typed.size());
    QCOMPARE(text->characterCount(), length);
    // Every offset lies in the one run of the whole text.
    for (int offset : {0, length - 1}) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end).size(), read.size());
    if (!password)
        QCOMPARE(text->text(start, end), read);
    QCOMPARE(face->state().passwordEdit, password);

    // What a screen reader writes into the box goes in as typed.
    if (!password) {
        face->editableTextInterface()->replaceText(0, 1, QStringLiteral("X"));
        QCOMPARE(edit.text(), QStringLiteral("X") + typed.mid(1));
    }
}

// A text told "on return" is the description of the control the keyboard comes back to while
// the keyboard is on it; a text box, which a screen reader reads without its description, gets
// it as a notification once the keyboard is back.
void UiKitTest::announcementGoesWithTheControlTheKeyboardComesBackTo()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("저장"), &window);
    auto *box = new FlatEdit(&window);
    auto *other = new QPushButton(QStringLiteral("취소"), &window);
    box->move(0, 40);
    other->move(0, 80);
    setHint(button, QStringLiteral("저장|입력한 사람을 저장합니다."));
    auto *announcer = new Announcer(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString hint = button->accessibleDescription();

    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    announcer->announceOnReturn(QStringLiteral("홍길동 님을 저장했습니다."));
    QCOMPARE(button->accessibleDescription(), QStringLiteral("홍길동 님을 저장했습니다."));
    other->setFocus();                 // a message on top takes the keyboard
    QCoreApplication::processEvents(); // the focus change, told queued
    QCOMPARE(button->accessibleDescription(), QStringLiteral("홍길동 님을 저장했습니다."));
    button->setFocus();                // and gives it back
    QCoreApplication::processEvents(); // the focus change, told queued
    QCOMPARE(button->accessibleDescription(), QStringLiteral("홍길동 님을 저장했습니다."));
    other->setFocus(); // the user moves on
    QTRY_COMPARE(button->accessibleDescription(), hint);

    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    announcer->announceOnReturn(QStringLiteral("검색 결과: 홍길동"));
    QCOMPARE(box->accessibleDescription(), QString());
    QVERIFY(!announcer->isVisible());
    other->setFocus();
    QCoreApplication::processEvents(); // the focus change, told queued
    QVERIFY(!announcer->isVisible());
    box->setFocus();
    QTRY_VERIFY(announcer->isVisible());
    QCOMPARE(announcer->text(), QStringLiteral("검색 결과: 홍길동"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(face->role(), QAccessible::Notification);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("검색 결과: 홍길동"));
}

// A syllable still being composed (pre-edit text) reaches the box before any command reads
// it, however the command is started.
void UiKitTest::pendingCompositionIsCommittedBeforeTheCommand_data()
{
    // Names the way the command is started; "shortcut" builds no button and uses the key instead.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("finishedFirst");
    QTest::newRow("flat tool button") << "flatTool" << false;
    QTest::newRow("tool button without focus") << "tool" << false;
    QTest::newRow("flat button") << "flat" << false;
    QTest::newRow("short-cut") << "shortcut" << false;
    // The input method has already committed the syllable here, so nothing is pending and nothing
    // may be added.
    QTest::newRow("composition the input method finished") << "flatTool" << true;
}

void UiKitTest::pendingCompositionIsCommittedBeforeTheCommand()
{
    QFETCH(QString, trigger);
    QFETCH(bool, finishedFirst);
    QWidget window;
    auto *box = new FlatEdit(&window);
    box->setGeometry(10, 10, 150, 22);
    // Filled inside the command, so it holds what the command saw at that moment and not what the
    // box held later.
    QString read;
    auto *command = new QAction(&window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // A short-cut works only while its action belongs to a widget of the active window.
    window.addAction(command);
    QObject::connect(command, &QAction::triggered, &window, [&] { read = box->text(); });
    QAbstractButton *button = nullptr;
    if (trigger == QLatin1String("flatTool"))
        button = new FlatToolButton(QIcon(), QStringLiteral("검색"), &window);
    else if (trigger == QLatin1String("tool")) {
        auto *tool = new QToolButton(&window);
        // Clicking such a button leaves the focus in the box, so no loss of focus can end the
        // composition for it.
        tool->setFocusPolicy(Qt::NoFocus);
        button = tool;
    } else if (trigger == QLatin1String("flat"))
        button = new FlatButton(QStringLiteral("저장"), &window);
    if (button) {
        button->setGeometry(170, 10, 60, 22);
        // The buttons start the same action as the short-cut, so all rows read the box in the same
        // place.
        QObject::connect(button, &QAbstractButton::clicked, command, &QAction::trigger);
    }
    window.resize(240, 50);
    window.show();
    // Key presses are matched to short-cuts only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->setText(QStringLiteral("홍길"));

    // 2-set keys "ehd" are being composed into 동.
    QInputMethodEvent composing(QStringLiteral("동"), {});
    QCoreApplication::sendEvent(box, &composing);
    // Text being composed is drawn in the box but is not part of text(), so a command reading it
    // now would miss the last syllable.
    QCOMPARE(box->text(), QStringLiteral("홍길"));
    if (finishedFirst) {
        QInputMethodEvent finished;
        finished.setCommitString(QStringLiteral("동"));
        QCoreApplication::sendEvent(box, &finished);
    }

    for (int time = 0; time < 2; ++time) { // the second time finds nothing pending
        // Emptied before each round, so a command that did not run cannot pass with the text of
        // the round before.
        read.clear();
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        // The second round must read three syllables again: once committed, the composition is not
        // added a second time.
        QCOMPARE(read, QStringLiteral("홍길동"));
        QCOMPARE(box->text(), QStringLiteral("홍길동"));
    }
    // In this row the input method did the committing itself, so there is no forced commit that it
    // could repeat.
    if (finishedFirst)
        return;
    // Reset by the commit, an engine (ibus-hangul) commits the same syllable once more: it
    // does not reach the box. Typing on does.
    QInputMethodEvent repeat;
    repeat.setCommitString(QStringLiteral("동"));
    QCoreApplication::sendEvent(box, &repeat);
    QCOMPARE(box->text(), QStringLiteral("홍길동"));
    // A new composition ends the wait for a repeat. The commit after it is accepted although it is
    // the very same syllable, which gives "홍길동동".
    QInputMethodEvent next(QStringLiteral("ㄱ"), {});
    QCoreApplication::sendEvent(box, &next);
    QInputMethodEvent nextDone;
    nextDone.setCommitString(QStringLiteral("동"));
    QCoreApplication::sendEvent(box, &nextDone);
    QCOMPARE(box->text(), QStringLiteral("홍길동동"));
}

void UiKitTest::messageBoxComesUpInFrontOfTheModalWindow()
{
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(MessageBox::ownerFor(&main), &main);
    QCOMPARE(MessageBox::ownerFor(nullptr), nullptr);

    // A progress window is up: a box for the main window belongs to it.
    QDialog progress(&main);
    progress.setModal(true);
    auto *inside = new QLabel(&progress);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QCOMPARE(QApplication::activeModalWidget(), &progress);
    QCOMPARE(MessageBox::ownerFor(&main), &progress);
    QCOMPARE(MessageBox::ownerFor(nullptr), &progress);
    QCOMPARE(MessageBox::ownerFor(inside), inside);
    QCOMPARE(MessageBox::ownerFor(&progress), &progress);
    const std::unique_ptr<QMessageBox> box = MessageBox::createBox(
        &main,
        {QStringLiteral("예외 표시기"), QStringLiteral("파일 삭제명령에 문제가 있습니다."), Icon::Information,
         Buttons::Ok});
    QCOMPARE(box->parentWidget(), &progress);
    QCOMPARE(box->windowTitle(), QStringLiteral("예외 표시기"));
    QCOMPARE(MessageBox::applicationTitle(), QStringLiteral("뮤렌 2000"));
}

void UiKitTest::windowShortcutsWinInATextBox()
{
    QWidget window;
    auto *box = new FlatEdit(&window);
    giveWindowShortcutsPrecedence(box);
    int added = 0;
    auto *add = new QAction(&window);
    // An edit box normally takes Ctrl+A itself to select all its text, which makes it a key that
    // both sides want.
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    window.addAction(add);
    QObject::connect(add, &QAction::triggered, &window, [&] { ++added; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->setText(QStringLiteral("홍길동"));
    // Puts the cursor behind the third syllable, so that Shift+Home further down has the whole
    // name to select.
    box->setCursorPosition(3);

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Exactly one run of the action, and with the next line no selection: the key reached the
    // window and did not work in the box as well.
    QCOMPARE(added, 1);
    QVERIFY(!box->hasSelectedText());
    // Keys that are no short-cut of the window stay the box's.
    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("홍길동"));
    // With the whole text selected a single Backspace empties the box.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString());
}

void UiKitTest::pageNumbersComeABlockAtATime()
{
    PageNumberModel pages;
    pages.setPageCount(66667);
    // Only the first block of the 66667 numbers is there at the start; the view asks for more as
    // it needs them.
    QCOMPARE(pages.rowCount(), PageNumberModel::kBlock);
    // Rows count from 0 and pages from 1, so row 99 reads "100".
    QCOMPARE(pages.data(pages.index(0)).toString(), QStringLiteral("1"));
    QCOMPARE(pages.data(pages.index(99)).toString(), QStringLiteral("100"));
    QVERIFY(pages.canFetchMore(QModelIndex()));
    // Adds one more block behind the rows already there.
    pages.fetchMore(QModelIndex());
    QCOMPARE(pages.rowCount(), 2 * PageNumberModel::kBlock);
    // Choosing a later page brings its number and a block after it.
    pages.revealThrough(4999);
    // Row 4999 is the 5000th number, and one block follows it, so the list can be scrolled on from
    // the chosen page.
    QCOMPARE(pages.rowCount(), 5000 + PageNumberModel::kBlock);
    QCOMPARE(pages.data(pages.index(4999)).toString(), QStringLiteral("5000"));
    pages.revealThrough(66666);
    // The last row is 66666. The extra block is cut off at the page count, so no number goes past
    // the final page.
    QCOMPARE(pages.rowCount(), 66667);
    QVERIFY(!pages.canFetchMore(QModelIndex()));
    QCOMPARE(pages.data(pages.index(66666)).toString(), QStringLiteral("66667"));
    // A small book has all its pages at once.
    pages.setPageCount(2);
    // A new page count discards the rows revealed before. Two pages are fewer than one block, so
    // nothing is left to fetch.
    QCOMPARE(pages.rowCount(), 2);
    QVERIFY(!pages.canFetchMore(QModelIndex()));
    // No pages means no rows, not a single page 1.
    pages.setPageCount(0);
    QCOMPARE(pages.rowCount(), 0);
}

// The start text stays in the box; while it is there, the description says it is a hint.
void UiKitTest::startTextIsToldToBeAHint()
{
    FlatEdit box;
    setHint(&box, QStringLiteral("이름 검색|찾을 이름을 입력합니다."));
    box.setText(QStringLiteral(" 검색어 입력"));
    markStartText(&box, QStringLiteral(" 검색어 입력"));
    QCOMPARE(box.text(), QStringLiteral(" 검색어 입력"));
    QCOMPARE(box.accessibleDescription(), QStringLiteral("안내 문구입니다. 찾을 이름을 입력합니다."));
    box.setText(QStringLiteral("홍"));
    QCOMPARE(box.accessibleDescription(), QStringLiteral("찾을 이름을 입력합니다."));
    box.setText(QStringLiteral(" 검색어 입력"));
    QCOMPARE(box.accessibleDescription(), QStringLiteral("안내 문구입니다. 찾을 이름을 입력합니다."));

    FlatEdit plain;
    plain.setText(QStringLiteral("검색어 지정"));
    markStartText(&plain, QStringLiteral("검색어 지정"));
    QCOMPARE(plain.accessibleDescription(), QStringLiteral("안내 문구입니다."));
}

// Creates the QApplication that the tests use as qApp and runs the slots. The include after it is
// needed because a class with Q_OBJECT defined in a source file has its generated code compiled
// along with that file.
QTEST_MAIN(UiKitTest)
#include "tst_uikit.moc"
