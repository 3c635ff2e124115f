/*
 * Tests the six chart panels: a Paineis fixture seeds a month of orders, makes six hidden frames
 * named as the window names them plus panel 05's medication list, and hands them to
 * charts::PaineisGraficos. Each test then fills a pie, either by running a statistics builder or
 * by clicking a panel's Ok button, and reads back what the panels show: top-bar layout, range
 * checks, slice order and labels, hover highlighting, titles, printing, pictures, reports and
 * spreadsheet export. The helpers confereRotulos and listaDaPizza read a GraficoPizza's labels and
 * side list, and textoDoPdf depends on the external pdftotext tool.
 */
#include "charts/gravagrafico.h"
#include "charts/paineisgraficos.h"
#include "fixtures/barras.h"
#include "fixtures/leplanilha.h"
#include "reports/rm.h"
#include "program/tiposrelatorio.h"
#include "statistics/estatisticas.h"
#include "statistics/montagem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QPieSlice>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

using namespace testing_support;
namespace e = statistics;

namespace {

// Medication names used both in the seeded order items and in panel 05's list, so choosing one in
// the list matches rows in the table.
const QString kGuaco = QStringLiteral("Guaco xarope");
const QString kMalva = QStringLiteral("Malva tintura");

/// Orders per unit of a small town's pharmacy in March.
QString pedidosDoMes() {
    // Eight units whose order counts add up to 48 (5+2+9+4+7+12+3+6), the total the panel 01
    // titles expect as "048"; the per-medication charts expect twice these counts, e.g. UBS Centro
    // 10 and a total of 096.
    const std::pair<const char*, int> unidades[] = {
        {"UBS Centro", 5},         {"UBS Norte", 2},      {"UBS Vila Nova", 9},
        {"ESF Jardim América", 4}, {"UBS São José", 7},   {"Policlínica Municipal", 12},
        {"ESF Santa Rita", 3},     {"CAPS Esperança", 6},
    };
    QString sql;
    // A single counter across all units gives orders 1 to 48 unique numbers, and each order's item
    // and formula are attached to that number.
    int n = 0;
    for (const auto& [nome, quantos] : unidades) {
        for (int i = 0; i < quantos; ++i) {
            Ped p;
            p.npedido = ++n;
            p.nome = QString::fromUtf8(nome);
            sql += p.sql();
            // Even i takes Malva and odd i takes Guaco, so UBS Centro's five orders are Malva,
            // Guaco, Malva, Guaco, Malva.
            sql += item(n, QStringLiteral("P1"), i % 2 ? kGuaco : kMalva, QStringLiteral("2"));
            sql += formula(n, 1, QStringLiteral("HOM"));
        }
    }
    // The concatenated statements become the seed Montagem loads; tests that pass an empty QString
    // start with no orders and fill QDEMEDUS themselves.
    return sql;
}

/// The main panel's six chart frames and panel 05's list, as the window
/// makes them, with the panels built on them.
struct Paineis : Montagem {
    // Top-level parent of the six frames; its 892x606 size holds the 888x600 frames placed at (2,
    // 3).
    QWidget janela;
    // Index 0 to 5 holds panels 01 to 06; janela owns them through Qt parenting.
    std::array<QFrame*, 6> frames{};
    QComboBox* comboBox3 = nullptr;
    std::unique_ptr<charts::PaineisGraficos> paineis;

    // The default seed is pedidosDoMes(); an empty seed leaves the tables for preencheQdeMedUS or
    // muitasLinhas to fill.
    explicit Paineis(const QString& semente = pedidosDoMes()) : Montagem(semente) {
        janela.resize(892, 606);
        for (int i = 0; i < 6; ++i) {
            frames[static_cast<size_t>(i)] = new QFrame(&janela);
            // arg(i + 1) after the literal "0" yields Painel_Grafico_01 up to Painel_Grafico_06.
            frames[static_cast<size_t>(i)]->setObjectName(
                QStringLiteral("Painel_Grafico_0%1").arg(i + 1));
            frames[static_cast<size_t>(i)]->setGeometry(2, 3, 888, 600);
            // Frames start hidden, so the tests can see a build show its panel through
            // isVisible().
            frames[static_cast<size_t>(i)]->hide();
        }
        // The medication list is a child of frames[4], i.e. panel 05, so it is found under that
        // frame and moves with it.
        comboBox3 = new QComboBox(frames[4]);
        comboBox3->setObjectName(QStringLiteral("ComboBox3"));
        // The all-medications entry comes first, then the two names the seed uses.
        comboBox3->addItems({kTodosOsMedicamentos, kGuaco, kMalva});
        // Set before the panels are made, since they receive ctx; the export test compares each
        // sheet's tab name with program::legendaDoPainel.
        ctx.legendaDoPainel = &program::legendaDoPainel;
        paineis = std::make_unique<charts::PaineisGraficos>(frames, comboBox3, ctx, *DM2, pedido);
        // Focus checks such as hasFocus() and Enter moving between boxes only work in a shown,
        // active window.
        janela.show();
        QApplication::setActiveWindow(&janela);
    }

    // Looks up a widget by object name anywhere under janela; when it is missing, it records a
    // non-fatal failure naming it and returns null.
    template <typename T> T* achado(const char* nome) {
        T* w = janela.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    /// The slices' labels, in the order the pie draws them.
    QStringList fatias(int painel) {
        QStringList r;
        // Series order, which is the drawing order; the builds put it in ascending value.
        for (const QPieSlice* f : paineis->painel(painel).grafico->serie->slices())
            r << f->label();
        return r;
    }

    /// Panel 05's medication box at its place and size, after its whole
    /// label (which may run longer there in this font).
    void confereListaDeMedicamentos() {
        // The label in front of the medication list on panel 05.
        const QLabel* rotulo = paineis->painel(5).rotuloMedicamento;
        confereRotuloInteiro(rotulo);
        const QRect lista = comboBox3->geometry();
        EXPECT_EQ(lista.size(), QSize(345, 21));
        EXPECT_EQ(lista.top(), 9);
        // The list starts at x 77 unless the label ends further right, then 5 pixels past it: a
        // label whose right edge is 80 puts the list at 85.
        EXPECT_EQ(lista.left(), std::max(77, rotulo->geometry().right() + 5));
    }

    // Title lines joined by newlines, so a one-line title compares as a plain string.
    QString titulo(int painel) { return paineis->painel(painel).grafico->titulo().join(u'\n'); }

    void constroiPorUnidade() {
        requests::Ambiente a = amb();
        // Runs the per-unit orders build over the fixture's period (01/03/24 to 31/03/24 in the
        // expected titles); it shows and fills panel 01.
        e::Grafico_QdePedidos_US(a, *paineis, ini(), fim());
    }

    /// QDEMEDUS as a per-medication build leaves it.
    void preencheQdeMedUS() {
        // Quantities 5, 3, 7 and 20000 add up to the 20015 the titles expect; 20000 lies above the
        // default upper bound of 10000, so it drops out of the slices but stays in the whole
        // total. Guaco's rows add up to 12.
        const std::tuple<int, const char*, int, QString> linhas[] = {
            {1, "UBS Centro", 5, kGuaco},
            {2, "UBS Centro", 3, kMalva},
            {3, "UBS Norte", 7, kGuaco},
            {4, "UBS Norte", 20000, kMalva},
        };
        // Values are bound as parameters in the order of the column list.
        for (const auto& [codigo, unidade, qde, medicamento] : linhas)
            DM2->SQLConnection1.execute(
                QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                               "MEDICAMENTO) values (?, ?, ?, ?)"),
                {codigo, QString::fromLatin1(unidade), qde, medicamento});
    }
};

/// `linhas` rows in QDEMEDUS, as a long period's build per unit and
/// medication leaves it: twenty units, quantities from 1 to 400.
void muitasLinhas(Montagem& t, int linhas) {
    // Row i gets CODIGO i + 1, unit 'UBS ' || i mod 20, quantity (i*37 mod 400) + 1 and a
    // medication name unique to the row; i = 11 gives 407 mod 400 + 1 = 8. Because 37 and 400
    // share no factor, every 400 consecutive rows use each quantity from 1 to 400 exactly once, so
    // 932 rows hold both 400 and 1, and 300 rows have all-distinct quantities.
    t.DM2->SQLConnection1.execute(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                       "MEDICAMENTO) values (:i + 1, 'UBS ' || mod(:i, 20), "
                       "mod(:i * 37, 400) + 1, 'Medicamento ' || :i); i = i + 1; end end")
            .arg(linhas));
}

