/*
 * Attaches a button bar under a plain-text memo and keeps the two laid out together in the memo's
 * parent panel. mostra stores the listing (title, lines, table, column heading) and shows the memo
 * and the bar. The bar's buttons then print, save or export that stored copy, not the memo's
 * current text. An event filter on the memo and on the panel re-places both when the panel is
 * resized. It also hides the bar when the memo is hidden or moved elsewhere. Button actions run
 * through data::naBorda with the context.
 */
#include "app/painellistagem.h"

#include "app/saidainterativa.h"
#include "charts/caixas.h"
#include "charts/impressora.h"
#include "data/naborda.h"
#include "platform/saidainteira.h"
#include "reports/formatos.h"
#include "reports/pageoutput.h"
#include "reports/planilha.h"
#include "reports/textlisting.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPrinter>
#include <QTextCursor>
#include <optional>

namespace app {

using namespace Qt::StringLiterals;

namespace {

// The height reserved for the bar at the bottom of the panel; the memo gets the rest.
constexpr int kAlturaDaBarra = 40;

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    charts::estiloDeBotao(b, u"navy"_s, 15);
    return b;
}

} // namespace

PainelListagem::PainelListagem(data::Contexto& ctx, QPlainTextEdit* memo, QPushButton* botaoFechar,
                               const charts::EscolheImpressora& impressora, QObject* parent)
    : QObject(parent), fechar(botaoFechar), m_ctx(ctx), m_memo(memo), m_impressora(impressora) {
    const QString nome = memo->objectName();
    barra = new QFrame(memo->parentWidget());
    barra->setObjectName(u"Barra"_s + nome);
    barra->setAutoFillBackground(true);
    barra->setFrameShape(QFrame::StyledPanel);
    barra->hide();
    imprimir = botao(u"Imprimir"_s + nome, u"Imprimir"_s, barra);
    salvar = botao(u"Salvar"_s + nome, u"Salvar"_s, barra);
    exportar = botao(u"Exportar"_s + nome, u"Exportar planilha"_s, barra);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(8, 4, 8, 4);
    linha->addStretch();
    // fechar is the caller's button, moved into the bar by the layout; the export button is wider
    // for its longer caption.
    for (QPushButton* b : {imprimir, salvar, exportar, fechar}) {
        b->setFixedSize(b == exportar ? 170 : 110, 30);
        linha->addWidget(b);
    }
    // Wraps each member action in data::naBorda with the context, so what it throws goes there
    // instead of escaping the Qt slot.
    const auto naBorda = [this](void (PainelListagem::*acao)()) {
        return [this, acao] { data::naBorda(m_ctx, [this, acao] { (this->*acao)(); }); };
    };
    connect(imprimir, &QPushButton::clicked, this, naBorda(&PainelListagem::imprime));
    connect(salvar, &QPushButton::clicked, this, naBorda(&PainelListagem::salva));
    connect(exportar, &QPushButton::clicked, this, naBorda(&PainelListagem::exporta));
    // The memo is watched for hide, move and resize, and its parent for resize; m_painel keeps the
    // parent only for comparison.
    memo->installEventFilter(this);
    m_painel = memo->parentWidget();
    memo->parentWidget()->installEventFilter(this);
}

PainelListagem::~PainelListagem() = default;

QRect PainelListagem::areaDoMemo() const {
    const QRect painel = m_memo->parentWidget()->rect();
    // Clamped at 0: a panel 30 pixels high, shorter than the 40-pixel bar, gives an empty memo
    // area, not a negative one.
    return {0, 0, painel.width(), std::max(0, painel.height() - kAlturaDaBarra)};
}

void PainelListagem::posiciona() {
    const QRect area = areaDoMemo();
    m_memo->setGeometry(area);
    barra->setGeometry(0, area.height(), area.width(), kAlturaDaBarra);
}

void PainelListagem::mostra(const tracking::Listagem& l) {
    mostra(l.titulo, l.linhas, l.tabela, l.cabecalhoColunas);
}

