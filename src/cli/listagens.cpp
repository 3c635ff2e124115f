/*
 * Turns the results of batch listing sub-commands into output. A listing goes to the files its
 * options name or, when none names a file, line by line to the given stream. A recall kit is first
 * looked up by lot and supplier, then written to its files with a count line. Both functions
 * answer with the front's Saida exit codes.
 */
#include "cli/listagens.h"

#include "cli/linhadecomando.h"
#include "reports/formatos.h"
#include "reports/textlisting.h"
#include "interfaces/dialogs.h"
#include "tracking/kitrecolhimento.h"

#include <algorithm>
#include <optional>

namespace cli {

int entregaListagem(const std::optional<tracking::Listagem>& listagem,
                    const QMap<QString, QString>& opcoes, QTextStream& saida) {
    if (!listagem)
        return Interrompido;
    const reports::TabelaExportada tabela = listagem->tabela.exportacao(listagem->titulo);
    // conteudo keeps pointers to tabela and to the laid-out pages, so both locals must stay alive
    // until gravaSaidas has run.
    reports::Conteudo conteudo;
    conteudo.tabela = &tabela;
    conteudo.titulo = listagem->titulo;
    // Laid out only when a PDF is asked for.
    std::optional<reports::RenderedReport> paginas;
    if (opcoes.contains(QStringLiteral("--pdf"))) {
        paginas = reports::layoutTextListing(listagem->titulo, listagem->linhas,
                                             listagem->cabecalhoColunas);
        conteudo.documento = &*paginas;
    }
    reports::gravaSaidas(conteudo, opcoes);
    const auto arquivo = [](const QString& opcao) {
        return reports::formatoDaOpcao(opcao) != nullptr;
    };
    // Only options that name an output format count here. With none of them, for example no
    // options at all or only --reason, the lines go to saida instead.
    if (std::none_of(opcoes.keyBegin(), opcoes.keyEnd(), arquivo)) {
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
        // Each supplier name follows the count message on its own line. The Uso code marks the run
        // as a usage error rather than a failed search.
        for (const QString& nome : std::as_const(busca.fornecedores))
            dialogos.showMessage(nome);
        return Uso;
    case tracking::BuscaRecolhimento::Caso::Encontrado:
        break;
    }
    tracking::Recolhimento& kit = busca.kit;
    // A missing --reason gives an empty reason, since QMap::value returns a default QString.
    kit.motivo = opcoes.value(QStringLiteral("--reason")).trimmed();
    const tracking::DestinosRecolhimento destinos{opcoes.value(QStringLiteral("--pdf")),
                                                  opcoes.value(QStringLiteral("--xlsx")),
                                                  opcoes.value(QStringLiteral("--csv"))};
    tracking::gravaRecolhimento(kit, destinos);
    saida << tracking::contagemRecolhimento(kit) << '\n';
    // The per-unit lines are tab-separated: unit name, patients, number of deliveries and the
    // quantity as text.
    if (destinos.arquivos().isEmpty()) {
        for (const tracking::UnidadeRecolhida& u : std::as_const(kit.unidades))
            saida << u.nome << '\t' << u.pacientes() << '\t' << u.entregas.size() << '\t'
                  << tracking::textoQuantidade(u.quantidade()) << '\n';
    }
    saida.flush();
    return Concluido;
}

} // namespace cli
