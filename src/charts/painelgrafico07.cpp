/*
 * Builds the annual production panel: a top bar (specialty list, redo, monthly-mean toggle,
 * export, print, close) over a bar chart of DM.ProdAno with one bar per ANO row. "Refazer gráfico"
 * runs Monta_Producao_Anual inside naBorda and the context's construcao executor; it rebuilds the
 * dataset through statistics::Monta_Producao_Anual, titles the chart and shows the panel over its
 * parent. A resize filter calls dimensionaGrafico, which keeps the chart below the 41-pixel bar
 * and shrinks the bar's controls in stages as the panel narrows. "Fechar", and the focus leaving
 * the panel for another control of the same window, both close ProdAno. gravaProducaoAnual draws
 * the same chart off-screen into a file.
 */
#include "charts/painelgrafico07.h"

#include "charts/caixas.h"
#include "charts/impressora.h"
#include "data/naborda.h"
#include "statistics/producaoanual.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <stdexcept>
#include <tuple>

namespace charts {

namespace {

// Height of the top bar: the chart starts at this y, and gravaProducaoAnual adds it to the
// off-screen sheet's height.
constexpr int kAlturaDaBarraDaProducao = 41;
// Widest the specialty list ever gets; also its width before the first layout.
constexpr int kLarguraDaLista = 224;
// Narrowest the list ever gets, even when the bar has less room than this.
constexpr int kListaMinima = 120;
// Gap between neighbouring controls of the bar.
constexpr int kEspaco = 8;
// Gap between the label's right edge and the list.
constexpr int kAntesDaLista = 12;

// BitBtn16's caption doubles as its state: this text means the monthly means are hidden now.
const QString kVerMediaMensal = QStringLiteral("Ver média mensal");

/// The yearly totals in red and, beside them when switched on, the monthly means in green.
std::pair<QBarSet*, QBarSet*> seriesDaProducao(GraficoBarras& g, bool mediaMensal) {
    // The final argument sets whether a series starts switched on; the totals always start on, the
    // means as `mediaMensal` asks.
    QBarSet* totais = g.adicionaSerie(QStringLiteral("TOTALANO"), QStringLiteral("Produção anual"),
                                      QColor(210, 30, 30), true);
    QBarSet* medias = g.adicionaSerie(QStringLiteral("MEDIAMENSAL"), QStringLiteral("Média mensal"),
                                      QColor(20, 160, 60), mediaMensal);
    g.eixoValores->setTitleText(QStringLiteral("Quantidade medicamentos"));
    g.eixoValores->setTitleBrush(QColor(10, 30, 70));
    return {totais, medias};
}

} // namespace

// Controls are first placed at fixed design positions; dimensionaGrafico at the end moves them for
// the frame's real width.
PainelGrafico07::PainelGrafico07(QFrame* painel, QChartView* dbChart7, QComboBox* comboBox6,
                                 data::TDM& dm, data::Contexto& ctx, const requests::Pedido& pedido,
                                 QObject* parent)
    : QObject(parent), Painel_Grafico_07(painel), ComboBox6(comboBox6), DBChart7(dbChart7),
      m_dm(dm), m_ctx(ctx), m_pedido(pedido) {
    Label16 = new QLabel(QStringLiteral("Especificar Especialidade "), painel);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->move(8, 12);
    Label16->adjustSize();
    ComboBox6->setEditable(true);
    ComboBox6->setInsertPolicy(QComboBox::NoInsert);
    ComboBox6->setGeometry(176, 9, kLarguraDaLista, 23);
    listaInteira(ComboBox6);
    Button7 = botaoDaBarra(painel, "Button7", QStringLiteral("Refazer gráfico"), "navy", 13,
                           {408, 5, 124, 27});
    BitBtn16 = botaoDaBarra(painel, "BitBtn16", kVerMediaMensal, "navy", 13, {540, 5, 168, 27});
    Exportar07 = botaoExportar(painel, "Exportar07", {584, 5});
    BitBtn15 =
        botaoDaBarra(painel, "BitBtn15", QStringLiteral("Imprimir"), "navy", 15, {716, 5, 80, 27});
    BitBtn14 =
        botaoDaBarra(painel, "BitBtn14", QStringLiteral("Fechar"), "red", 15, {802, 5, 80, 27});
    // Tab order follows the bar from left to right.
    QWidget::setTabOrder(ComboBox6, Button7);
    QWidget::setTabOrder(Button7, BitBtn16);
    QWidget::setTabOrder(BitBtn16, Exportar07);
    QWidget::setTabOrder(Exportar07, BitBtn15);
    QWidget::setTabOrder(BitBtn15, BitBtn14);

    // Series2 holds the totals and Series3 the means; the means start off, matching BitBtn16's
    // "Ver média mensal".
    grafico = std::make_unique<GraficoBarras>(dm.ProdAno.model(), QStringLiteral("ANO"), DBChart7);
    std::tie(Series2, Series3) = seriesDaProducao(*grafico, false);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series3->setObjectName(QStringLiteral("Series3"));

    connect(Button7, &QPushButton::clicked, this, &PainelGrafico07::Button7Click);
    connect(BitBtn16, &QPushButton::clicked, this, &PainelGrafico07::BitBtn16Click);
    connect(Exportar07, &QPushButton::clicked, this, &PainelGrafico07::Exportar07Click);
    connect(BitBtn15, &QPushButton::clicked, this, &PainelGrafico07::BitBtn15Click);
    connect(BitBtn14, &QPushButton::clicked, this, &PainelGrafico07::BitBtn14Click);
    // The panel's exit: the focus going from one of its controls to another
    // control of the window. A list's drop-down or a message box is not leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        const auto dentro = [this](const QWidget* w) {
            return w && (w == Painel_Grafico_07 || Painel_Grafico_07->isAncestorOf(w));
        };
        // A null `agora` (focus leaving the application) is not an exit either, so the dataset
        // stays open.
        if (dentro(antes) && agora && !dentro(agora) &&
            agora->window() == Painel_Grafico_07->window())
            Painel_Grafico_07Exit();
    });
    // Every resize of the frame relays out the bar and the chart through eventFilter.
    painel->installEventFilter(this);
    dimensionaGrafico();
}

