/*
 * Produces the outputs of a lot recall kit: a landscape PDF of contact sheets, an xlsx workbook
 * and a CSV, which gravaRecolhimento writes together. The PDF starts with a summary of the health
 * units, followed by one sheet per unit that lists each delivery, with blank cells for noting the
 * contact by hand. Desenho lays pages out but keeps only the page it is asked for. PaginasDoKit
 * runs it once with no page kept, to record where each page starts, then lays out again from that
 * start for each requested page. Every pass must therefore move the cursor the same way.
 */
#include "tracking/kitrecolhimento.h"

#include "platform/saidainteira.h"
#include "reports/fonttable.h"
#include "reports/pageoutput.h"

#include <QFile>
#include <algorithm>
#include <utility>

namespace tracking {

using namespace Qt::StringLiterals;
using reports::PlacedItem;

namespace {

// Landscape A4, in millimetres.
constexpr double kMargem = 12;
// 273 mm of usable width. Both column lists add up to exactly this: 123+50+33+33+34 and
// 52+29+20+19+20+48+12+21+26+26.
constexpr double kLargura = 297 - 2 * kMargem;
constexpr double kRodape = 210 - kMargem - 6; ///< top of the page number's line
// 192 − 2 = 190 mm. A row fits only if it ends by here, so content stays 2 mm clear of the footer
// rule.
constexpr double kFundo = kRodape - 2;        ///< where the content ends
constexpr double kLinhaResumo = 6.5;
constexpr double kLinhaContato = 8; ///< room to write by hand

// Indexes into the font table built by fontes(). texto() stores the value as the item's font and
// asks the table for its line height, so a new value needs a font at the same position.
enum Fonte { Texto, Negrito, Titulo, Pequena };

// Ink for titles and headers, grey for rules, footers and secondary lines, and the fill of the
// table header band.
const QColor kTinta(0x22, 0x31, 0x3F);
const QColor kCinza(0x6B, 0x77, 0x85);
const QColor kFundoCabecalho(0xE3, 0xE9, 0xF0);

// Shown in place of an empty phone, product, supplier or patient.
QString naoInformado(const QString& s) {
    return s.isEmpty() ? u"não informado"_s : s;
}

// An invalid date prints as empty, leaving its cell blank.
QString data(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
}

// The table comes from a throwaway project that holds only the four fonts, all in the fallback
// family.
reports::FontTable fontes() {
    const auto fonte = [](const QString& id, double tamanho, bool negrito) {
        reports::FontDef f;
        f.id = id;
        f.family = reports::FontTable::fallbackFamily();
        f.size = tamanho;
        f.bold = negrito;
        return f;
    };
    reports::ReportProject p;
    p.fileName = u"recolhimento"_s;
    // In the order of Fonte.
    p.fonts = {fonte(u"default"_s, 8.5, false), fonte(u"negrito"_s, 8.5, true),
               fonte(u"titulo"_s, 14, true), fonte(u"pequena"_s, 7.5, false)};
    return reports::FontTable(p);
}

struct Coluna {
    QString titulo;
    double largura;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

/// Where a page starts: in the summary (unidade -1) or a unit's sheet, at
/// which row, under the section's head or its continuation's.
struct InicioDePagina {
    // -1 for the summary; otherwise an index into kit.unidades.
    qsizetype unidade;
    // First row of the section's table that this page shows.
    qsizetype linha;
    bool continuacao;
};

/// Lays pages out top to bottom, starting a new one when the next thing does
/// not fit. Only page `alvo` is kept; a first pass with none kept finds where
/// each page starts, so a long kit holds one page at a time.
class Desenho {
public:
    Desenho(const reports::FontTable& f, int alvo) : m_fontes(f), m_alvo(alvo) {}

    reports::RenderedPage pagina;
    QList<InicioDePagina> inicios;
    // Cursor in millimetres from the top edge, reset to the top margin on each new page.
    double y = kMargem;