/// No two labels, nor a label and the title, share a pixel; none runs off
/// the chart or over the pie; each names its own slice, and the largest
/// slice has one.
void confereRotulos(const charts::GraficoPizza& g) {
    // rotulos and fatiasRotuladas are parallel: label i belongs to slice i.
    const QList<QGraphicsSimpleTextItem*> rotulos = g.rotulos();
    const QList<QPieSlice*> rotuladas = g.fatiasRotuladas();
    ASSERT_EQ(rotulos.size(), rotuladas.size());
    // A pie with slices must label at least one, and the last slice, the largest since builds sort
    // ascending, must be among them.
    if (g.serie->count() > 0) {
        ASSERT_FALSE(rotulos.isEmpty());
        EXPECT_TRUE(rotuladas.contains(g.serie->slices().constLast()));
    }
    // Rectangles every later label must avoid: title lines, then the side list, then each label
    // already checked.
    QList<QRectF> ocupados;
    for (const QGraphicsSimpleTextItem* titulo : g.tituloGrafico().itens())
        ocupados << titulo->mapRectToParent(titulo->boundingRect());
    const QRectF area = g.chart->plotArea();
    // Centre and radius worked out the way QPieSeries places its pie: relative position inside the
    // plot area, with a radius of half the shorter side times pieSize.
    const QPointF centro(area.left() + area.width() * g.serie->horizontalPosition(),
                         area.top() + area.height() * g.serie->verticalPosition());
    const qreal raio = std::min(area.width(), area.height()) / 2 * g.serie->pieSize();
    // The list beside the pie, under the title.
    if (g.lista) {
        // The list's geometry is relative to the view's parent; moving it by the view's position
        // puts it in the coordinates where the label rectangles are compared.
        const QRectF lista = QRectF(g.lista->geometry()).translated(-g.view->pos());
        ocupados << lista;
        // The list must begin to the right of the pie's rightmost point.
        EXPECT_GT(lista.left(), centro.x() + raio);
    }
    const QRectF quadro(QPointF(), g.chart->size());
    for (qsizetype i = 0; i < rotulos.size(); ++i) {
        const QGraphicsSimpleTextItem* r = rotulos[i];
        SCOPED_TRACE(r->text().toStdString());
        // indexOf returns the first match, so it equals i only when no slice appears twice among
        // the labelled ones.
        EXPECT_EQ(rotuladas.indexOf(rotuladas[i]), i);
        // The name may be shortened, never the value.
        const QString valor = rotuladas[i]->label().section(u' ', -1);
        EXPECT_TRUE(r->text().endsWith(u' ' + valor));
        const QRectF onde = r->mapRectToParent(r->boundingRect());
        // The label stays inside the chart's own rectangle.
        EXPECT_TRUE(quadro.contains(onde));
        for (const QRectF& outro : ocupados)
            EXPECT_FALSE(onde.intersects(outro));
        // Clamping the centre into the label's rectangle gives its point nearest the centre; if
        // even that lies beyond the radius, the whole label is outside the pie's circle.
        const QPointF perto(std::clamp(centro.x(), onde.left(), onde.right()),
                            std::clamp(centro.y(), onde.top(), onde.bottom()));
        EXPECT_GT(QLineF(centro, perto).length(), raio);
        // The label just checked becomes an obstacle for the labels after it.
        ocupados << onde;
    }
}

/// The list beside a pie, row by row: name|value|share.
QStringList listaDaPizza(const charts::GraficoPizza& g) {
    QStringList r;
    // Columns 0, 1 and 2 hold name, value and share, e.g. "Policlínica Municipal|12|25,0 %" for 12
    // of 48 orders.
    const QAbstractItemModel* m = g.lista->model();
    for (int i = 0; i < m->rowCount(); ++i)
        r << m->index(i, 0).data().toString() + u'|' + m->index(i, 1).data().toString() + u'|' +
                 m->index(i, 2).data().toString();
    return r;
}

