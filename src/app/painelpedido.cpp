/*
 * Builds and drives the report request panel: a hidden frame inside the main panel with two date
 * edits, a chart-kind choice, two lists and two buttons. abrePainelPedido prepares the period
 * dataset, shows or hides parts of the panel for the report kind, fills the dates and stores the
 * kind code in Tag. The build button passes the typed values and the previous request to
 * requests::aceitaPedido and keeps the request it returns. When the request is accepted, it runs
 * the kind's dispatch inside the context's build runner and closes the waiting panel afterwards.
 * cria must run before any other method, since they all use the widgets it creates.
 */
#include "app/painelpedido.h"

#include "app/componentes.h"
#include "app/painelespera.h"
#include "charts/caixas.h"
#include "data/dm2.h"
#include "data/naborda.h"
#include "interfaces/dialogs.h"
#include "platform/cancelamento.h"
#include "program/tiposrelatorio.h"
#include "requests/pedidodigitado.h"
#include "requests/periodo.h"

namespace app {

// The context, the dataset module and the waiting panel are held by reference, so all three must
// outlive this controller.
PainelPedidoControle::PainelPedidoControle(data::Contexto& ctx, data::TDM2& dm2,
                                           PainelEspera& espera)
    : m_ctx(ctx), m_dm2(dm2), m_espera(espera) {}

void PainelPedidoControle::cria(QFrame* PainelLivro) {
    // Kept so abrePainelPedido can show the main panel before raising the request panel on it.
    m_livro = PainelLivro;
    PainelPeriodo5 = painel("PainelPeriodo5", PainelLivro);
    PainelPeriodo5->setStyleSheet(
        QStringLiteral("QFrame#PainelPeriodo5 { background-color: #f4f4f0; }"));
    auto* p = PainelPeriodo5;
    Panel79 = barraTitulo("Panel79", QStringLiteral("Especificações do relatório"), p);
    Panel79->setGeometry(1, 1, 457, 26);

    Label368 = app::cria<QLabel>("Label368", p);
    Label368->setText(QStringLiteral("Data Inicial"));
    Label368->setGeometry(24, 40, 100, 20);
    DBEditDataInicial5 = app::cria<charts::CaixaAutoSelecao>("DBEditDataInicial5", p);
    // Qt mask: '9' needs a digit and '0' allows one, so day and month take two digits each and the
    // year may stay blank; '_' marks the empty places.
    DBEditDataInicial5->setInputMask(QStringLiteral("99/99/00;_"));
    DBEditDataInicial5->setGeometry(24, 62, 100, 26);
    Label369 = app::cria<QLabel>("Label369", p);
    Label369->setText(QStringLiteral("Data Final"));
    Label369->setGeometry(144, 40, 100, 20);
    DBEditDataFinal5 = app::cria<charts::CaixaAutoSelecao>("DBEditDataFinal5", p);
    DBEditDataFinal5->setInputMask(QStringLiteral("99/99/00;_"));
    DBEditDataFinal5->setGeometry(144, 62, 100, 26);
    Label14 = app::cria<QLabel>("Label14", p);
    Label14->setText(QStringLiteral("Tipo de gráfico"));
    Label14->setGeometry(270, 40, 160, 20);
    ComboBox4 = app::cria<QComboBox>("ComboBox4", p);
    ComboBox4->addItems({QStringLiteral("Pizza"), QStringLiteral("Barra")});
    ComboBox4->setGeometry(270, 62, 160, 26);
    // The two lists get no items here; their current texts go into the request as its third and
    // fourth fields.
    ComboBox1 = app::cria<QComboBox>("ComboBox1", p);
    ComboBox1->setGeometry(24, 102, 410, 26);
    ComboBox2 = app::cria<QComboBox>("ComboBox2", p);
    ComboBox2->setGeometry(24, 140, 410, 26);
    BotDesfPrep = app::cria<QPushButton>("BotDesfPrep", p);
    BotDesfPrep->setText(QStringLiteral("Montar Relatório"));
    BotDesfPrep->setGeometry(108, 192, 150, 32);
    BotCancelaDesfazer = app::cria<QPushButton>("BotCancelaDesfazer", p);
    BotCancelaDesfazer->setText(QStringLiteral("Cancelar"));
    BotCancelaDesfazer->setGeometry(270, 192, 100, 32);

    // Tab walks the panel from top to bottom: the dates, the chart kind, both lists, then the two
    // buttons.
    QWidget::setTabOrder(DBEditDataInicial5, DBEditDataFinal5);
    QWidget::setTabOrder(DBEditDataFinal5, ComboBox4);
    QWidget::setTabOrder(ComboBox4, ComboBox1);
    QWidget::setTabOrder(ComboBox1, ComboBox2);
    QWidget::setTabOrder(ComboBox2, BotDesfPrep);
    QWidget::setTabOrder(BotDesfPrep, BotCancelaDesfazer);
    connect(BotDesfPrep, &QPushButton::clicked, this, &PainelPedidoControle::BotDesfPrepClick);
    connect(BotCancelaDesfazer, &QPushButton::clicked, this,
            &PainelPedidoControle::BotCancelaDesfazerClick);
}

void PainelPedidoControle::Mostra_Listas() {
    ComboBox1->show();
    ComboBox2->show();
}

void PainelPedidoControle::Oculta_Listas() {
    ComboBox1->hide();
    ComboBox2->hide();
}

void PainelPedidoControle::Oculta_Tipo_Grafico() {
    Label14->hide();
    ComboBox4->hide();
}

namespace {

// Typing then replaces the date, also when the edit had the focus already.
void foca(QLineEdit* e) {
    e->setFocus();
    e->selectAll();
}

} // namespace

void PainelPedidoControle::mostraDatasDoPeriodo() {
    data::Dataset& p = m_dm2.Periodo;
    // When the period dataset is not active, both edits are cleared instead of keeping the dates
    // from a former request.
    DBEditDataInicial5->setText(p.active() ? p.asString(QStringLiteral("DATAINICIAL")) : QString());
    DBEditDataFinal5->setText(p.active() ? p.asString(QStringLiteral("DATAFINAL")) : QString());
}

void PainelPedidoControle::abrePainelPedido(const requests::TipoRelatorio& e) {
    // The period is reset before abrePeriodo opens it, so the dates shown below come from the
    // reset period and not from the last report.
    if (e.reiniciaPeriodo)
        requests::Inicia_Periodo(m_dm2);
    if (e.mostraListas)
        Mostra_Listas();
    else
        Oculta_Listas();
    if (e.ocultaTipoGrafico)
        Oculta_Tipo_Grafico();
    m_livro->show();
    requests::abrePeriodo(m_dm2, e.editaPeriodo);
    mostraDatasDoPeriodo();
    // BotDesfPrepClick turns this code back into the report kind to dispatch.
    Tag = e.tipo;
    PainelPeriodo5->setGeometry(204, 134, 459, 243);
    PainelPeriodo5->show();
    PainelPeriodo5->raise();
    BotDesfPrep->setText(e.grafico() ? QStringLiteral("Montar Gráfico")
                                     : QStringLiteral("Montar Relatório"));
    // Shown and enabled on every opening, so that foca can give it the focus.
    DBEditDataInicial5->show();
    DBEditDataInicial5->setEnabled(true);
    foca(DBEditDataInicial5);
}

void PainelPedidoControle::BotDesfPrepClick() {
    // A click while a build runs is ignored, so one build cannot start another.
    if (m_ctx.construcao.emCurso())
        return;
    // The previous request goes in with the new values; the returned one replaces it below even
    // when it is refused.
    const requests::ResultadoPedido r =
        requests::aceitaPedido(m_dm2,
                               {DBEditDataInicial5->text(), DBEditDataFinal5->text(),
                                ComboBox1->currentText(), ComboBox2->currentText(), QString()},
                               m_pedido);
    m_pedido = r.pedido;
    if (!r.aceito()) {
        m_ctx.dialogs->showMessage(r.mensagem);
        // Only a refused initial date takes the focus to the first edit; any other refusal goes to
        // the final date.
        foca(r.recusada == requests::DataRecusada::Inicial ? DBEditDataInicial5 : DBEditDataFinal5);
        return;
    }
    // Without builders the request is still checked and kept, but nothing is built.
    if (!m_construtores)
        return;

    // No second build may start from the events processed inside this one.
    data::naBorda(m_ctx, [this] {
        m_ctx.construcao.executa([this] {
            // Its destructor closes the waiting panel on every way out of the lambda, also when
            // Tag names no kind or the dispatch throws.
            struct FechaEspera {
                PainelEspera& espera;
                ~FechaEspera() { espera.finish(); }
            } fecha{m_espera};
            // An unknown Tag gives null, and then nothing is dispatched.
            if (const requests::TipoRelatorio* tipo = program::tipoRelatorio(Tag))
                requests::Despacha(*tipo, m_pedido.DataInicialRel, m_pedido.DataFinalRel,
                                   *m_construtores);
        });
    });
}

void PainelPedidoControle::BotCancelaDesfazerClick() {
    // While its build runs, the panel's "Cancelar" (and Esc) stops the build.
    if (m_ctx.construcao.emCurso()) {
        // Only asks the running build to stop; the panel stays open.
        platform::cancelamento::pede();
        return;
    }
    // Hides the request panel only; the main panel under it stays shown.
    PainelPeriodo5->hide();
}

} // namespace app
