/*
 * Shows a rendered report as a scrolling column of pages in a dialog with a tool bar for moving
 * between pages and zooming. VistaPaginas derives every figure from the page size in millimetres
 * and a dpi scaled by the zoom. That way the scroll ranges, the page under the view's middle and
 * the rectangles painted all agree. Pages are rasterised on demand in paintEvent and kept in a
 * most-recently-drawn list bounded in bytes, which setZoom empties. PreviaRelatorio wires its
 * actions and page spin box to the view, and follows the view through paginaMudou without echoing
 * the change back.
 */
#include "app/previa.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Also the room left on each side of a page, which zoomDaLargura and ajustaBarras subtract twice
// from the view's width.
constexpr int kEntrePaginas = 12; ///< grey between pages and around them
// setZoom clamps to these, so repeated Reduzir or Ampliar steps of 1.25 stop here instead of
// shrinking a page to nothing.
constexpr double kZoomMinimo = 0.1;
constexpr double kZoomMaximo = 8.0;

} // namespace

VistaPaginas::VistaPaginas(const reports::RenderedReport& report, QWidget* parent)
    : QAbstractScrollArea(parent), m_report(report) {
    setObjectName(QStringLiteral("VistaPaginas"));
    viewport()->setAutoFillBackground(false);
    // paintEvent fills the whole exposed rectangle itself, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Scroll ranges must exist before the first resize event arrives.
    ajustaBarras();
}

int VistaPaginas::dpi() const {
    // The device's dots per inch at this zoom, whole, as the page's image
    // reports them to the painter: the page is measured with the same figure.
    return std::max(1, static_cast<int>(std::lround(viewport()->logicalDpiX() * m_zoom)));
}

// Rounded up so the image always holds the whole page. For A4 (210 x 297 mm) at 96 dpi and zoom 1
// this gives 794 x 1123 pixels.
QSize VistaPaginas::tamanhoDaPagina() const {
    const QSizeF mm = m_report.pageSize();
    const double pontos = dpi() / 25.4;
    return {static_cast<int>(std::ceil(mm.width() * pontos)),
            static_cast<int>(std::ceil(mm.height() * pontos))};
}

// The distance between the tops of consecutive page slots: 1123 + 12 = 1135 in the A4 example.
int VistaPaginas::passo() const {
    return tamanhoDaPagina().height() + kEntrePaginas;
}

// With a view 818 pixels wide and A4 at 96 dpi, this is (818 - 24) / 793.7, about 1.0.
double VistaPaginas::zoomDaLargura() const {
    const double mm = m_report.pageSize().width();
    const double largura = viewport()->width() - 2 * kEntrePaginas;
    return std::clamp(largura / (mm / 25.4 * viewport()->logicalDpiX()), kZoomMinimo, kZoomMaximo);
}

void VistaPaginas::setZoom(double fator) {
    fator = std::clamp(fator, kZoomMinimo, kZoomMaximo);
    // An unchanged zoom (Ampliar at the maximum, say) keeps the cached images instead of redrawing
    // them.
    if (fator == m_zoom)
        return;
    // Read before m_zoom changes, because paginaAtual divides by passo(), which depends on the
    // zoom.
    const int pagina = paginaAtual();
    m_zoom = fator;
    // Cached images have the old zoom's size.
    m_guardadas.clear();
    ajustaBarras();
    vaiPara(pagina);
    viewport()->update();
}

void VistaPaginas::ajustaBarras() {
    const QSize pagina = tamanhoDaPagina();
    // Kept in 64 bits and clamped below, since page count times passo can outgrow int for long
    // reports at high zoom.
    const qint64 altura = static_cast<qint64>(m_report.pageCount()) * passo() + kEntrePaginas;
    const QSize vista = viewport()->size();
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<qint64>(altura - vista.height(), 0, INT32_MAX)));
    verticalScrollBar()->setPageStep(vista.height());
    verticalScrollBar()->setSingleStep(std::max(20, pagina.height() / 20));
    horizontalScrollBar()->setRange(
        0, std::max(0, pagina.width() + 2 * kEntrePaginas - vista.width()));
    horizontalScrollBar()->setPageStep(vista.width());
    horizontalScrollBar()->setSingleStep(std::max(20, pagina.width() / 20));
}