    // Each page start is appended to inicios in both passes; only the list from the first pass is
    // kept.
    void novaPagina(qsizetype unidade, qsizetype linha, bool continuacao) {
        ++m_atual;
        inicios.append({unidade, linha, continuacao});
        y = kMargem;
    }
    /// Resumes where page `pagina` starts: the next novaPagina() is that one.
    void retomaEm(int pagina) { m_atual = pagina - 1; }
    // Example: at y = 185, a contact row of 8 mm would end at 193, past 190, so a new page starts.
    bool cabe(double altura) const { return y + altura <= kFundo; }
    /// Past the page asked for: nothing more to lay out.
    bool passou() const { return m_alvo >= 0 && m_atual > m_alvo; }
    // The first pass has alvo -1, which m_atual never equals once a page has started, so nothing
    // is drawn. passou() stays false, so every page is still laid out.
    bool desenha() const { return m_atual == m_alvo; }

    void texto(const QRectF& r, Fonte f, const QStringList& linhas, Qt::Alignment a,
               const QColor& cor = Qt::black) {
        // Only the drawing is skipped. The callers still move y, so both passes break pages at the
        // same places.
        if (!desenha())
            return;
        PlacedItem t;
        t.kind = PlacedItem::Kind::Text;
        t.rect = r;
        t.font = f;
        t.lines = linhas;
        t.align = a;
        t.lineHeight = m_fontes.lineHeight(f);
        t.color = cor;
        pagina.items.append(t);
    }

    /// A paragraph as wide as the page, wrapped; the cursor goes under it.
    void paragrafo(Fonte f, const QString& s, const QColor& cor = Qt::black, double depois = 1) {
        // Wrapped even when nothing is drawn, because the height moves the cursor.
        const QStringList linhas = m_fontes.wrap(f, s, kLargura);
        const double altura = m_fontes.lineHeight(f) * static_cast<double>(linhas.size());
        texto({kMargem, y, kLargura, altura}, f, linhas, Qt::AlignLeft | Qt::AlignTop, cor);
        y += altura + depois;
    }

    void linha(double x1, double y1, double x2, double y2, double largura, const QColor& cor) {
        if (!desenha())
            return;
        PlacedItem l;
        l.kind = PlacedItem::Kind::Line;
        l.line = QLineF(x1, y1, x2, y2);
        l.penWidth = largura;
        l.color = cor;
        pagina.items.append(l);
    }

    void cabecalhoTabela(const QList<Coluna>& colunas) {
        if (desenha()) {
            PlacedItem fundo;
            fundo.kind = PlacedItem::Kind::Rect;
            fundo.rect = QRectF(kMargem, y, kLargura, 7);
            fundo.fill = kFundoCabecalho;
            pagina.items.append(fundo);
            double x = kMargem;
            for (const Coluna& c : colunas) {
                texto({x + 1, y, c.largura - 2, 7}, Negrito,
                      quebra(Negrito, c.titulo, c.largura - 2, 7), c.alinhamento | Qt::AlignVCenter,
                      kTinta);
                x += c.largura;
            }
        }
        // The header band is 7 mm tall. y advances whether or not the page is drawn, keeping the
        // passes in step.
        y += 7;
        linha(kMargem, y, kMargem + kLargura, y, 0.3, kTinta);
    }

    /// One row; `grade` draws the cells' sides, for a form filled by hand.
    void linhaTabela(const QList<Coluna>& colunas, const QStringList& valores, double altura,
                     Fonte f, bool grade) {
        if (desenha()) {
            double x = kMargem;
            for (qsizetype i = 0; i < colunas.size(); ++i) {
                const Coluna& c = colunas.at(i);
                // value() gives an empty string past the end of the list, so a short list leaves
                // the trailing cells blank.
                const QString v = valores.value(i);
                if (!v.isEmpty())
                    texto({x + 1, y, c.largura - 2, altura}, f, quebra(f, v, c.largura - 2, altura),
                          c.alinhamento | Qt::AlignVCenter);
                // Each separator sits at a cell's left edge. The first cell is skipped because its
                // left edge is the margin.
                if (grade && i > 0)
                    linha(x, y, x, y + altura, 0.15, kCinza);
                x += c.largura;
            }
        }
        y += altura;
        linha(kMargem, y, kMargem + kLargura, y, 0.15, kCinza);
    }