// pdftotext -layout writes the text to standard output ("-"), which is read once the process ends;
// if the tool cannot run, the text is empty and the callers' contains checks fail.
QString textoDoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each panel's object names, default range and the positions, texts and tab order of its bar, then
// panel 05's list and a resize made while hidden.
TEST(Paineis, TopBarsAndChartsSitWhereThePanelsPutThem) {
    Paineis t;
    // One row per panel: object names of its chart view, series, range boxes and buttons, its
    // legend text, and where its Exportar, Imprimir and Fechar buttons must be.
    struct Caso {
        int painel;
        const char *grafico, *serie, *legenda, *inferior, *superior, *ok, *exportar, *imprimir,
            *fechar;
        QRect botaoExportar, botaoImprimir, botaoFechar;
    };
    // The two trailing blanks are part of the legend text and are compared exactly.
    const char* pedidos = "Mostrar somente quantidade de pedidos entre  ";
    const char* medicamentos = "Mostrar somente quantidade de medicamentos entre  ";
    const char* quantidades = "Quantidades entre  ";
    // Panels 01 to 04 share one bar layout; 05 and 06 use narrower Imprimir and Fechar buttons at
    // 704 and 800. Panel 05's empty export rectangle makes the loop check that button's placement
    // a different way.
    const Caso casos[] = {
        {1,
         "DBChart4",
         "Series1",
         pedidos,
         "Edit1",
         "Edit2",
         "Button1",
         "Exportar01",
         "BitBtn2",
         "BitBtn1",
         {434, 5, 124, 27},
         {563, 5, 154, 27},
         {728, 5, 154, 27}},
        {2,
         "DBChart1",
         "PieSeries1",
         pedidos,
         "Edit3",
         "Edit4",
         "Button2",
         "Exportar02",
         "BitBtn4",
         "BitBtn3",
         {434, 5, 124, 27},
         {563, 5, 154, 27},
         {728, 5, 154, 27}},
        {3,
         "DBChart2",
         "PieSeries2",
         medicamentos,
         "Edit5",
         "Edit6",
         "Button3",
         "Exportar03",
         "BitBtn6",
         "BitBtn5",
         {434, 5, 124, 27},
         {563, 5, 154, 27},
         {728, 5, 154, 27}},
        {4,
         "DBChart3",
         "PieSeries3",
         medicamentos,
         "Edit7",
         "Edit8",
         "Button4",
         "Exportar04",
         "BitBtn8",
         "BitBtn7",
         {434, 5, 124, 27},
         {563, 5, 154, 27},
         {728, 5, 154, 27}},
        {5,
         "DBChart5",
         "PieSeries4",
         quantidades,
         "Edit9",
         "Edit10",
         "Button5",
         "Exportar05",
         "BitBtn10",
         "BitBtn9",
         {},
         {704, 5, 91, 27},
         {800, 5, 82, 27}},
        {6,
         "DBChart6",
         "PieSeries5",
         quantidades,
         "Edit11",
         "Edit12",
         "Button6",
         "Exportar06",
         "BitBtn12",
         "BitBtn11",
         {282, 5, 124, 27},
         {704, 5, 91, 27},
         {800, 5, 82, 27}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.painel);
        // painel() takes the panel's number, 1 to 6, not an index.
        const auto& p = t.paineis->painel(c.painel);
        EXPECT_EQ(p.grafico->view->objectName(), QString::fromLatin1(c.grafico));
        EXPECT_EQ(p.grafico->serie->objectName(), QString::fromLatin1(c.serie));
        EXPECT_EQ(p.grafico->serie->name(), QStringLiteral("Qde de Pedidos"));
        // The chart sits under the 40-pixel bar and fills the rest of the 888x600 frame: 600 - 40
        // = 560.
        EXPECT_EQ(p.grafico->view->geometry(), QRect(0, 40, 888, 560));
        // The list of the slices over the chart's right side.
        EXPECT_TRUE(p.grafico->areaDaLista().contains(p.grafico->lista->geometry()));
        // QRect::right() is inclusive, so 887 is the last column of the 888-wide frame.
        EXPECT_EQ(p.grafico->areaDaLista().right(), 887);
        EXPECT_EQ(p.inferior->text(), QStringLiteral("0"));
        EXPECT_EQ(p.superior->text(), QStringLiteral("10000"));
        EXPECT_EQ(p.inferior->objectName(), QString::fromLatin1(c.inferior));
        EXPECT_EQ(p.superior->objectName(), QString::fromLatin1(c.superior));
        EXPECT_EQ(p.ok->objectName(), QString::fromLatin1(c.ok));
        EXPECT_EQ(p.ok->size(), QSize(38, 25));
        EXPECT_EQ(t.achado<QPushButton>(c.imprimir)->geometry(), c.botaoImprimir);
        EXPECT_EQ(t.achado<QPushButton>(c.imprimir)->text(), QStringLiteral("Imprimir"));
        EXPECT_EQ(t.achado<QPushButton>(c.fechar)->geometry(), c.botaoFechar);
        EXPECT_EQ(t.achado<QPushButton>(c.fechar)->text(), QStringLiteral("Fechar"));
        QPushButton* exportar = t.achado<QPushButton>(c.exportar);
        EXPECT_EQ(exportar, p.exportar);
        // A default QRect is invalid, which marks panel 05.
        if (c.botaoExportar.isValid()) {
            EXPECT_EQ(exportar->geometry(), c.botaoExportar);
        } else {
            // Panel 05's bar is full: the export goes under the list.
            EXPECT_EQ(exportar->size(), QSize(124, 27));
            EXPECT_TRUE(p.grafico->areaDaLista().contains(exportar->geometry()));
            EXPECT_FALSE(exportar->geometry().intersects(p.grafico->lista->geometry()));
        }
        EXPECT_EQ(exportar->text(), QStringLiteral("Exportar planilha"));
        // The export's text fits its button with at least 4 pixels to spare.
        EXPECT_LE(QFontMetrics(exportar->font()).horizontalAdvance(exportar->text()),
                  exportar->width() - 4);
        // Tab goes from "Ok" to the export, then to "Imprimir".
        EXPECT_EQ(p.ok->nextInFocusChain(), exportar);
        EXPECT_EQ(exportar->nextInFocusChain(), t.achado<QPushButton>(c.imprimir));
        // Nothing on the bar covers anything else, nor leaves it.
        confereBarra(t.frames[static_cast<size_t>(c.painel - 1)], 40);

        // The legend in a readable size, whole; then the boxes, "e" and "Ok"
        // in a row, none over the next, all before "Imprimir".
        QLabel* legenda = nullptr;
        QLabel* e = nullptr;
        // Legend and "e" have no names in the cases, so they are found by their text among the
        // frame's labels.
        for (QLabel* l : t.frames[static_cast<size_t>(c.painel - 1)]->findChildren<QLabel*>()) {
            if (l->text() == QString::fromUtf8(c.legenda))
                legenda = l;
            if (l->text() == QStringLiteral("e"))
                e = l;
        }
        ASSERT_NE(legenda, nullptr);
        ASSERT_NE(e, nullptr);
        // A legend too long for the bar in this font may take two lines.
        EXPECT_GE(legenda->font().pixelSize(), 12);
        confereRotuloInteiro(legenda);
        // Each widget must end strictly before the next begins, in this left-to-right order.
        const QList<const QWidget*> fila{legenda,    p.inferior, e,
                                         p.superior, p.ok,       t.achado<QPushButton>(c.imprimir)};
        for (qsizetype i = 1; i < fila.size(); ++i)
            EXPECT_LT(fila[i - 1]->geometry().right(), fila[i]->geometry().left()) << i;

        // "10000" fits its box: the cursor at its end is as far from the
        // start as the text is wide, with nothing scrolled away.
        for (QLineEdit* caixa : {p.inferior, p.superior}) {
            caixa->setText(QStringLiteral("10000"));
            caixa->setCursorPosition(0);
            // ImCursorRectangle gives the cursor's rectangle in the box's coordinates; with the
            // cursor at 0, its centre marks where the text starts.
            const int inicio = caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            caixa->setCursorPosition(5);
            caixa->grab(); // the box scrolls its text as it paints
            // If part of "10000" were scrolled out of view, the cursor at its end would be closer
            // to the start than the text's full width.
            EXPECT_GE(caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - inicio,
                      QFontMetrics(caixa->font()).horizontalAdvance(QStringLiteral("10000")));
            EXPECT_GE(caixa->font().pixelSize(), 12);
        }
    }
    // Its list opens wide enough for the longest name.
    t.confereListaDeMedicamentos();
    // A name wider than the 345-pixel box, so the open list must grow past the box.
    const QString longo = QStringLiteral("Óleo de copaíba d'Amazônia com própolis e mel 30 ml, "
                                         "frasco conta-gotas");
    t.comboBox3->addItem(longo);
    // Also in a style whose lists open no wider than their box.
    for (const QString& nome : {QString(), QStringLiteral("Windows")}) {
        SCOPED_TRACE(nome.toStdString());
        // An empty name leaves the default style; the unique_ptr owns the created style, so the
        // box is set back to nullptr at the end of each pass, before the style is destroyed.
        const std::unique_ptr<QStyle> estilo(nome.isEmpty() ? nullptr
                                                            : QStyleFactory::create(nome));
        t.comboBox3->setStyle(estilo.get());
        t.comboBox3->showPopup();
        const QAbstractItemView* lista = t.comboBox3->view();
        EXPECT_TRUE(lista->isVisible());
        // The open list's viewport must be wider than the long name's width in the list's own
        // font.
        EXPECT_GT(lista->viewport()->width(), QFontMetrics(lista->font()).horizontalAdvance(longo));
        t.comboBox3->hidePopup();
        t.comboBox3->setStyle(nullptr);
    }

    // The chart follows its panel, 40 pixels shorter, also after a resize
    // made while the panel was hidden.
    t.frames[0]->resize(700, 500);
    t.paineis->mostraPainel(1, {});
    EXPECT_EQ(t.paineis->painel(1).grafico->view->geometry(), QRect(0, 40, 700, 460));
}

// At 800 and 700 pixels wide, every button stays visible inside its frame and nothing on the bar
// overlaps; back at 888, the usual layout returns.
TEST(Paineis, ANarrowPanelKeepsEveryButtonInsideAndNothingCovered) {
    Paineis t;
    // 800 x 600 less the menu bar; then back to the usual width.
    for (const int largura : {800, 700, 888}) {
        SCOPED_TRACE(largura);
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            QFrame* f = t.frames[static_cast<size_t>(n - 1)];
            // 575 is the frame height used for all three widths.
            f->resize(largura, 575);
            t.paineis->mostraPainel(n, {});
            const auto& p = t.paineis->painel(n);
            for (const QPushButton* b : f->findChildren<QPushButton*>()) {
                EXPECT_TRUE(b->isVisibleTo(f)) << b->objectName().toStdString();
                EXPECT_TRUE(f->rect().contains(b->geometry())) << b->objectName().toStdString();
            }
            confereBarra(f, 40);
            confereRotuloInteiro(p.legenda);
            // Whatever their x and width, the range boxes keep y 8 and height 21 at every width.
            EXPECT_EQ(p.inferior->geometry(), QRect(p.inferior->x(), 8, p.inferior->width(), 21));
            EXPECT_EQ(p.superior->geometry(), QRect(p.superior->x(), 8, p.superior->width(), 21));
            if (n == 5) {
                // The list can shrink on a narrow panel, but not below 200, and is back to 345 at
                // 888.
                EXPECT_GE(t.comboBox3->width(), largura == 888 ? 345 : 200);
                EXPECT_TRUE(p.grafico->areaDaLista().contains(p.exportar->geometry()));
            }
            // Fechar returns to the positions the first test expects: 728 on panels 01 to 04, 800
            // on 05 and 06.
            if (largura == 888) {
                EXPECT_EQ(p.fechar->geometry(),
                          n <= 4 ? QRect(728, 5, 154, 27) : QRect(800, 5, 82, 27));
            }
        }
    }
    // After the narrow passes, panel 05's list is back at its usual place and size.
    t.confereListaDeMedicamentos();
}

