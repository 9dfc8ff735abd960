#include "ui/AppSetup.h"

#include "ui/PendingInput.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QToolTip>
#include <QTranslator>

namespace vexal::ui {

namespace {

constexpr int kFontPixels = 13;

bool loadCatalogue(QApplication &app, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace

bool installKoreanTranslations(QApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool base = loadCatalogue(app, QStringLiteral("qtbase_ko"), folder);
    // qt_ko is only a list of the others; qtbase_ko is in already.
    const QStringList others = QDir(folder).entryList({QStringLiteral("qt*_ko.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : others) {
        const QString name = file.chopped(3); // without ".qm"
        if (name == QLatin1String("qt_ko") || name == QLatin1String("qtbase_ko"))
            continue;
        loadCatalogue(app, name, folder);
    }
    return base;
}

QString chooseKoreanFamily(const QStringList &families)
{
    const QStringList wanted = {QStringLiteral("굴림"), QStringLiteral("Gulim"),
                                QStringLiteral("NanumGothic"), QStringLiteral("나눔고딕")};
    for (const QString &name : wanted) {
        for (const QString &family : families) {
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return QString();
}

void applyKoreanFont(QApplication &app)
{
    Q_UNUSED(app);
    const QString family = chooseKoreanFamily(QFontDatabase::families());
    QFont font = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
    if (family.isEmpty())
        font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);
    QToolTip::setFont(font);
}

void applyFusionStyle(QApplication &app)
{
    Q_UNUSED(app);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

void setUpApplication(QApplication &app)
{
    installKoreanTranslations(app);
    applyFusionStyle(app);
    applyKoreanFont(app);
    PendingInputCommitter::install(app);
}

} // namespace vexal::ui
