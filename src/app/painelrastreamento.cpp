/*
 * Drives the lot-tracing panel, the two read-only listing panes and the menu entries for
 * homeopathic matrices and for two order corrections. Menu actions reset the period and open the
 * panel with Tag 1 (raw material) or 2 (medication); OK or Enter runs rastreia inside the
 * context's build runner, and the listing goes to Memo1 through a PainelListagem. For raw material
 * a lot first yields its suppliers; with several, the combo box takes the lot edit's place, so a
 * second OK lists for the chosen one. The lot, supplier and origin of the last listing are kept,
 * and the recall button builds its kit from them. Work on the data is wrapped in data::naBorda.
 */
#include "app/painelrastreamento.h"

#include "app/componentes.h"
#include "app/errorreporter.h"
#include "app/saidainterativa.h"
#include "charts/caixas.h"
#include "data/naborda.h"
#include "interfaces/dialogs.h"
#include "platform/pathmapper.h"
#include "requests/periodo.h"
#include "tracking/kitrecolhimento.h"
#include "tracking/rastreamento.h"
#include "utilities/correcoes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace app {

using namespace Qt::StringLiterals;

namespace {

// Consolas is tried first and DejaVu Sans Mono next; the monospace hint still asks for a
// fixed-width face when neither is installed.
QFont fonteListagem() {
    QFont f;
    f.setFamilies({u"Consolas"_s, u"DejaVu Sans Mono"_s});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    return f;
}

// Shared by the three close buttons so they look alike.
void botaoFechar(QPushButton* b) {
    b->setText(u"Fechar"_s);
    charts::estiloDeBotao(b, u"red"_s, 15);
    b->resize(90, 30);
}

// Takes the menu's first action and names it only when it has no name yet; an empty menu gives
// null, which the constructor checks before connecting.
QAction* entradaUnica(QMenu* menu, const char* nome) {
    QAction* a = menu->actions().value(0);
    if (a && a->objectName().isEmpty())
        a->setObjectName(QString::fromLatin1(nome));
    return a;
}

void menuDeContexto(QPlainTextEdit* pane, QMenu* menu) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested point is in viewport coordinates, so it is mapped from the
    // viewport and not from the pane itself.
    QObject::connect(pane, &QWidget::customContextMenuRequested, menu,
                     [pane, menu](QPoint p) { menu->popup(pane->viewport()->mapToGlobal(p)); });
}

/// The recall's reason, asked under the counts of who will be called;
/// nullopt when cancelled.
std::optional<QString> perguntaMotivo(QWidget* pai, const QString& contagem) {
    // The dialog lives on the stack and its widgets are its children, so the reason is read before
    // it is destroyed on return.
    QDialog d(pai);
    d.setObjectName(u"DialogoRecolhimento"_s);
    d.setWindowTitle(u"Recolhimento"_s);
    auto* texto = new QLabel(contagem, &d);
    texto->setObjectName(u"Contagem"_s);
    texto->setStyleSheet(u"font-weight: bold;"_s);
    auto* motivo = new QPlainTextEdit(&d);
    motivo->setObjectName(u"Motivo"_s);
    motivo->setPlaceholderText(u"Por que o lote é recolhido (impresso em cada folha)"_s);
    auto* botoes = new QDialogButtonBox(&d);
    botoes->addButton(u"Gravar kit"_s, QDialogButtonBox::AcceptRole);
    botoes->addButton(u"Cancelar"_s, QDialogButtonBox::RejectRole);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* coluna = new QVBoxLayout(&d);
    coluna->addWidget(texto);
    coluna->addWidget(new QLabel(u"Motivo do recolhimento"_s, &d));
    coluna->addWidget(motivo);
    coluna->addWidget(botoes);
    d.resize(520, 260);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted dialog with nothing typed gives an empty string, not nullopt, so the recall
    // still goes on.
    return motivo->toPlainText().trimmed();
}

} // namespace

