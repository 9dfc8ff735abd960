// The setup dialog driven headless against a real main window in a temporary working folder:
// what it shows when it opens, what each button writes (and what it leaves alone), the
// template list, the password tab and the colour tab. The password file lives under a
// temporary HOME.

#include "TestBook.h"
#include "WindowTest.h"
#include "access/PasswordFile.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "settings/ColorPicker.h"
#include "settings/ColorText.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SetupDialog.h"
#include "settings/SetupOptions.h"
#include "text/Cp949.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vexal::main::MainWindow;
using vexal::settings::ColorPicker;
using vexal::settings::SetupDialog;
using vexal::testing::control;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace settings = vexal::settings;
namespace testing = vexal::testing;
namespace ui = vexal::ui;

namespace {

const QString kIni = QStringLiteral("VexalSet.ini");
const QString kPasswordSet = QStringLiteral("암호가 설정되어 있습니다.");
const QString kNoPassword = QStringLiteral("설정된 암호가 없습니다.");
const ShownMessage kRange{
    QStringLiteral("환경 설정"),
    QStringLiteral("DB 표시 갯수는 1 부터 2147483647 까지의 숫자로 입력하여 주시기 바랍니다."), Icon::Warning,
    Buttons::Ok};
const ShownMessage kNoTemplateFolder{QStringLiteral("에러 발생"),
                                     QStringLiteral("템플릿 디렉토리를 열수 없습니다."), Icon::Error,
                                     Buttons::Ok};

QByteArray cp949(const QString &text)
{
    return vexal::text::toCp949(text);
}

ShownMessage writeError()
{
    return ShownMessage{QStringLiteral("뮤렌 2000"), QStringLiteral("Unable to write to ./VexalSet.ini"),
                        Icon::Error, Buttons::Ok};
}

// The dialog as the main window opens it, with its controls at hand.
struct Setup {
    explicit Setup(MainWindow &form) : dialog(std::make_unique<SetupDialog>(form.theme(), &form))
    {
        QObject::connect(dialog.get(), &SetupDialog::themeChanged, &form, &MainWindow::applyColorTheme);
        dialog->show();
        tabs = control<QTabWidget>(dialog.get(), "tabs");
    }