    /// The page's number, once the pages are counted.
    void rodape(const QString& legenda, int numero, int total) {
        // Added straight to pagina without checking desenha(): it is called only from page(),
        // after the content, with the total from the first pass.
        PlacedItem l;
        l.kind = PlacedItem::Kind::Line;
        l.line = QLineF(kMargem, kRodape, kMargem + kLargura, kRodape);
        l.penWidth = 0.2;
        l.color = kCinza;
        PlacedItem esquerda;
        esquerda.kind = PlacedItem::Kind::Text;
        esquerda.rect = QRectF(kMargem, kRodape + 0.5, kLargura, 5);
        esquerda.font = Pequena;
        esquerda.lines = {legenda};
        esquerda.align = Qt::AlignLeft | Qt::AlignVCenter;
        esquerda.lineHeight = m_fontes.lineHeight(Pequena);
        esquerda.color = kCinza;
        PlacedItem direita = esquerda;
        direita.lines = {u"Página %1 de %2"_s.arg(numero).arg(total)};
        direita.align = Qt::AlignRight | Qt::AlignVCenter;
        pagina.items << l << esquerda << direita;
    }

private:
    /// As many lines as the row holds, the last cut short when the text is longer.
    QStringList quebra(Fonte f, const QString& v, double largura, double altura) const {
        const auto cabem =
            std::max<qsizetype>(1, static_cast<qsizetype>(altura / m_fontes.lineHeight(f)));
        QStringList linhas = m_fontes.wrap(f, v, largura);
        if (linhas.size() > cabem) {
            const QString resto = QStringList(linhas.mid(cabem - 1)).join(u' ');
            linhas = linhas.mid(0, cabem - 1);
            linhas << m_fontes.elide(f, resto, largura);
        }
        return linhas;
    }

