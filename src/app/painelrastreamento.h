#pragma once

#include "app/painellistagem.h"
#include "program/startup.h"
#include "tracking/recolhimento.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace utilities {
enum class Correcao;
}

namespace app {

/// The main window's widgets the lot panel and the listing panes live in.
struct WidgetsRastreamento {
    QFrame* PainelRastreamento = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn23 = nullptr;
    QPushButton* FecharMemo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu3 = nullptr;
};

/// The lot panel (raw-material and medication lots), the matrices listing
/// and the order corrections, on the main window's panes.
class PainelRastreamentoControle : public QObject {
    Q_OBJECT
public:
    PainelRastreamentoControle(const WidgetsRastreamento& w, data::Contexto& ctx,
                               program::Modulos& m, QObject* parent = nullptr);

    /// Binds the menu entries to their handlers.
    void conectaMenus(QAction* Rastreamentodelotes1, QAction* Rastreamentodemedicamentosporlote1,
                      QAction* HomeopMatrizesHomeopticas1, QAction* PreencherPrescritor1,
                      QAction* CorrigirTipoPedidodePEDIDOparaPRPRIO1);

    void Rastreamentodelotes1Click();
    void Rastreamentodemedicamentosporlote1Click();
    /// Enter (13) is swallowed (set to 0) and presses OK; other keys pass.
    void Edit13KeyPress(QChar& key);
    void BitBtn13Click();
    /// "Cancelar" and Esc: the lot panel goes, back in its lot-typing state.
    void fechaPainel();
    void Lista_Lote_Materia_Prima(const QString& Fornecedor);
    void Lista_Lote_Medicamento(const QString& Lote);
    void Fecharrelatrio1Click();
    void BitBtn23Click();
    void FecharMemo1Click();
    void HomeopMatrizesHomeopticas1Click();
    void Ocultarmatrizeshomeopticas1Click();
    void PreencherPrescritor1Click();
    void CorrigirTipoPedidodePEDIDOparaPRPRIO1Click();
    /// "Recolhimento" in a traced lot's bar: the recall kit of the lot listed,
    /// after the reason, to files chosen by the user.
    void RecolhimentoClick();

    // The window's panes.
    QFrame* PainelRastreamento;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn23;
    QPushButton* FecharMemo1;
    QPlainTextEdit* Memo2;
    QMenu* PopupMenu1;
    QMenu* PopupMenu3;
    QAction* Fecharrelatrio1 = nullptr;
    QAction* Ocultarmatrizeshomeopticas1 = nullptr;
    QPushButton* FecharMemo2 = nullptr;

    /// The listing panes' bars: Memo1's (traces) and Memo2's (matrices).
    PainelListagem* listagemMemo1 = nullptr;
    PainelListagem* listagemMemo2 = nullptr;
    /// In Memo1's bar, for the lot listed there.
    QPushButton* Recolhimento = nullptr;
    /// The printer the listings' "Imprimir" prints on; see PainelListagem.
    charts::EscolheImpressora impressora;

    // The lot panel's own controls.
    QLabel* TituloRastreamento = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* CancelarRastreamento = nullptr;
    int Tag = 0; ///< 1 raw-material lot, 2 medication lot

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criaPainel();
    void abrePainel(int tag);
    void corrige(utilities::Correcao c);
    /// "OK" of the lot panel, once it may run.
    void rastreia();
    void recolhe();

    data::Contexto& m_ctx;
    program::Modulos& m_m;
    /// The lot Memo1 lists, for "Recolhimento".
    QString m_loteListado;
    std::optional<QString> m_fornecedorListado;
    tracking::OrigemLote m_origemListada = tracking::OrigemLote::Ambas;
};

} // namespace app
