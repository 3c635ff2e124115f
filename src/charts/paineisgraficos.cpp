/*
 * Builds and runs the window's six pie-chart panels. Each frame gets a top bar (range boxes, Ok,
 * export, print and close; panel 5 also the medication combo) and a GraficoPizza over the dataset
 * its definition names. The object filters events from every frame and every range box. A frame's
 * resize places the chart and then the bar. Enter in a range box acts as Tab, and leaving the
 * upper box applies the range. Applying a range and printing run inside data::naBorda; applying
 * also goes through the context's build runner.
 */
#include "charts/paineisgraficos.h"

#include "statistics/colunasgrafico.h"

#include "charts/impressora.h"
#include "charts/caixas.h"
#include "data/naborda.h"
#include "statistics/faixas.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <stdexcept>

namespace charts {

namespace {

// One panel's object names for its chart, series and bar widgets, which dataset it reads, and its
// label and value fields.
struct Definicao {
    const char* grafico;
    const char* serie;
    bool qdeMedUS;
    const char* rotulo;
    const char* valor;
    const char* inferior;
    const char* superior;
    const char* ok;
    const char* exportar;
    const char* imprimir;
    const char* fechar;
};

// Indexed by panel minus one. The label and value fields equal those gravaGrafico uses for the
// same panel, so a file shows the same pie as the window.
const Definicao kPaineis[6] = {
    {"DBChart4", "Series1", false, "UNIDADEDESAUDE", "QDEPEDIDOS", "Edit1", "Edit2", "Button1",
     "Exportar01", "BitBtn2", "BitBtn1"},
    {"DBChart1", "PieSeries1", false, "UNIDADEDESAUDE", "QDEPEDIDOS", "Edit3", "Edit4", "Button2",
     "Exportar02", "BitBtn4", "BitBtn3"},
    {"DBChart2", "PieSeries2", false, "UNIDADEDESAUDE", "QDEPEDIDOS", "Edit5", "Edit6", "Button3",
     "Exportar03", "BitBtn6", "BitBtn5"},
    {"DBChart3", "PieSeries3", false, "ESPECIALIDADE", "QDEPEDIDOS", "Edit7", "Edit8", "Button4",
     "Exportar04", "BitBtn8", "BitBtn7"},
    {"DBChart5", "PieSeries4", true, "UNIDADEDESAUDE", "QDEDOMEDICAMENTO", "Edit9", "Edit10",
     "Button5", "Exportar05", "BitBtn10", "BitBtn9"},
    {"DBChart6", "PieSeries5", true, "MEDICAMENTO", "QDEDOMEDICAMENTO", "Edit11", "Edit12",
     "Button6", "Exportar06", "BitBtn12", "BitBtn11"},
};

// The chart area starts this far down the frame, and a legend on two lines is given this height.
constexpr int kAlturaDaBarra = 40;
// Step 3 of dispoeBarra never narrows the combo below this, even when the bar still overflows.
constexpr int kListaMinima = 160; // panel 05's medication list, on a narrow window

/// Where the top bar's controls sit, per panel (left, top; the range boxes
/// and buttons have fixed sizes). "Exportar planilha" goes before "Imprimir"
/// on panels 1 to 4, at the bar's left on 6; panel 05's bar is full.
struct Barra {
    QString legenda;
    QPoint legendaEm, inferiorEm, eEm, superiorEm, okEm, exportarEm, imprimirEm, fecharEm;
    // A minimum only: criaPainel widens both boxes further when "10000" would not show whole.
    int larguraCaixa;
    QSize imprimirTam, fecharTam;
};

// There are four layouts: panels 1–2, panels 3–4, panel 5, and any other n (panel 6). The 3–4
// range controls sit 32 pixels right of 1–2 to make room for the longer legend word. Panel 5's
// range controls sit 35 pixels right of panel 6's to clear the combo.
Barra barraDoPainel(int n) {
    const QSize largo(154, 27);
    if (n <= 2)
        return {QStringLiteral("Mostrar somente quantidade de pedidos entre  "),
                {11, 12},
                {232, 8},
                {282, 12},
                {293, 8},
                {347, 6},
                {434, 5},
                {563, 5},
                {728, 5},
                46,
                largo,
                largo};
    if (n <= 4)
        return {QStringLiteral("Mostrar somente quantidade de medicamentos entre  "),
                {11, 12},
                {264, 8},
                {314, 12},
                {325, 8},
                {379, 6},
                {434, 5},
                {563, 5},
                {728, 5},
                46,
                largo,
                largo};
    if (n == 5)
        return {QStringLiteral("Quantidades entre  "),
                {446, 12},
                {538, 8},
                {583, 12},
                {594, 8},
                {642, 6},
                {282, 5},
                {704, 5},
                {800, 5},
                40,
                {91, 27},
                {82, 27}};
    return {QStringLiteral("Quantidades entre  "),
            {411, 12},
            {503, 8},
            {548, 12},
            {559, 8},
            {607, 6},
            {282, 5},
            {704, 5},
            {800, 5},
            40,
            {91, 27},
            {82, 27}};
}

QFont fonteDaBarra() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    return f;
}

// adjustSize fits the label to its text, so dispoeBarra's geometry().right() is where the text
// ends.
QLabel* rotulo(QWidget* pai, const QString& texto, QPoint em) {
    auto* l = new QLabel(texto, pai);
    l->setFont(fonteDaBarra());
    l->move(em);
    l->adjustSize();
    return l;
}

/// A legend's closing blanks take no room.
void encurtaLegenda(QLabel* l) {
    // Measures the trimmed text plus one pixel and keeps the height; for example, the trailing
    // blanks of "entre  " count for nothing.
    l->resize(QFontMetrics(l->font()).horizontalAdvance(l->text().trimmed()) + 1, l->height());
}

/// The width a range box needs to show `texto` whole: the text, the
/// style's frame and the box's own margins.
int larguraParaMostrar(const QLineEdit* e, const QString& texto) {
    const int moldura = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    // Example: if "10000" measures 30 pixels and the frame is 1, this gives 30 + 2 + 8 = 40, and
    // criaPainel then keeps the bar's minimum of 46 or 40.
    return QFontMetrics(e->font()).horizontalAdvance(texto) + 2 * moldura + 8;
}

} // namespace

