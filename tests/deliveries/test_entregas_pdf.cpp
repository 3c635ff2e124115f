/*
 * Prints a real delivery list to PDF and checks its text. The shared database is seeded with one
 * company's general data, two orders with their items, and a RELENTR line of another company.
 * Prepara_Entregas_FB then runs type 29 over March 2024, with the report engine writing the PDF.
 * The PDF is turned into text, and each expected fragment must appear after the previous one, so
 * content and order are both checked.
 */
#include "program/startup.h"
#include "program/tiposrelatorio.h"
#include "data/listascampos.h"
#include "deliveries/entregas.h"
#include "reports/rm.h"
#include "../data/testcontext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Runs pdftotext in layout mode, writing to standard output, and allows 30 seconds. A failed or
// timed-out run returns an empty string, so the first fragment search fails and prints the text.
QString textoDoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        return {};
    // -layout spreads columns with runs of blanks of its own choosing.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

} // namespace

TEST(EntregasPdf, TheDeliveryListPrintsThisCompanysLinesByUnitAndOrder) {
    testing_support::TestContext t;
    const QString cnpj = QStringLiteral("11222333000144");
    t.ctx.sessao.CnpjEstacao = cnpj;
    t.ctx.sessao.EstacaoAtual = QStringLiteral("01");
    fixtures::TorvenixFolder::runSql(
        t.folder.sharedDatabase(),
        QStringLiteral(
            "insert into DADOSGER (CGC, CODIGOLIVRO, NUMEROINICIAL, FIRMA, FARMACIA) values "
            "('11222333000144', 'A7', 100, 'Prefeitura Municipal de Olma', 'Farmácia Olma');\n"
            "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, PACIENTE, "
            "FONEPACIENTE, MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, TIPOPEDIDO) values "
            "('01', 42, 'UBS Centro', '2024-03-04', 'US', 'Maria Souza', '3333-0000', "
            "'Dra. Ana Lima', 'CRM', '1234', 'MG', 'Pedido');\n"
            "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, PACIENTE, "
            "FONEPACIENTE, MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, TIPOPEDIDO) values "
            "('01', 1043217, 'Posto D''Ajuda', '2024-03-05', 'US', 'J', NULL, 'Dr. Bento Reis', "
            "'CRO', '777', '', 'Pedido');\n"
            "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE, "
            "NUMLOTEMEDICAM) values ('01', 42, 'P1', 'Guaco xarope', 2, 'fr', 'L-77');\n"
            "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE, "
            "NUMLOTEMEDICAM) values ('01', 42, 'P2', 'Passiflora cápsulas', 60, 'cp', 'L-12');\n"
            "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE, "
            "NUMLOTEMEDICAM) values ('01', 1043217, 'P1', 'Espinheira santa', 1, 'fr', 'L-5');\n"
            "insert into RELENTR (LOJA, CODLIVRO, NUMERO, NOMECLIENTE) values "
            "('99888777000166', '1', 1, 'Linha de outra empresa');\n"));
    program::Modulos m;
    ASSERT_TRUE(program::criaModulos(t.ctx, m));
    program::configuraConexoes(t.ctx, m);
    atribuiListasCampos();
    reports::TRM rm(t.ctx, *m.DM, *m.DM2);
    QTemporaryDir saida;
    // Setting this environment variable keeps the output folder and prints its path, so the PDF
    // can be opened by hand.
    if (qEnvironmentVariableIsSet("TORVENIX_KEEP_PDF")) {
        saida.setAutoRemove(false);
        std::cout << "PDF in " << saida.path().toStdString() << '\n';
    }
    const QString pdf = saida.filePath(QStringLiteral("entregas.pdf"));
    rm.setPdfDestination(pdf);

    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = QStringLiteral("Todas as Unidades de Saúde");
    platform::NoProgress progresso;
    // The report engine itself receives the report calls, and no gauge is shown.
    requests::Ambiente amb{t.ctx, *m.DM, *m.DM2, pedido, progresso, rm};
    deliveries::Prepara_Entregas_FB(amb, *program::tipoRelatorio(29),
                                    QDateTime(QDate(2024, 3, 1), QTime()),
                                    QDateTime(QDate(2024, 3, 31), QTime()));
    ASSERT_TRUE(t.dialogs.messages.isEmpty()) << t.dialogs.messages.join(u'\n').toStdString();

    const QString texto = textoDoPdf(pdf);
    const QStringList emOrdem{
        QStringLiteral("Prefeitura Municipal de Olma - Farmácia Olma"),
        // The period asked for, though the orders fall on the 4th and 5th.
        QStringLiteral("(Entregar nas Unid. de Saude) · Período: 01/03/24 a 31/03/24"),
        QStringLiteral("Relação de Entregas"),
        QStringLiteral("01.0042 04/03/24 Maria Souza 3333-0000 Dra. Ana Lima (CRM: 1234/MG)"),
        QStringLiteral("101 Guaco xarope Qde: 2 fr Lote: L-77"),
        QStringLiteral("102 Passiflora cápsulas Qde: 60 cp Lote: L-12"),
        // A busy workstation's seven-digit order number is printed whole.
        QStringLiteral("01.1043217 05/03/24 Posto D'Ajuda Dr. Bento Reis (CRO: 777/)"),
        QStringLiteral("103 Espinheira santa Qde: 1 fr Lote: L-5"),
        QStringLiteral("Total de itens: 3"),
    };
    qsizetype desde = 0;
    // Each search starts where the previous fragment ended, so a fragment that appears only
    // earlier in the text fails as out of order.
    for (const QString& trecho : emOrdem) {
        const qsizetype em = texto.indexOf(trecho, desde);
        ASSERT_GE(em, 0) << "missing or out of order: " << trecho.toStdString() << "\n"
                         << texto.toStdString();
        desde = em + trecho.size();
    }
    // The other company's seeded line must not print. The second order's council is CRO, so its
    // number must not appear under CRM.
    EXPECT_FALSE(texto.contains(QStringLiteral("outra empresa")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CRM: 777")));
}
