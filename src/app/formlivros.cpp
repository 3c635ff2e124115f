#include "app/formlivros.h"

#include "data/conexoes.h"
#include "data/listascampos.h"
#include "platform/useraccount.h"
#include "requests/periodo.h"

#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

namespace {

// Echoes '#' for each character of the password, as the pharmacy's programs do.
class CerquilhaStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QColor corDelphi(int valor) {
    // Blue, green and red bytes, red lowest.
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

template <typename W> W* cria(const char* nome, QWidget* pai) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QLabel* barraTitulo(const char* nome, const QString& texto, QWidget* pai) {
    auto* l = cria<QLabel>(nome, pai);
    l->setText(texto);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background-color: navy; color: white; font-family: Arial; "
                                    "font-weight: bold; padding: 3px;"));
    return l;
}

} // namespace

void PainelEspera::start(const QString& caption, int maximum) {
    auto& f = m_form;
    f.PainelCabTerm->setText(caption);
    f.PainelTermLivro->setGeometry(182, 153, 407, 137);
    f.PainelTermLivro->show();
    f.PainelTermLivro->raise();
    f.TermLivro->setMinimum(0);
    f.TermLivro->setMaximum(std::max(maximum, 0));
    f.TermLivro->setValue(0);
    QApplication::processEvents();
}

void PainelEspera::step(int position, const QString& text) {
    auto& f = m_form;
    if (position > f.TermLivro->maximum())
        f.TermLivro->setMaximum(position);
    f.TermLivro->setValue(position);
    if (!text.isEmpty())
        f.Label366->setText(text);
    QApplication::processEvents();
}

void PainelEspera::finish() {
    m_form.PainelTermLivro->hide();
}