// During a build the bar's buttons are disabled; their coloured text must
// turn grey then, or they look as if they could still be pressed.
TEST(Paineis, ADisabledBarButtonIsGreyedOut) {
    Paineis t;
    const charts::PaineisGraficos::Painel& p = t.paineis->painel(1);
    t.frames[0]->show();
    // Counts the pixels whose red, green and blue differences from cor add up to less than 40; (0,
    // 0, 140) counts as navy (0, 0, 128), being 12 away.
    const auto conta = [](QPushButton* b, QColor cor) {
        const QImage imagem = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor c = imagem.pixelColor(x, y);
                n += std::abs(c.red() - cor.red()) + std::abs(c.green() - cor.green()) +
                         std::abs(c.blue() - cor.blue()) <
                     40;
            }
        return n;
    };
    struct Caso {
        QPushButton* botao;
        QColor cor;
    } casos[] = {{p.ok, QColor(0, 0, 128)},
                 {p.exportar, QColor(0, 0, 128)},
                 {p.imprimir, QColor(0, 0, 128)},
                 {p.fechar, QColor(255, 0, 0)}};
    for (const Caso& c : casos) {
        c.botao->setEnabled(true);
        EXPECT_GT(conta(c.botao, c.cor), 0) << c.botao->objectName().toStdString();
        // Once disabled, not one pixel may stay near the button's colour, and some must be near
        // grey 0x8c.
        c.botao->setEnabled(false);
        EXPECT_EQ(conta(c.botao, c.cor), 0) << c.botao->objectName().toStdString();
        EXPECT_GT(conta(c.botao, QColor(0x8c, 0x8c, 0x8c)), 0)
            << c.botao->objectName().toStdString();
    }
}

