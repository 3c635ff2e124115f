#pragma once

#include "data/contexto.h"
#include "requests/despacho.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

namespace data {
class TDM2;
}

namespace app {

class PainelEspera;

/// The request panel: the period, the unit and medication lists, the chart
/// kind, and the button that checks them and runs the kind's builder.
class PainelPedidoControle : public QObject {
    Q_OBJECT
public:
    PainelPedidoControle(data::Contexto& ctx, data::TDM2& dm2, PainelEspera& espera);

    /// Builds the hidden panel inside the main panel.
    void cria(QFrame* PainelLivro);
    /// Where the build button sends its kind.
    void setConstrutores(requests::Construtores* c) { m_construtores = c; }

    void Mostra_Listas();
    void Oculta_Listas();
    void Oculta_Tipo_Grafico();
    void abrePainelPedido(const requests::TipoRelatorio& tipo);
    void BotDesfPrepClick();
    void BotCancelaDesfazerClick();

    const requests::Pedido& pedido() const { return m_pedido; }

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
    int Tag = 0; ///< the kind code of the request shown

private:
    void mostraDatasDoPeriodo();

    data::Contexto& m_ctx;
    data::TDM2& m_dm2;
    PainelEspera& m_espera;
    QFrame* m_livro = nullptr;
    requests::Construtores* m_construtores = nullptr;
    requests::Pedido m_pedido;
};

} // namespace app
