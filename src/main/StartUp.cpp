#include "main/StartUp.h"

#include "io/WorkFolder.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/BookLock.h"
#include "ui/MessageBox.h"

#include <QFileInfo>

namespace vexal::main {

QString bookFileFromSettings()
{
    return io::resolveCase(settings::bookName(settings::settingsFile()) + QStringLiteral(".DBZ"));
}

bool lockBook(store::BookLock &lock, QWidget *parent)
{
    const QString file = QFileInfo(lock.lockPath()).completeBaseName();
    switch (lock.tryTake()) {
    case store::LockOutcome::Taken:
        return true;
    case store::LockOutcome::Held:
        ui::MessageBox::show(parent, QStringLiteral("뮤렌 2000"),
                             QStringLiteral("주소록 파일(%1)이 다른 창에서 열려 있습니다. 그 창을 사용하여 "
                                            "주시기 바랍니다.\n\n사용 중: %2")
                                 .arg(file, store::describeHolder(lock.holder())),
                             ui::Icon::Warning, ui::Buttons::Ok);
        return false;
    case store::LockOutcome::Failed:
        break;
    }
    ui::MessageBox::show(
        parent, QStringLiteral("뮤렌 2000"),
        QStringLiteral("주소록 파일(%1)의 잠금 파일을 만들 수 없습니다. 다른 프로그램이 같은 "
                       "주소록을 함께 바꾸지 않도록 주의하여 주시기 바랍니다.\n\n%2")
            .arg(file, lock.error()),
        ui::Icon::Warning, ui::Buttons::Ok);
    return true;
}

} // namespace vexal::main