// The page whose slot holds the view's vertical middle. With the scroll at 1000, a view 600 high
// and passo 1135, the middle is at 1300, and 1300 / 1135 = 1 gives page 2. An empty report gives
// 0.
int VistaPaginas::paginaAtual() const {
    if (m_report.pageCount() == 0)
        return 0;
    const qint64 meio =
        static_cast<qint64>(verticalScrollBar()->value()) + viewport()->height() / 2;
    return static_cast<int>(std::clamp<qint64>(meio / passo(), 0, m_report.pageCount() - 1)) + 1;
}

// The slot's top includes the grey gap above the page. The scroll bar bounds the value to its
// range, so the last pages stop where the content ends.
void VistaPaginas::vaiPara(int pagina) {
    pagina = std::clamp(pagina, 1, std::max(1, m_report.pageCount()));
    const qint64 topo = static_cast<qint64>(pagina - 1) * passo();
    verticalScrollBar()->setValue(static_cast<int>(std::min<qint64>(topo, INT32_MAX)));
}

void VistaPaginas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ajustaBarras();
}

// Nothing is scrolled pixel by pixel: paintEvent places the pages from the bars' values.
// m_ultimaAvisada starts at 0, so the first scroll always signals.
void VistaPaginas::scrollContentsBy(int, int) {
    viewport()->update();
    if (const int p = paginaAtual(); p != m_ultimaAvisada) {
        m_ultimaAvisada = p;
        Q_EMIT paginaMudou(p);
    }
}