PainelRastreamentoControle::PainelRastreamentoControle(const WidgetsRastreamento& w,
                                                       data::Contexto& ctx, program::Modulos& m,
                                                       QObject* parent)
    : QObject(parent), PainelRastreamento(w.PainelRastreamento), Memo1(w.Memo1),
      BitBtn23(w.BitBtn23), FecharMemo1(w.FecharMemo1), Memo2(w.Memo2), PopupMenu1(w.PopupMenu1),
      PopupMenu3(w.PopupMenu3), m_ctx(ctx), m_m(m) {
    // The lot widgets are built first; the panes and the listings below do not depend on them.
    criaPainel();

    for (QPlainTextEdit* pane : {Memo1, Memo2}) {
        pane->setReadOnly(true);
        pane->setFont(fonteListagem());
        // Fixed-width columns: a long line scrolls instead of wrapping.
        pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setStyleSheet(u"QPlainTextEdit { background-color: white; }"_s);
    // Created before the listings because listagemMemo2 takes it as its close button.
    FecharMemo2 = cria<QPushButton>("FecharMemo2", Memo2->parentWidget());
    for (QPushButton* b : {BitBtn23, FecharMemo1, FecharMemo2})
        botaoFechar(b);
    connect(BitBtn23, &QPushButton::clicked, this, &PainelRastreamentoControle::BitBtn23Click);
    connect(FecharMemo1, &QPushButton::clicked, this,
            &PainelRastreamentoControle::FecharMemo1Click);
    // The matrices' own close button does what the pop-up entry does.
    connect(FecharMemo2, &QPushButton::clicked, this,
            &PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click);
    // BitBtn23 becomes the lot listing's close button; its bar exists only from here, so the
    // recall button is added after this.
    listagemMemo1 = new PainelListagem(m_ctx, Memo1, BitBtn23, impressora, this);
    listagemMemo2 = new PainelListagem(m_ctx, Memo2, FecharMemo2, impressora, this);
    // Only the lot traces have a recall: it goes in their bar, before "Fechar".
    Recolhimento = charts::botaoDaBarra(listagemMemo1->barra, "Recolhimento", u"Recolhimento"_s,
                                        "darkred", 15);
    Recolhimento->setFixedSize(140, 30);
    if (auto* linha = qobject_cast<QHBoxLayout*>(listagemMemo1->barra->layout()))
        linha->insertWidget(linha->indexOf(BitBtn23), Recolhimento);
    connect(Recolhimento, &QPushButton::clicked, this,
            &PainelRastreamentoControle::RecolhimentoClick);

    Fecharrelatrio1 = entradaUnica(PopupMenu1, "Fecharrelatrio1");
    Ocultarmatrizeshomeopticas1 = entradaUnica(PopupMenu3, "Ocultarmatrizeshomeopticas1");
    if (Fecharrelatrio1)
        connect(Fecharrelatrio1, &QAction::triggered, this,
                &PainelRastreamentoControle::Fecharrelatrio1Click);
    if (Ocultarmatrizeshomeopticas1)
        connect(Ocultarmatrizeshomeopticas1, &QAction::triggered, this,
                &PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click);
    // Right-click on each pane opens its own pop-up menu.
    menuDeContexto(Memo1, PopupMenu1);
    menuDeContexto(Memo2, PopupMenu3);
}

void PainelRastreamentoControle::criaPainel() {
    QFrame* p = PainelRastreamento;
    // One panel serves both traces: its title says which one is asked for.
    TituloRastreamento = barraTitulo("TituloRastreamento", QString(), p);
    TituloRastreamento->setGeometry(1, 1, 559, 26);
    Panel2 = cria<QLabel>("Panel2", p);
    Panel2->setText(u"Informe o lote a ser rastreado"_s);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setStyleSheet(u"background-color: #dde3f0; color: navy; font-family: Arial; "
                          "font-weight: bold; padding: 3px;"_s);
    Panel2->setGeometry(1, 27, 559, 24);

    Label15 = cria<QLabel>("Label15", p);
    Label15->setText(u"Lote"_s);
    Label15->setGeometry(40, 60, 300, 22);
    // The lot edit and the supplier combo share one place; only one of them is shown at a time.
    Edit13 = cria<QLineEdit>("Edit13", p);
    Edit13->setGeometry(40, 84, 481, 28);
    Edit13->installEventFilter(this);
    ComboBox5 = cria<QComboBox>("ComboBox5", p);
    // Editable without insertion: text typed in the combo is not added to its items, but
    // currentText still returns it.
    ComboBox5->setEditable(true);
    ComboBox5->setInsertPolicy(QComboBox::NoInsert);
    ComboBox5->setGeometry(40, 84, 481, 28);
    ComboBox5->installEventFilter(this);
    ComboBox5->hide();

    BitBtn13 = cria<QPushButton>("BitBtn13", p);
    BitBtn13->setText(u"OK"_s);
    BitBtn13->setGeometry(150, 150, 121, 34);
    connect(BitBtn13, &QPushButton::clicked, this, &PainelRastreamentoControle::BitBtn13Click);
    CancelarRastreamento = cria<QPushButton>("CancelarRastreamento", p);
    CancelarRastreamento->setText(u"Cancelar"_s);
    CancelarRastreamento->setGeometry(290, 150, 121, 34);
    connect(CancelarRastreamento, &QPushButton::clicked, this,
            &PainelRastreamentoControle::fechaPainel);
    // Tab passes through both inputs; the hidden one is skipped.
    QWidget::setTabOrder(Edit13, ComboBox5);
    QWidget::setTabOrder(ComboBox5, BitBtn13);
    QWidget::setTabOrder(BitBtn13, CancelarRastreamento);
    // Esc leaves this panel only, not the request panel that may lie under it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), p);
    // The shortcut fires only while the focus is inside this panel.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &PainelRastreamentoControle::fechaPainel);
}

void PainelRastreamentoControle::fechaPainel() {
    // Leaves the panel in the lot-typing state, with the edit shown and the supplier combo hidden.
    PainelRastreamento->hide();
    Edit13->show();
    ComboBox5->hide();
}

// Connects the main window's menu entries to the handlers here.
void PainelRastreamentoControle::conectaMenus(QAction* Rastreamentodelotes1,
                                              QAction* Rastreamentodemedicamentosporlote1,
                                              QAction* HomeopMatrizesHomeopticas1,
                                              QAction* PreencherPrescritor1,
                                              QAction* CorrigirTipoPedidodePEDIDOparaPRPRIO1) {
    using C = PainelRastreamentoControle;
    connect(Rastreamentodelotes1, &QAction::triggered, this, &C::Rastreamentodelotes1Click);
    connect(Rastreamentodemedicamentosporlote1, &QAction::triggered, this,
            &C::Rastreamentodemedicamentosporlote1Click);
    connect(HomeopMatrizesHomeopticas1, &QAction::triggered, this,
            &C::HomeopMatrizesHomeopticas1Click);
    connect(PreencherPrescritor1, &QAction::triggered, this, &C::PreencherPrescritor1Click);
    connect(CorrigirTipoPedidodePEDIDOparaPRPRIO1, &QAction::triggered, this,
            &C::CorrigirTipoPedidodePEDIDOparaPRPRIO1Click);
}

bool PainelRastreamentoControle::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter on the two inputs is taken; every other key and event passes on.
    if ((watched == Edit13 || watched == ComboBox5) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // In the supplier list too: "Tecle <enter> para continuar..." says so.
            QChar key(13);
            // Edit13KeyPress clears the character when it handles it, so the event is eaten and
            // the edit or combo does not act on Enter too.
            Edit13KeyPress(key);
            return key.isNull();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PainelRastreamentoControle::abrePainel(int tag) {
    // Opening again starts over in the lot-typing state, whatever a former
    // supplier choice left.
    Edit13->show();
    ComboBox5->hide();
    // The last lot traced is not a start for the next one: typed after it,
    // a new lot would make a lot that does not exist.
    Edit13->clear();
    Label15->setText(u"Lote"_s);
    Panel2->setText(u"Informe o lote a ser rastreado"_s);
    // Tag 1 gets the raw-material title; any other value gets the medication title.
    TituloRastreamento->setText(tag == 1 ? u"Rastrear lote de matéria-prima"_s
                                         : u"Rastrear lote de medicamento"_s);
    // rastreia reads this to choose between the two traces.
    Tag = tag;
    PainelRastreamento->setGeometry(144, 80, 561, 225);
    PainelRastreamento->show();
    PainelRastreamento->raise();
    Edit13->setFocus();
}

void PainelRastreamentoControle::Rastreamentodelotes1Click() {
    if (m_ctx.construcao.emCurso())
        return;
    // The period is reset before the panel opens, in the same data step.
    data::naBorda(m_ctx, [this] {
        requests::Inicia_Periodo(*m_m.DM2);
        abrePainel(1);
    });
}

void PainelRastreamentoControle::Rastreamentodemedicamentosporlote1Click() {
    if (m_ctx.construcao.emCurso())
        return;
    data::naBorda(m_ctx, [this] {
        requests::Inicia_Periodo(*m_m.DM2);
        abrePainel(2);
    });
}

void PainelRastreamentoControle::Edit13KeyPress(QChar& key) {
    // Any other character is left as it was, so the caller lets the event pass.
    if (key != QChar(13))
        return;
    key = QChar();
    BitBtn13Click();
}

void PainelRastreamentoControle::BitBtn13Click() {
    // The trace runs as a build, inside one data step.
    data::naBorda(m_ctx, [this] { m_ctx.construcao.executa([this] { rastreia(); }); });
}

void PainelRastreamentoControle::rastreia() {
    // Tag 2 lists the typed lot as a medication; any Tag other than 1 or 2 does nothing.
    if (Tag == 2) {
        Lista_Lote_Medicamento(Edit13->text());
        return;
    }
    if (Tag != 1)
        return;
    // A shown supplier combo means the suppliers were already asked for: this OK lists the lot for
    // the chosen one.
    if (!ComboBox5->isHidden()) {
        Lista_Lote_Materia_Prima(ComboBox5->currentText());
        return;
    }
    Edit13->show();
    ComboBox5->hide();
    const tracking::Fornecedores f =
        tracking::procuraFornecedores(*m_m.DM, Edit13->text(), *m_ctx.dialogs);
    // Cleared first so a former lot's suppliers do not stay among the new ones.
    ComboBox5->clear();
    ComboBox5->addItems(f.nomes);
    switch (f.caso) {
    case tracking::CasoFornecedor::Nenhum:
        // No supplier: the panel closes and nothing is listed.
        PainelRastreamento->hide();
        break;
    // A single supplier is listed at once, without asking the user to choose.
    case tracking::CasoFornecedor::Um:
        Edit13->hide();
        ComboBox5->show();
        ComboBox5->setCurrentIndex(0);
        ComboBox5->setFocus();
        Lista_Lote_Materia_Prima(ComboBox5->currentText());
        break;
    // Several suppliers: the panel waits for a choice, and the next OK or Enter takes the branch
    // above.
    case tracking::CasoFornecedor::Varios:
        Label15->setText(u"Fornecedor"_s);
        Panel2->setText(u"Selecione o Fornecedor"_s);
        Edit13->hide();
        ComboBox5->show();
        ComboBox5->setCurrentIndex(0);
        ComboBox5->setFocus();
        break;
    }
}

void PainelRastreamentoControle::Lista_Lote_Materia_Prima(const QString& Fornecedor) {
    PainelRastreamento->hide();
    Edit13->show();
    ComboBox5->hide();
    // The lot edit was hidden, not cleared, so it still holds the lot typed before the supplier
    // was asked for.
    const tracking::Listagem l =
        tracking::Lista_Lote_Materia_Prima(*m_m.DM, Edit13->text(), Fornecedor);
    // The lot, supplier and origin listed are kept for the recall button.
    m_loteListado = Edit13->text();
    m_fornecedorListado = Fornecedor;
    m_origemListada = tracking::OrigemLote::MateriaPrima;
    listagemMemo1->mostra(l);
}

void PainelRastreamentoControle::Lista_Lote_Medicamento(const QString& Lote) {
    const auto l = tracking::Lista_Lote_Medicamento(*m_m.DM, Lote, *m_ctx.dialogs);
    // No listing: the panel stays open with the lot edit focused, and the last listing kept for
    // the recall does not change.
    if (!l) {
        Edit13->setFocus();
        return;
    }
    PainelRastreamento->hide();
    m_loteListado = Lote;
    // A medication lot has no supplier.
    m_fornecedorListado.reset();
    m_origemListada = tracking::OrigemLote::Medicamento;
    listagemMemo1->mostra(*l);
    // The listing is shown even when the lot was not found, and the message follows it.
    if (!l->encontrado)
        m_ctx.dialogs->showMessage(tracking::loteNaoEncontrado(Lote));
}

void PainelRastreamentoControle::RecolhimentoClick() {
    data::naBorda(m_ctx, [this] { m_ctx.construcao.executa([this] { recolhe(); }); });
}

void PainelRastreamentoControle::recolhe() {
    // The kit comes from the last listing, not from what the lot edit holds now.
    tracking::BuscaRecolhimento busca =
        tracking::montaRecolhimento(*m_m.DM, m_loteListado, m_fornecedorListado, m_origemListada);
    // Every case other than a found lot gives the not-found message and writes nothing.
    if (busca.caso != tracking::BuscaRecolhimento::Caso::Encontrado) {
        m_ctx.dialogs->showMessage(tracking::loteNaoEncontrado(m_loteListado));
        return;
    }
    tracking::Recolhimento& kit = busca.kit;
    QWidget* janela = Memo1->window();
    const std::optional<QString> motivo =
        perguntaMotivo(janela, tracking::contagemRecolhimento(kit));
    // Cancelling the reason writes nothing.
    if (!motivo)
        return;
    kit.motivo = *motivo;
    QString pdf = QFileDialog::getSaveFileName(
        janela, u"Salvar kit de recolhimento"_s,
        nomeDeArquivo(u"Recolhimento do lote "_s + kit.lote) + u".pdf"_s, u"PDF (*.pdf)"_s);
    if (pdf.isEmpty())
        return;
    // The extension is dropped in any case, so "kit.PDF" becomes "kit" and the three files are
    // kit.pdf, kit.xlsx and kit.csv; a name typed as "kit" gives the same.
    if (QFileInfo(pdf).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) == 0)
        pdf.chop(4);
    // The sheet and the CSV go beside the contact sheets, under the same name.
    const tracking::DestinosRecolhimento destinos{pdf + u".pdf"_s, pdf + u".xlsx"_s,
                                                  pdf + u".csv"_s};
    tracking::gravaRecolhimento(kit, destinos);
    m_ctx.dialogs->showMessage(tracking::contagemRecolhimento(kit) +
                               u". Kit de recolhimento gravado em:\n"_s +
                               destinos.arquivos().join(u'\n'));
}

// This menu entry and BitBtn23 both hide the lot listing and its close button.
void PainelRastreamentoControle::Fecharrelatrio1Click() {
    BitBtn23->hide();
    Memo1->hide();
}

void PainelRastreamentoControle::BitBtn23Click() {
    Memo1->hide();
    BitBtn23->hide();
}

void PainelRastreamentoControle::FecharMemo1Click() {
    Memo1->hide();
    FecharMemo1->hide();
}

void PainelRastreamentoControle::HomeopMatrizesHomeopticas1Click() {
    if (m_ctx.construcao.emCurso())
        return;
    // The period is reset in the same data step that lists the matrices in the second pane.
    data::naBorda(m_ctx, [this] {
        requests::Inicia_Periodo(*m_m.DM2);
        listagemMemo2->mostra(tracking::listaMatrizesHomeopaticas(*m_m.DM));
    });
}

void PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click() {
    Memo2->hide();
}

void PainelRastreamentoControle::corrige(utilities::Correcao c) {
    // Nothing changes before the user has seen how many orders will.
    // The window processes its events meanwhile: nothing may start a build.
    QString pronto;
    // The closing message is kept in pronto and shown only after the build and the data step have
    // ended.
    data::naBorda(m_ctx, [&] {
        m_ctx.construcao.executa([this, c, &pronto] {
            // Counted before anything changes, so the question below can give the number of
            // orders.
            const qsizetype previstos = utilities::pedidosACorrigir(*m_m.DM, c).size();
            if (previstos == 0) {
                pronto = utilities::nenhumPedido();
                return;
            }
            // A no leaves pronto empty, so no closing message is shown.
            if (!m_ctx.dialogs->askYesNo(utilities::perguntaConfirma(previstos)))
                return;
            // Without a state folder in the context, the program folder's state folder is used.
            QString pasta = m_ctx.pastaDeEstado;
            if (pasta.isEmpty())
                pasta = platform::pastaDeEstado(platform::programFolder());
            const utilities::Resultado r = utilities::corrige(*m_m.DM, m_ctx.mapper, c, pasta);
            const QList<utilities::Alteracao> feitas = utilities::alteracoes(c, r.pedidos);
            // Columns of the table: the station, the order number, the field, and its values
            // before and after, with one row per change.
            tracking::Tabela tabela{
                {u"ESTACAO"_s, u"NPEDIDO"_s, u"CAMPO"_s, u"VALOR ANTERIOR"_s, u"VALOR NOVO"_s},
                {},
                {}};
            for (const utilities::Alteracao& a : feitas)
                tabela.linhas.append({a.estacao, a.npedido, a.campo, a.anterior, a.novo});
            // The summary line comes first; the journal line is added only when the correction
            // names one, then a blank line before the changes.
            QStringList linhas{utilities::nomeDaCorrecao(c) + u": "_s +
                               utilities::pedidosCorrigidos(r.pedidos.size()) + u'.'};
            if (!r.diario.isEmpty())
                linhas << u"Diário: "_s + r.diario;
            linhas << QString();
            listagemMemo1->mostra(utilities::nomeDaCorrecao(c),
                                  linhas + utilities::linhasDasAlteracoes(feitas), tabela);
            pronto = u"Pronto: "_s + utilities::pedidosCorrigidos(r.pedidos.size()) + u'.';
        });
    });
    if (!pronto.isEmpty())
        m_ctx.dialogs->showMessage(pronto);
}

void PainelRastreamentoControle::PreencherPrescritor1Click() {
    corrige(utilities::Correcao::PreencherPrescritor);
}

void PainelRastreamentoControle::CorrigirTipoPedidodePEDIDOparaPRPRIO1Click() {
    corrige(utilities::Correcao::CorrigirTipoPedido);
}

} // namespace app
