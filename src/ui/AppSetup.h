#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace vexal::ui {

// Loads Qt's own Korean translations (qtbase_ko and every other qt*_ko catalogue found in Qt's
// translations folder), so that standard buttons read 예, 아니요, 확인, 취소. Returns false
// when qtbase_ko could not be loaded.
bool installKoreanTranslations(QApplication &app);

// The font family the program uses: 굴림 (Gulim) where installed, else NanumGothic, else an
// empty text for the default sans serif. `families` are the installed families.
QString chooseKoreanFamily(const QStringList &families);
// The program's font, 13 pixels of the family above, for the whole application.
void applyKoreanFont(QApplication &app);
// The Fusion style, on every platform alike.
void applyFusionStyle(QApplication &app);

// All of the above, in the order the program needs them, and the committer of pending input
// (PendingInput.h).
void setUpApplication(QApplication &app);

} // namespace vexal::ui