// Looks up `indice` linearly. A hit is spliced to the front without copying the image. A miss is
// painted at the current size, with dots per metre matching dpi() (96 dpi gives 3780), so
// paintPage lays out for the pixel size it gets.
const QImage& VistaPaginas::imagem(int indice, int emVistaDe, int emVistaAte) {
    const auto achada = std::find_if(m_guardadas.begin(), m_guardadas.end(),
                                     [&](const auto& g) { return g.first == indice; });
    if (achada != m_guardadas.end()) {
        m_guardadas.splice(m_guardadas.begin(), m_guardadas, achada);
        return m_guardadas.front().second;
    }
    const QSize tamanho = tamanhoDaPagina();
    QImage img(tamanho, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi() / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    {
        QPainter pintor(&img);
        m_report.paintPage(pintor, indice);
    }
    ++m_desenhadas;
    m_guardadas.emplace_front(indice, std::move(img));
    // Drop the least recently drawn beyond the limit, never a page in view.
    qsizetype bytes = 0;
    // Walks from the newest image, adding up sizes. Once the running total passes the limit, every
    // later image out of view is dropped. An A4 page at 96 dpi takes about 3.57 MB, so four fit
    // besides those in view.
    for (auto it = m_guardadas.begin(); it != m_guardadas.end();) {
        bytes += it->second.sizeInBytes();
        const bool emVista = it->first >= emVistaDe && it->first <= emVistaAte;
        if (bytes > kLimiteGuardadas && !emVista)
            it = m_guardadas.erase(it);
        else
            ++it;
    }
    // The front is the page just drawn. paintEvent passes it inside the view range, so the loop
    // never erases it. std::list erasure leaves this reference valid.
    return m_guardadas.front().second;
}

void VistaPaginas::paintEvent(QPaintEvent* event) {
    QPainter pintor(viewport());
    pintor.fillRect(event->rect(), palette().color(QPalette::Dark));
    const int n = m_report.pageCount();
    if (n == 0)
        return;
    const QSize pagina = tamanhoDaPagina();
    const int p = passo();
    const qint64 topo = verticalScrollBar()->value();
    // Centred when the view is wider than the page; otherwise the margin, shifted by the
    // horizontal bar.
    const int x = std::max(kEntrePaginas, (viewport()->width() - pagina.width()) / 2) -
                  horizontalScrollBar()->value();
    // Only the slots the view overlaps: with the scroll at 1000, a height of 600 and passo 1135,
    // these are indices 0 and 1.
    const int primeira = static_cast<int>(std::clamp<qint64>(topo / p, 0, n - 1));
    const int ultima =
        static_cast<int>(std::clamp<qint64>((topo + viewport()->height()) / p, 0, n - 1));
    for (int i = primeira; i <= ultima; ++i) {
        const int y = static_cast<int>(static_cast<qint64>(i) * p + kEntrePaginas - topo);
        const QRect onde(QPoint(x, y), pagina);
        // A partial update skips pages outside the exposed rectangle, so it neither draws nor
        // caches them.
        if (!onde.intersects(event->rect()))
            continue;
        pintor.fillRect(onde.translated(3, 3), palette().color(QPalette::Shadow));
        pintor.drawImage(onde.topLeft(), imagem(i, primeira, ultima));
        Q_EMIT paginaMostrada(i + 1);
    }
}

PreviaRelatorio::PreviaRelatorio(const reports::RenderedReport& report, QWidget* parent)
    : QDialog(parent), m_vista(new VistaPaginas(report, this)), m_barra(new QToolBar(this)),
      m_pagina(new QSpinBox(this)), m_total(new QLabel(this)) {
    setObjectName(QStringLiteral("PreviaRelatorio"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_barra->setObjectName(QStringLiteral("BarraPrevia"));
    m_pagina->setObjectName(QStringLiteral("Pagina"));
    m_total->setObjectName(QStringLiteral("TotalPaginas"));
    const int paginas = report.pageCount();

    const auto acao = [&](const QString& texto, const char* nome, const QKeySequence& tecla,
                          auto&& faz) {
        QAction* a = m_barra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, faz);
        return a;
    };
    acao(QStringLiteral("Primeira"), "PrimeiraPagina", QKeySequence(Qt::CTRL | Qt::Key_Home),
         [this] { m_vista->vaiPara(1); });
    acao(QStringLiteral("Anterior"), "PaginaAnterior", QKeySequence(),
         [this] { m_vista->vaiPara(m_vista->paginaAtual() - 1); });
    // 1 to n for a report with pages; an empty report gets 0 to 1, so the mostraPagina(0) below is
    // accepted.
    m_pagina->setRange(std::min(1, paginas), std::max(1, paginas));
    // valueChanged fires only on Enter, focus loss or arrows, so typing 123 does not jump to pages
    // 1 and 12 first.
    m_pagina->setKeyboardTracking(false);
    m_pagina->setAccessibleName(QStringLiteral("Página"));
    m_barra->addWidget(m_pagina);
    m_total->setText(QStringLiteral(" de %1 ").arg(paginas));
    m_barra->addWidget(m_total);
    acao(QStringLiteral("Próxima"), "ProximaPagina", QKeySequence(),
         [this] { m_vista->vaiPara(m_vista->paginaAtual() + 1); });
    acao(QStringLiteral("Última"), "UltimaPagina", QKeySequence(Qt::CTRL | Qt::Key_End),
         [this, paginas] { m_vista->vaiPara(paginas); });
    m_barra->addSeparator();
    acao(QStringLiteral("Reduzir"), "Reduzir", QKeySequence::ZoomOut,
         [this] { m_vista->setZoom(m_vista->zoom() / 1.25); });
    acao(QStringLiteral("Ampliar"), "Ampliar", QKeySequence::ZoomIn,
         [this] { m_vista->setZoom(m_vista->zoom() * 1.25); });
    acao(QStringLiteral("Largura da página"), "LarguraPagina", QKeySequence(),
         [this] { m_vista->setZoom(m_vista->zoomDaLargura()); });
    m_barra->addSeparator();
    acao(QStringLiteral("Imprimir"), "Imprimir", QKeySequence::Print, [this] {
        if (imprimir)
            imprimir();
    });
    acao(QStringLiteral("Fechar"), "Fechar", QKeySequence(), [this] { reject(); });

    // Choosing the page already current leaves the view where it is instead of snapping to that
    // page's top.
    connect(m_pagina, &QSpinBox::valueChanged, this, [this](int p) {
        if (p != m_vista->paginaAtual())
            m_vista->vaiPara(p);
    });
    connect(m_vista, &VistaPaginas::paginaMudou, this, &PreviaRelatorio::mostraPagina);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barra);
    layout->addWidget(m_vista, 1);
    mostraPagina(std::min(1, paginas));
    m_vista->setFocus();
}

void PreviaRelatorio::mostraPagina(int pagina) {
    // Without the blocker, valueChanged would call vaiPara and snap the view to the page top while
    // the user scrolls.
    const QSignalBlocker bloqueio(m_pagina);
    m_pagina->setValue(pagina);
}

} // namespace app
