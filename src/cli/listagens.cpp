#include "cli/listagens.h"

#include "cli/linhadecomando.h"
#include "reports/formatos.h"
#include "reports/pageoutput.h"
#include "reports/textlisting.h"
#include "interfaces/dialogs.h"
#include "tracking/kitrecolhimento.h"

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
        reports::writePdf(reports::layoutTextListing(listagem->titulo, listagem->linhas,
                                                     listagem->cabecalhoColunas),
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
    const tracking::DestinosRecolhimento destinos{opcoes.value(QStringLiteral("--pdf")),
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