PainelGrafico07::~PainelGrafico07() = default;

void PainelGrafico07::Monta_Producao_Anual(const QString& especialidade, const QDateTime& ini,
                                           const QDateTime& fim) {
    // The statistics call refills ProdAno; the chart takes only the title from its result and
    // reads the bars from the dataset's model.
    const statistics::ProducaoAnual r =
        statistics::Monta_Producao_Anual(m_dm, m_ctx, especialidade, ini, fim);
    grafico->defineTitulo(r.titulo);
    posiciona();
    Painel_Grafico_07->show();
    Painel_Grafico_07->raise();
    // Lays out again for the size posiciona gave the frame.
    dimensionaGrafico();
}

void PainelGrafico07::preencheEspecialidades(const QStringList& especialidades) {
    ComboBox6->clear();
    ComboBox6->addItems(especialidades);
    // Index -1 plus an empty edit text makes currentText() empty, which Monta_Producao_Anual takes
    // as every specialty.
    ComboBox6->setCurrentIndex(-1);
    ComboBox6->clearEditText();
}

void PainelGrafico07::Button7Click() {
    data::naBorda(m_ctx, [this] {
        m_ctx.construcao.executa([this] {
            // The list is editable with NoInsert, so the text passed may be typed and not one of
            // the listed items.
            Monta_Producao_Anual(ComboBox6->currentText(), m_pedido.DataInicialRel,
                                 m_pedido.DataFinalRel);
        });
    });
}

void PainelGrafico07::BitBtn16Click() {
    // E.g. the caption "Ver média mensal" turns the means on and becomes "Ocultar média mensal";
    // the next click reverses both.
    const bool mostra = BitBtn16->text() == kVerMediaMensal;
    BitBtn16->setText(mostra ? QStringLiteral("Ocultar média mensal") : kVerMediaMensal);
    grafico->defineAtiva(Series3, mostra);
}

void PainelGrafico07::Exportar07Click() {
    exportaGrafico(m_ctx, arquivoPlanilha, m_dm.ProdAno, 7, grafico->titulo(), m_pedido);
}

void PainelGrafico07::BitBtn15Click() {
    data::naBorda(m_ctx, [this] {
        // impressoraDoPainel returns null when the user declines, and then nothing is printed.
        if (QPrinter* destino = impressoraDoPainel(impressora, m_impressoraPadrao,
                                                   nomeDoGrafico(grafico->titulo())))
            imprime(*destino);
    });
}

void PainelGrafico07::imprime(QPrinter& destino) {
    QPainter pintor;
    // Failing to start on the printer throws instead of printing nothing.
    if (!pintor.begin(&destino))
        throw std::runtime_error("Não foi possível iniciar a impressão do gráfico.");
    grafico->pinta(pintor);
    pintor.end();
}

void PainelGrafico07::BitBtn14Click() {
    m_dm.ProdAno.close();
    Painel_Grafico_07->hide();
}

// Leaving the panel only closes the dataset; unlike "Fechar", the panel stays visible.
void PainelGrafico07::Painel_Grafico_07Exit() {
    m_dm.ProdAno.close();
}