// A build shows panel 01 with its titled total of 48; a 5-to-5 range keeps only UBS Centro and
// leaves the title as it was.
TEST(Paineis, Panel01ShowsTheBuildAndItsRangeKeepsTheTitle) {
    Paineis t;
    t.constroiPorUnidade();
    EXPECT_TRUE(t.frames[0]->isVisible());
    const QString titulo =
        QStringLiteral("Quantidade de pedidos por unidade de saúde de 01/03/24 a 31/03/24: 048");
    EXPECT_EQ(t.titulo(1), titulo);
    // Slices by ascending value, each label followed by its value.
    EXPECT_EQ(s(t.fatias(1)),
              s({QStringLiteral("UBS Norte 2"), QStringLiteral("ESF Santa Rita 3"),
                 QStringLiteral("ESF Jardim América 4"), QStringLiteral("UBS Centro 5"),
                 QStringLiteral("CAPS Esperança 6"), QStringLiteral("UBS São José 7"),
                 QStringLiteral("UBS Vila Nova 9"), QStringLiteral("Policlínica Municipal 12")}));

    // Both bounds are inclusive: 5 to 5 keeps exactly the unit with 5 orders.
    t.achado<QLineEdit>("Edit1")->setText(QStringLiteral("5"));
    t.achado<QLineEdit>("Edit2")->setText(QStringLiteral("5"));
    QTest::mouseClick(t.achado<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(s(t.fatias(1)), s({QStringLiteral("UBS Centro 5")}));
    EXPECT_EQ(t.titulo(1), titulo);
}

// Bad ranges each give one message, and the chart and its query stay as they were; the largest int
// is still accepted as an upper bound.
TEST(Paineis, ARangeThatCannotSelectIsRefusedWithAMessageAndTheChartStays) {
    Paineis t;
    t.constroiPorUnidade();
    const QStringList antes = t.fatias(1);
    QLineEdit* inferior = t.achado<QLineEdit>("Edit1");
    QLineEdit* superior = t.achado<QLineEdit>("Edit2");

    // Nothing typed is dropped on the way ("2,5" must not become 25): it is
    // refused whole, naming what was typed...
    inferior->clear();
    // keyClicks types one key at a time, so a box that dropped the comma would end up holding
    // "25".
    QTest::keyClicks(inferior, QStringLiteral("2,5"));
    EXPECT_EQ(inferior->text(), QStringLiteral("2,5"));

    // ... as is an empty box, a number out of range or a reversed range,
    // before it reaches the database, naming the box.
    const struct {
        const char *inferior, *superior, *mensagem;
    } casos[] = {
        {"", "10000", "A quantidade inicial da faixa está em branco. Digite um número inteiro."},
        {"0", " ", "A quantidade final da faixa está em branco. Digite um número inteiro."},
        {"2,5", "10000", "Quantidade inicial inválida: \"2,5\". Digite um número inteiro."},
        {"5 or 1=1", "10000",
         "Quantidade inicial inválida: \"5 or 1=1\". Digite um número inteiro."},
        {"0", "99999999999",
         "Quantidade final fora do limite: \"99999999999\". Digite um número de 0 a 2147483647."},
        {"0", "99999999999999999999",
         "Quantidade final fora do limite: \"99999999999999999999\". Digite um número de 0 a "
         "2147483647."},
        {"-3", "10000",
         "Quantidade inicial fora do limite: \"-3\". Digite um número de 0 a 2147483647."},
        {"9", "5", "A quantidade inicial (9) é maior que a final (5). Digite a menor primeiro."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Messages are cleared first, so each case sees only its own.
        t.dialogs.messages.clear();
        inferior->setText(QString::fromUtf8(c.inferior));
        superior->setText(QString::fromUtf8(c.superior));
        QTest::mouseClick(t.achado<QPushButton>("Button1"), Qt::LeftButton);
        EXPECT_EQ(s(t.dialogs.messages), s({QString::fromUtf8(c.mensagem)}));
        // A refused range leaves the slices as they were before, and the orders query still open.
        EXPECT_EQ(s(t.fatias(1)), s(antes));
        EXPECT_TRUE(t.DM2->QdePedUS.active());
    }

    // The largest bound the table holds is a range like any other.
    t.dialogs.messages.clear();
    // 2147483647 is accepted as an ordinary upper bound; only the unit with 12 orders reaches 12.
    inferior->setText(QStringLiteral("12"));
    superior->setText(QStringLiteral("2147483647"));
    QTest::mouseClick(t.achado<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(t.dialogs.silent());
    EXPECT_EQ(s(t.fatias(1)), s({QStringLiteral("Policlínica Municipal 12")}));
}

// Enter only moves focus to the next box; the range is applied when focus leaves the upper box.
TEST(Paineis, EnterMovesOnAndLeavingTheUpperBoxAppliesTheRange) {
    Paineis t;
    t.constroiPorUnidade();
    QLineEdit* inferior = t.achado<QLineEdit>("Edit1");
    QLineEdit* superior = t.achado<QLineEdit>("Edit2");
    inferior->setFocus();
    inferior->setText(QStringLiteral("9"));
    QTest::keyClick(inferior, Qt::Key_Return);
    EXPECT_TRUE(superior->hasFocus());
    // The lower box now holds 9, but all eight slices remain until the upper box is left.
    EXPECT_EQ(t.fatias(1).size(), 8) << "Enter applies nothing by itself";

    QTest::keyClick(superior, Qt::Key_Return); // leaves the upper box
    EXPECT_FALSE(superior->hasFocus());
    // 9 to 10000 (the upper box's default) keeps the units with 9 and 12 orders.
    EXPECT_EQ(s(t.fatias(1)),
              s({QStringLiteral("UBS Vila Nova 9"), QStringLiteral("Policlínica Municipal 12")}));
}

// Panels 01 and 03 are both built, then panel 03's Fechar closes the QdePedUS query, which leaves
// panel 01 visible but empty.
TEST(Paineis, ClosingOnePanelEmptiesTheOthersOnTheSameTable) {
    Paineis t;
    t.constroiPorUnidade();
    requests::Ambiente a = t.amb();
    // The per-medication build fills panel 03, with twice the order counts, hence the total 096.
    e::Grafico_QdeMedicamentos_US(a, *t.paineis, QStringLiteral("nas Unid. de Saude"), t.ini(),
                                  t.fim());
    EXPECT_TRUE(t.frames[0]->isVisible());
    EXPECT_TRUE(t.frames[2]->isVisible());
    EXPECT_EQ(t.fatias(1).size(), 8);
    EXPECT_EQ(t.fatias(3).size(), 8);
    EXPECT_EQ(t.titulo(3), QStringLiteral("Quantidade de medicamentos por unidade de saúde de "
                                          "01/03/24 a 31/03/24: 096"));

    // BitBtn5 is panel 03's Fechar.
    QTest::mouseClick(t.achado<QPushButton>("BitBtn5"), Qt::LeftButton);
    EXPECT_FALSE(t.frames[2]->isVisible());
    EXPECT_TRUE(t.frames[0]->isVisible());
    EXPECT_FALSE(t.DM2->QdePedUS.active());
    EXPECT_TRUE(t.fatias(1).isEmpty());
}

// A month of eight units gives a slice, a label and a list row each; a 932-row table on panels 05
// and 06 gives a slice per row with as many labels as fit.
TEST(Paineis, EveryRowIsASliceAndTheListBesideThePieNamesEachOne) {
    {
        SCOPED_TRACE("a month's units: a slice and a label each");
        Paineis t;
        t.constroiPorUnidade();
        const charts::GraficoPizza& g = *t.paineis->painel(1).grafico;
        confereRotulos(g);
        EXPECT_EQ(t.fatias(1).size(), 8);
        EXPECT_EQ(g.rotulos().size(), 8);
        // Shares are of the 48 orders with a comma decimal: 12/48 = 25,0 %, 9/48 = 18,75 shown as
        // 18,8 %, 7/48 = 14,58 shown as 14,6 %.
        EXPECT_EQ(listaDaPizza(g).mid(0, 3),
                  (QStringList{QStringLiteral("Policlínica Municipal|12|25,0 %"),
                               QStringLiteral("UBS Vila Nova|9|18,8 %"),
                               QStringLiteral("UBS São José|7|14,6 %")}));
        // Each list is headed by what its slices name.
        const QString cabecalhos[] = {
            QStringLiteral("Unidade de Saúde"), QStringLiteral("Especialidade"),
            QStringLiteral("Unidade de Saúde"), QStringLiteral("Especialidade"),
            QStringLiteral("Unidade de Saúde"), QStringLiteral("Medicamento")};
        // List headers by panel: units on 01, 03 and 05, specialities on 02 and 04, medications on
        // 06.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(t.paineis->painel(n).grafico->lista->model()->headerData(0, Qt::Horizontal),
                      cabecalhos[n - 1])
                << n;
    }
    for (const int painel : {5, 6}) {
        SCOPED_TRACE(painel);
        // An empty seed, so the chart only shows what muitasLinhas puts in QDEMEDUS; Ok then
        // builds from it.
        Paineis t(QString{});
        muitasLinhas(t, 932);
        t.paineis->mostraPainel(painel, {});
        QTest::mouseClick(t.paineis->painel(painel).ok, Qt::LeftButton);
        const charts::GraficoPizza& g = *t.paineis->painel(painel).grafico;
        confereRotulos(g);

        // A slice per row, none gathered, ascending; the whole sum.
        EXPECT_EQ(g.linhas(), 932);
        ASSERT_EQ(g.serie->count(), 932);
        for (qsizetype i = 1; i < g.serie->count(); ++i)
            EXPECT_LE(g.serie->slices().at(i - 1)->value(), g.serie->slices().at(i)->value());
        // The pie's sum must equal the database's sum of the column, the first value of that
        // query.
        EXPECT_EQ(g.serie->sum(), t.estacao(QStringLiteral("select sum(QDEDOMEDICAMENTO) from "
                                                           "QDEMEDUS"))
                                      .value(0)
                                      .toDouble());
        // As many labels as fit, the largest slices first.
        EXPECT_GT(g.rotulos().size(), 20);

        // The list holds every row, the largest first, each named as its
        // slice; a per-unit-and-medication pie names both.
        const QStringList lista = listaDaPizza(g);
        ASSERT_EQ(lista.size(), 932);
        QStringList nomesNaLista, nomesNaPizza;
        // The list shows a unit and its medication on two lines.
        for (const QString& l : lista)
            nomesNaLista << l.section(u'|', 0, 0).replace(u'\n', QStringLiteral(" – ")) + u' ' +
                                l.section(u'|', 1, 1);
        for (const QPieSlice* f : g.serie->slices())
            nomesNaPizza << f->label();
        std::sort(nomesNaLista.begin(), nomesNaLista.end());
        std::sort(nomesNaPizza.begin(), nomesNaPizza.end());
        EXPECT_EQ(nomesNaLista, nomesNaPizza);
        // The list runs from largest to smallest: 400 first and 1 last, the ends of muitasLinhas's
        // range.
        EXPECT_EQ(lista.constFirst().section(u'|', 1, 1), QStringLiteral("400"));
        EXPECT_EQ(lista.constLast().section(u'|', 1, 1), QStringLiteral("1"));
        // Panel 05's names hold a unit, a newline and a medication; panel 06's hold a medication
        // only.
        const QRegularExpression ambos(painel == 5
                                           ? QStringLiteral("^UBS \\d+\nMedicamento \\d+\\|")
                                           : QStringLiteral("^Medicamento \\d+\\|"));
        for (const QString& l : lista)
            EXPECT_TRUE(ambos.match(l).hasMatch()) << l.toStdString();
        EXPECT_TRUE(g.lista->isVisible());
    }
}

// Hovering a slice or a list row highlights both, and a mouse move over the pie finds the slice by
// its angle, including narrow slices near the edge.
TEST(Paineis, TheSliceUnderTheMouseIsHighlightedInThePieAndInTheList) {
    Paineis t(QString{});
    muitasLinhas(t, 300);
    t.paineis->mostraPainel(6, {});
    QTest::mouseClick(t.paineis->painel(6).ok, Qt::LeftButton);
    charts::GraficoPizza& g = *t.paineis->painel(6).grafico;
    const QAbstractItemModel* lista = g.lista->model();
    // Finds the list row whose "name value" equals the slice's label; returns -1 if there is none.
    const auto linhaDa = [&](const QPieSlice* f) {
        for (int r = 0; r < lista->rowCount(); ++r)
            if (lista->index(r, 0).data().toString() + u' ' +
                    lista->index(r, 1).data().toString() ==
                f->label())
                return r;
        return -1;
    };

    // A thin slice with no label of its own: the list scrolls to its row,
    // and its name is drawn beside it.
    QPieSlice* fina = g.serie->slices().at(3);
    ASSERT_FALSE(g.fatiasRotuladas().contains(fina));
    // The series' signal is emitted directly, standing for the mouse entering the slice.
    Q_EMIT g.serie->hovered(fina, true);
    EXPECT_EQ(g.destacada(), fina);
    EXPECT_TRUE(fina->isExploded());
    EXPECT_EQ(g.lista->currentIndex().row(), linhaDa(fina));
    EXPECT_TRUE(g.lista->selectionModel()->isRowSelected(linhaDa(fina)));
    ASSERT_NE(g.rotuloDoDestaque(), nullptr);
    EXPECT_TRUE(g.rotuloDoDestaque()->text().startsWith(fina->label()));
    // The highlighted row has been scrolled into the list's visible area.
    EXPECT_TRUE(g.lista->viewport()->rect().intersects(
        g.lista->visualRect(lista->index(linhaDa(fina), 0))));
    Q_EMIT g.serie->hovered(fina, false);
    EXPECT_EQ(g.destacada(), nullptr);
    EXPECT_FALSE(fina->isExploded());
    EXPECT_EQ(g.rotuloDoDestaque(), nullptr);

    // From the list to the pie.
    Q_EMIT g.lista->entered(lista->index(0, 1));
    QPieSlice* maior = g.serie->slices().constLast();
    EXPECT_EQ(g.destacada()->value(), maior->value());
    EXPECT_TRUE(g.destacada()->isExploded());
    QEvent sai(QEvent::Leave);
    // A Leave event on the list's viewport clears the highlight.
    QApplication::sendEvent(g.lista->viewport(), &sai);
    EXPECT_EQ(g.destacada(), nullptr);

    // The mouse over the pie: the slice is found by its angle, narrow ones
    // too (a few pixels wide at the edge), and leaving the pie leaves none
    // highlighted.
    QApplication::processEvents();
    const QRectF area = g.chart->plotArea();
    const QPointF centro(area.left() + area.width() * g.serie->horizontalPosition(),
                         area.top() + area.height() * g.serie->verticalPosition());
    const qreal raio = std::min(area.width(), area.height()) / 2 * g.serie->pieSize();
    // The angle runs clockwise from twelve o'clock, to the middle of the slice: with nothing
    // before it and half the total in the slice, meio = π/2 and the point lies straight to the
    // right of the centre. The chart point is mapped through the scene into view coordinates for
    // the mouse move.
    const auto pontoNoMeio = [&](qsizetype fatia, qreal distancia) {
        qreal antes = 0;
        for (qsizetype i = 0; i < fatia; ++i)
            antes += g.serie->slices().at(i)->value();
        const qreal meio =
            2 * M_PI * (antes + g.serie->slices().at(fatia)->value() / 2) / g.serie->sum();
        // Minus cosine because screen y grows downward.
        const QPointF noGrafico(centro.x() + distancia * std::sin(meio),
                                centro.y() - distancia * std::cos(meio));
        return g.view->mapFromScene(g.chart->mapToScene(noGrafico));
    };
    const struct {
        qsizetype fatia;
        qreal distancia;
        bool destaca;
    } casos[] = {{g.serie->count() - 1, raio / 2, true},
                 {g.serie->count() - 2, raio * 0.95, true},
                 {g.serie->count() * 2 / 3, raio * 0.95, true},
                 {0, raio + 40, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fatia);
        QTest::mouseMove(g.view->viewport(), pontoNoMeio(c.fatia, c.distancia));
        EXPECT_EQ(g.destacada(), c.destaca ? g.serie->slices().at(c.fatia) : nullptr);
        if (c.destaca) {
            EXPECT_EQ(g.lista->currentIndex().row(), linhaDa(g.serie->slices().at(c.fatia)));
        }
    }
}

// preencheQdeMedUS gives a one-line title with the 20015 total; a two-line title passed to
// mostraPainel keeps its inner blanks and is drawn as two centred lines above the pie.
TEST(Paineis, TitlesKeepTheirBlanksAndTheirLinesApart) {
    Paineis t(QString{});
    t.preencheQdeMedUS();
    t.paineis->mostraPainel(6, {});
    QTest::mouseClick(t.achado<QPushButton>("Button6"), Qt::LeftButton);
    const charts::GraficoPizza& g = *t.paineis->painel(6).grafico;
    ASSERT_EQ(g.tituloGrafico().itens().size(), 1);
    EXPECT_EQ(g.tituloGrafico().itens().constFirst()->text(),
              QStringLiteral("Medicamentos produzidos no período de 01/03/24 a 31/03/24   Qde "
                             "total: 20015"));

    // The runs of blanks inside the second line must survive as they are.
    const QStringList duas{QStringLiteral("Quantidade de pedidos de 01/03/24 a 31/03/24"),
                           QStringLiteral("Especialidade:  Clínica   Geral")};
    t.paineis->mostraPainel(6, duas);
    QApplication::processEvents();
    const QList<QGraphicsSimpleTextItem*> linhas = g.tituloGrafico().itens();
    ASSERT_EQ(linhas.size(), 2);
    const QRectF primeira = linhas[0]->mapRectToParent(linhas[0]->boundingRect());
    const QRectF segunda = linhas[1]->mapRectToParent(linhas[1]->boundingRect());
    EXPECT_EQ(linhas[0]->text(), duas[0]);
    EXPECT_EQ(linhas[1]->text(), duas[1]);
    // The second line begins no higher than the first one ends.
    EXPECT_GE(segunda.top(), primeira.bottom());
    // Both centred, above the pie and its labels.
    EXPECT_NEAR(primeira.center().x(), g.chart->size().width() / 2, 1);
    EXPECT_NEAR(segunda.center().x(), g.chart->size().width() / 2, 1);
    // The plot area starts below the last title line.
    EXPECT_GE(g.chart->plotArea().top(), segunda.bottom());
    confereRotulos(g);
    EXPECT_EQ(g.titulo(), duas);
}

// Choosing a medication or all in panel 05's list runs the build at once, and each run writes its
// total to QDETOTMEDICAMENTOS.
TEST(Paineis, Panel05ChartsOneMedicationOrAll) {
    Paineis t(QString{});
    t.preencheQdeMedUS();
    struct Caso {
        const char* nome;
        QString medicamento;
        QString inferior, superior;
        QString titulo;
        QStringList fatias;
        // The cases run in order on one table, so a later case sees the totals earlier cases
        // wrote: the third case's Malva rows still hold the 20015 written by the second.
        QStringList totaisGravados; ///< QDETOTMEDICAMENTOS per row, in CODIGO order
    };
    const Caso casos[] = {
        {"one medication",
         kGuaco,
         QStringLiteral("0"),
         QStringLiteral("10000"),
         QStringLiteral("\"Guaco xarope\" no período de 01/03/24 a 31/03/24  Qde. total: 12"),
         {QStringLiteral("UBS Centro 5"), QStringLiteral("UBS Norte 7")},
         {QStringLiteral("12"), QString(), QStringLiteral("12"), QString()}},
        {"every medication, one slice per unit and medication",
         kTodosOsMedicamentos,
         QStringLiteral("0"),
         QStringLiteral("10000"),
         QStringLiteral("Medicamentos / Unidades de Saúde no período de 01/03/24 a 31/03/24   "
                        "Qde total: 20015"),
         {QStringLiteral("UBS Centro – Malva tintura 3"),
          QStringLiteral("UBS Centro – Guaco xarope 5"),
          QStringLiteral("UBS Norte – Guaco xarope 7")},
         {QStringLiteral("20015"), QStringLiteral("20015"), QStringLiteral("20015"),
          QStringLiteral("20015")}},
        {"one medication, every row outside the range",
         kGuaco,
         QStringLiteral("100"),
         QStringLiteral("200"),
         QStringLiteral("\"Guaco xarope\" no período de 01/03/24 a 31/03/24  Qde. total: 0"),
         {},
         {QStringLiteral("12"), QStringLiteral("20015"), QStringLiteral("12"),
          QStringLiteral("20015")}},
    };
    // Shown once; all three cases use the same panel and table.
    t.paineis->mostraPainel(5, {});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        t.achado<QLineEdit>("Edit9")->setText(c.inferior);
        t.achado<QLineEdit>("Edit10")->setText(c.superior);
        // Choosing in the list runs the action at once.
        t.comboBox3->setCurrentText(c.medicamento);
        // setCurrentText does not emit activated, so the signal is emitted as a user's choice
        // would emit it.
        Q_EMIT t.comboBox3->activated(t.comboBox3->currentIndex());
        EXPECT_EQ(t.titulo(5), c.titulo);
        EXPECT_EQ(s(t.fatias(5)), s(c.fatias));
        EXPECT_EQ(
            s(t.estacao(QStringLiteral("select QDETOTMEDICAMENTOS from QDEMEDUS order by CODIGO"))),
            s(c.totaisGravados));
    }
}

// Panel 06 leaves the 20000 row out of its slices but keeps it in the 20015 total; closing panel
// 06 closes the QdeMedUS query, which empties panel 05 too.
TEST(Paineis, Panel06KeepsTheWholeTotalWhenTheRangeLeavesAMedicationOut) {
    Paineis t(QString{});
    t.preencheQdeMedUS();
    t.paineis->mostraPainel(6, {});
    QTest::mouseClick(t.achado<QPushButton>("Button6"), Qt::LeftButton);
    EXPECT_EQ(t.titulo(6), QStringLiteral("Medicamentos produzidos no período de 01/03/24 a "
                                          "31/03/24   Qde total: 20015"));
    EXPECT_EQ(s(t.fatias(6)),
              s({QStringLiteral("Malva tintura 3"), QStringLiteral("Guaco xarope 5"),
                 QStringLiteral("Guaco xarope 7")}));
    // Panel 05 reads the same table.
    EXPECT_EQ(t.fatias(5).size(), 3);
    // BitBtn11 is panel 06's Fechar.
    QTest::mouseClick(t.achado<QPushButton>("BitBtn11"), Qt::LeftButton);
    EXPECT_FALSE(t.DM2->QdeMedUS.active());
    EXPECT_TRUE(t.fatias(5).isEmpty());
}

TEST(Paineis, PrintingAndPicturesCarryTheChartWithItsTitle) {
    Paineis t;
    t.constroiPorUnidade();
    QTemporaryDir pasta;

    QPrinter impressora;
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(QStringLiteral("impresso.pdf")));
    // The printer hook returns this PDF printer instead of asking; it captures by reference, and
    // the printer outlives the click.
    t.paineis->impressora = [&impressora](const QString&) { return &impressora; };
    QTest::mouseClick(t.achado<QPushButton>("BitBtn2"), Qt::LeftButton);
    // The printed PDF carries the title and a slice label.
    const QString impresso = textoDoPdf(impressora.outputFileName());
    EXPECT_TRUE(impresso.contains(QStringLiteral("Quantidade de pedidos por unidade de saúde")))
        << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("Policlínica Municipal 12")));

    const QStringList titulo{QStringLiteral("Quantidade de pedidos por unidade de saúde de "
                                            "01/03/24 a 31/03/24: 048")};
    const QString pdf = pasta.filePath(QStringLiteral("grafico.pdf"));
    // Writes panel 01's chart with the given title straight into a PDF.
    charts::gravaGrafico(*t.DM2, 1, titulo, pdf);
    EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("a 31/03/24: 048")));

    // Batch mode: the builder's chart goes into a file instead of a panel.
    const QString png = pasta.filePath(QStringLiteral("grafico.png"));
    // A windowless target for the same builder: the chart goes into the PNG, and painel() reports
    // which panel the build meant.
    charts::GraficoSemJanela emArquivo(*t.DM, *t.DM2, png);
    requests::Ambiente a = t.amb();
    e::Grafico_QdePedidos_US(a, emArquivo, t.ini(), t.fim());
    EXPECT_EQ(emArquivo.painel(), 1);
    const QImage imagem(png);
    // The picture has the chart view's size, 888x560.
    EXPECT_EQ(imagem.size(), QSize(888, 560));
    // The slices are drawn over the background's blues.
    QSet<QRgb> cores;
    // Samples 30 pixels on row 280, halfway down, from x 300 to 590; more than three distinct
    // colours means slices were drawn over the background.
    for (int x = 300; x < 600; x += 10)
        cores.insert(imagem.pixel(x, 280));
    EXPECT_GT(cores.size(), 3);

    // A path inside a folder that does not exist makes gravaGrafico throw.
    EXPECT_THROW(
        charts::gravaGrafico(*t.DM2, 1, titulo, pasta.filePath(QStringLiteral("falta/x.png"))),
        std::runtime_error);
}