TFormLivros::TFormLivros(data::Contexto& ctx, programa::Modulos& modulos, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_modulos(modulos), m_login(*modulos.DM, *modulos.DM2),
      m_espera(*this) {
    setObjectName(QStringLiteral("FormLivros"));
    setWindowTitle(QStringLiteral("  TORVENIX - Relatórios"));
    m_cliente = new QWidget(this);
    setCentralWidget(m_cliente);
    criaMenus();
    criaPainelLivro();
    criaPainelLogin();

    m_paineis =
        new graficos::PaineisGraficos({Painel_Grafico_01, Painel_Grafico_02, Painel_Grafico_03,
                                       Painel_Grafico_04, Painel_Grafico_05, Painel_Grafico_06},
                                      ComboBox3, m_ctx, *m_modulos.DM2, m_pedido, this);
    m_painel07 = std::make_unique<graficos::PainelGrafico07>(
        Painel_Grafico_07, qobject_cast<QChartView*>(DBChart7), ComboBox6, *m_modulos.DM, m_ctx,
        m_pedido);
    m_painel08 = std::make_unique<graficos::PainelGrafico08>(
        Painel_Grafico_08, qobject_cast<QChartView*>(DBChart8), PopupMenu2, *m_modulos.DM2, m_ctx,
        m_pedido);
    m_saidaMemo = std::make_unique<graficos::SaidaMemo>(Memo1, FecharMemo1);

    m_rastreamento = new PainelRastreamentoControle(
        {PainelRastreamento, Memo1, BitBtn23, FecharMemo1, Memo2, PopupMenu1, PopupMenu3}, m_ctx,
        m_modulos, this);
    m_rastreamento->conectaMenus(acao(QStringLiteral("Rastreamentodelotes1")),
                                 acao(QStringLiteral("Rastreamentodemedicamentosporlote1")),
                                 acao(QStringLiteral("HomeopMatrizesHomeopticas1")),
                                 acao(QStringLiteral("PreencherPrescritor1")),
                                 acao(QStringLiteral("CorrigirTipoPedidodePEDIDOparaPRPRIO1")));
}

TFormLivros::~TFormLivros() = default;

QFrame* TFormLivros::painel(const char* nome, QWidget* pai) {
    auto* p = cria<QFrame>(nome, pai);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Sunken);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

void TFormLivros::criaMenus() {
    mm1 = cria<QMenuBar>("mm1", this);
    setMenuBar(mm1);
    auto addAcao = [this](QMenu* menu, const char* nome, const QString& legenda) {
        auto* a = menu->addAction(legenda);
        a->setObjectName(QString::fromLatin1(nome));
        m_acoes[a->objectName()] = a;
        return a;
    };
    auto addPedido = [&](QMenu* menu, const TipoRelatorio& t) {
        auto* a = addAcao(menu, t.item, QString::fromUtf8(t.legenda));
        const TipoRelatorio* tipo = &t;
        connect(a, &QAction::triggered, this, [this, tipo] { Abre_Painel_Pedido(*tipo); });
    };

    Consumos1 = mm1->addMenu(QStringLiteral("Relatórios"));
    Consumos1->setObjectName(QStringLiteral("Consumos1"));
    for (const TipoRelatorio& t : tiposRelatorio()) {
        if (t.menu != Menu::Relatorios)
            continue;
        if (t.tipo == 31) {
            addAcao(Consumos1, "Rastreamentodelotes1",
                    QStringLiteral("Rastreamento de lotes de matérias primas"));
            addAcao(Consumos1, "Rastreamentodemedicamentosporlote1",
                    QStringLiteral("Rastreamento de medicamentos por lote"));
            // The homeopathy entries open a second column in the original menu.
            Consumos1->addSeparator();
        }
        addPedido(Consumos1, t);
    }
    addAcao(Consumos1, "HomeopMatrizesHomeopticas1",
            QStringLiteral("Homeop - Matrizes homeopáticas disponíveis na farmácia"));

    Grficos1 = mm1->addMenu(QStringLiteral("Gráficos"));
    Grficos1->setObjectName(QStringLiteral("Grficos1"));
    for (const TipoRelatorio& t : tiposRelatorio())
        if (t.menu == Menu::Graficos)
            addPedido(Grficos1, t);

    Utilitrios1 = mm1->addMenu(QStringLiteral("Utilitários"));
    Utilitrios1->setObjectName(QStringLiteral("Utilitrios1"));
    connect(addAcao(Utilitrios1, "ConfigurarImpressora1", QStringLiteral("Configurar Impressora")),
            &QAction::triggered, this, &TFormLivros::ConfigurarImpressora1Click);
    addAcao(Utilitrios1, "PreencherPrescritor1", QStringLiteral("Preencher Prescritor"));
    addAcao(Utilitrios1, "CorrigirTipoPedidodePEDIDOparaPRPRIO1",
            QStringLiteral("Corrigir Tipo Pedido de PEDIDO para PRÓPRIO"));

    Sair1 = mm1->addAction(QStringLiteral("Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    m_acoes[Sair1->objectName()] = Sair1;
    connect(Sair1, &QAction::triggered, this, &TFormLivros::Sair1Click);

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

    criaPainelPedido();
    criaPainelEspera();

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

void TFormLivros::criaPainelPedido() {
    PainelPeriodo5 = painel("PainelPeriodo5", PainelLivro);
    PainelPeriodo5->setStyleSheet(
        QStringLiteral("QFrame#PainelPeriodo5 { background-color: #f4f4f0; }"));
    auto* p = PainelPeriodo5;
    Panel79 = barraTitulo("Panel79", QStringLiteral("Especificações do relatório"), p);
    Panel79->setGeometry(1, 1, 457, 26);

    Label368 = cria<QLabel>("Label368", p);
    Label368->setText(QStringLiteral("Data Inicial"));
    Label368->setGeometry(24, 40, 100, 20);
    DBEditDataInicial5 = cria<QLineEdit>("DBEditDataInicial5", p);
    DBEditDataInicial5->setInputMask(QStringLiteral("99/99/00;_"));
    DBEditDataInicial5->setGeometry(24, 62, 100, 26);
    Label369 = cria<QLabel>("Label369", p);
    Label369->setText(QStringLiteral("Data Final"));
    Label369->setGeometry(144, 40, 100, 20);
    DBEditDataFinal5 = cria<QLineEdit>("DBEditDataFinal5", p);
    DBEditDataFinal5->setInputMask(QStringLiteral("99/99/00;_"));
    DBEditDataFinal5->setGeometry(144, 62, 100, 26);
    Label14 = cria<QLabel>("Label14", p);
    Label14->setText(QStringLiteral("Tipo de gráfico"));
    Label14->setGeometry(270, 40, 160, 20);
    ComboBox4 = cria<QComboBox>("ComboBox4", p);
    ComboBox4->addItems({QStringLiteral("Pizza"), QStringLiteral("Barra")});
    ComboBox4->setGeometry(270, 62, 160, 26);
    ComboBox1 = cria<QComboBox>("ComboBox1", p);
    ComboBox1->setGeometry(24, 102, 410, 26);
    ComboBox2 = cria<QComboBox>("ComboBox2", p);
    ComboBox2->setGeometry(24, 140, 410, 26);
    BotDesfPrep = cria<QPushButton>("BotDesfPrep", p);
    BotDesfPrep->setText(QStringLiteral("Montar Relatório"));
    BotDesfPrep->setGeometry(108, 192, 150, 32);
    BotCancelaDesfazer = cria<QPushButton>("BotCancelaDesfazer", p);
    BotCancelaDesfazer->setText(QStringLiteral("Cancelar"));
    BotCancelaDesfazer->setGeometry(270, 192, 100, 32);

    setTabOrder(DBEditDataInicial5, DBEditDataFinal5);
    setTabOrder(DBEditDataFinal5, ComboBox4);
    setTabOrder(ComboBox4, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, BotDesfPrep);
    setTabOrder(BotDesfPrep, BotCancelaDesfazer);
    DBEditDataInicial5->installEventFilter(this);
    DBEditDataFinal5->installEventFilter(this);
    connect(BotDesfPrep, &QPushButton::clicked, this, &TFormLivros::BotDesfPrepClick);
    connect(BotCancelaDesfazer, &QPushButton::clicked, this, &TFormLivros::BotCancelaDesfazerClick);
}

void TFormLivros::criaPainelEspera() {
    PainelTermLivro = painel("PainelTermLivro", PainelLivro);
    PainelTermLivro->setStyleSheet(
        QStringLiteral("QFrame#PainelTermLivro { background-color: #f0f0f0; }"));
    PainelCabTerm = barraTitulo("PainelCabTerm", QStringLiteral(" "), PainelTermLivro);
    PainelCabTerm->setGeometry(1, 1, 405, 24);
    Label194 = cria<QLabel>("Label194", PainelTermLivro);
    Label194->setText(QStringLiteral("Aguarde..."));
    Label194->setAlignment(Qt::AlignCenter);
    Label194->setStyleSheet(QStringLiteral(
        "color: maroon; font-family: 'Arial Narrow'; font-weight: bold; font-size: 16px;"));
    Label194->setGeometry(1, 36, 405, 26);
    TermLivro = cria<QProgressBar>("TermLivro", PainelTermLivro);
    TermLivro->setGeometry(20, 72, 367, 24);
    TermLivro->setValue(0);
    TermLivro->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; border: 1px solid gray; text-align: center; }"
        " QProgressBar::chunk { background: green; }"));
    Label366 = cria<QLabel>("Label366", PainelTermLivro);
    Label366->setText(QStringLiteral("................"));
    Label366->setGeometry(20, 104, 367, 20);
    Label366->hide();
}

void TFormLivros::criaPainelLogin() {
    PainelLogin = painel("PainelLogin", m_cliente);
    PainelLogin->setStyleSheet(QStringLiteral("QFrame#PainelLogin { background-color: #f4f4f0; }"));
    Panel48 = barraTitulo("Panel48", QStringLiteral("Identificação do Usuário"), PainelLogin);
    Panel48->setGeometry(1, 1, 254, 24);
    Label216 = cria<QLabel>("Label216", PainelLogin);
    Label216->setText(QStringLiteral("Nome"));
    Label216->setGeometry(16, 38, 60, 22);
    EditNome = cria<QLineEdit>("EditNome", PainelLogin);
    EditNome->setGeometry(80, 36, 160, 26);
    Label217 = cria<QLabel>("Label217", PainelLogin);
    Label217->setText(QStringLiteral("Senha"));
    Label217->setGeometry(16, 74, 60, 22);
    EditSenhaU = cria<QLineEdit>("EditSenhaU", PainelLogin);
    EditSenhaU->setEchoMode(QLineEdit::Password);
    auto* estilo = new CerquilhaStyle;
    estilo->setParent(EditSenhaU);
    EditSenhaU->setStyle(estilo);
    EditSenhaU->setGeometry(80, 72, 160, 26);
    BotOkSenha = cria<QPushButton>("BotOkSenha", PainelLogin);
    BotOkSenha->setText(QStringLiteral("OK"));
    BotOkSenha->setGeometry(48, 118, 76, 30);
    BotCancSenha = cria<QPushButton>("BotCancSenha", PainelLogin);
    BotCancSenha->setText(QStringLiteral("Cancela"));
    BotCancSenha->setGeometry(134, 118, 76, 30);

    setTabOrder(EditNome, EditSenhaU);
    setTabOrder(EditSenhaU, BotOkSenha);
    setTabOrder(BotOkSenha, BotCancSenha);
    EditNome->installEventFilter(this);
    EditSenhaU->installEventFilter(this);
    connect(BotOkSenha, &QPushButton::clicked, this, &TFormLivros::BotOkSenhaClick);
    connect(BotCancSenha, &QPushButton::clicked, this, &TFormLivros::BotCancSenhaClick);
}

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

void TFormLivros::alinhaPaineis() {
    const QRect area = m_cliente->rect();
    PainelLivro->setGeometry(area);
    img1->setGeometry(PainelLivro->rect());
    stat1->setGeometry(0, PainelLivro->height() - 22, PainelLivro->width(), 22);
    for (QFrame* p : {Painel_Grafico_01, Painel_Grafico_02, Painel_Grafico_03, Painel_Grafico_04,
                      Painel_Grafico_05, Painel_Grafico_06})
        p->setGeometry(PainelLivro->rect());
}

void TFormLivros::FormShow() {
    PainelLivro->setGeometry(0, 0, 624, 443);
    PainelLivro->show();
    alinhaPaineis();
    const QString marcador = m_ctx.mapper.toLocal(QStringLiteral("c:\\torvenix\\SaltaLiv.db"));
    if (platform::isTrustedMarkerFile(marcador, m_ctx.settings.administratorAccount))
        return;
    mm1->hide();
    PainelLivro->hide();
    PainelLogin->setGeometry(243, 136, 256, 163);
    PainelLogin->show();
    PainelLogin->raise();
    if (EditNome->isEnabled() && EditNome->isVisible())
        EditNome->setFocus();
    m_cancelaLogin = true;
}

void TFormLivros::FormActivate() {
    Atribui_Listas_Campos();
    data::TDM& dm = *m_modulos.DM;

    dm.Clientes.close();
    dm.Clientes.setCommandText(QStringLiteral("Select ") + ListaCamposClientes +
                               QStringLiteral(" from clientes where TIPO = '5' order by NOME"));
    dm.Clientes.open();
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("Todas as Unidades de Saúde"));
    for (dm.Clientes.first(); !dm.Clientes.eof(); dm.Clientes.next())
        ComboBox1->addItem(dm.Clientes.fieldByName(QStringLiteral("Nome")).toString());
    ComboBox1->setCurrentIndex(0);
    dm.Clientes.close();

    dm.SQLQuery1.close();
    dm.SQLQuery1.setSql(
        QStringLiteral("Select COMPONENTE from COMPONEN where GRUPO = 'REV' order by COMPONENTE"));
    dm.SQLQuery1.open();
    ComboBox3->clear();
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("Todos os medicamentos"));
    ComboBox3->addItem(QStringLiteral("Todos os medicamentos"));
    for (; !dm.SQLQuery1.eof(); dm.SQLQuery1.next()) {
        const QString nome = dm.SQLQuery1.fieldByName(QStringLiteral("COMPONENTE")).toString();
        ComboBox2->addItem(nome);
        ComboBox3->addItem(nome);
    }
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    dm.SQLQuery1.close();
    PainelLivro->show();
}

