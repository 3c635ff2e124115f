/*
 * Builds the main window in code: the menu bar, the main panel with its eight chart frames, and
 * the memo and lot panes. It hands those widgets to the controllers for the login, request, wait,
 * chart and lot panels. Many public methods only forward to one of those controllers. During a
 * build, the context's construcao.aoMudar callback disables every control that can start a build
 * and later restores each one to its earlier state. Closing the window during a build only cancels
 * the build, and the window closes when the build ends. The window reloads the unit and medicine
 * lists each time it is activated.
 */
#include "app/formlivros.h"

#include "app/componentes.h"
#include "app/saidainterativa.h"
#include "program/tiposrelatorio.h"
#include "data/conexoes.h"
#include "data/listascampos.h"
#include "data/naborda.h"
#include "platform/cancelamento.h"
#include "platform/useraccount.h"
#include "program/planilhadotipo.h"
#include "requests/tiposrelatorio.h"

#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {

// The int keeps red in its lowest byte. For example, 0x00FF8000 gives red 0x00, green 0x80 and
// blue 0xFF.
QColor corDelphi(int valor) {
    // Blue, green and red bytes, red lowest.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

} // namespace

TFormLivros::TFormLivros(data::Contexto& ctx, program::Modulos& modulos, QWidget* parent)
    : QMainWindow(parent), m_espera(ctx.construcao),
      m_painelLogin(*modulos.DM, *modulos.DM2, *this), m_painelPedido(ctx, *modulos.DM2, m_espera),
      m_ctx(ctx), m_modulos(modulos) {
    setObjectName(QStringLiteral("FormLivros"));
    setWindowTitle(QStringLiteral("  TORVENIX - Relatórios"));
    m_cliente = new QWidget(this);
    setCentralWidget(m_cliente);
    criaMenus();
    criaPainelLivro();
    // The filter loop below uses EditNome, EditSenhaU and the two date boxes, so the panels
    // holding them must already be made.
    m_painelLogin.cria(m_cliente, mm1);
    // Enter moves on to the next control, as everywhere in the pharmacy's programs.
    for (QLineEdit* e : {EditNome, EditSenhaU, DBEditDataInicial5, DBEditDataFinal5})
        e->installEventFilter(this);

    // The six panels share one controller, which also gets ComboBox3. It is parented to this
    // window, unlike the two below.
    m_paineis =
        new charts::PaineisGraficos({Painel_Grafico_01, Painel_Grafico_02, Painel_Grafico_03,
                                     Painel_Grafico_04, Painel_Grafico_05, Painel_Grafico_06},
                                    ComboBox3, m_ctx, *m_modulos.DM2, pedido(), this);
    // The qobject_cast is non-null because criaPainelLivro made DBChart7 and DBChart8 as
    // QChartView.
    m_painel07 = std::make_unique<charts::PainelGrafico07>(
        Painel_Grafico_07, qobject_cast<QChartView*>(DBChart7), ComboBox6, *m_modulos.DM, m_ctx,
        pedido());
    m_painel08 = std::make_unique<charts::PainelGrafico08>(
        Painel_Grafico_08, qobject_cast<QChartView*>(DBChart8), PopupMenu2, *m_modulos.DM2, m_ctx,
        pedido());
    m_saidaMemo = std::make_unique<charts::SaidaMemo>(Memo1, FecharMemo1);
    // Every chart controller asks for a spreadsheet file name through the same dialog, parented to
    // this window.
    const auto arquivoPlanilha = [this](const QString& nome) {
        return perguntaArquivoPlanilha(this, nome);
    };
    m_paineis->arquivoPlanilha = arquivoPlanilha;
    m_painel07->arquivoPlanilha = arquivoPlanilha;
    m_painel08->arquivoPlanilha = arquivoPlanilha;

    m_rastreamento = new PainelRastreamentoControle(
        {PainelRastreamento, Memo1, BitBtn23, FecharMemo1, Memo2, PopupMenu1, PopupMenu3}, m_ctx,
        m_modulos, this);
    // When a build starts, the status bar is cleared. When it ends, controls come back, a
    // cancellation is reported, and a close that closeEvent put off is carried out.
    m_ctx.construcao.aoMudar = [this](bool emCurso) {
        habilitaConstrucoes(!emCurso);
        if (emCurso) {
            stat1->clearMessage();
            return;
        }
        if (platform::cancelamento::pedido())
            stat1->showMessage(QStringLiteral("Construção cancelada."));
        if (m_sairAoTerminar)
            close();
    };

    // These names must match the ones criaMenus gives; acao returns null for a name it does not
    // know.
    m_rastreamento->conectaMenus(acao(QStringLiteral("Rastreamentodelotes1")),
                                 acao(QStringLiteral("Rastreamentodemedicamentosporlote1")),
                                 acao(QStringLiteral("HomeopMatrizesHomeopticas1")),
                                 acao(QStringLiteral("PreencherPrescritor1")),
                                 acao(QStringLiteral("CorrigirTipoPedidodePEDIDOparaPRPRIO1")));
}

