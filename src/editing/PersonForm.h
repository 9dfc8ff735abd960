#pragma once

#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;

namespace vexal::main {
class TMainForm;
}

namespace vexal::ui {
class TFlatComboBox;
class TFlatEdit;
class TFlatMaskEdit;
class TFlatMemo;
class TFlatSpeedButton;
class TShape;
}

namespace vexal::editing {

enum class SaveOutcome;
struct SaveResult;

// What the add and edit dialogs share: the nineteen inputs with their labels, limits and
// masks, the banner, the button panel at the bottom, the compact and full forms, the theme
// colours, reading the inputs out and a stored record in, and the answers to a save.
//
// Every input takes no more than its field holds in CP949 bytes: typing, pasting or an input
// method that would go beyond keeps only as much of the new text as fits (a Hangul syllable
// counts two bytes, a line break of the memo two).
class PersonForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 519;
    static constexpr int kFullHeight = 615;    // every input visible
    static constexpr int kCompactHeight = 256; // the eleven everyday inputs above the buttons

    // What the inputs hold now, as the save reads them.
    store::PersonInput input() const;

    // The full form shows all inputs and Tab visits them all; the compact one hides the eight
    // detail inputs below the button panel and Tab passes them by.
    bool isFullForm() const { return height() == kFullHeight; }

protected:
    // `detailButton`: whether the form has "자세한 사항" (the add dialog).
    PersonForm(main::TMainForm *main, const QString &caption, bool detailButton);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Runs once, when the dialog is first shown.
    virtual void FormActivate() = 0;

    // The main window's theme colours on the inputs and the banner behind the memo.
    void applyTheme();
    void setFullForm(bool full);
    void centreOnMainWindow();
    void centreOnDesktop();
    // Puts a stored record into the inputs: texts as stored, each drop-down list on the item
    // equal to the stored text (none when there is none), the memo with a line break added.
    void putRecord(const store::PersonRecord &record);
    // Runs a save (an exception in it counts as SaveOutcome::Failed) and answers the outcomes
    // both dialogs answer alike: saved (refresh, close), no room, a character CP949 cannot hold
    // (both keep the dialog open), the DBZ file not replaced (report, refresh, close). Returns
    // true when it has answered; false leaves the outcome (in *outcome when given) to the
    // dialog: opening failed, an empty or known name, or another failure.
    bool saveAndAnswer(const std::function<SaveResult()> &save, SaveOutcome *outcome = nullptr);

    main::TMainForm *m_main;

    ui::TFlatEdit *Edit1 = nullptr;  // 이 름
    ui::TFlatEdit *Edit2 = nullptr;  // 나 이
    ui::TFlatEdit *Edit3 = nullptr;  // 별 명
    ui::TFlatEdit *Edit4 = nullptr;  // 직 업
    ui::TFlatEdit *Edit5 = nullptr;  // 전자 메일 주소
    ui::TFlatEdit *Edit6 = nullptr;  // 혈액형
    ui::TFlatEdit *Edit7 = nullptr;  // 사는곳 (간단히)
    ui::TFlatEdit *Edit8 = nullptr;  // 홈페이지 주소
    ui::TFlatEdit *Edit9 = nullptr;  // 취 미
    ui::TFlatEdit *Edit10 = nullptr; // 주 소
    ui::TFlatEdit *Edit11 = nullptr; // 존경 인물
    ui::TFlatEdit *Edit12 = nullptr; // 전화 번호
    ui::TFlatEdit *Edit13 = nullptr; // 핸드폰 번호
    ui::TFlatMaskEdit *MaskEdit3 = nullptr; // 생 일
    ui::TFlatMaskEdit *MaskEdit4 = nullptr; // 주민등록 번호
    ui::TFlatMaskEdit *MaskEdit5 = nullptr; // 우편 번호
    ui::TFlatComboBox *ComboBox1 = nullptr; // 성 별
    ui::TFlatComboBox *ComboBox2 = nullptr; // 자동차 유/무
    ui::TFlatMemo *Memo1 = nullptr;
    ui::TShape *Shape18 = nullptr; // the strip behind the memo's banner text
    QWidget *Panel1 = nullptr;     // the button panel at the bottom
    ui::TFlatSpeedButton *SpeedButton1 = nullptr; // 저장
    ui::TFlatSpeedButton *SpeedButton2 = nullptr; // 취소
    ui::TFlatSpeedButton *SpeedButton3 = nullptr; // 자세한 사항 (add dialog only)
    ui::TFlatSpeedButton *SpeedButton4 = nullptr; // postal-code lookup

private:
    void buildInputs();
    void buildButtons(bool detailButton);
    ui::TFlatEdit *addEdit(const char *name, int maxBytes);
    QLabel *addLabel(const char *name, const QString &text, QWidget *buddy);
    void place(QLabel *label, QWidget *input, int column, int row, bool wide = false);
    void limitMemo();
    void fitMemo();

    QList<QWidget *> m_detailInputs;
    QList<Qt::FocusPolicy> m_detailPolicies;
    bool m_activated = false;
    // The part of the memo's text changed by the last edit, for fitMemo().
    int m_memoChangeFrom = -1;
    int m_memoChangeEnd = -1;
    bool m_fittingMemo = false;
};

} // namespace vexal::editing
