#include "charts/paineisgraficos.h"

#include "charts/impressora.h"
#include "charts/caixas.h"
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

constexpr int kAlturaDaBarra = 40;

/// Where the top bar's controls sit, per panel (left, top; the range boxes
/// and buttons have fixed sizes). "Exportar planilha" goes before "Imprimir"
/// on panels 1 to 4, at the bar's left on 5 and 6, whose right end is full.
struct Barra {
    QString legenda;
    QPoint legendaEm, inferiorEm, eEm, superiorEm, okEm, exportarEm, imprimirEm, fecharEm;
    int larguraCaixa;
    QSize imprimirTam, fecharTam;
};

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

QLabel* rotulo(QWidget* pai, const QString& texto, QPoint em) {
    auto* l = new QLabel(texto, pai);
    l->setFont(fonteDaBarra());
    l->move(em);
    l->adjustSize();
    return l;
}

/// The width a range box needs to show `texto` whole: the text, the
/// style's frame and the box's own margins.
int larguraParaMostrar(const QLineEdit* e, const QString& texto) {
    const int moldura = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    return QFontMetrics(e->font()).horizontalAdvance(texto) + 2 * moldura + 8;
}

/// Where the next control of the bar goes: its own place, unless the text
/// before it runs longer there (another font, another screen).
int depoisDe(const QWidget* anterior, int lugar, int folga = 4) {
    return std::max(lugar, anterior->geometry().right() + 1 + folga);
}

} // namespace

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

    const QPoint exportarEm = b.exportarEm;
    if (n == 5) {
        const QLabel* medicamento = rotulo(f, QStringLiteral("Medicamento"), {8, 12});
        // It ends where "Exportar planilha" needs the room, narrower than
        // its names (and than its label leaves it, in a wider font); its
        // list opens as wide as the longest name.
        const int esquerda = depoisDe(medicamento, 77);
        m_comboBox3->setGeometry(esquerda, 9, 274 - esquerda, 21);
        listaInteira(m_comboBox3);
        connect(m_comboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
        p.exportar = botaoExportar(f, d.exportar, exportarEm);
    } else if (n == 6) {
        p.exportar = botaoExportar(f, d.exportar, exportarEm);
    }
    // The legend keeps its size; the boxes and "Ok" make room after it.
    QLabel* legenda = rotulo(f, b.legenda, b.legendaEm);
    if (p.exportar)
        legenda->move(depoisDe(p.exportar, b.legendaEm.x()), b.legendaEm.y());
    // Its closing blanks take no room.
    legenda->resize(QFontMetrics(legenda->font()).horizontalAdvance(b.legenda.trimmed()) + 1,
                    legenda->height());
    const auto caixa = [&](const char* nome, const QString& texto) {
        QLineEdit* e = caixaDeQuantidade(f, nome, texto);
        e->setFont(fonteDaBarra());
        e->installEventFilter(this);
        return e;
    };
    p.inferior = caixa(d.inferior, QStringLiteral("0"));
    p.superior = caixa(d.superior, QStringLiteral("10000"));
    const int largura =
        std::max(b.larguraCaixa, larguraParaMostrar(p.superior, QStringLiteral("10000")));
    QLabel* e = rotulo(f, QStringLiteral("e"), b.eEm);
    p.ok = botaoDaBarra(f, d.ok, QStringLiteral("Ok"), "navy", 12, QRect(b.okEm, QSize(38, 25)));
    if (!p.exportar)
        p.exportar = botaoExportar(f, d.exportar, exportarEm);
    const auto dispoe = [&] {
        p.inferior->setGeometry(depoisDe(legenda, b.inferiorEm.x()), 8, largura, 21);
        e->move(depoisDe(p.inferior, b.eEm.x()), b.eEm.y());
        p.superior->setGeometry(depoisDe(e, b.superiorEm.x()), 8, largura, 21);
        p.ok->move(depoisDe(p.superior, b.okEm.x(), 8), b.okEm.y());
        if (n <= 4)
            p.exportar->move(depoisDe(p.ok, exportarEm.x(), 8), exportarEm.y());
    };
    dispoe();
    // A legend that runs too long in this font for the export to fit before
    // "Imprimir" goes on two lines.
    if (n <= 4 && p.exportar->geometry().right() + 5 >= b.imprimirEm.x()) {
        emDuasLinhas(legenda, kAlturaDaBarra);
        dispoe();
    }
    p.imprimir = botaoDaBarra(f, d.imprimir, QStringLiteral("Imprimir"), "navy", 15,
                              QRect(b.imprimirEm, b.imprimirTam));
    p.fechar = botaoDaBarra(f, d.fechar, QStringLiteral("Fechar"), "red", 15,
                            QRect(b.fecharEm, b.fecharTam));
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

    p.grafico = std::make_unique<GraficoPizza>(tabela(n).model(), QString::fromLatin1(d.rotulo),
                                               QString::fromLatin1(d.valor), f);
    p.grafico->view->setObjectName(QString::fromLatin1(d.grafico));
    p.grafico->serie->setObjectName(QString::fromLatin1(d.serie));
    p.grafico->defineRaioFixo(n != 6);
    f->installEventFilter(this);
    redimensiona(n);
}