// Each frame is stored before criaPainel runs, because criaPainel reads p.frame.
PaineisGraficos::PaineisGraficos(const std::array<QFrame*, 6>& paineis, QComboBox* comboBox3,
                                 data::Contexto& ctx, data::TDM2& dm2,
                                 const requests::Pedido& pedido, QObject* parent)
    : QObject(parent), m_comboBox3(comboBox3), m_ctx(ctx), m_dm2(dm2), m_pedido(pedido) {
    for (int n = 1; n <= 6; ++n) {
        m_paineis[static_cast<size_t>(n - 1)].frame = paineis[static_cast<size_t>(n - 1)];
        criaPainel(n);
    }
}

PaineisGraficos::~PaineisGraficos() = default;

void PaineisGraficos::criaPainel(int n) {
    const Definicao& d = kPaineis[n - 1];
    const Barra b = barraDoPainel(n);
    Painel& p = m_paineis[static_cast<size_t>(n - 1)];
    QFrame* f = p.frame;

    if (n == 5) {
        p.rotuloMedicamento = rotulo(f, QStringLiteral("Medicamento"), {8, 12});
        m_comboBox3->setGeometry(77, 9, 345, 21);
        // Its list opens as wide as the longest name, also when the box is narrower.
        listaInteira(m_comboBox3);
        // activated fires only on a user's choice, not when the code sets the index.
        connect(m_comboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
    }
    p.exportar = botaoExportar(f, d.exportar, b.exportarEm);
    p.legenda = rotulo(f, b.legenda, b.legendaEm);
    const auto caixa = [&](const char* nome, const QString& texto) {
        QLineEdit* e = caixaDeQuantidade(f, nome, texto);
        e->setFont(fonteDaBarra());
        // Lets eventFilter turn Enter into Tab and apply the range when the upper box loses focus.
        e->installEventFilter(this);
        return e;
    };
    p.inferior = caixa(d.inferior, QStringLiteral("0"));
    p.superior = caixa(d.superior, QStringLiteral("10000"));
    const int largura =
        std::max(b.larguraCaixa, larguraParaMostrar(p.superior, QStringLiteral("10000")));
    p.inferior->setGeometry(QRect(b.inferiorEm, QSize(largura, 21)));
    p.superior->setGeometry(QRect(b.superiorEm, QSize(largura, 21)));
    p.e = rotulo(f, QStringLiteral("e"), b.eEm);
    p.ok = botaoDaBarra(f, d.ok, QStringLiteral("Ok"), "navy", 12, QRect(b.okEm, QSize(38, 25)));
    p.imprimir = botaoDaBarra(f, d.imprimir, QStringLiteral("Imprimir"), "navy", 15,
                              QRect(b.imprimirEm, b.imprimirTam));
    p.fechar = botaoDaBarra(f, d.fechar, QStringLiteral("Fechar"), "red", 15,
                            QRect(b.fecharEm, b.fecharTam));
    // The tab chain runs combo (panel 5 only), lower box, upper box, Ok, export and print, so
    // Enter walks the range boxes in this order.
    if (n == 5)
        QWidget::setTabOrder(m_comboBox3, p.inferior);
    QWidget::setTabOrder(p.inferior, p.superior);
    QWidget::setTabOrder(p.superior, p.ok);
    QWidget::setTabOrder(p.ok, p.exportar);
    QWidget::setTabOrder(p.exportar, p.imprimir);

    connect(p.ok, &QPushButton::clicked, this, [this, n] { aplicaFaixa(n); });
    connect(p.exportar, &QPushButton::clicked, this, [this, n] { exporta(n); });
    connect(p.imprimir, &QPushButton::clicked, this, [this, n] { imprimir(n); });
    connect(p.fechar, &QPushButton::clicked, this, [this, n] { fecha(n); });

    // The chart's model is the dataset tabela(n) picks, so the pie follows that dataset's rows.
    p.grafico = std::make_unique<GraficoPizza>(tabela(n).model(), QString::fromLatin1(d.rotulo),
                                               QString::fromLatin1(d.valor), f);
    p.grafico->view->setObjectName(QString::fromLatin1(d.grafico));
    p.grafico->serie->setObjectName(QString::fromLatin1(d.serie));
    p.grafico->defineRaioFixo(n != 6);
    if (n == 5)
        p.grafico->defineComplemento(QStringLiteral("MEDICAMENTO"));
    // The list is headed as the chart's sheet heads its names.
    p.grafico->criaLista(QString::fromUtf8(statistics::colunasDoGrafico(n).front().titulo));
    // Panel 05's bar is full from end to end: its export goes under the list.
    if (n == 5)
        p.grafico->reservaSobALista(p.exportar->height() + 8);
    // The resize filter goes in last, once every widget exists; redimensiona then lays the panel
    // out once for its current size.
    f->installEventFilter(this);
    redimensiona(n);
}

// The tightest packing the first loop below can reach is measured by dispoe(kSempre). Its last
// piece is always "Fechar", so the value returned is "Fechar"'s right edge.
void PaineisGraficos::dispoeBarra(int n) {
    const Barra b = barraDoPainel(n);
    Painel& p = m_paineis[static_cast<size_t>(n - 1)];
    // The bar's controls in order, each at its place or, when the panel is
    // narrower than the places need, moved left by as much as it lacks
    // (never closer than `folga` to the one before): "Fechar" stays inside.
    struct Peca {
        QWidget* w;
        int x, folga;
    };
    std::vector<Peca> pecas;
    // The first one keeps 8 pixels from the panel's edge, or 4 from panel 05's label.
    if (n == 5)
        pecas.push_back({m_comboBox3, 77, 4});
    else if (n == 6)
        pecas.push_back({p.exportar, b.exportarEm.x(), 8});
    pecas.push_back({p.legenda, b.legendaEm.x(), n <= 4 ? 8 : 4});
    pecas.push_back({p.inferior, b.inferiorEm.x(), 4});
    pecas.push_back({p.e, b.eEm.x(), 4});
    pecas.push_back({p.superior, b.superiorEm.x(), 4});
    pecas.push_back({p.ok, b.okEm.x(), 8});
    if (n <= 4)
        pecas.push_back({p.exportar, b.exportarEm.x(), 8});
    pecas.push_back({p.imprimir, b.imprimirEm.x(), 5});
    pecas.push_back({p.fechar, b.fecharEm.x(), 5});
    // On panel 5 the combo's gap is measured from the "Medicamento" label. Otherwise the count
    // starts at -1, so the first piece sits exactly its folga from the left edge.
    const QWidget* antes = n == 5 ? static_cast<QWidget*>(p.rotuloMedicamento) : nullptr;
    // The rightmost pixel the bar may reach, 6 pixels inside the frame.
    const int limite = p.frame->width() - 6;
    // Puts each piece at its place less recuo, but never closer than folga to the previous piece's
    // right edge. Example: with recuo 0 and a legend ending at 240, the lower box goes to max(232,
    // 240 + 1 + 4) = 245.
    const auto dispoe = [&](int recuo) {
        int direita = antes ? antes->geometry().right() : -1;
        for (size_t i = 0; i < pecas.size(); ++i) {
            const Peca& c = pecas[i];
            const int x = std::max(c.x - recuo, direita + 1 + c.folga);
            c.w->move(x, c.w->y());
            direita = c.w->geometry().right();
        }
        return direita;
    };
    // What gives way, in turn, when moving left is not enough: the legend
    // goes on two lines, "Imprimir" and "Fechar" narrow to their texts,
    // then panel 05's medication list.
    emUmaLinha(p.legenda, b.legendaEm.y());
    encurtaLegenda(p.legenda);
    p.imprimir->resize(b.imprimirTam);
    p.fechar->resize(b.fecharTam);
    if (n == 5)
        m_comboBox3->resize(345, 21);
    // A shift so large that every piece sits at its minimum gap.
    constexpr int kSempre = 1 << 20;
    // A step is taken only while even the tightest packing passes the limit. Step 3 changes
    // something only on panel 5.
    for (int etapa = 1; etapa <= 3 && dispoe(kSempre) > limite; ++etapa) {
        if (etapa == 1) {
            emDuasLinhas(p.legenda, kAlturaDaBarra);
        } else if (etapa == 2) {
            estreitaAoTexto(p.imprimir);
            estreitaAoTexto(p.fechar);
        } else if (n == 5) {
            // Example: if the tight packing ends at 820 and the limit is 794, the combo goes from
            // 345 to 319, and never below kListaMinima.
            const int falta = dispoe(kSempre) - limite;
            m_comboBox3->resize(std::max(kListaMinima, m_comboBox3->width() - falta), 21);
        }
    }
    // The least move that fits.
    int de = 0, ate = kSempre;
    // Larger shifts never move a piece right, so this finds the least shift that fits. If none
    // fits, it ends at kSempre, which is the tight packing. Each trial moves the widgets, so the
    // final call below sets the result.
    while (de < ate) {
        const int meio = de + (ate - de) / 2;
        if (dispoe(meio) <= limite)
            ate = meio;
        else
            de = meio + 1;
    }
    dispoe(de);
    // Panel 5's export goes 3 pixels inside the bottom-right corner of the list's area, into the
    // room reservaSobALista kept for it. The list's area must already be placed, which
    // redimensiona guarantees by positioning the chart first.
    if (n == 5) {
        const QRect lista = p.grafico->areaDaLista();
        p.exportar->move(lista.right() - 3 - p.exportar->width(),
                         lista.bottom() - 3 - p.exportar->height());
        p.exportar->raise(); // over the chart, as the list is
    }
}

std::pair<QString, QString> PaineisGraficos::faixa(int painel) const {
    const Painel& p = this->painel(painel);
    // The boxes' raw texts; nothing here checks that they are numbers.
    return {p.inferior->text(), p.superior->text()};
}

QString PaineisGraficos::medicamento() const {
    return m_comboBox3->currentText();
}

void PaineisGraficos::mostraPainel(int painel, const QStringList& titulo) {
    const Painel& p = this->painel(painel);
    // An empty title keeps the one the chart already has.
    if (!titulo.isEmpty())
        p.grafico->defineTitulo(titulo);
    p.frame->show();
    p.frame->raise();
}

void PaineisGraficos::aplicaFaixa(int painel) {
    // Panels 05 and 06 rewrite QDEMEDUS: never while a build fills it. The
    // button is disabled then, but leaving the upper box or choosing a
    // medication still come here.
    data::naBorda(m_ctx, [this, painel] {
        m_ctx.construcao.executa([this, painel] {
            const std::optional<QStringList> titulo =
                statistics::aplicaFaixa(m_dm2, *m_ctx.dialogs, m_pedido, *this, painel);
            // The title changes only when the range code returns a non-empty one.
            if (titulo && !titulo->isEmpty())
                this->painel(painel).grafico->defineTitulo(*titulo);
        });
    });
}

void PaineisGraficos::exporta(int painel) {
    // The sheet is named by the chart's current title, including any title the last range applied.
    exportaGrafico(m_ctx, arquivoPlanilha, tabela(painel), painel,
                   this->painel(painel).grafico->titulo(), m_pedido);
}

void PaineisGraficos::imprimir(int painel) {
    data::naBorda(m_ctx, [this, painel] {
        // A null printer, when the user declines, prints nothing. The printer's name is the title
        // lines joined by " - ".
        if (QPrinter* destino =
                impressoraDoPainel(impressora, m_impressoraPadrao,
                                   nomeDoGrafico(this->painel(painel).grafico->titulo())))
            imprime(painel, *destino);
    });
}

void PaineisGraficos::imprime(int painel, QPrinter& destino) {
    QChartView* v = this->painel(painel).grafico->view;
    QPainter pintor;
    // Fails loudly rather than going on when the printer cannot take a painter.
    if (!pintor.begin(&destino))
        throw std::runtime_error("Não foi possível iniciar a impressão do gráfico.");
    // Scales the view to the page's viewport, keeping the aspect ratio, as gravaGrafico does for
    // files.
    v->render(&pintor, QRectF(pintor.viewport()), v->viewport()->rect(), Qt::KeepAspectRatio);
    pintor.end();
}

void PaineisGraficos::fecha(int painel) {
    tabela(painel).close();
    this->painel(painel).frame->hide();
}

// The chart is placed before the bar because dispoeBarra places panel 5's export from areaDaLista.
// The chart's height is clamped at 0 when the frame is shorter than the bar.
void PaineisGraficos::redimensiona(int painel) {
    const Painel& p = this->painel(painel);
    const QRect r = p.frame->rect();
    p.grafico->posiciona(
        QRect(0, kAlturaDaBarra, r.width(), std::max(0, r.height() - kAlturaDaBarra)));
    dispoeBarra(painel);
}

data::Dataset& PaineisGraficos::tabela(int painel) const {
    // Panels 5 and 6 read QdeMedUS; the others read QdePedUS.
    return kPaineis[painel - 1].qdeMedUS ? m_dm2.QdeMedUS : m_dm2.QdePedUS;
}

int PaineisGraficos::painelDoFrame(const QObject* o) const {
    for (int n = 1; n <= 6; ++n)
        if (painel(n).frame == o)
            return n;
    // 0 marks an object that is not a panel's frame; eventFilter's test reads it as false.
    return 0;
}

bool PaineisGraficos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (const int n = painelDoFrame(watched))
            redimensiona(n);
        // Returning false lets the frame handle its own resize as usual.
        return false;
    }
    for (int n = 1; n <= 6; ++n) {
        const Painel& p = painel(n);
        if (watched != p.inferior && watched != p.superior)
            continue;
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter moves on as Tab does.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // Sent to the box itself, so the focus follows the tab chain. Enter in the upper
                // box therefore also triggers its FocusOut and applies the range.
                QApplication::sendEvent(watched, &tab);
                // The Enter key itself is consumed.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && watched == p.superior) {
            // Leaving the upper box applies the range; a message box or a
            // menu taking the focus for a moment does not count as leaving.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
            // A hidden panel does not apply its range when the upper box loses focus.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
                p.frame->isVisible())
                aplicaFaixa(n);
        }
        return false;
    }
    return false;
}

} // namespace charts
