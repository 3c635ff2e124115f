#include "platform/localidade.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <langinfo.h>
#include <optional>

namespace platform {

namespace {

// LC_ALL as the session had it, while preparaPortuguesDoBrasil() holds it.
std::optional<std::optional<QByteArray>> g_lcAllDaSessao;

// Words Qt's pt_BR translations lack (some moved to a new context in Qt 6):
// the file dialogs' type column, the print dialog without a printer.
class PalavrasQueFaltam : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char*, int) const override {
        struct Palavra {
            const char* contexto;
            const char* de;
            const char* para;
        };
        static const Palavra palavras[] = {
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "File Folder", "Pasta"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
            {"QAbstractFileIconProvider", "File", "Arquivo"},
            {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
            {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
            {"QAbstractFileIconProvider", "Alias", "Atalho"},
            {"QUnixPrintWidget", "Print to File (PDF)", "Imprimir em arquivo (PDF)"}};
        for (const Palavra& p : palavras)
            if (qstrcmp(contexto, p.contexto) == 0 && qstrcmp(texto, p.de) == 0)
                return QString::fromUtf8(p.para);
        return {};
    }
};

void devolveAmbienteDaSessao() {
    if (!g_lcAllDaSessao)
        return;
    if (*g_lcAllDaSessao)
        qputenv("LC_ALL", **g_lcAllDaSessao);
    else
        qunsetenv("LC_ALL");
    g_lcAllDaSessao.reset();
    // The C library as the session's locale sets it, with UTF-8 text as Qt wants.
    std::setlocale(LC_ALL, "");
    if (qstricmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

void preparaPortuguesDoBrasil() {
    if (g_lcAllDaSessao)
        return;
    g_lcAllDaSessao.emplace();
    if (qEnvironmentVariableIsSet("LC_ALL"))
        g_lcAllDaSessao->emplace(qgetenv("LC_ALL"));
    qputenv("LC_ALL", "pt_BR.UTF-8");
}

bool usaPortuguesDoBrasil(QCoreApplication& app) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Read now, while the environment says pt_BR; kept for the program's life.
    static_cast<void>(QLocale::system().name());
    devolveAmbienteDaSessao();
    QLocale::setDefault(brasil);
    // Owned by the application, which outlives every dialog.
    QCoreApplication::installTranslator(new PalavrasQueFaltam(&app));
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
