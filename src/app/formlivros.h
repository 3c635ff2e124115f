#pragma once

#include "app/painelespera.h"
#include "app/painellogin.h"
#include "app/painelpedido.h"
#include "app/painelrastreamento.h"
#include "charts/paineisgraficos.h"
#include "charts/painelgrafico07.h"
#include "charts/painelgrafico08.h"
#include "charts/saidamemo.h"
#include "program/startup.h"
#include "interfaces/progress.h"
#include "requests/despacho.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <map>
#include <memory>
#include <vector>

namespace app {

/// The main window: menus, the main panel with every working panel, the
/// login panel and the wait panel.
class TFormLivros : public QMainWindow {
    Q_OBJECT

    // The panels come first: the members below refer to their widgets.
    PainelEspera m_espera;
    PainelLoginControle m_painelLogin;
    PainelPedidoControle m_painelPedido;

public:
    TFormLivros(data::Contexto& ctx, program::Modulos& modulos, QWidget* parent = nullptr);
    ~TFormLivros() override;

    /// Where the request panel's build button sends its kind.
    void setConstrutores(requests::Construtores* c) { m_painelPedido.setConstrutores(c); }
    platform::Progress& progresso() { return m_espera; }

    // Start-up and window events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormResize();

    // Login panel.
    void EditNomeExit();
    void EditSenhaUExit();
    void BotOkSenhaClick();
    void BotCancSenhaClick();
    void Verifica_Login();

    // Request panel.
    void Mostra_Listas();
    void Oculta_Listas();
    void Oculta_Tipo_Grafico();
    void abrePainelPedido(const requests::TipoRelatorio& tipo);
    void BotDesfPrepClick();
    void BotCancelaDesfazerClick();
    const requests::Pedido& pedido() const { return m_painelPedido.pedido(); }
    /// The menu caption and period of the last request built, as a report
    /// printed from it is named ("Homeop - Entregas (Todas) 01/11/26 a 30/11/26").
    QString tituloDoPedido() const;

    // The chart panels and the memo pane, as the builders reach them.
    charts::PaineisGraficos* paineisGraficos() const { return m_paineis; }
    charts::PainelGrafico07* painel07() const { return m_painel07.get(); }
    charts::PainelGrafico08* painel08() const { return m_painel08.get(); }
    statistics::SaidaTexto* saidaMemo() { return m_saidaMemo.get(); }
    /// A build runs: the controls that start one are disabled meanwhile.
    bool construindo() const { return m_ctx.construcao.emCurso(); }

    void Sair1Click();
    void ConfigurarImpressora1Click();
    std::function<void()> configurarImpressora;

    /// A menu item by its name (the entries of every menu, "Sair" included).
    QAction* acao(const QString& nome) const;
    /// The lot panel and the listing panes.
    PainelRastreamentoControle* rastreamento() const { return m_rastreamento; }

    // Menus.
    QMenuBar* mm1 = nullptr;
    QMenu* Consumos1 = nullptr;
    QMenu* Grficos1 = nullptr;
    QMenu* Utilitrios1 = nullptr;
    QAction* Sair1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    // Main panel and its children.
    QFrame* PainelLivro = nullptr;
    QLabel* img1 = nullptr;
    QStatusBar* stat1 = nullptr;
    QFrame* Painel_Grafico_01 = nullptr;
    QFrame* Painel_Grafico_02 = nullptr;
    QFrame* Painel_Grafico_03 = nullptr;
    QFrame* Painel_Grafico_04 = nullptr;
    QFrame* Painel_Grafico_05 = nullptr;
    QFrame* Painel_Grafico_06 = nullptr;
    QFrame* Painel_Grafico_07 = nullptr;
    QFrame* Painel_Grafico_08 = nullptr;
    QWidget* DBChart7 = nullptr;
    QWidget* DBChart8 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QFrame* PainelRastreamento = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn23 = nullptr;
    QPushButton* FecharMemo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;

    // Request panel.
    QFrame*& PainelPeriodo5 = m_painelPedido.PainelPeriodo5;
    QLabel*& Panel79 = m_painelPedido.Panel79;
    QLabel*& Label368 = m_painelPedido.Label368;
    QLineEdit*& DBEditDataInicial5 = m_painelPedido.DBEditDataInicial5;
    QLabel*& Label369 = m_painelPedido.Label369;
    QLineEdit*& DBEditDataFinal5 = m_painelPedido.DBEditDataFinal5;
    QLabel*& Label14 = m_painelPedido.Label14;
    QComboBox*& ComboBox4 = m_painelPedido.ComboBox4;
    QComboBox*& ComboBox1 = m_painelPedido.ComboBox1;
    QComboBox*& ComboBox2 = m_painelPedido.ComboBox2;
    QPushButton*& BotDesfPrep = m_painelPedido.BotDesfPrep;
    QPushButton*& BotCancelaDesfazer = m_painelPedido.BotCancelaDesfazer;
    const int& Tag = m_painelPedido.Tag; ///< the request panel's kind code

    // Wait panel.
    QFrame*& PainelTermLivro = m_espera.PainelTermLivro;
    QLabel*& PainelCabTerm = m_espera.PainelCabTerm;
    QLabel*& Label194 = m_espera.Label194;
    QProgressBar*& TermLivro = m_espera.TermLivro;
    QLabel*& Label366 = m_espera.Label366;
    QPushButton*& BotCancelaConstrucao = m_espera.BotCancelaConstrucao;

    // Login panel.
    QFrame*& PainelLogin = m_painelLogin.PainelLogin;
    QLabel*& Panel48 = m_painelLogin.Panel48;
    QLabel*& Label216 = m_painelLogin.Label216;
    QLineEdit*& EditNome = m_painelLogin.EditNome;
    QLabel*& Label217 = m_painelLogin.Label217;
    QLineEdit*& EditSenhaU = m_painelLogin.EditSenhaU;
    QPushButton*& BotOkSenha = m_painelLogin.BotOkSenha;
    QPushButton*& BotCancSenha = m_painelLogin.BotCancSenha;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void criaMenus();
    void criaPainelLivro();
    /// FormActivate's work; a failure ends it where it happened.
    void carregaListas();
    void alinhaPaineis();
    void habilitaConstrucoes(bool habilitado);

    data::Contexto& m_ctx;
    program::Modulos& m_modulos;
    PainelRastreamentoControle* m_rastreamento = nullptr;
    charts::PaineisGraficos* m_paineis = nullptr;
    // No QObject parent: destroyed before the frames they draw in.
    std::unique_ptr<charts::PainelGrafico07> m_painel07;
    std::unique_ptr<charts::PainelGrafico08> m_painel08;
    std::unique_ptr<charts::SaidaMemo> m_saidaMemo;
    std::map<QString, QAction*> m_acoes;
    /// What a build disabled, with whether it was disabled before.
    std::vector<std::pair<QPointer<QObject>, bool>> m_desabilitados;
    /// The control that had the focus when a build started from it.
    QPointer<QWidget> m_focoDaConstrucao;
    QWidget* m_cliente = nullptr;
    QString m_erroAoAtivar;        ///< the failure FormActivate showed last
    bool m_sairAoTerminar = false; ///< closed during a build: close when it ends
};

} // namespace app
