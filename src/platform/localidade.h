#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

/// The pharmacy's machines run in Brazilian Portuguese whatever the session's
/// LANG says: the default locale becomes pt_BR and Qt's own dialogs (print,
/// file, page set-up, Yes/No) load their pt_BR translations when installed.
/// Returns false when the translations are missing (the dialogs stay in English).
bool usaPortuguesDoBrasil(QCoreApplication& app);

/// The short date of the pharmacy's machines: dd/MM/yy.
QString formatoDataCurta();

} // namespace platform