void TFormLivros::FormResize() {
    const QRect janela = frameGeometry();
    Painel_Grafico_07->resize(janela.width() - 8, janela.height() - 40);
    DBChart7->resize(DBChart7->width(), Painel_Grafico_07->height() - 41);
    Painel_Grafico_08->resize(janela.width() - 11, janela.height() - 40);
    DBChart8->resize(DBChart8->width(), Painel_Grafico_08->height() - 41);
}

void TFormLivros::EditNomeExit() {
    EditNome->setText(programa::Maiusculas(EditNome->text()));
}

void TFormLivros::EditSenhaUExit() {
    Verifica_Login();
}

void TFormLivros::BotOkSenhaClick() {
    Verifica_Login();
}

void TFormLivros::BotCancSenhaClick() {
    PainelLogin->hide();
    close();
}

void TFormLivros::Verifica_Login() {
    // Leaving the password edit and pressing OK both check; a check that
    // shows a message must not start another one.
    if (m_verificando || !PainelLogin->isVisible())
        return;
    m_verificando = true;
    programa::ResultadoLogin r = programa::ResultadoLogin::FocoNome;
    try {
        r = m_login.Verifica_Login(EditNome->text(), EditSenhaU->text());
    } catch (...) {
        m_verificando = false;
        throw;
    }
    m_verificando = false;
    switch (r) {
    case programa::ResultadoLogin::FocoNome:
        EditNome->setFocus();
        return;
    case programa::ResultadoLogin::FocoSenha:
        EditSenhaU->setFocus();
        return;
    case programa::ResultadoLogin::Admitido:
    case programa::ResultadoLogin::Encerrar:
        mm1->show();
        PainelLogin->hide();
        EditNome->clear();
        EditSenhaU->clear();
        m_cancelaLogin = false;
        if (!m_login.legenda().isEmpty())
            setWindowTitle(m_login.legenda());
        if (r == programa::ResultadoLogin::Encerrar)
            close();
        return;
    }
}