TFormLivros::~TFormLivros() {
    // The context outlives the window.
    m_ctx.construcao.aoMudar = nullptr;
}

// Called with false, this records each control and action together with whether it was already
// disabled, then disables them all. Called with true, it restores that state. For example, an
// export button that was disabled before the build stays disabled after it.
void TFormLivros::habilitaConstrucoes(bool habilitado) {
    if (!habilitado) {
        // Every control that starts a build, and the exports that read what
        // a build fills; each gets back its own state after.
        std::vector<QWidget*> controles{mm1,
                                        BotDesfPrep,
                                        ComboBox3,
                                        m_painel07->Button7,
                                        m_painel07->Exportar07,
                                        m_painel08->Button8,
                                        m_painel08->Exportar08,
                                        m_painel08->BitBtn18,
                                        m_painel08->BitBtn19,
                                        m_painel08->BitBtn21,
                                        m_painel08->BitBtn22,
                                        m_rastreamento->BitBtn13,
                                        m_rastreamento->Recolhimento};
        // Adds each of the six shared chart panels' ok and export buttons, numbered 1 to 6.
        for (int n = 1; n <= 6; ++n) {
            controles.push_back(m_paineis->painel(n).ok);
            controles.push_back(m_paineis->painel(n).exportar);
        }
        m_desabilitados.clear();
        for (QWidget* w : controles)
            m_desabilitados.emplace_back(w, w->testAttribute(Qt::WA_Disabled));
        for (const auto& [nome, a] : m_acoes)
            m_desabilitados.emplace_back(a, !a->isEnabled());
        // A disabled button with the focus would pass it on to whatever comes
        // next (a range box that applies itself when left): it just loses it.
        m_focoDaConstrucao = focusWidget();
        if (std::find(controles.begin(), controles.end(), focusWidget()) != controles.end())
            focusWidget()->clearFocus();
        else
            m_focoDaConstrucao = nullptr;
        // The "enabled" property exists on both QWidget and QAction, which is why one list of
        // QObject covers both.
        for (const auto& [o, _] : m_desabilitados)
            o->setProperty("enabled", false);
        return;
    }
    // A QPointer becomes null if its object was destroyed during the build; such entries are
    // skipped.
    for (const auto& [o, desabilitado] : m_desabilitados)
        if (o)
            o->setProperty("enabled", !desabilitado);
    m_desabilitados.clear();
    // Back where the user was, unless the build put the focus somewhere.
    if (m_focoDaConstrucao && !focusWidget() && m_focoDaConstrucao->isEnabled() &&
        m_focoDaConstrucao->isVisible())
        m_focoDaConstrucao->setFocus(Qt::OtherFocusReason);
    m_focoDaConstrucao = nullptr;
}

