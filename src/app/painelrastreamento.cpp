#include "app/painelrastreamento.h"

#include "app/componentes.h"
#include "charts/caixas.h"
#include "interfaces/dialogs.h"
#include "requests/periodo.h"
#include "tracking/rastreamento.h"
#include "utilities/correcoes.h"

#include <QApplication>
#include <QKeyEvent>

namespace app {

using namespace Qt::StringLiterals;

namespace {

QFont fonteListagem() {
    QFont f;
    f.setFamilies({u"Consolas"_s, u"DejaVu Sans Mono"_s});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    return f;
}

void botaoFechar(QPushButton* b) {
    b->setText(u"Fechar"_s);
    charts::estiloDeBotao(b, u"red"_s, 15);
    b->resize(90, 30);
}

QAction* entradaUnica(QMenu* menu, const char* nome) {
    QAction* a = menu->actions().value(0);
    if (a && a->objectName().isEmpty())
        a->setObjectName(QString::fromLatin1(nome));
    return a;
}

void menuDeContexto(QPlainTextEdit* pane, QMenu* menu) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pane, &QWidget::customContextMenuRequested, menu,
                     [pane, menu](QPoint p) { menu->popup(pane->viewport()->mapToGlobal(p)); });
}

} // namespace

PainelRastreamentoControle::PainelRastreamentoControle(const WidgetsRastreamento& w,
                                                       data::Contexto& ctx, program::Modulos& m,
                                                       QObject* parent)
    : QObject(parent), PainelRastreamento(w.PainelRastreamento), Memo1(w.Memo1),
      BitBtn23(w.BitBtn23), FecharMemo1(w.FecharMemo1), Memo2(w.Memo2), PopupMenu1(w.PopupMenu1),
      PopupMenu3(w.PopupMenu3), m_ctx(ctx), m_m(m) {
    criaPainel();

    for (QPlainTextEdit* pane : {Memo1, Memo2}) {
        pane->setReadOnly(true);
        pane->setFont(fonteListagem());
        // Fixed-width columns: a long line scrolls instead of wrapping.
        pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setStyleSheet(u"QPlainTextEdit { background-color: white; }"_s);
    FecharMemo2 = cria<QPushButton>("FecharMemo2", Memo2->parentWidget());
    for (QPushButton* b : {BitBtn23, FecharMemo1, FecharMemo2})
        botaoFechar(b);
    connect(BitBtn23, &QPushButton::clicked, this, &PainelRastreamentoControle::BitBtn23Click);
    connect(FecharMemo1, &QPushButton::clicked, this,
            &PainelRastreamentoControle::FecharMemo1Click);
    // The matrices' own close button does what the pop-up entry does.
    connect(FecharMemo2, &QPushButton::clicked, this,
            &PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click);
    listagemMemo1 = new PainelListagem(Memo1, BitBtn23, impressora, this);
    listagemMemo2 = new PainelListagem(Memo2, FecharMemo2, impressora, this);

    Fecharrelatrio1 = entradaUnica(PopupMenu1, "Fecharrelatrio1");
    Ocultarmatrizeshomeopticas1 = entradaUnica(PopupMenu3, "Ocultarmatrizeshomeopticas1");
    if (Fecharrelatrio1)
        connect(Fecharrelatrio1, &QAction::triggered, this,
                &PainelRastreamentoControle::Fecharrelatrio1Click);
    if (Ocultarmatrizeshomeopticas1)
        connect(Ocultarmatrizeshomeopticas1, &QAction::triggered, this,
                &PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click);
    menuDeContexto(Memo1, PopupMenu1);
    menuDeContexto(Memo2, PopupMenu3);
}

void PainelRastreamentoControle::criaPainel() {
    QFrame* p = PainelRastreamento;
    Panel2 = cria<QLabel>("Panel2", p);
    Panel2->setText(u"Informe o lote a ser rastreado"_s);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setStyleSheet(u"background-color: navy; color: white; font-family: Arial; "
                          "font-weight: bold; padding: 3px;"_s);
    Panel2->setGeometry(1, 1, 559, 26);

    Label15 = cria<QLabel>("Label15", p);
    Label15->setText(u"Lote"_s);
    Label15->setGeometry(40, 58, 300, 22);
    Edit13 = cria<QLineEdit>("Edit13", p);
    Edit13->setGeometry(40, 82, 481, 28);
    Edit13->installEventFilter(this);
    ComboBox5 = cria<QComboBox>("ComboBox5", p);
    ComboBox5->setEditable(true);
    ComboBox5->setInsertPolicy(QComboBox::NoInsert);
    ComboBox5->setGeometry(40, 82, 481, 28);
    ComboBox5->hide();

    BitBtn13 = cria<QPushButton>("BitBtn13", p);
    BitBtn13->setText(u"OK"_s);
    BitBtn13->setGeometry(220, 150, 121, 34);
    connect(BitBtn13, &QPushButton::clicked, this, &PainelRastreamentoControle::BitBtn13Click);
}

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
    if (watched == Edit13 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QChar key(13);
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
    Label15->setText(u"Lote"_s);
    Panel2->setText(u"Informe o lote a ser rastreado"_s);
    Tag = tag;
    PainelRastreamento->setGeometry(144, 80, 561, 225);
    PainelRastreamento->show();
    PainelRastreamento->raise();
    Edit13->setFocus();
}

void PainelRastreamentoControle::Rastreamentodelotes1Click() {
    if (m_ctx.construcao.emCurso())
        return;
    requests::Inicia_Periodo(*m_m.DM2);
    abrePainel(1);
}

void PainelRastreamentoControle::Rastreamentodemedicamentosporlote1Click() {
    if (m_ctx.construcao.emCurso())
        return;
    requests::Inicia_Periodo(*m_m.DM2);
    abrePainel(2);
}

void PainelRastreamentoControle::Edit13KeyPress(QChar& key) {
    if (key != QChar(13))
        return;
    key = QChar();
    BitBtn13Click();
}

void PainelRastreamentoControle::BitBtn13Click() {
    m_ctx.construcao.executa([this] { rastreia(); });
}

void PainelRastreamentoControle::rastreia() {
    if (Tag == 2) {
        Lista_Lote_Medicamento(Edit13->text());
        return;
    }
    if (Tag != 1)
        return;
    if (!ComboBox5->isHidden()) {
        Lista_Lote_Materia_Prima(ComboBox5->currentText());
        return;
    }
    Edit13->show();
    ComboBox5->hide();
    const tracking::Fornecedores f =
        tracking::procuraFornecedores(*m_m.DM, Edit13->text(), *m_ctx.dialogs);
    ComboBox5->clear();
    ComboBox5->addItems(f.nomes);
    switch (f.caso) {
    case tracking::CasoFornecedor::Nenhum:
        PainelRastreamento->hide();
        break;
    case tracking::CasoFornecedor::Um:
        Edit13->hide();
        ComboBox5->show();
        ComboBox5->setCurrentIndex(0);
        ComboBox5->setFocus();
        Lista_Lote_Materia_Prima(ComboBox5->currentText());
        break;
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
    const tracking::Listagem l =
        tracking::Lista_Lote_Materia_Prima(*m_m.DM, Edit13->text(), Fornecedor);
    listagemMemo1->mostra(l.titulo, l.linhas, l.tabela);
}

void PainelRastreamentoControle::Lista_Lote_Medicamento(const QString& Lote) {
    const auto l = tracking::Lista_Lote_Medicamento(*m_m.DM, Lote, *m_ctx.dialogs);
    if (!l) {
        Edit13->setFocus();
        return;
    }
    PainelRastreamento->hide();
    listagemMemo1->mostra(l->titulo, l->linhas, l->tabela);
}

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
    requests::Inicia_Periodo(*m_m.DM2);
    const tracking::Listagem l = tracking::listaMatrizesHomeopaticas(*m_m.DM);
    listagemMemo2->mostra(l.titulo, l.linhas, l.tabela);
}

void PainelRastreamentoControle::Ocultarmatrizeshomeopticas1Click() {
    Memo2->hide();
}

void PainelRastreamentoControle::corrige(utilities::Correcao c) {
    // The window processes its events meanwhile: nothing may start a build.
    const bool feita = m_ctx.construcao.executa([this, c] {
        utilities::gravaInstrucao(utilities::arquivoTeste(m_ctx.mapper),
                                  utilities::instrucaoSelecao(c));
        Memo1->clear();
        Memo1->setGeometry(8, 8, 705, 553);
        Memo1->show();
        Memo1->raise();
        QApplication::processEvents();
        Memo1->setPlainText(utilities::corrigeSelecionados(*m_m.DM, c).join(u'\n'));
        Memo1->hide();
        QApplication::processEvents();
    });
    if (feita)
        m_ctx.dialogs->showMessage(u"Pronto"_s);
}

void PainelRastreamentoControle::PreencherPrescritor1Click() {
    corrige(utilities::Correcao::PreencherPrescritor);
}

void PainelRastreamentoControle::CorrigirTipoPedidodePEDIDOparaPRPRIO1Click() {
    corrige(utilities::Correcao::CorrigirTipoPedido);
}

} // namespace app
