#include "cli/listagens.h"

#include "cli/csv.h"
#include "cli/linhadecomando.h"
#include "reports/pageoutput.h"
#include "reports/textlisting.h"

#include <QFile>

namespace cli {

namespace {

const QString kPdf = QStringLiteral("--pdf");
const QString kCsv = QStringLiteral("--csv");

} // namespace

int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida) {
    if (!listagem)
        return Interrompido;
    const bool pdf = opcoes.contains(kPdf);
    const bool csv = opcoes.contains(kCsv);
    if (pdf)
        reports::writePdf(reports::layoutTextListing(listagem->titulo, listagem->linhas),
                          opcoes.value(kPdf));
    if (csv) {
        try {
            escreveCsv(listagem->tabela.colunas, listagem->tabela.linhas, opcoes.value(kCsv));
        } catch (...) {
            // A failed run leaves neither file.
            if (pdf)
                QFile::remove(opcoes.value(kPdf));
            throw;
        }
    }
    if (!pdf && !csv) {
        for (const QString& l : listagem->linhas)
            saida << l << '\n';
        saida.flush();
    }
    return Concluido;
}

} // namespace cli