    const reports::FontTable& m_fontes;
    int m_alvo;
    int m_atual = -1;
};

// Built once on first use and shared by every page.
const QList<Coluna>& colunasResumo() {
    static const QList<Coluna> c = {{u"Unidade de saúde"_s, 123},
                                    {u"Telefone da unidade"_s, 50},
                                    {u"Pacientes"_s, 33, Qt::AlignRight},
                                    {u"Entregas"_s, 33, Qt::AlignRight},
                                    {u"Quantidade"_s, 34, Qt::AlignRight}};
    return c;
}

// The last two columns stay blank in every row, for writing the date and the person of the
// contact.
const QList<Coluna>& colunasContato() {
    static const QList<Coluna> c = {{u"Paciente"_s, 52},
                                    {u"Telefone"_s, 29},
                                    {u"Pedido"_s, 20},
                                    {u"Pedido em"_s, 19},
                                    {u"Entregue em"_s, 20},
                                    {u"Medicamento ou fórmula"_s, 48},
                                    {u"Qtde."_s, 12, Qt::AlignRight},
                                    {u"Lote"_s, 21},
                                    {u"Contatado em"_s, 26},
                                    {u"Por"_s, 26}};
    return c;
}

QString motivo(const Recolhimento& kit) {
    return u"Motivo do recolhimento: "_s + kit.motivo;
}

/// Lot, product, supplier and reason: on the summary and on every unit's sheet.
void identificacao(Desenho& d, const Recolhimento& kit) {
    d.paragrafo(Texto, u"Lote: %1     Produto: %2     Fornecedor: %3"_s.arg(
                           kit.lote, naoInformado(kit.produto), naoInformado(kit.fornecedor)));
    d.paragrafo(Negrito, motivo(kit));
    if (kit.motivo.trimmed().isEmpty()) {
        // Nothing typed: a line to write it on.
        d.y += 4;
        d.linha(kMargem + 40, d.y, kMargem + kLargura, d.y, 0.15, kCinza);
        d.y += 1;
    }
}

// The singular form is used only for exactly 1; 0 takes the plural.
QString quantos(int n, const QString& um, const QString& varios) {
    return QString::number(n) + u' ' + (n == 1 ? um : varios);
}

QString totais(int pacientes, int entregas, double quantidade) {
    return quantos(pacientes, u"paciente"_s, u"pacientes"_s) + u", "_s +
           quantos(entregas, u"entrega"_s, u"entregas"_s) + u", quantidade "_s +
           textoQuantidade(quantidade);
}

/// The summary from a page's start; it stops past the page asked for.
void resumo(Desenho& d, const Recolhimento& kit, const InicioDePagina& de) {
    const auto continuacao = [&] {
        d.paragrafo(Negrito, u"Recolhimento do lote "_s + kit.lote + u" (continuação)"_s, kTinta,
                    2);
        d.cabecalhoTabela(colunasResumo());
    };
    // Records this start. In the first pass, de is always the top of the summary.
    d.novaPagina(-1, de.linha, de.continuacao);
    // Only the first summary page carries the title, identification, issue date and totals. Later
    // pages repeat a short heading and the table header.
    if (!de.continuacao) {
        d.paragrafo(Titulo, u"Recolhimento do lote "_s + kit.lote, kTinta, 2);
        identificacao(d, kit);
        d.paragrafo(Texto, u"Emitido em "_s + data(kit.emissao), kCinza, 3);
        d.paragrafo(
            Negrito,
            u"Total: "_s +
                quantos(static_cast<int>(kit.unidades.size()), u"unidade"_s, u"unidades"_s) +
                u", "_s + totais(kit.pacientes(), kit.entregas(), kit.quantidade()),
            kTinta, 3);
        d.cabecalhoTabela(colunasResumo());
    } else {
        continuacao();
    }
    for (qsizetype i = de.linha; i < kit.unidades.size(); ++i) {
        const UnidadeRecolhida& u = kit.unidades.at(i);
        // A row that does not fit opens a new page and records this row as its start. When a
        // single page is being drawn, reaching the next page ends the work.
        if (!d.cabe(kLinhaResumo)) {
            d.novaPagina(-1, i, true);
            if (d.passou())
                return;
            continuacao();
        }
        d.linhaTabela(colunasResumo(),
                      {u.nome, naoInformado(u.telefone), QString::number(u.pacientes()),
                       QString::number(u.entregas.size()), textoQuantidade(u.quantidade())},
                      kLinhaResumo, Texto, false);
    }
    // The bold total row, reached only on the page that holds the last unit.
    d.linhaTabela(colunasResumo(),
                  {u"Total"_s, QString(), QString::number(kit.pacientes()),
                   QString::number(kit.entregas()), textoQuantidade(kit.quantidade())},
                  kLinhaResumo, Negrito, false);
}

/// A unit's sheet from a page's start; it stops past the page asked for.
void folhaDaUnidade(Desenho& d, const Recolhimento& kit, const InicioDePagina& de) {
    const qsizetype n = de.unidade;
    // n is never -1 here; the summary's starts go to resumo().
    const UnidadeRecolhida& u = kit.unidades.at(n);
    const auto continuacao = [&] {
        d.paragrafo(Negrito, u.nome + u" (continuação)"_s, kTinta, 2);
        d.cabecalhoTabela(colunasContato());
    };
    // Each unit's sheet begins on a page of its own, since this always opens one.
    d.novaPagina(n, de.linha, de.continuacao);
    if (!de.continuacao) {
        d.paragrafo(Titulo, u.nome, kTinta, 1);
        d.paragrafo(Texto, u"Telefone da unidade: "_s + naoInformado(u.telefone), Qt::black, 2);
        identificacao(d, kit);
        d.paragrafo(Texto,
                    totais(u.pacientes(), static_cast<int>(u.entregas.size()), u.quantidade()),
                    kCinza, 3);
        d.cabecalhoTabela(colunasContato());
    } else {
        continuacao();
    }
    for (qsizetype i = de.linha; i < u.entregas.size(); ++i) {
        const EntregaRecolhida& e = u.entregas.at(i);
        if (!d.cabe(kLinhaContato)) {
            d.novaPagina(n, i, true);
            if (d.passou())
                return;
            continuacao();
        }
        // Ten values for the ten columns. The two contact values stay empty, and grade draws their
        // cells to write in.
        d.linhaTabela(colunasContato(),
                      {naoInformado(e.paciente), naoInformado(e.telefone), e.pedido(),
                       data(e.dataPedido), data(e.dataEntrega), e.entregue,
                       textoQuantidade(e.quantidade), e.lote, QString(), QString()},
                      kLinhaContato, Texto, true);
    }
}

// A null cell instead of an invalid date, so the workbook leaves the cell empty.
QVariant dataOuNada(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The headers of each unit's sheet, in the order of the values montaPlanilhas writes for each
// delivery.
const QStringList kColunasPlanilha = {u"Paciente"_s,     u"Telefone"_s,
                                      u"Pedido"_s,       u"Pedido em"_s,
                                      u"Entregue em"_s,  u"Medicamento ou fórmula"_s,
                                      u"Quantidade"_s,   u"Lote"_s,
                                      u"Contatado em"_s, u"Por"_s};

} // namespace

namespace {

/// The sheets laid out a page at a time: a lot delivered to thousands holds
/// one page, not all of them, to number them "Página X de Y".
class PaginasDoKit : public reports::PageMaker {
public:
    // First pass: alvo -1 lays out the summary and then each unit's sheet, in the order the pages
    // are numbered, and keeps only their starts.
    explicit PaginasDoKit(const Recolhimento& kit) : m_kit(kit), m_fontes(fontes()) {
        Desenho d(m_fontes, -1);
        resumo(d, m_kit, {-1, 0, false});
        for (qsizetype u = 0; u < m_kit.unidades.size(); ++u)
            folhaDaUnidade(d, m_kit, {u, 0, false});
        m_inicios = std::move(d.inicios);
    }

