/*
 * Builds the main-medications panel: a bar with a quantity range and buttons over a bar chart of
 * DM2.QdeMedUS, one bar per MEDICAMENTO, plus a hidden review panel opened from the pop-up menu
 * with a grid of the same dataset and boxes to correct a row's two numbers. "Recalcular" reads the
 * range, lets statistics::recalculaPrincipais rebuild the data and give the title, then shows the
 * panel. Buttons that read or write QDEMEDUS go through naVez, so naBorda and the build executor
 * wrap them. The grid's current row and the dataset's follow each other both ways, and
 * mostraLinhaAtual keeps the name and boxes on that row. DM2 receives two callbacks here that the
 * destructor clears.
 */
#include "charts/painelgrafico08.h"

#include "charts/caixas.h"
#include "data/naborda.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <tuple>

namespace charts {

namespace {

// Height of the top bar; the chart starts at this y.
constexpr int kAlturaDaBarraDosMedicamentos = 41;
// BitBtn20's caption is its state: this text means the annual averages are hidden now.
const QString kVerMediaAnual = QStringLiteral("Ver média anual");
// Bar button in navy, 13-pixel text unless told otherwise.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const char* cor = "navy",
                   int pixels = 13) {
    return botaoDaBarra(pai, nome, texto, cor, pixels);
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

/// The quantities in one colour with their values on the bars, and beside
/// them, when switched on, the annual averages in green.
std::pair<QBarSet*, QBarSet*> seriesDosMedicamentos(GraficoBarras& g, bool mediaAnual) {
    // Quantities in orange, always on; the averages start on only when `mediaAnual` asks.
    QBarSet* quantidades =
        g.adicionaSerie(QStringLiteral("QDEDOMEDICAMENTO"), QStringLiteral("Qde de Medicamentos"),
                        QColor(245, 166, 35), true);
    QBarSet* medias =
        g.adicionaSerie(QStringLiteral("QDETOTMEDICAMENTOS"), QStringLiteral("Média anual"),
                        QColor(20, 160, 60), mediaAnual);
    QFont fonte = g.chart->titleFont();
    fonte.setBold(true);
    g.chart->setTitleFont(fonte);
    // Medication names run vertically under their bars.
    g.eixoCategorias->setLabelsAngle(-90);
    return {quantidades, medias};
}

} // namespace

PainelGrafico08::PainelGrafico08(QFrame* painel, QChartView* dbChart8, QMenu* popupMenu2,
                                 data::TDM2& dm2, data::Contexto& ctx,
                                 const requests::Pedido& pedido, QObject* parent)
    : QObject(parent), Painel_Grafico_08(painel), DBChart8(dbChart8), PopupMenu2(popupMenu2),
      m_dm2(dm2), m_ctx(ctx), m_pedido(pedido) {
    // The bar comes first and the review panel after the chart; the DM2 callbacks below use
    // Panel1, DBGrid1 and m_grade, so they are set only once criaRevisao has made them.
    criaBarra();
    grafico = std::make_unique<GraficoBarras>(dm2.QdeMedUS.model(), QStringLiteral("MEDICAMENTO"),
                                              DBChart8);
    std::tie(PieSeries6, Series4) = seriesDosMedicamentos(*grafico, false);
    PieSeries6->setObjectName(QStringLiteral("PieSeries6"));
    Series4->setObjectName(QStringLiteral("Series4"));
    criaRevisao();

    // The pop-up menu serves the panel and its chart.
    Editarquantidades1 = PopupMenu2->actions().value(0);
    if (!Editarquantidades1)
        Editarquantidades1 = PopupMenu2->addAction(QStringLiteral("Editar quantidades"));
    Editarquantidades1->setObjectName(QStringLiteral("Editarquantidades1"));
    connect(Editarquantidades1, &QAction::triggered, this,
            &PainelGrafico08::Editarquantidades1Click);
    // Both the frame and the chart view open the menu at the clicked point, mapped to screen
    // coordinates.
    for (QWidget* w : {static_cast<QWidget*>(Painel_Grafico_08), static_cast<QWidget*>(DBChart8)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu2->popup(w->mapToGlobal(p)); });
    }