// Every item is registered in m_acoes by its object name so that acao() can find it later.
void TFormLivros::criaMenus() {
    mm1 = cria<QMenuBar>("mm1", this);
    setMenuBar(mm1);
    auto addAcao = [this](QMenu* menu, const char* nome, const QString& legenda) {
        auto* a = menu->addAction(legenda);
        a->setObjectName(QString::fromLatin1(nome));
        // A repeated name overwrites the earlier entry, so acao() returns the last action added
        // under that name.
        m_acoes[a->objectName()] = a;
        return a;
    };
    auto addPedido = [&](QMenu* menu, const requests::TipoRelatorio& t) {
        auto* a = addAcao(menu, t.item, QString::fromUtf8(t.legenda));
        // The lambda keeps a pointer into the list that program::tiposRelatorio() returns, so that
        // list must outlive the window's actions.
        const requests::TipoRelatorio* tipo = &t;
        connect(a, &QAction::triggered, this,
                [this, tipo] { data::naBorda(m_ctx, [this, tipo] { abrePainelPedido(*tipo); }); });
    };

    Consumos1 = mm1->addMenu(QStringLiteral("Relatórios"));
    Consumos1->setObjectName(QStringLiteral("Consumos1"));
    // Report kinds appear in list order. Before each one flagged abreColuna, the two lot-tracking
    // entries and a separator are added.
    for (const requests::TipoRelatorio& t : program::tiposRelatorio()) {
        if (t.menu != requests::Menu::Relatorios)
            continue;
        if (t.abreColuna) {
            addAcao(Consumos1, "Rastreamentodelotes1",
                    QStringLiteral("Rastreamento de lotes de matérias primas"));
            addAcao(Consumos1, "Rastreamentodemedicamentosporlote1",
                    QStringLiteral("Rastreamento de medicamentos por lote"));
            // The homeopathy entries open a second column in the original menu.
            Consumos1->addSeparator();
        }
        addPedido(Consumos1, t);
    }
    // This item and the two in Utilitários with no slot here are connected by name in
    // m_rastreamento->conectaMenus.
    addAcao(Consumos1, "HomeopMatrizesHomeopticas1",
            QStringLiteral("Homeop - Matrizes homeopáticas disponíveis na farmácia"));

    Grficos1 = mm1->addMenu(QStringLiteral("Gráficos"));
    Grficos1->setObjectName(QStringLiteral("Grficos1"));
    for (const requests::TipoRelatorio& t : program::tiposRelatorio())
        if (t.menu == requests::Menu::Graficos)
            addPedido(Grficos1, t);

    Utilitrios1 = mm1->addMenu(QStringLiteral("Utilitários"));
    Utilitrios1->setObjectName(QStringLiteral("Utilitrios1"));
    connect(addAcao(Utilitrios1, "ConfigurarImpressora1", QStringLiteral("Configurar Impressora")),
            &QAction::triggered, this, &TFormLivros::ConfigurarImpressora1Click);
    addAcao(Utilitrios1, "PreencherPrescritor1", QStringLiteral("Preencher Prescritor"));
    addAcao(Utilitrios1, "CorrigirTipoPedidodePEDIDOparaPRPRIO1",
            QStringLiteral("Corrigir Tipo Pedido de PEDIDO para PRÓPRIO"));

    // Sair sits directly on the menu bar rather than in a menu, so it is registered by hand
    // instead of through addAcao.
    Sair1 = mm1->addAction(QStringLiteral("Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    m_acoes[Sair1->objectName()] = Sair1;
    connect(Sair1, &QAction::triggered, this, &TFormLivros::Sair1Click);

    // The popup menus get only their actions here. They are passed to the lot panel and to chart
    // panel 08.
    PopupMenu1 = cria<QMenu>("PopupMenu1", this);
    PopupMenu1->addAction(QStringLiteral("Fechar relatório"));
    PopupMenu2 = cria<QMenu>("PopupMenu2", this);
    PopupMenu2->addAction(QStringLiteral("Editar quantidades"));
    PopupMenu3 = cria<QMenu>("PopupMenu3", this);
    PopupMenu3->addAction(QStringLiteral("Ocultar matrizes homeopáticas"));
}

QAction* TFormLivros::acao(const QString& nome) const {
    const auto it = m_acoes.find(nome);
    return it == m_acoes.end() ? nullptr : it->second;
}

void TFormLivros::criaPainelLivro() {
    PainelLivro = painel("PainelLivro", m_cliente);
    PainelLivro->setStyleSheet(QStringLiteral("QFrame#PainelLivro { background-color: silver; }"));

    img1 = cria<QLabel>("img1", PainelLivro);
    img1->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    img1->setText(QStringLiteral("Farmácia Olma\nFitoterapia e Homeopatia"));
    img1->setStyleSheet(QStringLiteral(
        "QLabel#img1 { color: rgba(255,255,255,210); font-size: 26px; font-weight: bold;"
        " padding: 0px 28px 40px 0px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f5f4a, stop:1 #8fc1a9); }"));

    stat1 = cria<QStatusBar>("stat1", PainelLivro);
    stat1->setSizeGripEnabled(false);

    m_painelPedido.cria(PainelLivro);
    m_espera.cria(PainelLivro);

    // The names and member addresses are parallel arrays. The loop's bound of 8 must match the
    // length of both.
    const char* graficos[] = {"Painel_Grafico_01", "Painel_Grafico_02", "Painel_Grafico_03",
                              "Painel_Grafico_04", "Painel_Grafico_05", "Painel_Grafico_06",
                              "Painel_Grafico_07", "Painel_Grafico_08"};
    QFrame** paineis[] = {&Painel_Grafico_01, &Painel_Grafico_02, &Painel_Grafico_03,
                          &Painel_Grafico_04, &Painel_Grafico_05, &Painel_Grafico_06,
                          &Painel_Grafico_07, &Painel_Grafico_08};
    for (int i = 0; i < 8; ++i)
        *paineis[i] = painel(graficos[i], PainelLivro);
    DBChart7 = new QChartView(Painel_Grafico_07);
    DBChart7->setObjectName(QStringLiteral("DBChart7"));
    DBChart8 = new QChartView(Painel_Grafico_08);
    DBChart8->setObjectName(QStringLiteral("DBChart8"));
    ComboBox3 = cria<QComboBox>("ComboBox3", Painel_Grafico_05);
    ComboBox6 = cria<QComboBox>("ComboBox6", Painel_Grafico_07);

    PainelRastreamento = painel("PainelRastreamento", PainelLivro);
    Memo1 = cria<QPlainTextEdit>("Memo1", PainelLivro);
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    Memo1->hide();
    BitBtn23 = cria<QPushButton>("BitBtn23", PainelLivro);
    BitBtn23->hide();
    FecharMemo1 = cria<QPushButton>("FecharMemo1", PainelLivro);
    FecharMemo1->hide();
    Memo2 = cria<QPlainTextEdit>("Memo2", PainelLivro);
    Memo2->setReadOnly(true);
    Memo2->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
    Memo2->hide();
}

// The window is centred from the two centres. For a 1920x1040 screen area at the origin, (959,519)
// minus (449,324) places it at (510,195).
void TFormLivros::FormCreate() {
    data::Configura_Conexao_Dados(*m_modulos.DM);
    data::Configura_Conexao_Interfac(*m_modulos.DM2);
    resize(900, 650);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QPalette cores = palette();
    cores.setColor(QPalette::Window, corDelphi(m_ctx.cfg.CorFundoTelas));
    setPalette(cores);
    alinhaPaineis();
}

// The main panel fills the client area, and the status bar is a 22-pixel strip at its bottom; a
// height of 443 puts it at y=421. Frames 07 and 08 are left to FormResize.
void TFormLivros::alinhaPaineis() {
    const QRect area = m_cliente->rect();
    PainelLivro->setGeometry(area);
    img1->setGeometry(PainelLivro->rect());
    stat1->setGeometry(0, PainelLivro->height() - 22, PainelLivro->width(), 22);
    for (QFrame* p : {Painel_Grafico_01, Painel_Grafico_02, Painel_Grafico_03, Painel_Grafico_04,
                      Painel_Grafico_05, Painel_Grafico_06})
        p->setGeometry(PainelLivro->rect());
}

// With a marker file accepted for the administrator account, the login is skipped. Otherwise the
// menus and main panel stay hidden until the login panel lets the user in.
void TFormLivros::FormShow() {
    PainelLivro->setGeometry(0, 0, 624, 443);
    PainelLivro->show();
    alinhaPaineis();
    const QString marcador = m_ctx.mapper.toLocal(QStringLiteral("c:\\torvenix\\SaltaLiv.db"));
    if (platform::isTrustedMarkerFile(marcador, m_ctx.settings.administratorAccount))
        return;
    mm1->hide();
    PainelLivro->hide();
    m_painelLogin.mostra();
}

// Runs on every activation, from event(). A successful load clears the remembered text, so a later
// repeat of the same failure is shown again.
void TFormLivros::FormActivate() {
    // Closing the error's own dialog activates the window again: the same
    // failure is shown once, until a load succeeds.
    try {
        carregaListas();
        m_erroAoAtivar.clear();
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        if (texto == m_erroAoAtivar)
            return;
        m_erroAoAtivar = texto;
        if (m_ctx.registraErro)
            m_ctx.registraErro(e);
    }
}

// A throw leaves the lists as far as they got. If loading the units fails, ComboBox1 keeps its old
// items because it has not yet been cleared. In every list, index 0 is the "all" entry.
void TFormLivros::carregaListas() {
    atribuiListasCampos();
    data::TDM& dm = *m_modulos.DM;
    const QStringList unidades = dm.nomesUnidadesSaude();
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("Todas as Unidades de Saúde"));
    ComboBox1->addItems(unidades);
    ComboBox1->setCurrentIndex(0);

    const QStringList medicamentos = dm.nomesMedicamentos();
    ComboBox3->clear();
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("Todos os medicamentos"));
    ComboBox3->addItem(QStringLiteral("Todos os medicamentos"));
    ComboBox2->addItems(medicamentos);
    ComboBox3->addItems(medicamentos);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    PainelLivro->show();
}