    int pageCount() const override { return static_cast<int>(m_inicios.size()); }

    reports::RenderedPage page(int index) override {
        // An index outside the counted pages gives an empty page.
        if (index < 0 || index >= pageCount())
            return {};
        const InicioDePagina inicio = m_inicios.at(index);
        Desenho d(m_fontes, index);
        // Makes the start's novaPagina count as page index, so that page is the one drawn, and the
        // next page break ends the layout.
        d.retomaEm(index);
        if (inicio.unidade < 0)
            resumo(d, m_kit, inicio);
        else
            folhaDaUnidade(d, m_kit, inicio);
        // Numbered from 1, out of the total found by the first pass.
        d.rodape(u"Recolhimento do lote "_s + m_kit.lote + u" — emitido em "_s +
                     data(m_kit.emissao),
                 index + 1, pageCount());
        return std::move(d.pagina);
    }

    QList<QFont> fonts() const { return m_fontes.fonts(); }

private:
    const Recolhimento m_kit; ///< shares the caller's lists
    const reports::FontTable m_fontes;
    QList<InicioDePagina> m_inicios;
};

} // namespace

reports::RenderedReport folhasDeContato(const Recolhimento& kit) {
    // Shared so the report keeps the page maker, and the kit it holds, alive after this returns.
    auto paginas = std::make_shared<PaginasDoKit>(kit);
    reports::RenderedReport r(paginas);
    r.name = u"Recolhimento do lote "_s + kit.lote;
    r.orientation = QPageLayout::Landscape;
    r.fonts = paginas->fonts();
    return r;
}

void montaPlanilhas(const Recolhimento& kit, PlanilhasRecolhimento& p) {
    // One list of rows per sheet: the summary first, then unit i at i + 1. It is sized once here,
    // so the references taken below stay valid while later lists are filled.
    p.linhas.assign(static_cast<size_t>(kit.unidades.size()) + 1, {});
    QList<QVariantList>& resumo = p.linhas.front();
    for (const UnidadeRecolhida& u : kit.unidades)
        resumo << QVariantList{u.nome, naoInformado(u.telefone), u.pacientes(),
                               static_cast<int>(u.entregas.size()), u.quantidade()};
    resumo << QVariantList{u"Total"_s, QVariant(), kit.pacientes(), kit.entregas(),
                           kit.quantidade()};
    const QString titulo =
        u"Recolhimento do lote "_s + kit.lote +
        u" (%1; fornecedor: %2)"_s.arg(naoInformado(kit.produto), naoInformado(kit.fornecedor));
    reports::TabelaPlanilha r =
        reports::planilhaDeLinhas(titulo,
                                  {u"Unidade de saúde"_s, u"Telefone da unidade"_s, u"Pacientes"_s,
                                   u"Entregas"_s, u"Quantidade"_s},
                                  resumo);
    // The recall reason goes in the sheet's period line.
    r.periodo = motivo(kit);
    r.folha = u"Resumo"_s;
    p.folhas = {r};

    for (qsizetype i = 0; i < kit.unidades.size(); ++i) {
        const UnidadeRecolhida& u = kit.unidades.at(i);
        QList<QVariantList>& linhas = p.linhas.at(static_cast<size_t>(i) + 1);
        for (const EntregaRecolhida& e : u.entregas)
            linhas << QVariantList{naoInformado(e.paciente),
                                   naoInformado(e.telefone),
                                   e.pedido(),
                                   dataOuNada(e.dataPedido),
                                   dataOuNada(e.dataEntrega),
                                   e.entregue,
                                   e.quantidade,
                                   e.lote,
                                   QVariant(),
                                   QVariant()};
        reports::TabelaPlanilha t = reports::planilhaDeLinhas(
            u.nome + u" — telefone: "_s + naoInformado(u.telefone), kColunasPlanilha, linhas);
        t.periodo = u"Lote "_s + kit.lote + u". "_s + motivo(kit);
        t.folha = u.nome;
        p.folhas << t;
    }
}

QByteArray csvRecolhimento(const Recolhimento& kit) {
    // The header row, then one line per delivery across all units. The unit and patient phones are
    // written as they are, with no placeholder.
    QByteArray texto = reports::linhaCsv(
        {u"UNIDADE"_s, u"TELEFONEUNIDADE"_s, u"PACIENTE"_s, u"TELEFONE"_s, u"PEDIDO"_s,
         u"DATAPEDIDO"_s, u"DATAENTREGA"_s, u"ENTREGUE"_s, u"QUANTIDADE"_s, u"LOTE"_s},
        u',');
    for (const UnidadeRecolhida& u : kit.unidades)
        for (const EntregaRecolhida& e : u.entregas)
            texto += reports::linhaCsv({u.nome, u.telefone, e.paciente, e.telefone, e.pedido(),
                                        data(e.dataPedido), data(e.dataEntrega), e.entregue,
                                        QString::number(e.quantidade, 'g', 15), e.lote},
                                       u',');
    return texto;
}

// The non-empty destinations, in the order PDF, workbook, CSV.
QStringList DestinosRecolhimento::arquivos() const {
    QStringList a;
    for (const QString& s : {pdf, xlsx, csv})
        if (!s.isEmpty())
            a << s;
    return a;
}

void gravaRecolhimento(const Recolhimento& kit, const DestinosRecolhimento& destinos) {
    // The kit's files appear together at the end, or none does.
    platform::LoteDeSaidas lote;
    // Only the destinations with a path are written, in the order PDF, workbook, CSV.
    if (!destinos.pdf.isEmpty())
        reports::writePdf(folhasDeContato(kit), destinos.pdf);
    if (!destinos.xlsx.isEmpty()) {
        PlanilhasRecolhimento p;
        montaPlanilhas(kit, p);
        reports::gravaXlsx(p.folhas, destinos.xlsx);
    }
    if (!destinos.csv.isEmpty())
        platform::gravaArquivoInteiro(destinos.csv, csvRecolhimento(kit));
    // Reached only if every write returned; a throw skips it.
    lote.commit();
}

} // namespace tracking