// Each Prepara_ builder is run with a report object writing to PDF, and the PDF must hold the
// report's title, one of its groups and the heading common to all reports.
TEST(Paineis, TheBuildsReportsArePrintedFromTheTableTheyFilled) {
    struct Caso {
        const char* nome;
        // Runs one builder with the case's environment.
        std::function<void(Montagem&, requests::Ambiente&)> monta;
        QString titulo;
        QString linha; ///< a group as the report prints it
    };
    const Caso casos[] = {
        {"QdePedUS",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdePedidos_US(a, testing_support::tipo(3), t.ini(), t.fim());
         },
         QStringLiteral("Quantidade de Pedidos por Unid. de Saúde"),
         QStringLiteral("Policlínica Municipal")},
        {"QdePedES",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdePedidos_Especialidade(a, testing_support::tipo(4), t.ini(), t.fim());
         },
         QStringLiteral("Quantidade de Pedidos por Especialidade"), QStringLiteral("Medicina")},
        {"QdeMedUS",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_US(a, testing_support::tipo(51), t.ini(), t.fim());
         },
         QStringLiteral("Quant. Medicamentos p/ Unid. de Saúde"), QStringLiteral("UBS Vila Nova")},
        {"QdeMedES",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_Especialidade(a, testing_support::tipo(6), t.ini(),
                                                      t.fim());
         },
         QStringLiteral("Quantidade de Medicamentos por Especialidade"),
         QStringLiteral("Medicina")},
        {"QdeMedES of the professionals",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeMedicamentos_Profissional(a, testing_support::tipo(13), t.ini(),
                                                     t.fim());
         },
         QStringLiteral("Qde Medicam. por Profissional de Saúde"), QStringLiteral("DRA. ANA")},
        {"QdeMedUS of homeopathy",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeHomeopaticos_US(a, testing_support::tipo(101), t.ini(), t.fim());
         },
         QStringLiteral("Quant. Medicam. Homeopáticos p/ Unid. de Saúde"),
         QStringLiteral("UBS Vila Nova")},
        {"QdePedUS of homeopathy",
         [](Montagem& t, requests::Ambiente& a) {
             e::Prepara_QdeHomeopaticos_Prescritor(a, testing_support::tipo(11), t.memo, t.ini(),
                                                   t.fim());
         },
         QStringLiteral("Quantidade de Medicamentos Homeopáticos por Prescritor"),
         QStringLiteral("Dra. Ana")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh fixture per case, each seeded with the month of orders.
        Montagem t(pedidosDoMes());
        reports::TRM rm(t.ctx, *t.DM, *t.DM2);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
        // Sends this report's output to a PDF in a temporary folder.
        rm.setPdfDestination(pdf);
        // The environment carries rm, so the builder's report goes to the PDF.
        requests::Ambiente a{t.ctx, *t.DM, *t.DM2, t.pedido, t.progresso, rm};
        c.monta(t, a);
        const QString texto = textoDoPdf(pdf);
        EXPECT_TRUE(texto.contains(c.titulo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.linha)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Prefeitura de Olma - Farmácia Olma")));
    }
}

