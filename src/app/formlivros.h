#pragma once

#include "program/login.h"
#include "app/painelrastreamento.h"
#include "charts/paineisgraficos.h"
#include "charts/painelgrafico07.h"
#include "charts/painelgrafico08.h"
#include "charts/saidamemo.h"
#include "program/startup.h"
#include "platform/progress.h"
#include "requests/despacho.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <map>
#include <memory>

namespace app {

class TFormLivros;

/// The wait panel as the builders see it.
class PainelEspera : public platform::Progress {
public:
    explicit PainelEspera(TFormLivros& form) : m_form(form) {}
    void start(const QString& caption, int maximum) override;
    void step(int position, const QString& text) override;
    void finish() override;

private:
    TFormLivros& m_form;
};

/// The main window: menus, the main panel with every working panel, the
/// login panel and the wait panel.
class TFormLivros : public QMainWindow {
    Q_OBJECT
public:
    TFormLivros(data::Contexto& ctx, programa::Modulos& modulos, QWidget* parent = nullptr);
    ~TFormLivros() override;

    /// Where the request panel's build button sends its kind.
    void setConstrutores(Construtores* c) { m_construtores = c; }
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
    void Abre_Painel_Pedido(const TipoRelatorio& tipo);
    void BotDesfPrepClick();
    void BotCancelaDesfazerClick();
    const Pedido& pedido() const { return m_pedido; }

    // The chart panels and the memo pane, as the builders reach them.
    graficos::PaineisGraficos* paineisGraficos() const { return m_paineis; }
    graficos::PainelGrafico07* painel07() const { return m_painel07.get(); }
    graficos::PainelGrafico08* painel08() const { return m_painel08.get(); }
    estatisticas::SaidaTexto* saidaMemo() { return m_saidaMemo.get(); }
    bool construindo() const { return m_construindo; }

    void Sair1Click();
    void ConfigurarImpressora1Click();
    std::function<void()> configurarImpressora;

    /// A menu item by its name (the entries of every menu, "Sair" included).
    QAction* acao(const QString& nome) const;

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
    QFrame* PainelPeriodo5 = nullptr;
    QLabel* Panel79 = nullptr;
    QLabel* Label368 = nullptr;
    QLineEdit* DBEditDataInicial5 = nullptr;
    QLabel* Label369 = nullptr;
    QLineEdit* DBEditDataFinal5 = nullptr;
    QLabel* Label14 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* BotDesfPrep = nullptr;
    QPushButton* BotCancelaDesfazer = nullptr;
    int Tag = 0; ///< the request panel's kind code

    // Wait panel.
    QFrame* PainelTermLivro = nullptr;
    QLabel* PainelCabTerm = nullptr;
    QLabel* Label194 = nullptr;
    QProgressBar* TermLivro = nullptr;
    QLabel* Label366 = nullptr;

    // Login panel.
    QFrame* PainelLogin = nullptr;
    QLabel* Panel48 = nullptr;
    QLabel* Label216 = nullptr;
    QLineEdit* EditNome = nullptr;
    QLabel* Label217 = nullptr;
    QLineEdit* EditSenhaU = nullptr;
    QPushButton* BotOkSenha = nullptr;
    QPushButton* BotCancSenha = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void criaMenus();
    void criaPainelLivro();
    void criaPainelPedido();
    void criaPainelEspera();
    void criaPainelLogin();
    void mostraDatasDoPeriodo();
    void habilitaPedidos(bool habilitado);
    void alinhaPaineis();
    QFrame* painel(const char* nome, QWidget* pai);

    data::Contexto& m_ctx;
    programa::Modulos& m_modulos;
    programa::Login m_login;
    PainelEspera m_espera;
    Construtores* m_construtores = nullptr;
    PainelRastreamentoControle* m_rastreamento = nullptr;
    graficos::PaineisGraficos* m_paineis = nullptr;
    // No QObject parent: destroyed before the frames they draw in.
    std::unique_ptr<graficos::PainelGrafico07> m_painel07;
    std::unique_ptr<graficos::PainelGrafico08> m_painel08;
    std::unique_ptr<graficos::SaidaMemo> m_saidaMemo;
    Pedido m_pedido;
    std::map<QString, QAction*> m_acoes;
    QWidget* m_cliente = nullptr;
    bool m_construindo = false;
    bool m_verificando = false;
    bool m_cancelaLogin = false;

    friend class PainelEspera;
};

} // namespace app