// Chart height is the frame's height minus 41; a 400-pixel frame gives a 359-pixel chart.
void TFormLivros::FormResize() {
    if (!m_painel07 || !m_painel08)
        return; // still being made
    m_painel07->posiciona();
    DBChart7->resize(DBChart7->width(), Painel_Grafico_07->height() - 41);
    m_painel08->posiciona();
    DBChart8->resize(DBChart8->width(), Painel_Grafico_08->height() - 41);
}

void TFormLivros::EditNomeExit() {
    m_painelLogin.EditNomeExit();
}

void TFormLivros::EditSenhaUExit() {
    m_painelLogin.EditSenhaUExit();
}

void TFormLivros::BotOkSenhaClick() {
    m_painelLogin.BotOkSenhaClick();
}

void TFormLivros::BotCancSenhaClick() {
    m_painelLogin.BotCancSenhaClick();
}

void TFormLivros::Verifica_Login() {
    m_painelLogin.Verifica_Login();
}

void TFormLivros::Mostra_Listas() {
    m_painelPedido.Mostra_Listas();
}

void TFormLivros::Oculta_Listas() {
    m_painelPedido.Oculta_Listas();
}

void TFormLivros::Oculta_Tipo_Grafico() {
    m_painelPedido.Oculta_Tipo_Grafico();
}