// Exporting from each panel writes a sheet titled like the chart, with the period, a bold header
// and the rows the chart shows, quantities stored as numbers.
TEST(Paineis, ExportarPlanilhaWritesTheRowsTheChartShows) {
    const QString kPeriodo = QStringLiteral("01/03/2024 a 31/03/2024");
    // Leading and trailing blanks on these lines must be trimmed in the sheet's title, while the
    // inner runs of blanks are kept.
    const QStringList duasLinhas{QStringLiteral(" Quantidade de pedidos de 01/03/24 a 31/03/24"),
                                 QStringLiteral("Especialidade:  Clínica   Geral ")};
    struct Caso {
        int painel;
        std::function<void(Paineis&)> monta; ///< fills the table and shows the panel
        const char *inferior, *superior;
        QString medicamento; ///< panel 05's choice
        const char *rotulo, *valor;
        QString titulo;     ///< the sheet's first row
        QStringList linhas; ///< rotulo|valor, in the table's order
    };
    const auto pedidosPorUnidade = [](Paineis& t) { t.constroiPorUnidade(); };
    // Returns a setup that fills QDEMEDUS and shows the given panel.
    const auto qdeMedUS = [](int painel) {
        return [painel](Paineis& t) {
            t.preencheQdeMedUS();
            t.paineis->mostraPainel(painel, {});
        };
    };
    // Panel 01 with range 5 to 9 keeps UBS Centro 5, CAPS Esperança 6, UBS São José 7 and UBS Vila
    // Nova 9, in the table's ascending order.
    const Caso casos[] = {
        {1,
         pedidosPorUnidade,
         "5",
         "9",
         {},
         "Unidade de Saúde",
         "Pedidos",
         QStringLiteral("Quantidade de pedidos por unidade de saúde de 01/03/24 a 31/03/24: 048"),
         {QStringLiteral("UBS Centro|5"), QStringLiteral("CAPS Esperança|6"),
          QStringLiteral("UBS São José|7"), QStringLiteral("UBS Vila Nova|9")}},
        {2,
         [](Paineis& t) {
             requests::Ambiente a = t.amb();
             e::Grafico_QdePedidos_Especialidade(a, *t.paineis, t.ini(), t.fim());
         },
         "0",
         "10000",
         {},
         "Especialidade",
         "Pedidos",
         QStringLiteral("Quantidade de pedidos por especialidade de 01/03/24 a 31/03/24: 048"),
         {QStringLiteral("Medicina|48")}},
        {3,
         [](Paineis& t) {
             requests::Ambiente a = t.amb();
             e::Grafico_QdeMedicamentos_US(a, *t.paineis, QStringLiteral("nas Unid. de Saude"),
                                           t.ini(), t.fim());
         },
         "10",
         "20",
         {},
         "Unidade de Saúde",
         "Quantidade",
         QStringLiteral("Quantidade de medicamentos por unidade de saúde de 01/03/24 a 31/03/24: "
                        "096"),
         {QStringLiteral("UBS Centro|10"), QStringLiteral("CAPS Esperança|12"),
          QStringLiteral("UBS São José|14"), QStringLiteral("UBS Vila Nova|18")}},
        {4,
         [](Paineis& t) {
             requests::Ambiente a = t.amb();
             e::Grafico_QdeMedicamentos_Especialidade(a, *t.paineis, t.ini(), t.fim());
         },
         "0",
         "10000",
         {},
         "Especialidade",
         "Quantidade",
         QStringLiteral("Quantidade de medicamentos por especialidade de 01/03/24 a 31/03/24: 096"),
         {QStringLiteral("Medicina|96")}},
        {5,
         qdeMedUS(5),
         "0",
         "10000",
         kGuaco,
         "Unidade de Saúde",
         "Quantidade",
         QStringLiteral("\"Guaco xarope\" no período de 01/03/24 a 31/03/24  Qde. total: 12"),
         {QStringLiteral("UBS Centro|5"), QStringLiteral("UBS Norte|7")}},
        {6,
         qdeMedUS(6),
         "4",
         "10000",
         {},
         "Medicamento",
         "Quantidade",
         QStringLiteral("Quantidade de pedidos de 01/03/24 a 31/03/24 - Especialidade:  Clínica   "
                        "Geral"),
         {QStringLiteral("Guaco xarope|5"), QStringLiteral("Guaco xarope|7")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.painel);
        Paineis t;
        c.monta(t);
        const charts::PaineisGraficos::Painel& p = t.paineis->painel(c.painel);
        p.inferior->setText(QString::fromLatin1(c.inferior));
        p.superior->setText(QString::fromLatin1(c.superior));
        // Only panel 05's case picks a medication; the others leave the list alone.
        if (!c.medicamento.isEmpty())
            t.comboBox3->setCurrentText(c.medicamento);
        QTest::mouseClick(p.ok, Qt::LeftButton);
        // Panel 06's title is replaced after its build, so the export must use the title shown at
        // that moment.
        if (c.painel == 6)
            t.paineis->mostraPainel(6, duasLinhas);

        QTemporaryDir pasta;
        const QString xlsx = pasta.filePath(QStringLiteral("grafico.xlsx"));
        QStringList propostos;
        // The file-name hook records the name it is offered and answers with a path in the
        // temporary folder.
        t.paineis->arquivoPlanilha = [&](const QString& nome) {
            propostos << nome;
            return xlsx;
        };
        QTest::mouseClick(p.exportar, Qt::LeftButton);
        // The name offered is the first title line, trimmed.
        EXPECT_EQ(s(propostos), s({p.grafico->titulo().constFirst().trimmed()}));
        EXPECT_TRUE(t.dialogs.silent());
        EXPECT_EQ(s(t.errors), s({}));

        const QJsonObject planilha = fixtures::lePlanilha(xlsx);
        const QJsonArray linhas = fixtures::linhasDaPlanilha(planilha);
        // Row 0 holds the bold title, row 1 the period, row 3 the bold header, and rows from 4 on
        // hold data, so more than four rows must exist.
        ASSERT_GT(linhas.size(), 4);
        // The tab is named as the menu names the chart.
        EXPECT_EQ(planilha[u"folhas"].toArray().at(0).toObject()[u"nome"].toString(),
                  program::legendaDoPainel(c.painel).left(31));
        const QJsonObject titulo = linhas.at(0).toArray().at(0).toObject();
        EXPECT_EQ(titulo[u"valor"].toString().toStdString(), c.titulo.toStdString());
        EXPECT_TRUE(titulo[u"negrito"].toBool());
        EXPECT_EQ(linhas.at(1).toArray().at(0).toObject()[u"valor"].toString(), kPeriodo);
        EXPECT_TRUE(linhas.at(3).toArray().at(0).toObject()[u"negrito"].toBool());
        const QStringList colunas{QString::fromUtf8(c.rotulo), QString::fromUtf8(c.valor)};
        EXPECT_EQ(s(fixtures::colunasDaPlanilha(linhas, 3, colunas)), s(c.linhas));
        // Quantities are numbers, and the chart shows as many rows.
        const QJsonArray cabecalho = linhas.at(3).toArray();
        // Finds the column headed by the value name and checks that the first data row's cell
        // there is numeric.
        for (qsizetype i = 0; i < cabecalho.size(); ++i) {
            if (cabecalho.at(i).toObject()[u"valor"].toString() == colunas.at(1)) {
                EXPECT_EQ(linhas.at(4).toArray().at(i).toObject()[u"tipo"].toString(),
                          QStringLiteral("numero"));
            }
        }
        // The chart's row count equals the number of rows exported.
        EXPECT_EQ(p.grafico->linhas(), c.linhas.size());
    }
}

// A cancelled dialog, a folder that does not exist, or a chart whose table was closed all leave
// the temporary folder empty.
TEST(Paineis, AnExportCancelledFailedOrWithoutDataLeavesNoFile) {
    struct Caso {
        const char* nome;
        // An answer relative to a fresh folder; an empty one stands for Cancel.
        QString resposta; ///< the dialog's answer, inside a fresh folder; empty: cancelled
        bool fechaTabela; ///< another panel on the same table was closed
        bool pergunta;
        QStringList mensagens;
        bool erro;
    };
    const Caso casos[] = {
        {"cancelled", QString(), false, true, {}, false},
        {"a folder that is not there", QStringLiteral("falta/grafico.xlsx"), false, true, {}, true},
        {"a chart without its table",
         QStringLiteral("grafico.xlsx"),
         true,
         false,
         {QStringLiteral("O gráfico não tem dados para exportar.")},
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Paineis t;
        t.constroiPorUnidade();
        if (c.fechaTabela) {
            t.paineis->mostraPainel(3, {});
            // BitBtn5 is panel 03's Fechar.
            QTest::mouseClick(t.achado<QPushButton>("BitBtn5"), Qt::LeftButton);
        }
        QTemporaryDir pasta;
        bool perguntou = false;
        t.paineis->arquivoPlanilha = [&](const QString&) {
            perguntou = true;
            return c.resposta.isEmpty() ? QString() : pasta.filePath(c.resposta);
        };
        QTest::mouseClick(t.paineis->painel(1).exportar, Qt::LeftButton);
        EXPECT_EQ(perguntou, c.pergunta);
        EXPECT_EQ(s(t.dialogs.messages), s(c.mensagens));
        ASSERT_EQ(t.errors.size(), c.erro ? 1 : 0);
        if (c.erro) {
            EXPECT_TRUE(t.errors.constFirst().contains(pasta.filePath(c.resposta)))
                << t.errors.constFirst().toStdString();
        }
        // In every case the folder ends empty: no partial file is left.
        EXPECT_EQ(s(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)), s({}));
    }
}
