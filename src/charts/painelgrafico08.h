#pragma once

#include "charts/colunasdomodelo.h"
#include "charts/exportacao.h"
#include "charts/graficobarras.h"
#include "data/contexto.h"
#include "data/dm2.h"
#include "requests/pedido.h"
#include "statistics/medicamentos.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QSize>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

namespace charts {

/// The main-medications panel (Painel_Grafico_08): the bars of
/// DM2.QdeMedUS inside a quantity range ("Recalcular"), the annual averages
/// on demand, the table as a sheet, and the review panel Panel1 where a medication's quantity and
/// annual average are corrected before charting again.
class PainelGrafico08 : public QObject, public statistics::SaidaPrincipais {
    Q_OBJECT
public:
    /// `painel` is the window's empty frame with `dbChart8` inside it;
    /// `popupMenu2` holds "Editar quantidades". Takes DM2's review-panel hooks.
    PainelGrafico08(QFrame* painel, QChartView* dbChart8, QMenu* popupMenu2, data::TDM2& dm2,
                    data::Contexto& ctx, const requests::Pedido& pedido, QObject* parent = nullptr);
    ~PainelGrafico08() override;

    /// The file "Exportar planilha" writes, asked of the user.
    PerguntaArquivo arquivoPlanilha;

    void recalcula(const QString& inferior, const QString& superior) override;

    void Button8Click();
    void BitBtn20Click();
    /// "Exportar planilha": DM2.QdeMedUS as the chart shows it (see exportaGrafico()).
    void Exportar08Click();
    void BitBtn17Click();
    void Editarquantidades1Click();
    void DBGrid1CellClick();
    void BitBtn19Click();
    void BitBtn18Click();
    void BitBtn21Click();
    void BitBtn22Click();

    QFrame* Painel_Grafico_08;
    QLabel* Label17;
    QLineEdit* Edit14;
    QLabel* Label18;
    QLineEdit* Edit15;
    QPushButton* Button8;
    QPushButton* BitBtn20;
    QPushButton* Exportar08;
    QPushButton* BitBtn17;
    QChartView* DBChart8;
    QMenu* PopupMenu2;
    QAction* Editarquantidades1 = nullptr;
    std::unique_ptr<GraficoBarras> grafico;
    QBarSet* PieSeries6 = nullptr;
    QBarSet* Series4 = nullptr;

    QFrame* Panel1;
    QLabel* Panel3;
    QTableView* DBGrid1;
    QPushButton* BitBtn18;
    QLabel* DBText1;
    QLabel* Label19;
    QLineEdit* Edit16;
    QLabel* Label20;
    QLineEdit* Edit17;
    QPushButton* BitBtn19;
    QPushButton* BitBtn21;
    QPushButton* BitBtn22;

public:
    /// Over the whole area below the menu, from its usual corner.
    void posiciona();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criaBarra();
    void criaRevisao();
    std::optional<statistics::Faixa> faixa();
    void dimensionaGrafico();
    void acompanhaDataset();
    /// The current row's name and values in the label and the two boxes.
    void mostraLinhaAtual();
    /// A button's handler, run as a build: not while another one runs.
    std::function<void()> naVez(void (PainelGrafico08::*acao)());
    QString medicamentoAtual() const;

    data::TDM2& m_dm2;
    data::Contexto& m_ctx;
    const requests::Pedido& m_pedido;
    ColunasDoModelo* m_grade = nullptr;
};

/// Draws the main-medications chart from DM2.QdeMedUS as it stands, with
/// the given title, into a PNG, or a PDF when the name ends in ".pdf";
/// `mediaAnual` adds the annual averages. Needs a QApplication (offscreen
/// will do). Throws when the file cannot be written.
void gravaPrincipaisMedicamentos(data::TDM2& dm2, const QStringList& titulo, const QString& arquivo,
                                 bool mediaAnual = false,
                                 const QSize& tamanho = kTamanhoArquivoBarras,
                                 const QString& tituloDocumento = {});

} // namespace charts