void TFormLivros::abrePainelPedido(const requests::TipoRelatorio& tipo) {
    m_painelPedido.abrePainelPedido(tipo);
}

void TFormLivros::BotDesfPrepClick() {
    m_painelPedido.BotDesfPrepClick();
}

void TFormLivros::BotCancelaDesfazerClick() {
    m_painelPedido.BotCancelaDesfazerClick();
}

// If Tag matches no report kind, the title is empty.
QString TFormLivros::tituloDoPedido() const {
    const requests::TipoRelatorio* tipo = program::tipoRelatorio(Tag);
    return tipo ? program::tituloDoTipo(*tipo, pedido()) : QString();
}

void TFormLivros::Sair1Click() {
    close();
}

void TFormLivros::ConfigurarImpressora1Click() {
    if (configurarImpressora)
        configurarImpressora();
}

// Return or Enter in the four edits moves the focus along the tab order, and the key is consumed
// so the edit never receives it.
bool TFormLivros::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (watched == EditNome || watched == EditSenhaU || watched == DBEditDataInicial5 ||
             watched == DBEditDataFinal5)) {
            focusNextChild();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The base class handles the activation first, then the lists reload. This also happens each time
// a dialog closes and the window becomes active again.
bool TFormLivros::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const bool r = QMainWindow::event(event);
        FormActivate();
        return r;
    }
    return QMainWindow::event(event);
}

// Panels are realigned only while the main panel is visible, since it stays hidden behind the
// login. The chart resize always runs.
void TFormLivros::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (PainelLivro->isVisible())
        alinhaPaineis();
    FormResize();
}

void TFormLivros::closeEvent(QCloseEvent* event) {
    // A build cannot end here, deep inside it: it is cancelled, and the
    // window closes once its transaction has rolled back.
    if (construindo()) {
        event->ignore();
        // Once the user has agreed, m_sairAoTerminar stops later close attempts from asking again;
        // aoMudar then closes the window when the build ends.
        if (!m_sairAoTerminar &&
            m_ctx.dialogs->askYesNo(QStringLiteral("Cancelar a construção e sair?"))) {
            m_sairAoTerminar = true;
            platform::cancelamento::pede();
        }
        return;
    }
    // An error while closing the period data is ignored so the window still closes.
    try {
        m_modulos.DM2->Periodo.close();
    } catch (const std::exception&) {
    }
    event->accept();
}

void TFormLivros::keyPressEvent(QKeyEvent* event) {
    // Escape goes first to a login panel that can be cancelled, then to the open period panel's
    // cancel button, and otherwise to the default handling.
    if (event->key() == Qt::Key_Escape) {
        if (m_painelLogin.cancelavel()) {
            m_painelLogin.Esc();
            return;
        }
        if (PainelPeriodo5->isVisible()) {
            BotCancelaDesfazer->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace app
