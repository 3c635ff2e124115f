#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

/// Before the application exists: Qt reads the system's locale (the dates
/// and sizes in the file dialogs) from the environment once, so for that
/// moment LC_ALL says pt_BR. usaPortuguesDoBrasil() puts the environment and
/// the C library's locale back as the session had them.
void preparaPortuguesDoBrasil();

/// The pharmacy's machines run in Brazilian Portuguese whatever the session's
/// LANG says: the default locale becomes pt_BR and Qt's own dialogs (print,
/// file, page set-up, Yes/No) load their pt_BR translations when installed,
/// with the few words those translations lack. Returns false when the
/// translations are missing (the dialogs stay in English).
bool usaPortuguesDoBrasil(QCoreApplication& app);

/// The short date of the pharmacy's machines: dd/MM/yy.
QString formatoDataCurta();

} // namespace platform
