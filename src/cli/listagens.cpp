#include "cli/listagens.h"

#include "cli/csv.h"
#include "cli/linhadecomando.h"
#include "reports/pageoutput.h"
#include "reports/planilha.h"
#include "reports/textlisting.h"
#include "interfaces/dialogs.h"
#include "tracking/kitrecolhimento.h"

#include <QFile>
#include <functional>
#include <utility>

namespace cli {

namespace {

const QString kPdf = QStringLiteral("--pdf");

} // namespace

int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida) {
    if (!listagem)
        return Interrompido;
    const tracking::Tabela& t = listagem->tabela;
    const reports::TabelaPlanilha planilha =
        reports::planilhaDeLinhas(listagem->titulo, t.colunas, t.linhas);
    const std::pair<QString, std::function<void(const QString&)>> saidas[] = {
        {kPdf,
         [&](const QString& arquivo) {
             reports::writePdf(reports::layoutTextListing(listagem->titulo, listagem->linhas,
                                                          listagem->cabecalhoColunas),
                               arquivo);
         }},
        {QStringLiteral("--csv"),
         [&](const QString& arquivo) { escreveCsv(t.colunas, t.textos(), arquivo); }},
        {QStringLiteral("--csv-br"),
         [&](const QString& arquivo) { reports::gravaCsvBr(planilha, arquivo); }},
        {QStringLiteral("--xlsx"),
         [&](const QString& arquivo) { reports::gravaXlsx(planilha, arquivo); }},
    };
    QStringList gravados;
    for (const auto& [opcao, grava] : saidas) {
        if (!opcoes.contains(opcao))
            continue;
        try {
            grava(opcoes.value(opcao));
        } catch (...) {
            // A failed run leaves none of its files.
            for (const QString& arquivo : gravados)
                QFile::remove(arquivo);
            throw;
        }
        gravados << opcoes.value(opcao);
    }
    if (gravados.isEmpty()) {
        for (const QString& l : listagem->linhas)
            saida << l << '\n';
        saida.flush();
    }
    return Concluido;
}

int entregaRecolhimento(data::TDM& dm, const QString& lote,
                        const std::optional<QString>& fornecedor,
                        const QMap<QString, QString>& opcoes, platform::Dialogs& dialogos,
                        QTextStream& saida) {
    tracking::BuscaRecolhimento busca = tracking::montaRecolhimento(dm, lote, fornecedor);
    switch (busca.caso) {
    case tracking::BuscaRecolhimento::Caso::NaoEncontrado:
        dialogos.showMessage(tracking::loteNaoEncontrado(lote));
        return Interrompido;
    case tracking::BuscaRecolhimento::Caso::VariosFornecedores:
        dialogos.showMessage(
            QStringLiteral("O lote %1 tem %2 fornecedores; informe um deles com --supplier:")
                .arg(lote)
                .arg(busca.fornecedores.size()));
        for (const QString& nome : std::as_const(busca.fornecedores))
            dialogos.showMessage(nome);
        return Uso;
    case tracking::BuscaRecolhimento::Caso::Encontrado:
        break;
    }
    tracking::Recolhimento& kit = busca.kit;
    kit.motivo = opcoes.value(QStringLiteral("--reason")).trimmed();
    const tracking::DestinosRecolhimento destinos{opcoes.value(kPdf),
                                                  opcoes.value(QStringLiteral("--xlsx")),
                                                  opcoes.value(QStringLiteral("--csv"))};
    tracking::gravaRecolhimento(kit, destinos);
    saida << tracking::contagemRecolhimento(kit) << '\n';
    if (destinos.arquivos().isEmpty()) {
        for (const tracking::UnidadeRecolhida& u : std::as_const(kit.unidades))
            saida << u.nome << '\t' << u.pacientes() << '\t' << u.entregas.size() << '\t'
                  << tracking::textoQuantidade(u.quantidade()) << '\n';
    }
    saida.flush();
    return Concluido;
}

} // namespace cli