void TFormLivros::Mostra_Listas() {
    ComboBox1->show();
    ComboBox2->show();
}

void TFormLivros::Oculta_Listas() {
    ComboBox1->hide();
    ComboBox2->hide();
}

void TFormLivros::Oculta_Tipo_Grafico() {
    Label14->hide();
    ComboBox4->hide();
}

void TFormLivros::mostraDatasDoPeriodo() {
    data::Dataset& p = m_modulos.DM2->Periodo;
    DBEditDataInicial5->setText(p.active() ? p.asString(QStringLiteral("DATAINICIAL")) : QString());
    DBEditDataFinal5->setText(p.active() ? p.asString(QStringLiteral("DATAFINAL")) : QString());
}

void TFormLivros::Abre_Painel_Pedido(const TipoRelatorio& e) {
    data::TDM2& dm2 = *m_modulos.DM2;
    if (e.reiniciaPeriodo)
        Inicia_Periodo(dm2);
    if (e.mostraListas)
        Mostra_Listas();
    else
        Oculta_Listas();
    if (e.ocultaTipoGrafico)
        Oculta_Tipo_Grafico();
    PainelLivro->show();
    Abre_Periodo(dm2, e.editaPeriodo);
    mostraDatasDoPeriodo();
    Tag = e.tipo;
    PainelPeriodo5->setGeometry(204, 134, 459, 243);
    PainelPeriodo5->show();
    PainelPeriodo5->raise();
    BotDesfPrep->setText(e.grafico() ? QStringLiteral("Montar Gráfico")
                                     : QStringLiteral("Montar Relatório"));
    DBEditDataInicial5->show();
    DBEditDataInicial5->setEnabled(true);
    DBEditDataInicial5->setFocus();
}

