#include "cli/listagens.h"

#include "cli/linhadecomando.h"
#include "reports/formatos.h"
#include "reports/pageoutput.h"
#include "reports/textlisting.h"

#include <algorithm>

namespace cli {

int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida) {
    if (!listagem)
        return Interrompido;
    const tracking::Tabela& t = listagem->tabela;
    const QList<QStringList> textos = t.textos();
    const reports::TabelaExportada tabela{
        {listagem->titulo,
         {},
         listagem->titulo,
         t.colunas,
         static_cast<int>(textos.size()),
         [&textos](int r, int c) { return QVariant(textos.at(r).value(c)); }},
        {listagem->titulo,
         {},
         listagem->titulo,
         t.cabecalho(),
         static_cast<int>(t.linhas.size()),
         [&t](int r, int c) { return t.celula(r, c); }}};

    const QString pdf = QStringLiteral("--pdf");
    if (opcoes.contains(pdf))
        reports::writePdf(reports::layoutTextListing(listagem->titulo, listagem->linhas),
                          opcoes.value(pdf));
    reports::gravaTabelas(tabela, opcoes);
    const auto arquivo = [](const QString& opcao) {
        return reports::formatoDaOpcao(opcao) != nullptr;
    };
    if (std::none_of(opcoes.keyBegin(), opcoes.keyEnd(), arquivo)) {
        for (const QString& l : listagem->linhas)
            saida << l << '\n';
        saida.flush();
    }
    return Concluido;
}

} // namespace cli
