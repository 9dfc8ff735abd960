#include "main/LoadingDialog.h"

#include "search/PersonFinder.h"
#include "store/AddressBook.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"

namespace vexal::main {

LoadingDialog::LoadingDialog(store::AddressBook &book, search::PersonFinder &finder, QWidget *parent)
    : ui::ProgressDialog(parent), m_book(book), m_finder(finder)
{
    setObjectName(QStringLiteral("loadingDialog"));
    // The loading window stays on top of every window, as it always has; its own message box
    // belongs to it and comes up in front of it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("데이타 로딩..."));
    setContents(ui::loadingPicture(64), QStringLiteral("데이타 정리중...\n잠시만 기다려 주시기 바랍니다."));
}

void LoadingDialog::doWork()
{
    // The count records what it found, none when the file is gone or cannot be read.
    const store::CountResult counted = m_finder.count(&pump(), false);
    if (counted.outcome == store::CountOutcome::Missing || counted.outcome == store::CountOutcome::Unreadable)
        ui::MessageBox::show(
            this, QStringLiteral("파일 검사 에러"),
            QStringLiteral("DB 파일이 손상되었거나 지워졌습니다.다시 실행하여 주시기 바랍니다."),
            ui::Icon::Warning, ui::Buttons::Ok);
}

} // namespace vexal::main