    template <typename T> T *get(const char *name) { return control<T>(dialog.get(), name); }
    void click(const char *name) { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
    void showTab(const char *name) { tabs->setCurrentWidget(get<QWidget>(name)); }
    QStringList templates()
    {
        QStringList names;
        auto *list = get<ui::FlatListBox>("templateList");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    void chooseTemplate(const QString &name)
    {
        auto *list = get<ui::FlatListBox>("templateList");
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
    }
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = get<QLineEdit>(name);
        // As typed (QTest types only Latin-1 keys, so the text goes in as input does).
        edit->selectAll();
        edit->insert(text);
    }

    std::unique_ptr<SetupDialog> dialog;
    QTabWidget *tabs = nullptr;
};

QList<ShownMessage> only(const ShownMessage &message)
{
    return {message};
}

settings::IniFile ini()
{
    return settings::IniFile(kIni);
}

const QByteArray kStoredOptions = "[SETUP]\r\nDataNum=30\r\nFileName=Book\r\nFPos=1\r\nDetail=0\r\nName="
    + cp949(QStringLiteral("김철수")) + "\r\nSound=1\r\nProcessWindow=0\r\nListView=2\r\n";

} // namespace

class TestSetupForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
        QVERIFY(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settings::formerPasswordFilePath().startsWith(m_home.path()));
    }

    void cleanupTestCase()
    {
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }

    void init()
    {
        QVERIFY(testing::enterTestFolder(m_dir));
        QFile::remove(settings::passwordFilePath());
        // An empty address book, so that the main window starts without a word.
        QVERIFY(testing::writeFile(QStringLiteral("Vexal.DBZ"), QByteArray()));
        QVERIFY(testing::writeFile(QStringLiteral("Book.DBZ"), QByteArray())); // of kStoredOptions
        ui::Shell::setOpener(nullptr);
        ColorPicker::setColorAsker(nullptr);
    }

    void opensWithTheStoredSettingsAndItsTexts()
    {
        QVERIFY(testing::writeFile(kIni, kStoredOptions));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        SetupDialog &d = *s.dialog;

        QCOMPARE(d.windowTitle(), QStringLiteral("환경 설정"));
        QVERIFY(d.isModal());
        QVERIFY(d.windowFlags() & Qt::Tool);
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(d.windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(d.frameGeometry().center(), form.frameGeometry().center());

        QStringList tabs;
        for (int i = 0; i < s.tabs->count(); ++i)
            tabs << s.tabs->tabText(i) + QLatin1Char('=') + s.tabs->widget(i)->objectName();
        QCOMPARE(
            tabs,
            (QStringList{QStringLiteral("뮤렌 환경=optionsTab"), QStringLiteral("템플릿 선택=templateTab"),
                         QStringLiteral("암호 설정=passwordTab"), QStringLiteral("색상 옵션=colourTab")}));
        QCOMPARE(s.tabs->currentWidget()->objectName(), QStringLiteral("optionsTab"));

        QCOMPARE(s.get<QPushButton>("saveButton")->text(), QStringLiteral("[저장]"));
        QVERIFY(s.get<QPushButton>("saveButton")->isDefault());
        QCOMPARE(s.get<QPushButton>("closeButton")->text(), QStringLiteral("[종료]"));
        QCOMPARE(s.get<QPushButton>("defaultsButton")->text(), QStringLiteral("[기본]"));

        // The stored values.
        QCOMPARE(s.get<ui::FlatSpinBox>("pageSizeSpin")->value(), 30);
        QCOMPARE(s.get<ui::FlatEdit>("fileNameEdit")->text(), QStringLiteral("Book"));
        QCOMPARE(s.get<ui::FlatEdit>("userNameEdit")->text(), QStringLiteral("김철수"));
        QVERIFY(s.get<ui::FlatCheckBox>("positionCheck")->isChecked());
        QVERIFY(!s.get<ui::FlatCheckBox>("detailCheck")->isChecked());
        QVERIFY(s.get<ui::FlatCheckBox>("soundOffCheck")->isChecked());
        QVERIFY(!s.get<ui::FlatCheckBox>("hideWorkCheck")->isChecked());

        // Captions, hints and limits.
        QCOMPARE(s.get<ui::FlatCheckBox>("detailCheck")->text(), QStringLiteral("자세히 작성 폼 보이기"));
        QCOMPARE(s.get<ui::FlatCheckBox>("positionCheck")->text(), QStringLiteral("폼위치 항상 저장"));
        QCOMPARE(s.get<ui::FlatCheckBox>("hideWorkCheck")->text(), QStringLiteral("작업창 안보이기"));
        QCOMPARE(ui::hintOf(s.get<QWidget>("hideWorkCheck")),
                 QStringLiteral("추가/수정/삭제/정렬할때작업창이 뜨도록하시려면 체크하지 마세요."));
        QCOMPARE(s.get<ui::FlatCheckBox>("soundOffCheck")->text(), QStringLiteral("버튼 사운드 효과음 끄기"));
        QCOMPARE(ui::hintOf(s.get<QWidget>("soundOffCheck")),
                 QStringLiteral("버튼 사운드를 끄시려면 체크하시기 바랍니다."));
        QCOMPARE(s.get<ui::FlatEdit>("fileNameEdit")->maxLength(), 8);
        QCOMPARE(ui::hintOf(s.get<QWidget>("fileNameEdit")),
                 QStringLiteral(
                     "기본 DB 파일이 될 파일명을 적습니다.(확장자는 제외)\n기본값은 VEXAL.DBZ 파일입니다."));
        QCOMPARE(s.get<QPushButton>("previewButton")->text(), QStringLiteral("[미리 보기]"));
        QCOMPARE(s.get<QPushButton>("chooseTemplateButton")->text(), QStringLiteral("[템플릿 설정]"));
        QCOMPARE(s.get<QPushButton>("setUserButton")->text(), QStringLiteral("사용자 설정"));
        QCOMPARE(s.get<QPushButton>("clearUserButton")->text(), QStringLiteral("사용자 해제"));
        QCOMPARE(s.get<QPushButton>("applyColoursButton")->text(), QStringLiteral("적 용"));
        QCOMPARE(s.get<QPushButton>("defaultColoursButton")->text(), QStringLiteral("기 본"));

        auto *password = s.get<ui::FlatEdit>("passwordEdit");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 12);
        QVERIFY(password->text().isEmpty());
        auto *memo = s.get<ui::FlatMemo>("passwordNote");
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("뮤렌 2000 에서 지"), QStringLiteral("원하는 사용자 기능"),
                              QStringLiteral("입니다."), QStringLiteral("뮤렌을 아무나 사용"),
                              QStringLiteral("하지 못하게 보완을 "), QStringLiteral("하고싶은 분들께"),
                              QStringLiteral("유용한 기능이니"), QStringLiteral("필요하신 분은설정"),
                              QStringLiteral("하여 사용하세요")}));
        QCOMPARE(s.get<QLabel>("passwordState")->text(), kNoPassword);

        auto *combo = s.get<ui::FlatComboBox>("previewCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("미리 보기 콤보박스"));
        QCOMPARE(combo->itemText(0), QStringLiteral("미리 보기"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Preview"));
        QCOMPARE(s.get<ui::FlatEdit>("previewEdit")->text(), QStringLiteral("미리 보기 에디트"));
        QCOMPARE(s.get<ui::FlatMaskEdit>("previewMaskEdit")->text(),
                 QStringLiteral("미리 보기 마스크 에디트"));
        QCOMPARE(s.get<ui::FlatMemo>("previewMemo")->toPlainText(), QStringLiteral("미리 보기 메모"));

        // Every control of the dialog can be told by name, on every tab.
        for (int tab = 0; tab < s.tabs->count(); ++tab) {
            s.tabs->setCurrentIndex(tab);
            for (QWidget *w : d.findChildren<QWidget *>()) {
                if (!w->isVisible() || w->objectName().isEmpty()
                    || w->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const bool input = qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
                    || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                QVERIFY(a);
                const QString name = input ? w->accessibleName() : a->text(QAccessible::Name);
                QVERIFY2(!name.trimmed().isEmpty(), qPrintable(w->objectName()));
            }
        }
        QCOMPARE(s.get<QWidget>("pageSizeSpin")->accessibleName(), QStringLiteral("DB 표시 갯수:"));
        QCOMPARE(password->accessibleName(), QStringLiteral("암호 입력:"));
        QVERIFY(messages.shown().isEmpty() || messages.last() == kNoTemplateFolder);
    }

    void opensWithTheDefaultsWithoutSettings()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QFile::remove(kIni);
        Setup s(form);
        QCOMPARE(s.get<ui::FlatSpinBox>("pageSizeSpin")->value(), 15);
        QCOMPARE(s.get<ui::FlatEdit>("fileNameEdit")->text(), QStringLiteral("Vexal"));
        QCOMPARE(s.get<ui::FlatEdit>("userNameEdit")->text(), QStringLiteral("쿠벨"));
        for (const char *box : {"positionCheck", "detailCheck", "soundOffCheck", "hideWorkCheck"})
            QVERIFY2(!s.get<ui::FlatCheckBox>(box)->isChecked(), box);
        QVERIFY(!QFile::exists(kIni));
    }

    // "[저장]" writes the seven keys in their order and closes.
    void saveStoresTheOptionsInOrder()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QFile::remove(kIni);
        Setup s(form);
        auto *spin = s.get<ui::FlatSpinBox>("pageSizeSpin");
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("25"));
        s.typeInto("fileNameEdit", QStringLiteral("Friends"));
        s.typeInto("userNameEdit", QStringLiteral("홍 길동"));
        s.get<ui::FlatCheckBox>("positionCheck")->setChecked(true);
        s.get<ui::FlatCheckBox>("hideWorkCheck")->setChecked(true);
        s.click("saveButton");

        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!s.dialog->isVisible());
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(testing::readFile(kIni),
                 "[SETUP]\r\nDataNum=25\r\nFileName=Friends\r\nFPos=1\r\nDetail=0\r\nName="
                     + cp949(QStringLiteral("홍 길동")) + "\r\nSound=0\r\nProcessWindow=1\r\n");
        QCOMPARE(settings::bookName(ini()), QStringLiteral("Friends"));
        QVERIFY(!QFile::exists(settings::passwordFilePath()));
    }

    void pageSizeBelowOneIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("a sign only") << QStringLiteral("-");
        QTest::newRow("not whole") << QStringLiteral("1.5");
    }

    void pageSizeBelowOneIsRefused()
    {
        QFETCH(QString, typed);
        QVERIFY(testing::writeFile(kIni, kStoredOptions));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        auto *spin = s.get<ui::FlatSpinBox>("pageSizeSpin");
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        s.typeInto("fileNameEdit", QStringLiteral("Other"));
        s.showTab("passwordTab");
        s.click("saveButton");

        QCOMPARE(messages.shown(), QList<ShownMessage>{kRange});
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.tabs->currentWidget()->objectName(), QStringLiteral("optionsTab"));
        QCOMPARE(testing::readFile(kIni), kStoredOptions);
    }

    void badFileNameIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("another folder") << QStringLiteral("../Other");
        QTest::newRow("a back slash") << QStringLiteral("a\\b");
        QTest::newRow("hidden") << QStringLiteral(".Vexal");
    }

    // The book's name must stay a plain file in the working folder: anything else is refused
    // with the rule, on the first tab, and nothing is stored.
    void badFileNameIsRefused()
    {
        QFETCH(QString, typed);
        QVERIFY(testing::writeFile(kIni, kStoredOptions));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        s.typeInto("fileNameEdit", typed);
        s.showTab("colourTab");
        s.click("saveButton");

        QCOMPARE(messages.shown(),
                 only({vexal::settings::bookNameRuleCaption(), vexal::settings::bookNameRuleText(),
                       Icon::Warning, Buttons::Ok}));
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.tabs->currentWidget()->objectName(), QStringLiteral("optionsTab"));
        QCOMPARE(testing::readFile(kIni), kStoredOptions);
    }

    // A failed write is reported as the platform reports it; the keys before it stay written,
    // the rest is not tried and the dialog stays open.
    void aFailedSaveIsReportedAndStops()
    {
        QVERIFY(testing::writeFile(kIni, kStoredOptions));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        s.get<ui::FlatSpinBox>("pageSizeSpin")->setValue(40);
        s.typeInto("fileNameEdit", QStringLiteral("New"));
        testing::FaultyFileSystem faulty;
        faulty.failRenameAt = 2; // FileName, after DataNum
        {
            vexal::io::ScopedFileSystem scoped(&faulty);
            s.click("saveButton");
        }
        QCOMPARE(messages.shown(), QList<ShownMessage>{writeError()});
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(faulty.renames, 2);
        QCOMPARE(settings::pageSize(ini()), 40);
        QCOMPARE(settings::bookName(ini()), QStringLiteral("Book"));
    }

    // "[기본]" puts the defaults into the boxes and writes only the template and the colours;
    // "[종료]" then writes nothing. The theme is not applied, the password file not touched.
    void defaultsThenQuitWritesOnlyTemplateAndColours()
    {
        QVERIFY(
            testing::writeFile(kIni, kStoredOptions + "HTML=mine.html\r\n[USER]\r\nBorderColor=clRed\r\n"));
        {
            settings::IniFile pif = settings::passwordFile();
            QVERIFY(vexal::access::setPassword(pif, QStringLiteral("u"), QStringLiteral("pw")));
        }
        const QByteArray pifBefore = testing::readFile(settings::passwordFilePath());
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x00123456u;
        form.theme().flat = 0x00654321u;
        Setup s(form);
        s.typeInto("passwordEdit", QStringLiteral("typed"));
        s.click("defaultsButton");

        QVERIFY(messages.shown().isEmpty());
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.get<ui::FlatSpinBox>("pageSizeSpin")->value(), 15);
        QCOMPARE(s.get<ui::FlatEdit>("fileNameEdit")->text(), QStringLiteral("Vexal"));
        QCOMPARE(s.get<ui::FlatEdit>("userNameEdit")->text(), QStringLiteral("쿠벨"));
        QVERIFY(s.get<ui::FlatEdit>("passwordEdit")->text().isEmpty());
        for (const char *box : {"positionCheck", "detailCheck", "soundOffCheck", "hideWorkCheck"})
            QVERIFY2(!s.get<ui::FlatCheckBox>(box)->isChecked(), box);

        const QByteArray expected = kStoredOptions + "HTML=" + cp949(QStringLiteral("기본.html"))
            + "\r\n[USER]\r\nBorderColor=0x007ACB69\r\nColorFlat=0x00D0F0F0\r\n";
        QCOMPARE(testing::readFile(kIni), expected);
        QCOMPARE(form.theme().border, 0x00123456u);
        QCOMPARE(form.theme().flat, 0x00654321u);

        s.click("closeButton");
        QVERIFY(!s.dialog->isVisible());
        QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(testing::readFile(kIni), expected);
        QCOMPARE(testing::readFile(settings::passwordFilePath()), pifBefore);
        QVERIFY(messages.shown().isEmpty());
    }

    void aFailedDefaultsWriteIsReported()
    {
        QVERIFY(testing::writeFile(kIni, kStoredOptions));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        testing::FaultyFileSystem faulty;
        faulty.failRenameAt = 2; // BorderColor, after HTML
        {
            vexal::io::ScopedFileSystem scoped(&faulty);
            s.click("defaultsButton");
        }
        QCOMPARE(messages.shown(), QList<ShownMessage>{writeError()});
        QCOMPARE(faulty.renames, 2);
        QCOMPARE(settings::templateFile(ini()), QStringLiteral("기본.html"));
        QVERIFY(!ini().hasKey(QStringLiteral("USER"), QStringLiteral("BorderColor")));
    }

    // Every entry of Templates but . and .., sorted by name, read again each time the tab
    // comes to the front; the chosen one is stored as HTML.
    void templateListIsSortedAndChoosable()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("Templates/Sub")));
        for (const QString &name :
             {QStringLiteral("b.html"), QStringLiteral("A.HTML"), QStringLiteral("기본.html"),
              QStringLiteral("c"), QStringLiteral(".hidden")})
            QVERIFY(testing::writeFile(QStringLiteral("Templates/") + name, "<html></html>"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        QVERIFY(s.templates().isEmpty()); // read when the tab is shown
        s.showTab("templateTab");
        QCOMPARE(s.templates(),
                 (QStringList{QStringLiteral(".hidden"), QStringLiteral("A.HTML"), QStringLiteral("b.html"),
                              QStringLiteral("c"), QStringLiteral("Sub"), QStringLiteral("기본.html")}));
        QVERIFY(messages.shown().isEmpty());

        s.chooseTemplate(QStringLiteral("기본.html"));
        s.click("chooseTemplateButton");
        QCOMPARE(messages.shown(),
                 only({QStringLiteral("프린트 템플릿 설정 완료"),
                       QStringLiteral("프린트용 템플릿이 설정되었습니다."), Icon::Information, Buttons::Ok}));
        QCOMPARE(testing::readFile(kIni), "[SETUP]\r\nHTML=" + cp949(QStringLiteral("기본.html")) + "\r\n");

        QVERIFY(testing::writeFile(QStringLiteral("Templates/a2.html"), "x"));
        s.showTab("optionsTab");
        s.showTab("templateTab");
        QCOMPARE(s.templates().indexOf(QStringLiteral("a2.html")), 2);
    }

    void missingTemplateFolderIsReportedEachTime()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        s.showTab("templateTab");
        QCOMPARE(messages.shown(), QList<ShownMessage>{kNoTemplateFolder});
        QVERIFY(s.templates().isEmpty());
        s.showTab("passwordTab");
        s.showTab("templateTab");
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kNoTemplateFolder, kNoTemplateFolder}));
    }

    // "[미리 보기]" hands the chosen template to the desktop; with none chosen it says so.
    // "[템플릿 설정]" with none chosen writes nothing.
    void previewAndChoiceNeedAnEntry()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("Templates")));
        QVERIFY(testing::writeFile(QStringLiteral("Templates/카드.html"), "<html></html>"));
        QList<QUrl> opened;
        ui::Shell::setOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        s.showTab("templateTab");
        s.click("previewButton");
        QCOMPARE(messages.shown(),
                 only({QStringLiteral("템플릿 미리 보기"),
                       QStringLiteral("미리 볼 템플릿을 목록에서 선택하여 주시기 바랍니다."), Icon::Warning,
                       Buttons::Ok}));
        QVERIFY(opened.isEmpty());

        messages.clear();
        s.click("chooseTemplateButton");
        QCOMPARE(messages.shown(),
                 only({QStringLiteral("프린트 템플릿 설정"),
                       QStringLiteral("프린트용 템플릿을 선택하여 주시기 바랍니다.."), Icon::Warning,
                       Buttons::Ok}));
        QVERIFY(!QFile::exists(kIni));

        // Tabbing into the list makes an entry current without selecting it: it is no choice.
        auto *list = s.get<ui::FlatListBox>("templateList");
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QVERIFY(list->currentItem() && !list->currentItem()->isSelected());
        messages.clear();
        s.click("chooseTemplateButton");
        s.click("previewButton");
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().first().text,
                 QStringLiteral("프린트용 템플릿을 선택하여 주시기 바랍니다.."));
        QVERIFY(!QFile::exists(kIni));
        QVERIFY(opened.isEmpty());

        messages.clear();
        s.chooseTemplate(QStringLiteral("카드.html"));
        s.click("previewButton");
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(opened,
                 QList<QUrl>{QUrl::fromLocalFile(
                     QDir::current().absoluteFilePath(QStringLiteral("Templates/카드.html")))});
        ui::Shell::setOpener(nullptr);
    }

    // "사용자 설정" refuses an empty box; then stores only a hash, empties the box and shows the
    // new state, which the next opening shows too. "사용자 해제" switches it off.
    void passwordIsSetAndSwitchedOff()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        {
            Setup s(form);
            s.showTab("passwordTab");
            s.get<ui::FlatEdit>("userNameEdit")->clear();
            s.click("setUserButton");
            QCOMPARE(messages.shown(),
                     only({QStringLiteral("로그인 설정"), QStringLiteral("사용자 암호를 입력하세요."),
                           Icon::Warning, Buttons::Ok}));
            QVERIFY(!QFile::exists(settings::passwordFilePath()));

            messages.clear();
            s.typeInto("passwordEdit", QStringLiteral("My Pw"));
            s.click("setUserButton");
            QCOMPARE(messages.shown(),
                     only({QStringLiteral("로그인 설정 완료"),
                           QStringLiteral("사용자 로그인 암호가 설정되었습니다."), Icon::Information,
                           Buttons::Ok}));
            QCOMPARE(s.get<QLabel>("passwordState")->text(), kPasswordSet);
            QVERIFY(s.get<ui::FlatEdit>("passwordEdit")->text().isEmpty());
            s.click("closeButton");
        }
        settings::IniFile pif = settings::passwordFile();
        QVERIFY(settings::passwordSwitchedOn(pif));
        QVERIFY(vexal::access::passwordAccepted(pif, QStringLiteral("My Pw")));
        QVERIFY(!vexal::access::passwordAccepted(pif, QStringLiteral("my pw")));
        QCOMPARE(pif.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QStringLiteral("?")),
                 QString());
        QVERIFY(!testing::readFile(settings::passwordFilePath()).contains("My Pw"));
        QVERIFY(!QFile::exists(kIni)); // the user name goes to the password file only

        messages.clear();
        {
            Setup s(form);
            QVERIFY(s.get<ui::FlatEdit>("passwordEdit")->text().isEmpty());
            QCOMPARE(s.get<QLabel>("passwordState")->text(), kPasswordSet);
            s.click("clearUserButton");
            QCOMPARE(messages.shown(),
                     only({QStringLiteral("로그인 설정 해제 완료"),
                           QStringLiteral("사용자 로그인 암호가 해제되었습니다."), Icon::Information,
                           Buttons::Ok}));
            QCOMPARE(s.get<QLabel>("passwordState")->text(), kNoPassword);
        }
        QVERIFY(!settings::passwordSwitchedOn(pif));
        QVERIFY(vexal::access::hasStoredPassword(pif)); // the hash stays
        Setup again(form);
        QCOMPARE(again.get<QLabel>("passwordState")->text(), kNoPassword);
        QVERIFY(again.get<ui::FlatEdit>("passwordEdit")->text().isEmpty());
    }

    // The colour tab shows the theme; a picked colour goes to the preview; "적 용" stores what
    // the preview shows and the main window takes it at once; "기 본" stores the defaults.
    void coloursArePickedAppliedAndReset()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x00112233u;
        form.theme().flat = 0x00C0C0C0u;
        Setup s(form);
        auto *mask = s.get<ui::FlatMaskEdit>("previewMaskEdit");
        s.showTab("colourTab");
        QCOMPARE(mask->colorBorderValue(), 0x00112233u);
        QCOMPARE(mask->colorFlatValue(), 0x00C0C0C0u);
        QCOMPARE(s.get<ui::FlatComboBox>("previewCombo")->colorBorderValue(), 0x00112233u);
        QCOMPARE(s.get<ui::FlatMemo>("previewMemo")->colorFlatValue(), 0x00C0C0C0u);

        auto *border = s.get<ColorPicker>("borderPicker");
        QCOMPARE(border->colorValue(), 0u);          // clBlack, not the theme
        QVERIFY(border->setColorValue(0x000000FFu)); // plain red
        for (const char *preview : {"previewCombo", "previewEdit", "previewMaskEdit"})
            QCOMPARE(dynamic_cast<ui::FlatColors *>(s.get<QWidget>(preview))->colorBorderValue(),
                     0x000000FFu);
        QCOMPARE(s.get<ui::FlatMemo>("previewMemo")->colorBorderValue(), 0x000000FFu);
        QCOMPARE(mask->colorFlatValue(), 0x00C0C0C0u);

        s.click("applyColoursButton");
        QCOMPARE(messages.shown(),
                 only({QStringLiteral("변경 완료"), QStringLiteral("화면 색상 설정 변경"), Icon::None,
                       Buttons::Ok}));
        QCOMPARE(testing::readFile(kIni),
                 QByteArray("[USER]\r\nBorderColor=clRed\r\nColorFlat=clSilver\r\n"));
        QCOMPARE(form.theme().border, 0x000000FFu);
        QCOMPARE(form.theme().flat, 0x00C0C0C0u);

        auto *face = s.get<ColorPicker>("facePicker");
        QVERIFY(face->setColorValue(0x00FFFF00u)); // clAqua
        QCOMPARE(mask->colorFlatValue(), 0x00FFFF00u);
        QCOMPARE(mask->colorBorderValue(), 0x000000FFu);

        messages.clear();
        s.click("defaultColoursButton");
        QCOMPARE(messages.shown(),
                 only({QStringLiteral("변경 완료"), QStringLiteral("화면 색상 기본값으로 변경"), Icon::None,
                       Buttons::Ok}));
        QCOMPARE(testing::readFile(kIni),
                 QByteArray("[USER]\r\nBorderColor=0x007ACB69\r\nColorFlat=0x00D0F0F0\r\n"));
        QCOMPARE(form.theme().border, 0x007ACB69u);
        QCOMPARE(form.theme().flat, 0x00D0F0F0u);
        QCOMPARE(mask->colorFlatValue(), 0x00FFFF00u); // the preview keeps its colours
    }

    void aFailedColourWriteIsReportedAndNotApplied()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x00112233u;
        Setup s(form);
        s.showTab("colourTab");
        s.get<ColorPicker>("borderPicker")->setColorValue(0x000000FFu);
        testing::FaultyFileSystem faulty;
        faulty.failRenameAt = 1;
        {
            vexal::io::ScopedFileSystem scoped(&faulty);
            s.click("applyColoursButton");
        }
        QCOMPARE(messages.shown(), QList<ShownMessage>{writeError()});
        QCOMPARE(form.theme().border, 0x00112233u);
        QVERIFY(!QFile::exists(kIni));
    }

    // The pickers offer the sixteen plain colours and a choice of any other colour.
    void pickersOfferPlainAndCustomColours()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Setup s(form);
        s.showTab("colourTab");
        auto *border = s.get<ColorPicker>("borderPicker");
        QCOMPARE(border->count(), 17);
        QStringList names;
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(border->itemData(i).value<quint32>(), settings::colorNames()[size_t(i)].value);
            names << border->itemText(i);
        }
        QCOMPARE(names.first(), QStringLiteral("Black"));
        QCOMPARE(names.last(), QStringLiteral("White"));
        QCOMPARE(border->itemText(16), ColorPicker::customEntryText());

        QList<QColor> asked;
        std::optional<QColor> answer = QColor(0x12, 0x34, 0x56);
        ColorPicker::setColorAsker([&](QWidget *, const QColor &initial) {
            asked << initial;
            return answer;
        });
        border->setColorValue(0x00008000u); // clGreen
        border->setCurrentIndex(border->customEntryIndex());
        QCOMPARE(asked, QList<QColor>{QColor(0x00, 0x80, 0x00)});
        QCOMPARE(border->colorValue(), 0x00563412u);
        QCOMPARE(border->currentText(), QStringLiteral("0x00563412"));
        auto *mask = s.get<ui::FlatMaskEdit>("previewMaskEdit");
        QCOMPARE(mask->colorBorderValue(), 0x00563412u);

        // A second custom colour takes the place of the first.
        answer = QColor(0xAB, 0xCD, 0xEF);
        border->setCurrentIndex(border->customEntryIndex());
        QCOMPARE(border->count(), 18);
        QCOMPARE(border->colorValue(), 0x00EFCDABu);

        // Cancelled: the colour before stays, and the preview too.
        answer = std::nullopt;
        border->setCurrentIndex(border->customEntryIndex());
        QCOMPARE(border->colorValue(), 0x00EFCDABu);
        QCOMPARE(mask->colorBorderValue(), 0x00EFCDABu);

        // A custom answer that is a plain colour chooses that entry.
        answer = QColor(Qt::red);
        border->setCurrentIndex(border->customEntryIndex());
        QCOMPARE(border->currentText(), QStringLiteral("Red"));
        QCOMPARE(mask->colorBorderValue(), 0x000000FFu);

        border->setColorValue(0x00EFCDABu);
        s.click("applyColoursButton");
        QCOMPARE(settings::borderColorText(ini()), QStringLiteral("0x00EFCDAB"));
        ColorPicker::setColorAsker(nullptr);
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

QTEST_MAIN(TestSetupForm)
#include "tst_setupdialog.moc"