    // DM2 can ask whether the review panel is showing, and its quantity notice ignores both
    // strings and only resyncs the grid and boxes.
    m_dm2.painelRevisaoVisivel = [this] { return !Panel1->isHidden(); };
    m_dm2.mostraQuantidades = [this](const QString&, const QString&) { acompanhaDataset(); };
    painel->installEventFilter(this);
    dimensionaGrafico();
}

PainelGrafico08::~PainelGrafico08() {
    // Clearing both leaves DM2 no callback into this object after it is gone.
    m_dm2.painelRevisaoVisivel = nullptr;
    m_dm2.mostraQuantidades = nullptr;
}

void PainelGrafico08::criaBarra() {
    QFrame* f = Painel_Grafico_08;
    Label17 = rotulo(f, "Label17", QStringLiteral("Quantidades entre  "));
    Label17->move(8, 12);
    Label17->adjustSize();
    // Its closing blanks take no room: they would run under the box.
    Label17->resize(QFontMetrics(Label17->font()).horizontalAdvance(Label17->text().trimmed()) + 1,
                    Label17->height());
    // The range starts as 0 to 10000.
    Edit14 = caixaDeQuantidade(f, "Edit14", QStringLiteral("0"));
    Edit14->setGeometry(122, 8, 70, 23);
    Label18 = rotulo(f, "Label18", QStringLiteral("e"));
    Label18->move(198, 12);
    Label18->adjustSize();
    Edit15 = caixaDeQuantidade(f, "Edit15", QStringLiteral("10000"));
    Edit15->setGeometry(212, 8, 80, 23);
    Button8 = botao(f, "Button8", QStringLiteral("Recalcular"));
    Button8->setGeometry(302, 5, 110, 27);
    BitBtn20 = botao(f, "BitBtn20", kVerMediaAnual);
    BitBtn20->setGeometry(420, 5, 160, 27);
    Exportar08 = botaoExportar(f, "Exportar08", {588, 5});
    BitBtn17 = botao(f, "BitBtn17", QStringLiteral("Fechar"), "red", 15);
    BitBtn17->setGeometry(800, 5, 82, 27);
    QWidget::setTabOrder(Edit14, Edit15);
    QWidget::setTabOrder(Edit15, Button8);
    QWidget::setTabOrder(Button8, BitBtn20);
    QWidget::setTabOrder(BitBtn20, Exportar08);
    QWidget::setTabOrder(Exportar08, BitBtn17);
    // Lets eventFilter turn Enter in the range boxes into moving on.
    for (QLineEdit* e : {Edit14, Edit15})
        e->installEventFilter(this);

    // Only "Recalcular" is wrapped here; the other bar buttons run directly.
    connect(Button8, &QPushButton::clicked, this, naVez(&PainelGrafico08::Button8Click));
    connect(BitBtn20, &QPushButton::clicked, this, &PainelGrafico08::BitBtn20Click);
    connect(Exportar08, &QPushButton::clicked, this, &PainelGrafico08::Exportar08Click);
    connect(BitBtn17, &QPushButton::clicked, this, &PainelGrafico08::BitBtn17Click);
}