void PainelGrafico07::posiciona() {
    cobreOPai(Painel_Grafico_07, {2, 3});
}

void PainelGrafico07::dimensionaGrafico() {
    const QRect r = Painel_Grafico_07->rect();
    // E.g. a 900 by 600 frame gives a chart at y 41, 892 wide and 559 tall.
    DBChart7->setGeometry(0, kAlturaDaBarraDaProducao, std::max(0, r.width() - 8),
                          std::max(0, r.height() - kAlturaDaBarraDaProducao));
    // "Exportar planilha", "Imprimir" and "Fechar" at the bar's right end,
    // inside the chart's width; the specialty and its two buttons from the left.
    const int direita = std::max(0, r.width() - 10);
    // Each layout starts from the full widths, one-line label and no hint, so a panel that widens
    // again undoes earlier shrinking stages.
    BitBtn14->resize(80, 27);
    BitBtn15->resize(80, 27);
    Button7->resize(124, 27);
    BitBtn16->resize(168, 27);
    Label16->show();
    ComboBox6->lineEdit()->setPlaceholderText(QString());
    emUmaLinha(Label16, 12);
    // Anchors "Fechar", "Imprimir" and "Exportar" to the right edge and returns the width left for
    // the list once Button7, BitBtn16 and their gaps are taken out; e.g. at width 900 "Fechar"
    // lands at 810 and "Imprimir" at 724.
    const auto resto = [&] {
        BitBtn14->move(direita - BitBtn14->width(), 5);
        BitBtn15->move(BitBtn14->x() - 6 - BitBtn15->width(), 5);
        Exportar07->move(BitBtn15->x() - kEspaco - Exportar07->width(), 5);
        ComboBox6->move(Label16->isHidden() ? Label16->x()
                                            : Label16->geometry().right() + 1 + kAntesDaLista,
                        ComboBox6->y());
        return Exportar07->x() - kEspaco - BitBtn16->width() - kEspaco - Button7->width() -
               kEspaco - ComboBox6->x();
    };
    // On a narrow panel, in turn: the label goes on two lines, the buttons
    // narrow to their texts, the label gives its place to a hint inside the
    // list; then the list gives up what is still missing.
    // The list wants its longest specialty whole.
    const int desejada = std::clamp(ComboBox6->sizeHint().width(), kListaMinima, kLarguraDaLista);
    // Stages add up and stop at the first one that leaves enough room; at most three run.
    for (int etapa = 1; etapa <= 3 && resto() < desejada; ++etapa) {
        if (etapa == 1) {
            emDuasLinhas(Label16, kAlturaDaBarraDaProducao);
        } else if (etapa == 2) {
            estreitaAoTexto(Button7);
            estreitaAoTexto(BitBtn16, QStringLiteral("Ocultar média mensal"));
            estreitaAoTexto(BitBtn15);
            estreitaAoTexto(BitBtn14);
        } else {
            Label16->hide();
            ComboBox6->lineEdit()->setPlaceholderText(Label16->text().trimmed());
        }
    }
    // The list takes the room left, kept between 120 and 224.
    ComboBox6->resize(std::max(kListaMinima, std::min(kLarguraDaLista, resto())),
                      ComboBox6->height());
    // Button7 and BitBtn16 follow the list from the left, 8 pixels apart.
    Button7->move(ComboBox6->geometry().right() + 1 + kEspaco, 5);
    BitBtn16->move(Button7->geometry().right() + 1 + kEspaco, 5);
}

bool PainelGrafico07::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Painel_Grafico_07 && event->type() == QEvent::Resize)
        dimensionaGrafico();
    // Returning false lets the frame handle its own resize as usual.
    return false;
}

void gravaProducaoAnual(data::TDM& dm, const QStringList& titulo, const QString& arquivo,
                        bool mediaMensal, const QSize& tamanho, const QString& tituloDocumento) {
    // The sheet mirrors the panel's geometry: 8 pixels wider than the chart and taller by the bar.
    QFrame folha;
    folha.setAttribute(Qt::WA_DontShowOnScreen);
    folha.resize(tamanho.width() + 8, tamanho.height() + kAlturaDaBarraDaProducao);
    auto* view = new QChartView(&folha);
    // Declared after `folha`, so `g` is destroyed before the frame deletes the view it owns.
    GraficoBarras g(dm.ProdAno.model(), QStringLiteral("ANO"), view);
    // The series pointers are not needed; `mediaMensal` alone decides whether the means are drawn.
    seriesDaProducao(g, mediaMensal);
    g.defineTitulo(titulo);
    view->setGeometry(QRect(QPoint(), tamanho));
    g.grava(arquivo, tituloDocumento);
}

} // namespace charts