std::pair<QString, QString> PaineisGraficos::faixa(int painel) const {
    const Painel& p = this->painel(painel);
    return {p.inferior->text(), p.superior->text()};
}

QString PaineisGraficos::medicamento() const {
    return m_comboBox3->currentText();
}

void PaineisGraficos::mostraPainel(int painel, const QStringList& titulo) {
    const Painel& p = this->painel(painel);
    if (!titulo.isEmpty())
        p.grafico->defineTitulo(titulo);
    p.frame->show();
    p.frame->raise();
}

void PaineisGraficos::aplicaFaixa(int painel) {
    // Panels 05 and 06 rewrite QDEMEDUS: never while a build fills it. The
    // button is disabled then, but leaving the upper box or choosing a
    // medication still come here.
    m_ctx.construcao.executa([this, painel] {
        const std::optional<QStringList> titulo =
            statistics::aplicaFaixa(m_dm2, *m_ctx.dialogs, m_pedido, *this, painel);
        if (titulo && !titulo->isEmpty())
            this->painel(painel).grafico->defineTitulo(*titulo);
    });
}

void PaineisGraficos::exporta(int painel) {
    exportaGrafico(m_ctx, arquivoPlanilha, tabela(painel), this->painel(painel).grafico->titulo(),
                   m_pedido);
}

void PaineisGraficos::imprimir(int painel) {
    if (QPrinter* destino = impressoraDoPainel(
            impressora, m_impressoraPadrao, nomeDoGrafico(this->painel(painel).grafico->titulo())))
        imprime(painel, *destino);
}

void PaineisGraficos::imprime(int painel, QPrinter& destino) {
    QChartView* v = this->painel(painel).grafico->view;
    QPainter pintor;
    if (!pintor.begin(&destino))
        throw std::runtime_error("Não foi possível iniciar a impressão do gráfico.");
    v->render(&pintor, QRectF(pintor.viewport()), v->viewport()->rect(), Qt::KeepAspectRatio);
    pintor.end();
}

void PaineisGraficos::fecha(int painel) {
    tabela(painel).close();
    this->painel(painel).frame->hide();
}

void PaineisGraficos::redimensiona(int painel) {
    const Painel& p = this->painel(painel);
    const QRect r = p.frame->rect();
    p.grafico->posiciona(
        QRect(0, kAlturaDaBarra, r.width(), std::max(0, r.height() - kAlturaDaBarra)));
}

data::Dataset& PaineisGraficos::tabela(int painel) const {
    return kPaineis[painel - 1].qdeMedUS ? m_dm2.QdeMedUS : m_dm2.QdePedUS;
}

int PaineisGraficos::painelDoFrame(const QObject* o) const {
    for (int n = 1; n <= 6; ++n)
        if (painel(n).frame == o)
            return n;
    return 0;
}

bool PaineisGraficos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (const int n = painelDoFrame(watched))
            redimensiona(n);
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
                QApplication::sendEvent(watched, &tab);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && watched == p.superior) {
            // Leaving the upper box applies the range; a message box or a
            // menu taking the focus for a moment does not count as leaving.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
                p.frame->isVisible())
                aplicaFaixa(n);
        }
        return false;
    }
    return false;
}

} // namespace charts