void TFormLivros::habilitaPedidos(bool habilitado) {
    BotDesfPrep->setEnabled(habilitado);
    mm1->setEnabled(habilitado);
}

void TFormLivros::BotDesfPrepClick() {
    if (m_construindo)
        return;
    const QString unidade = ComboBox1->currentText();
    const auto ini = Converte_Data(DBEditDataInicial5->text());
    if (!ini) {
        m_ctx.dialogs->showMessage(
            QStringLiteral("Data Inicial incorreta. Corrija e tente novamente."));
        DBEditDataInicial5->setFocus();
        m_pedido.UnidadeSaudeEscolhida = unidade;
        return;
    }
    m_pedido.UnidadeSaudeEscolhida = unidade;
    m_pedido.DataInicialRel = QDateTime(*ini, QTime(0, 0));
    const auto fim = Converte_Data(DBEditDataFinal5->text());
    if (!fim) {
        m_ctx.dialogs->showMessage(
            QStringLiteral("Data Final incorreta. Corrija e tente novamente."));
        DBEditDataFinal5->setFocus();
        return;
    }
    Grava_Periodo(*m_modulos.DM2, *ini, *fim);
    m_pedido = Monta_Pedido(*ini, *fim, unidade);
    m_pedido.MedicamentoEscolhido = ComboBox2->currentText();
    if (!m_construtores)
        return;

    // No second build may start from the events processed inside the first.
    m_construindo = true;
    habilitaPedidos(false);
    struct Reabilita {
        TFormLivros* f;
        ~Reabilita() {
            f->m_construindo = false;
            f->habilitaPedidos(true);
            f->m_espera.finish();
        }
    } reabilita{this};
    Despacha(Tag, m_pedido.DataInicialRel, m_pedido.DataFinalRel, *m_construtores);
}

void TFormLivros::BotCancelaDesfazerClick() {
    PainelPeriodo5->hide();
}

void TFormLivros::Sair1Click() {
    close();
}

void TFormLivros::ConfigurarImpressora1Click() {
    if (configurarImpressora)
        configurarImpressora();
}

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
    if (event->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is not leaving the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == EditNome)
                EditNomeExit();
            else if (watched == EditSenhaU)
                EditSenhaUExit();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFormLivros::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const bool r = QMainWindow::event(event);
        FormActivate();
        return r;
    }
    return QMainWindow::event(event);
}

void TFormLivros::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (PainelLivro->isVisible())
        alinhaPaineis();
    FormResize();
}

void TFormLivros::closeEvent(QCloseEvent* event) {
    try {
        m_modulos.DM2->Periodo.close();
    } catch (const std::exception&) {
    }
    event->accept();
}

void TFormLivros::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_cancelaLogin && PainelLogin->isVisible()) {
            BotCancSenha->click();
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
