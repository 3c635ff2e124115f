#pragma once

#include "charts/exportacao.h"
#include "charts/graficopizza.h"
#include "charts/impressora.h"
#include "data/contexto.h"
#include "data/dm2.h"
#include "requests/pedido.h"
#include "interfaces/saidas.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <array>
#include <functional>
#include <memory>

class QPrinter;

namespace charts {

/// The chart panels Painel_Grafico_01 to 06 of the main window: each one's
/// top bar (quantity range, "Exportar planilha", "Imprimir", "Fechar") and
/// its pie, bound to DM2.QdePedUS (panels 1 to 4) or DM2.QdeMedUS (5 and 6),
/// so whatever reopens a dataset redraws every chart that reads it.
class PaineisGraficos : public QObject, public statistics::SaidaGraficos {
    Q_OBJECT
public:
    /// `paineis` are the six empty frames, in order; `comboBox3` is panel
    /// 05's medication list, already inside its frame.
    PaineisGraficos(const std::array<QFrame*, 6>& paineis, QComboBox* comboBox3,
                    data::Contexto& ctx, data::TDM2& dm2, const requests::Pedido& pedido,
                    QObject* parent = nullptr);
    ~PaineisGraficos() override;

    /// The printer "Imprimir" prints on (the session's, chosen in the printer
    /// set-up), or nothing when the user declined; without one, the system's
    /// default printer.
    EscolheImpressora impressora;
    /// The file "Exportar planilha" writes, asked of the user.
    PerguntaArquivo arquivoPlanilha;

    std::pair<QString, QString> faixa(int painel) const override;
    QString medicamento() const override;
    void mostraPainel(int painel, const QStringList& titulo) override;

    /// The range "Ok" of a panel; a range that is not two whole numbers
    /// within the limit, the lower first, is refused with a message and the
    /// chart stays as it was. Nothing happens while a build runs.
    void aplicaFaixa(int painel);
    /// "Exportar planilha": the panel's table as its chart shows it, as an
    /// .xlsx (see exportaGrafico()).
    void exporta(int painel);
    /// Prints the panel's chart, scaled to the page.
    void imprime(int painel, QPrinter& impressora);
    /// Closes the panel's dataset (emptying the charts that share it) and hides the panel.
    void fecha(int painel);

    struct Painel {
        QFrame* frame = nullptr;
        std::unique_ptr<GraficoPizza> grafico;
        QLineEdit* inferior = nullptr;
        QLineEdit* superior = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* exportar = nullptr;
        QPushButton* imprimir = nullptr;
        QPushButton* fechar = nullptr;
        QLabel* legenda = nullptr;
        QLabel* e = nullptr;
        QLabel* rotuloMedicamento = nullptr; ///< panel 05's
    };
    /// Panel 1 to 6.
    const Painel& painel(int n) const { return m_paineis.at(static_cast<size_t>(n - 1)); }

    void Button1Click() { aplicaFaixa(1); }
    void Button2Click() { aplicaFaixa(2); }
    void Button3Click() { aplicaFaixa(3); }
    void Button4Click() { aplicaFaixa(4); }
    void Button5Click() { aplicaFaixa(5); }
    void Button6Click() { aplicaFaixa(6); }
    void ComboBox3Change() { aplicaFaixa(5); }
    void BitBtn1Click() { fecha(1); }
    void BitBtn3Click() { fecha(2); }
    void BitBtn5Click() { fecha(3); }
    void BitBtn7Click() { fecha(4); }
    void BitBtn9Click() { fecha(5); }
    void BitBtn11Click() { fecha(6); }
    void BitBtn2Click() { imprimir(1); }
    void BitBtn4Click() { imprimir(2); }
    void BitBtn6Click() { imprimir(3); }
    void BitBtn8Click() { imprimir(4); }
    void BitBtn10Click() { imprimir(5); }
    void BitBtn12Click() { imprimir(6); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criaPainel(int n);
    /// Lays the top bar out for the panel's width.
    void dispoeBarra(int n);
    void imprimir(int painel);
    void redimensiona(int painel);
    data::Dataset& tabela(int painel) const;
    int painelDoFrame(const QObject* o) const;

    std::array<Painel, 6> m_paineis;
    QComboBox* m_comboBox3;
    data::Contexto& m_ctx;
    data::TDM2& m_dm2;
    const requests::Pedido& m_pedido;
    std::unique_ptr<QPrinter> m_impressoraPadrao;
};

} // namespace charts