void PainelGrafico08::criaRevisao() {
    // Hidden until "Editar quantidades" opens it over the chart.
    Panel1 = new QFrame(Painel_Grafico_08);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->hide();

    Panel3 = rotulo(Panel1, "Panel3",
                    QStringLiteral("Quantidade de medicamentos produzidos no período"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setMinimumHeight(28);
    Panel3->setStyleSheet(
        QStringLiteral("background: navy; color: white; font-weight: bold; font-size: 14px;"));

    DBGrid1 = new QTableView(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid shows three of the dataset's columns under their own headers; `this` owns the
    // model.
    m_grade =
        new ColunasDoModelo(m_dm2.QdeMedUS.model(),
                            {{QStringLiteral("MEDICAMENTO"), QStringLiteral("Medicamento")},
                             {QStringLiteral("QDEDOMEDICAMENTO"), QStringLiteral("Quantidade")},
                             {QStringLiteral("QDETOTMEDICAMENTOS"), QStringLiteral("Média Anual")}},
                            this);
    DBGrid1->setModel(m_grade);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only: corrections go only through the two boxes and "Alterar".
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Kept as a lambda because every model reset reapplies these widths.
    const auto larguras = [this] {
        DBGrid1->setColumnWidth(0, 457);
        DBGrid1->setColumnWidth(1, 90);
        DBGrid1->setColumnWidth(2, 90);
    };
    larguras();

    DBText1 = rotulo(Panel1, "DBText1", QString());
    DBText1->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    Label19 = rotulo(Panel1, "Label19", QStringLiteral("Quantidade"));
    Edit16 = caixaDeQuantidade(Panel1, "Edit16", QString());
    Label20 = rotulo(Panel1, "Label20", QStringLiteral("Média Anual"));
    Edit17 = caixaDeQuantidade(Panel1, "Edit17", QString());
    BitBtn19 = botao(Panel1, "BitBtn19", QStringLiteral("Alterar"));
    BitBtn18 = botao(Panel1, "BitBtn18", QStringLiteral("Voltar"));
    BitBtn21 = botao(Panel1, "BitBtn21", QStringLiteral("Mostrar todos os medicamentos"));
    BitBtn22 = botao(Panel1, "BitBtn22", QStringLiteral("Mostrar somente os mais significativos"));
    for (QLineEdit* e : {Edit16, Edit17}) {
        e->setFixedWidth(90);
        e->installEventFilter(this);
    }

    auto* edicao = new QHBoxLayout;
    edicao->addWidget(Label19);
    edicao->addWidget(Edit16);
    edicao->addSpacing(16);
    edicao->addWidget(Label20);
    edicao->addWidget(Edit17);
    edicao->addSpacing(16);
    edicao->addWidget(BitBtn19);
    edicao->addStretch();
    edicao->addWidget(BitBtn18);
    auto* vistas = new QHBoxLayout;
    vistas->addWidget(BitBtn21);
    vistas->addWidget(BitBtn22);
    vistas->addStretch();
    auto* coluna = new QVBoxLayout(Panel1);
    coluna->setContentsMargins(6, 6, 6, 8);
    coluna->addWidget(Panel3);
    coluna->addWidget(DBGrid1, 1);
    coluna->addWidget(DBText1);
    coluna->addLayout(edicao);
    coluna->addLayout(vistas);
    QWidget::setTabOrder(DBGrid1, Edit16);
    QWidget::setTabOrder(Edit16, Edit17);
    QWidget::setTabOrder(Edit17, BitBtn19);

    connect(BitBtn19, &QPushButton::clicked, this, naVez(&PainelGrafico08::BitBtn19Click));
    connect(BitBtn18, &QPushButton::clicked, this, naVez(&PainelGrafico08::BitBtn18Click));
    connect(BitBtn21, &QPushButton::clicked, this, naVez(&PainelGrafico08::BitBtn21Click));
    connect(BitBtn22, &QPushButton::clicked, this, naVez(&PainelGrafico08::BitBtn22Click));
    connect(DBGrid1, &QTableView::clicked, this, &PainelGrafico08::DBGrid1CellClick);
    // The grid's row is the dataset's: moving in one moves the other.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Moves only when the row differs, so a selection set from recNo() by
                // acompanhaDataset causes no move back.
                data::Dataset& ds = m_dm2.QdeMedUS;
                if (atual.isValid() && ds.active() && atual.row() != ds.recNo())
                    ds.moveTo(atual.row());
                mostraLinhaAtual();
            });
    // A re-read resets the model; widths and the current row are restored from the dataset.
    connect(m_grade, &QAbstractItemModel::modelReset, this, [this, larguras] {
        larguras();
        acompanhaDataset();
    });
}

// Wraps a member in a closure that, on each click, runs it through naBorda and the build executor.
std::function<void()> PainelGrafico08::naVez(void (PainelGrafico08::*acao)()) {
    // The buttons read and write QDEMEDUS; "Recalcular" is also run by the
    // main-medications build itself, so the guard sits on the buttons.
    return [this, acao] {
        data::naBorda(
            m_ctx, [this, acao] { m_ctx.construcao.executa([this, acao] { (this->*acao)(); }); });
    };
}

// Selecting the dataset's row fires currentRowChanged, whose row then equals recNo(), so nothing
// moves; with no rows the selection is left and only the boxes clear.
void PainelGrafico08::acompanhaDataset() {
    const data::Dataset& ds = m_dm2.QdeMedUS;
    if (ds.active() && !ds.isEmpty())
        DBGrid1->selectionModel()->setCurrentIndex(m_grade->index(ds.recNo(), 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    mostraLinhaAtual();
}

void PainelGrafico08::mostraLinhaAtual() {
    // Name and boxes always show one row: a correction typed for a row that
    // then left the grid (or a re-read moved it) must not reach the next one.
    DBText1->setText(medicamentoAtual());
    const data::Dataset& ds = m_dm2.QdeMedUS;
    const bool temLinha = ds.active() && !ds.isEmpty();
    Edit16->setText(temLinha ? ds.fieldByName(QStringLiteral("QDEDOMEDICAMENTO")).toString()
                             : QString());
    Edit17->setText(temLinha ? ds.fieldByName(QStringLiteral("QDETOTMEDICAMENTOS")).toString()
                             : QString());
}

// Empty for a closed or empty dataset and for a null name.
QString PainelGrafico08::medicamentoAtual() const {
    const data::Dataset& ds = m_dm2.QdeMedUS;
    if (!ds.active() || ds.isEmpty())
        return {};
    const QVariant v = ds.fieldByName(QStringLiteral("MEDICAMENTO"));
    return v.isNull() ? QString() : v.toString();
}

// Empty when leFaixa refuses the two texts.
std::optional<statistics::Faixa> PainelGrafico08::faixa() {
    return statistics::leFaixa(Edit14->text(), Edit15->text(), *m_ctx.dialogs);
}

// Sets both boxes and runs the rebuild unwrapped, since the build itself calls this and the guard
// sits on the button.
void PainelGrafico08::recalcula(const QString& inferior, const QString& superior) {
    Edit14->setText(inferior);
    Edit15->setText(superior);
    Button8Click();
}

void PainelGrafico08::Button8Click() {
    const std::optional<statistics::Faixa> f = faixa();
    // A refused range leaves the chart and panel as they were.
    if (!f)
        return;
    // The text recalculaPrincipais returns becomes the chart's single title line.
    grafico->defineTitulo({statistics::recalculaPrincipais(m_dm2, m_pedido, *f)});
    posiciona();
    Painel_Grafico_08->show();
    Painel_Grafico_08->raise();
    dimensionaGrafico();
}

void PainelGrafico08::BitBtn20Click() {
    // "Ver média anual" turns the averages on and becomes "Ocultar média anual"; the next click
    // reverses both.
    const bool mostra = BitBtn20->text() == kVerMediaAnual;
    BitBtn20->setText(mostra ? QStringLiteral("Ocultar média anual") : kVerMediaAnual);
    grafico->defineAtiva(Series4, mostra);
}

void PainelGrafico08::Exportar08Click() {
    exportaGrafico(m_ctx, arquivoPlanilha, m_dm2.QdeMedUS, 8, grafico->titulo(), m_pedido);
}

void PainelGrafico08::BitBtn17Click() {
    // Closing QdeMedUS empties the chart and grid before the panel hides.
    m_dm2.QdeMedUS.close();
    Painel_Grafico_08->hide();
}

void PainelGrafico08::Editarquantidades1Click() {
    // Moved left, then shortened, to stay inside the panel on a small window.
    Panel1->setGeometry(std::clamp(Painel_Grafico_08->width() - 709, 4, 184), 4, 705,
                        std::min(597, std::max(200, Painel_Grafico_08->height() - 8)));
    Panel1->show();
    Panel1->raise();
    // Syncs the grid, name and boxes to the dataset's row before focus goes to the grid.
    acompanhaDataset();
    DBGrid1->setFocus();
}

void PainelGrafico08::DBGrid1CellClick() {
    mostraLinhaAtual();
}

void PainelGrafico08::BitBtn19Click() {
    // The row named on screen, or none: never the row the dataset happens to be on.
    const QString medicamento = DBText1->text();
    if (medicamento.isEmpty() || medicamento != medicamentoAtual())
        return;
    // Both columns are INTEGER: a fraction, a negative or a text is refused, naming its box.
    const auto le = [this](QLineEdit* caixa, const QString& campo) {
        // On a refusal the offending box takes focus with its text selected for retyping.
        const std::optional<int> n = statistics::leInteiro(caixa->text(), *m_ctx.dialogs, campo);
        if (!n) {
            caixa->setFocus();
            caixa->selectAll();
        }
        return n;
    };
    const std::optional<int> quantidade = le(Edit16, QStringLiteral("Quantidade"));
    if (!quantidade)
        return;
    const std::optional<int> media = le(Edit17, QStringLiteral("Média Anual"));
    if (!media)
        return;
    // The change is addressed by the medication's name, not by the grid's row.
    statistics::alteraQuantidades(m_dm2, medicamento, *quantidade, *media);
}

void PainelGrafico08::BitBtn18Click() {
    Panel1->hide();
    // Runs inside BitBtn18's wrapper, so the rebuild with the current range needs no guard of its
    // own; a refused range leaves the old chart.
    Button8Click();
}

void PainelGrafico08::BitBtn21Click() {
    statistics::mostraTodosMedicamentos(m_dm2);
}

void PainelGrafico08::BitBtn22Click() {
    // A refused range changes nothing.
    if (const std::optional<statistics::Faixa> f = faixa())
        statistics::mostraMaisSignificativos(m_dm2, *f);
}

void PainelGrafico08::posiciona() {
    cobreOPai(Painel_Grafico_08, {3, 3});
}

void PainelGrafico08::dimensionaGrafico() {
    const QRect r = Painel_Grafico_08->rect();
    // Unlike panel 07, the chart takes the frame's full width.
    DBChart8->setGeometry(0, kAlturaDaBarraDosMedicamentos, r.width(),
                          std::max(0, r.height() - kAlturaDaBarraDosMedicamentos));
    // "Fechar" at the bar's right end; on a narrow panel the buttons before
    // it move left, as far as the range, then narrow to their texts.
    Button8->resize(110, 27);
    BitBtn20->resize(160, 27);
    // Places each button at its design x or further left when the right-anchored chain pushes it;
    // returns whether "Recalcular" still clears Edit15's right edge (291) by 8, i.e. sits at x 300
    // or more.
    const auto dispoe = [&] {
        BitBtn17->move(r.width() - 10 - BitBtn17->width(), 5);
        Exportar08->move(std::min(588, BitBtn17->x() - 8 - Exportar08->width()), 5);
        BitBtn20->move(std::min(420, Exportar08->x() - 8 - BitBtn20->width()), 5);
        Button8->move(std::min(302, BitBtn20->x() - 8 - Button8->width()), 5);
        return Button8->x() >= Edit15->geometry().right() + 1 + 8;
    };
    // One retry with narrowed buttons; if that still does not fit, they stay where the second pass
    // puts them.
    if (!dispoe()) {
        estreitaAoTexto(Button8);
        estreitaAoTexto(BitBtn20, QStringLiteral("Ocultar média anual"));
        dispoe();
    }
}

bool PainelGrafico08::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Painel_Grafico_08) {
        if (event->type() == QEvent::Resize)
            dimensionaGrafico();
        // Returning false lets the frame handle its resize as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    // Only Return and Enter in the four boxes are handled; every other key passes through.
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Enter moves on instead of acting: in the range as Tab does, between
    // the two corrections back and forth.
    if (watched == Edit16) {
        Edit17->setFocus(Qt::TabFocusReason);
    } else if (watched == Edit17) {
        Edit16->setFocus(Qt::TabFocusReason);
    } else {
        // In the range boxes a synthesized Tab press goes to the box itself.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(watched, &tab);
    }
    // Returning true consumes the Enter so it goes no further.
    return true;
}

void gravaPrincipaisMedicamentos(data::TDM2& dm2, const QStringList& titulo, const QString& arquivo,
                                 bool mediaAnual, const QSize& tamanho,
                                 const QString& tituloDocumento) {
    QFrame folha;
    folha.setAttribute(Qt::WA_DontShowOnScreen);
    // Unlike gravaProducaoAnual, the sheet is exactly the chart's size, with no room for a bar.
    folha.resize(tamanho);
    auto* view = new QChartView(&folha);
    // Declared after `folha`, so `g` is destroyed before the frame deletes the view it owns.
    GraficoBarras g(dm2.QdeMedUS.model(), QStringLiteral("MEDICAMENTO"), view);
    seriesDosMedicamentos(g, mediaAnual);
    g.defineTitulo(titulo);
    view->setGeometry(QRect(QPoint(), tamanho));
    g.grava(arquivo, tituloDocumento);
}

} // namespace charts