void PainelListagem::mostra(const QString& titulo, const QStringList& linhas,
                            const tracking::Tabela& tabela, const QStringList& cabecalhoColunas) {
    m_titulo = titulo;
    m_linhas = linhas;
    m_cabecalhoColunas = cabecalhoColunas;
    m_tabela = tabela;
    // Export is offered only when the listing came with table columns.
    exportar->setEnabled(!tabela.colunas.isEmpty());
    m_memo->clear();
    m_memo->setPlainText(linhas.join(u'\n'));
    posiciona();
    m_memo->show();
    m_memo->raise();
    fechar->show();
    barra->show();
    barra->raise();
    // A new listing opens at its first line, not where the previous one was scrolled.
    m_memo->moveCursor(QTextCursor::Start);
    // The keys scroll the listing at once.
    m_memo->setFocus();
}

bool PainelListagem::eventFilter(QObject* watched, QEvent* event) {
    // While the window is destroyed the memo still sends events, as a bare
    // QWidget: neither it nor the bar is looked at then.
    if (m_memo.isNull() || barra.isNull() || barra->isHidden())
        return QObject::eventFilter(watched, event);
    if (qobject_cast<QPlainTextEdit*>(watched)) {
        // Hidden, or placed elsewhere for another use (the prescriber
        // warnings, the corrections): the bar is no longer the memo's.
        const bool fora = (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                          m_memo->geometry() != areaDoMemo();
        if ((event->type() == QEvent::Hide && m_memo->isHidden()) || fora)
            barra->hide();
    } else if (watched == m_painel && event->type() == QEvent::Resize) {
        posiciona();
    }
    return QObject::eventFilter(watched, event);
}

void PainelListagem::imprime() {
    // A null printer means none is to be used, and nothing is printed.
    QPrinter* destino = charts::impressoraDoPainel(m_impressora, m_impressoraPadrao, m_titulo);
    if (!destino)
        return;
    const reports::RenderedReport paginas =
        reports::layoutTextListing(m_titulo, m_linhas, m_cabecalhoColunas);
    destino->setDocName(m_titulo);
    preparePrinter(paginas, *destino);
    printPages(paginas, *destino);
}

void PainelListagem::salva() {
    using Tipo = reports::Formato::Tipo;
    const QString filtros = reports::filtrosDaJanela({Tipo::Relatorio, Tipo::Texto});
    // The first filter is preselected; the dialog writes the one the user picks back into tipo.
    QString tipo = filtros.section(u";;"_s, 0, 0);
    QString caminho =
        QFileDialog::getSaveFileName(m_memo->window(), u"Salvar listagem"_s,
                                     arquivoProposto(m_titulo, u".pdf"_s), filtros, &tipo);
    if (caminho.isEmpty())
        return;
    lembraPasta(caminho);
    // The name's own ending decides; without one, or with another, the type chosen.
    const reports::Formato* formato =
        reports::formatoEscolhido(caminho, tipo, {Tipo::Relatorio, Tipo::Texto});
    // With no matching format, nothing is written.
    if (!formato)
        return;
    // Pages exist only for the PDF kind. The optional keeps them alive until grava returns, since
    // conteudo points into them.
    std::optional<reports::RenderedReport> paginas;
    reports::Conteudo conteudo;
    conteudo.titulo = m_titulo;
    conteudo.linhas = &m_linhas;
    if (formato->tipo == Tipo::Relatorio) {
        paginas = reports::layoutTextListing(m_titulo, m_linhas, m_cabecalhoColunas);
        conteudo.documento = &*paginas;
    }
    formato->grava(conteudo, caminho);
}

void PainelListagem::exporta() {
    const QString caminho = perguntaArquivoPlanilha(m_memo->window(), m_titulo);
    if (caminho.isEmpty())
        return;
    // The exported table must outlive grava, which reads it through conteudo.tabela.
    const reports::TabelaExportada tabela = m_tabela.exportacao(m_titulo);
    reports::Conteudo conteudo;
    conteudo.tabela = &tabela;
    // The format follows the file's extension; an unrecognised one writes nothing.
    if (const reports::Formato* formato = reports::formatoDoArquivo(caminho))
        formato->grava(conteudo, caminho);
}

} // namespace app
