#include "platform/localidade.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool usaPortuguesDoBrasil(QCoreApplication& app) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    // Owned by the application, which outlives every dialog.
    auto* qt = new QTranslator(&app);
    if (!qt->load(brasil, QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

QString formatoDataCurta() {
    return QStringLiteral("dd/MM/yy");
}

} // namespace platform
