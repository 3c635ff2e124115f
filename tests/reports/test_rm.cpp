/*
 * Drives the report manager p.rm end to end on a Program fixture. Each test seeds tables with SQL,
 * renders a project's report through p.pdf, executeReport or render, and reads the PDF text back
 * to check the order of headings, rows, totals and page numbers. Other tests check that datasets a
 * report reads are left open or closed as they were found. They also check that project files are
 * loaded on demand, kept until closeProject and named in errors, and that layout errors carry
 * file, line, field and connection. The rest check that a delivery list comes out the same
 * whatever the block size, and how the progress panel behaves on a long first pass.
 */
#include "programfixture.h"
#include "data/fileiralinhas.h"
#include "deliveries/entregas.h"
#include "fixtures/gravadores.h"
#include "fixtures/leplanilha.h"
#include "interfaces/progress.h"
#include "program/tiposrelatorio.h"
#include "reports/formatos.h"
#include "reports/reporterror.h"
#include "reporttesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

using namespace reports_testing;

// Every case seeds QDEMEDUS or QDEPEUS rows and reopens the matching DM2 dataset with its base
// query plus order. It then renders and expects heading, title, period, column header, the rows
// and finally the total label, in that order. For QdeMedDisp, "order by QDEDOMEDICAMENTO DESC,
// MEDICAMENTO" gives 50, 12, 7 from first to last, while QdeCMedUS sorts by name and gives 40, 12,
// 7.
TEST(RM, EachStatisticsLayoutShowsItsTableInTheDatasetOrder) {
    struct Case {
        const char* project;
        const char* report;
        bool medications; ///< QDEMEDUS rather than QDEPEUS
        // Passed to qdepeusRows; when set, the case also checks whether the line naming the lists'
        // filters is printed.
        bool bySpecialty;
        // Appended as it stands to the dataset's base query.
        const char* order;
        const char* title;
        QList<std::pair<QString, int>> rows; ///< in the order of `order`
        const char* columnHeader;
        const char* totalLabel;
    };
    // Listed by ascending quantity, 5, 12 and 30, which matches "order by QDEPEDIDOS" in every
    // case that uses them.
    const QList<std::pair<QString, int>> units{{QStringLiteral("UBS Norte"), 5},
                                               {QStringLiteral("UBS Centro"), 12},
                                               {QStringLiteral("Posto de Saúde Sul"), 30}};
    const Case cases[] = {
        {"rvpj1", "QdePedUS", false, false, "order by QDEPEDIDOS",
         "Quantidade de Pedidos por Unid. de Saúde", units, "Unidade de Saúde", "Total de pedidos"},
        {"rvpj1",
         "QdePedES",
         false,
         false,
         "order by QDEPEDIDOS",
         "Quantidade de Pedidos por Especialidade",
         {{QStringLiteral("Não Informado"), 1}, {QStringLiteral("Medicina"), 20}},
         "Especialidade",
         "Total de pedidos"},
        {"rvpj1", "QdeMedUS", false, false, "order by QDEPEDIDOS",
         "Quant. Medic. p/ Unid. de Saúde - Entregues nas U.S.", units, "Unidade de Saúde",
         "Total de medicamentos"},
        {"rvpj1",
         "QdeMedES",
         false,
         true,
         "order by QDEPEDIDOS",
         "Quantidade de Medicamentos por Especialidade",
         {{QStringLiteral("Odontologia"), 3}, {QStringLiteral("Farmácia"), 9}},
         "Especialidade",
         "Total de medicamentos"},
        {"rvpj1",
         "QdeCMedUS",
         true,
         false,
         "order by MEDICAMENTO, QDEDOMEDICAMENTO DESC",
         "Quantidade de Cada Medicamento por Período",
         {{QStringLiteral("Alcachofra cápsulas"), 40},
          {QStringLiteral("Guaco xarope"), 12},
          {QStringLiteral("Valeriana tintura"), 7}},
         "Medicamento",
         "Total de medicamentos"},
        {"rvpj1",
         "QdeMedDisp",
         true,
         false,
         "order by QDEDOMEDICAMENTO DESC, MEDICAMENTO",
         "Quantidade de Cada Medicamento por Período",
         {{QStringLiteral("Valeriana tintura"), 50},
          {QStringLiteral("Guaco xarope"), 12},
          {QStringLiteral("Alcachofra cápsulas"), 7}},
         "Medicamento",
         "Total dispensado"},
        {"RvPj2", "QdeMedUS", false, false, "order by QDEPEDIDOS",
         "Quant. Medicam. Homeopáticos p/ Unid. de Saúde", units, "Unidade de Saúde",
         "Total de medicamentos homeopáticos"},
        {"RvPj2",
         "QdePedUS",
         false,
         false,
         "order by QDEPEDIDOS",
         "Quantidade de Medicamentos Homeopáticos por Prescritor",
         {{QString(), 2}, {QStringLiteral("Dra. Ana Lima"), 8}},
         "Prescritor",
         "Total de medicamentos homeopáticos"},
        {"RvPjPS",
         "QdeMedES",
         false,
         true,
         "order by QDEPEDIDOS DESC",
         "Qde Medicam. por Profissional de Saúde",
         {{QStringLiteral("JOAO PEREIRA"), 25}, {QStringLiteral("ANA LIMA"), 4}},
         "Profissional de saúde",
         "Total de medicamentos"},
    };
    // One Program serves all cases; each case reopens its dataset with its own order and closes it
    // after rendering.
    Program p;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " " + c.report);
        const QString title = QString::fromUtf8(c.title);
        fixtures::TorvenixFolder::runSql(p.station(),
                                         c.medications ? qdemedusRows(c.rows, title)
                                                       : qdepeusRows(c.rows, title, c.bySpecialty));
        // As a builder leaves it: reopened in the order the report lists.
        data::Dataset& ds = c.medications ? p.m.DM2->QdeMedUS : p.m.DM2->QdePedUS;
        ds.setCommandText((c.medications ? kQdeMedUS : kQdePeUS) + QString::fromUtf8(c.order));
        ds.open();
        const QString text =
            pdfText(p.pdf(QString::fromUtf8(c.project), QString::fromUtf8(c.report)));
        // Closed before the next case sets its own command text and opens the dataset again.
        ds.close();

        // total sums the seeded quantities, for example 5 + 12 + 30 = 47 for the unit cases, and
        // must appear on the total label's line.
        int total = 0;
        QStringList order{kHeading, title, QStringLiteral("Período: 01/03/24 a 31/03/24"),
                          QString::fromUtf8(c.columnHeader)};
        for (const auto& [label, qty] : c.rows) {
            // An empty label, as in the RvPj2 prescriber case, is expected to print as "(pedidos
            // sem prescritor)".
            const QString shown =
                label.isEmpty() ? QStringLiteral("(pedidos sem prescritor)") : label;
            EXPECT_TRUE(hasLine(text, shown, QString::number(qty))) << shown.toStdString();
            order << shown;
            total += qty;
        }
        order << QString::fromUtf8(c.totalLabel);
        expectInOrder(text, order);
        EXPECT_TRUE(hasLine(text, QString::fromUtf8(c.totalLabel), QString::number(total)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
        if (c.bySpecialty) {
            // The rows of both carry the lists' texts, but only the specialty
            // statistic filters by them (the prescribers' counts every item).
            const bool filtra = QString::fromUtf8(c.project) == QStringLiteral("rvpj1");
            EXPECT_EQ(blanksAsOne(text).contains(
                          QStringLiteral("Unidade de Saúde: Todas as Unidades de Saúde · "
                                         "Medicamento: Todos os medicamentos")),
                      filtra)
                << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Medicamento:")), filtra);
        }
    }
}

// Rows go into the shared database out of number order, plus one of another LOJA. The list must
// group lines under their order number, sort them by NUMERO and leave the foreign row out.
TEST(RM, DeliveryListShowsThisCompanysLinesByNumberUnderTheirOrder) {
    Program p;
    const QString line = QStringLiteral(
        "insert into RELENTR (LOJA, CODLIVRO, NUMERO, DATA, NOMECLIENTE, ENDERECO, COMPLEMENTO, "
        "PRESCRICOES, MEDICO, CRM, NPEDIDO, CONFERIDO, CONTROLADO, LOTE) values (%1, '1', %2, %3, "
        "%4, 'Para: UBS Centro', %5, %6, 'Dr. João Souza (CRM: 4521/MG)', '4521 / MG', %7, 'S', "
        "' ', '(Entregar nas Unid. de Saude)');\n");
    // Each chained arg fills the lowest remaining placeholder. loja goes to %1 and numero to %2,
    // and the five-argument arg fills %3 to %7 with date, name, telephone, prescription and order
    // number, each passed through lit.
    const auto row = [&](const QString& loja, int numero, const char* data, const char* nome,
                         const char* fone, const QString& prescricao, const char* pedido) {
        return line.arg(lit(loja)).arg(numero).arg(
            lit(QString::fromUtf8(data)), lit(QString::fromUtf8(nome)),
            lit(QString::fromUtf8(fone)), lit(prescricao), lit(QString::fromUtf8(pedido)));
    };
    // Long enough to wrap over several printed lines; its lot L2024-117 at the very end is later
    // expected after "102", so the wrapped tail must be printed.
    const QString longPrescription =
        QStringLiteral("Tintura de Calendula officinalis 10%, Arnica montana 5%, Hamamelis "
                       "virginiana 5%, Alcool 70% qsp 100 ml, ") +
        QStringLiteral("Extrato fluido de Passiflora incarnata 20%, Melissa officinalis 10%, ")
            .repeated(2) +
        QStringLiteral("Gel base 200 g    Qde: 1 FR    Lote: L2024-117");
    // Written out of order, and one line of another company.
    fixtures::TorvenixFolder::runSql(
        p.folder.sharedDatabase(),
        row(kCnpj, 103, "2024-03-04", "Maria da Silva", "(31) 3333-0101",
            QStringLiteral("Valeriana tintura    Qde: 2 FR    Lote: V88"), "01.0043") +
            row(kCnpj, 101, "2024-03-01", "José Santos", "",
                QStringLiteral("Guaco xarope    Qde: 3 FR    Lote: G12"), "01.0042") +
            row(QStringLiteral("99888777000166"), 100, "2024-03-01", "Paciente de Outra Loja", "",
                QStringLiteral("Outra coisa"), "02.0001") +
            row(kCnpj, 102, "2024-03-01", "José Santos", "", longPrescription, "01.0042"));

    const QString file = p.pdf(QStringLiteral("rvpj1"), QStringLiteral("rpt_EntregasPorUS"));
    const QString text = pdfText(file);
    // No builder gave a period: it is not made up from the rows.
    expectInOrder(text,
                  {kHeading, QStringLiteral("Lista de Entregas de Medicamentos"),
                   QStringLiteral("(Entregar nas Unid. de Saude)   ·   Período: --/--/-- "
                                  "a --/--/--"),
                   QStringLiteral("Medicamento ou fórmula, quantidade e lote"),
                   QStringLiteral("Para: UBS Centro"),
                   // An order's line: number, date, patient, telephone, prescriber.
                   QStringLiteral("01.0042 01/03/24 José Santos Dr. João Souza (CRM: "
                                  "4521/MG)"),
                   QStringLiteral("101"), QStringLiteral("Guaco xarope    Qde: 3 FR    Lote: G12"),
                   QStringLiteral("102"), QStringLiteral("Tintura de Calendula"),
                   QStringLiteral("L2024-117"),
                   QStringLiteral("01.0043 04/03/24 Maria da Silva (31) 3333-0101"),
                   QStringLiteral("103"), QStringLiteral("Valeriana tintura"),
                   QStringLiteral("Itens desta relação: 3"), QStringLiteral("Total de itens: 3"),
                   QStringLiteral("Recebido por"), QStringLiteral("Página 1 de 1")});
    // The other company's row must not appear, which is also why both item counts above are 3
    // rather than 4.
    EXPECT_FALSE(text.contains(QStringLiteral("Outra")));
    // Neither dataset the list read is left open after the run.
    EXPECT_FALSE(p.m.DM->RelEntr.active());
    EXPECT_FALSE(p.m.DM->DadosGer.active());
    // lastRun records the path of the PDF just written.
    EXPECT_EQ(p.rm->lastRun->pdf, file);
}

// order = (n + 1) / 2 pairs the lines: n = 1 and 2 go to order 1, and n = 599 and 600 to order
// 300, printed as "01.0300" by the four-digit zero padding. Every n divisible by 7, 85 lines in
// all, gets an item long enough to wrap.
TEST(RM, ALongDeliveryListNumbersEveryPageAndListsEachLineOnce) {
    Program p;
    // 300 orders of two lines; every seventh has a prescription long enough to wrap.
    QString sql;
    for (int n = 1; n <= 600; ++n) {
        const int order = (n + 1) / 2;
        const QString item = n % 7 == 0
                                 ? QStringLiteral("Tintura de Calendula officinalis 10%, "
                                                  "Arnica montana 5%, ")
                                           .repeated(3) +
                                       QStringLiteral("Qde: 1 FR")
                                 : QStringLiteral("Guaco xarope    Qde: 2 FR    Lote: G%1").arg(n);
        sql += QStringLiteral("insert into RELENTR (LOJA, CODLIVRO, NUMERO, DATA, NOMECLIENTE, "
                              "ENDERECO, PRESCRICOES, MEDICO, NPEDIDO, CONFERIDO, CONTROLADO, "
                              "LOTE) values (%1, '1', %2, '2024-03-04', 'Paciente %3', "
                              "'Relação de Entregas', %4, 'Dra. Ana Lima (CRM: 1234/MG)', "
                              "'01.%5', 'S', ' ', '(Locais de entrega: Todos)');\n")
                   .arg(lit(kCnpj))
                   .arg(n)
                   .arg(order)
                   .arg(lit(item))
                   .arg(order, 4, 10, QLatin1Char('0'));
    }
    fixtures::TorvenixFolder::runSql(p.folder.sharedDatabase(), sql);

    const QString file = p.pdf(QStringLiteral("rvpj1"), QStringLiteral("rpt_EntregasPorUS"));
    const int pages = pdfPages(file);
    // Bounds on the page count: at least 12, and at most 600 / 25 + 1 = 25 pages.
    ASSERT_GE(pages, 12) << "600 lines";
    EXPECT_LE(pages, 600 / 25 + 1) << "at least 25 lines a page";
    EXPECT_EQ(p.rm->lastRun->pages, pages);
    // Form feeds separate pages in the extracted text; SkipEmptyParts drops empty pieces so the
    // count can match the page count.
    const QStringList pageTexts = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);

    // Captures a number that starts a line and is followed by a space or the line end, which is
    // how each line's NUMERO prints. An order line such as "01.0007 ..." does not match, because a
    // dot follows its first digits.
    static const QRegularExpression number(QStringLiteral("^ *(\\d+)( |$)"),
                                           QRegularExpression::MultilineOption);
    QList<int> lines;
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        const QString text = blanksAsOne(pageTexts[i]);
        // Exactly one page number per page, and it must read "Página i de N" with the final page
        // count.
        EXPECT_EQ(text.count(QStringLiteral("Página ")), 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages)));
        expectInOrder(text, {kHeading, QStringLiteral("Medicamento ou fórmula"),
                             QStringLiteral("Relação de Entregas")});
        for (auto m = number.globalMatch(text); m.hasNext();)
            lines << m.next().captured(1).toInt();
    }
    QList<int> expected;
    for (int n = 1; n <= 600; ++n)
        expected << n;
    // The numbers gathered over all pages must be 1 to 600 once each. No line, wrapped or not, may
    // be repeated or dropped at a page break.
    EXPECT_EQ(lines, expected) << "every line once, in order, across the pages";
    EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("Total de itens: 600")));
}

// Sixty labels, "Unidade Básica de Saúde 01" to "60", each have a quantity equal to their index,
// so the total is 60 · 61 / 2 = 1830.
TEST(RM, SixtyRowsMakeSeveralPagesWithTheColumnHeaderOnEach) {
    Program p;
    QList<std::pair<QString, int>> rows;
    for (int i = 1; i <= 60; ++i)
        rows.append(
            {QStringLiteral("Unidade Básica de Saúde %1").arg(i, 2, 10, QLatin1Char('0')), i});
    fixtures::TorvenixFolder::runSql(
        p.station(),
        qdepeusRows(rows, QStringLiteral("Quantidade de Pedidos por Unid. de Saúde"), false));
    // Times the whole run including PDF writing and prints it beside lastRun->layoutMs, which is
    // also recorded as the layout_ms property; no time limit is asserted.
    QElapsedTimer timer;
    timer.start();
    const QString file = p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    const qint64 total = timer.elapsed();
    std::cout << "QdePedUS, 60 rows: layout " << p.rm->lastRun->layoutMs << " ms, with PDF "
              << total << " ms\n";
    RecordProperty("layout_ms", static_cast<int>(p.rm->lastRun->layoutMs));

    const int pages = pdfPages(file);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(p.rm->lastRun->pages, pages);
    const QStringList pageTexts = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    QStringList seen;
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i);
        expectInOrder(pageTexts[i], {kHeading, QStringLiteral("Unidade de Saúde"),
                                     QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages)});
        // A row found on two pages would enter seen twice, so equality with expected shows each
        // row on one page only and in order.
        for (const auto& r : rows)
            if (hasLine(pageTexts[i], r.first, QString::number(r.second)))
                seen << r.first;
    }
    QStringList expected;
    for (const auto& r : rows)
        expected << r.first;
    EXPECT_EQ(seen, expected) << "every row once, in order";
    EXPECT_TRUE(
        hasLine(pageTexts.last(), QStringLiteral("Total de pedidos"), QStringLiteral("1830")));
}

// Nothing is seeded, so the dataset is empty: headings, the placeholder period, a zero total and a
// zero count must still print on a single page.
TEST(RM, EmptyTableGivesHeadingsAndZero) {
    Program p;
    const QString text = pdfText(p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdeMedDisp")));
    expectInOrder(text, {QStringLiteral("Quantidade de Cada Medicamento por Período"),
                         QStringLiteral("Período: --/--/-- a --/--/--"),
                         QStringLiteral("Medicamento"), QStringLiteral("Qde. dispensada")});
    EXPECT_TRUE(hasLine(text, QStringLiteral("Total dispensado"), QStringLiteral("0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Medicamentos listados: 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

// Two runs. A closed dataset must be closed again afterwards. A dataset left open on row 2 must
// stay open on row 2, while the report still lists all three rows starting from A.
TEST(RM, ReadingLeavesEachDatasetAsItWas) {
    Program p;
    fixtures::TorvenixFolder::runSql(
        p.station(),
        qdepeusRows({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}},
                    QStringLiteral("T"), false));
    data::Dataset& ds = p.m.DM2->QdePedUS;
    ASSERT_FALSE(ds.active());
    p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    EXPECT_FALSE(ds.active()) << "a closed dataset is closed again";

    ds.open();
    ds.moveTo(2);
    const QString text = pdfText(p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS")));
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(ds.recNo(), 2) << "an open dataset stays on its row";
    expectInOrder(text, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                         QStringLiteral("Total de pedidos")});
    ds.close();
}

// Each project starts with a Windows path to its .rav file in the rpt folder.
TEST(RM, ProjectFilesAreReadWhenNeededAndNamedWhenMissing) {
    Program p;
    auto& rm = *p.rm;
    EXPECT_EQ(rm.rvpj1.fileName, QStringLiteral("C:\\TORVENIX\\rpt\\rptRadezAvu.rav"));
    EXPECT_EQ(rm.RvPj2.fileName, QStringLiteral("C:\\TORVENIX\\rpt\\rptOlmaHom.rav"));
    EXPECT_EQ(rm.RvPjPS.fileName, QStringLiteral("C:\\TORVENIX\\rpt\\rptLivroPS.rav"));

    // Asked for a file, a name the project lacks is an error naming both; the
    // project is read all the same. (In the window such a name does nothing.)
    try {
        p.pdf(QStringLiteral("rvpj1"), QStringLiteral("NaoExiste"));
        ADD_FAILURE() << "a report the project lacks was taken as written";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"NaoExiste\"")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("rptRadezAvu.rav")));
    }
    // The failed run wrote nothing to the output folder.
    EXPECT_TRUE(QDir(p.out.path()).isEmpty());
    EXPECT_TRUE(rm.rvpj1.loaded());

    // A loaded project keeps its layouts until it is closed.
    const QString copy = p.folder.root() + QStringLiteral("/rpt/rptRadezAvu.rav");
    // The label is changed in the file on disk; the next run still prints the old label, and the
    // edit shows only after closeProject.
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QString xml = QString::fromUtf8(f.readAll());
    xml.replace(QStringLiteral("Total de pedidos"), QStringLiteral("Soma dos pedidos"));
    // resize(0) empties the file before writing, so it holds exactly the new text.
    f.resize(0);
    f.write(xml.toUtf8());
    f.close();
    EXPECT_TRUE(pdfText(p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS")))
                    .contains(QStringLiteral("Total de pedidos")));
    rm.closeProject(QStringLiteral("rvpj1"));
    EXPECT_FALSE(rm.rvpj1.loaded());
    EXPECT_TRUE(pdfText(p.pdf(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS")))
                    .contains(QStringLiteral("Soma dos pedidos")));

    struct Case {
        const char* set;
        const char* becomes;
    };
    // A name without extension gains ".rav", a name with another extension is kept, and the
    // network-share name is kept as given. In each case executeReport must then fail with a
    // message naming the resulting path.
    const Case names[] = {
        {"C:\\TORVENIX\\rpt\\rptSumido", "C:\\TORVENIX\\rpt\\rptSumido.rav"},
        {"\\\\10.0.0.5\\Torvenix\\rpt\\rptRadezAvu", "\\\\10.0.0.5\\Torvenix\\rpt\\rptRadezAvu"},
        {"C:\\TORVENIX\\rpt\\rptSumido.xml", "C:\\TORVENIX\\rpt\\rptSumido.xml"},
    };
    for (const Case& c : names) {
        SCOPED_TRACE(c.set);
        rm.setProjectFile(QStringLiteral("RvPjPS"), QString::fromUtf8(c.set));
        EXPECT_EQ(rm.RvPjPS.fileName, QString::fromUtf8(c.becomes));
        try {
            rm.executeReport(QStringLiteral("RvPjPS"), QStringLiteral("QdeMedES"));
            ADD_FAILURE() << "a missing file ran";
        } catch (const reports::ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.becomes)))
                << e.message().toStdString();
        }
    }
    // The central server's share maps onto the same folder.
    rm.setProjectFile(QStringLiteral("rvpj1"),
                      QStringLiteral("\\\\127.0.0.1\\Torvenix\\rpt\\rptRadezAvu.rav"));
    // Setting a file name drops the loaded project, so the next run reads it again under the new
    // name.
    EXPECT_FALSE(rm.rvpj1.loaded());
    EXPECT_NO_THROW(rm.executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS")));
    // A project name the manager does not have throws ReportError.
    EXPECT_THROW(rm.executeReport(QStringLiteral("rvpj9"), QStringLiteral("QdePedUS")),
                 reports::ReportError);
}

TEST(RM, LayoutErrorsNameFileLineFieldAndConnection) {
    Program p;
    const QString broken = p.out.filePath(QStringLiteral("quebrado.rav"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ReportProject version=\"1\">\n<Report name=\"X\" connection=\"RvDSQP\">\n"
            "<Detail height=\"5\">\n</Report>\n</ReportProject>\n");
    f.close();
    p.rm->setProjectFile(QStringLiteral("RvPj2"), broken);
    try {
        p.rm->executeReport(QStringLiteral("RvPj2"), QStringLiteral("X"));
        FAIL() << "malformed XML was run";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(broken + QStringLiteral(", linha 4:")))
            << e.message().toStdString();
    }

    const QString wrongField = p.out.filePath(QStringLiteral("campo.rav"));
    QFile g(wrongField);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("<ReportProject version=\"1\"><Report name=\"X\" connection=\"RvDSQMUS\">"
            "<Detail height=\"5\"><Text x=\"0\" y=\"0\" w=\"9\" h=\"5\">$F{QDEPEDIDOS}</Text>"
            "</Detail></Report></ReportProject>");
    g.close();
    p.rm->setProjectFile(QStringLiteral("RvPj2"), wrongField);
    try {
        p.rm->executeReport(QStringLiteral("RvPj2"), QStringLiteral("X"));
        FAIL() << "a field the connection lacks was accepted";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("QDEPEDIDOS")) &&
                    e.message().contains(QStringLiteral("RvDSQMUS")))
            << e.message().toStdString();
    }
    // The test expects QdeMedUS, opened for that connection, to be closed again after the failure.
    EXPECT_FALSE(p.m.DM2->QdeMedUS.active()) << "the dataset opened for it was closed";
}

// Forty orders of three items, alternating between two units, make 120 lines. Their PDF text, CSV
// and spreadsheet are built once per block size, and the first two sizes must give exactly what
// the default gives.
TEST(RM, ADeliveryListPrintsAndExportsAlikeWhereverItsBlocksOfLinesEnd) {
    Program p;
    // 40 orders of three items over two units: 120 lines, several pages.
    QString sql;
    for (int n = 1; n <= 40; ++n) {
        testing_support::Ped ped;
        ped.npedido = n;
        ped.nome = n % 2 ? QStringLiteral("UBS Centro") : QStringLiteral("Posto Sul");
        ped.data = QDate(2024, 3, 1).addDays(n % 28).toString(Qt::ISODate);
        ped.paciente = QStringLiteral("Paciente %1 Conceição").arg(n);
        sql += ped.sql();
        for (int i = 1; i <= 3; ++i)
            sql += testing_support::item(n, QStringLiteral("P%1").arg(i),
                                         QStringLiteral("Tintura de Calêndula nº %1").arg(i),
                                         QString::number(i * 1.5), QStringLiteral("fr"),
                                         QStringLiteral("L-%1").arg(n));
    }
    fixtures::TorvenixFolder::runSql(p.folder.sharedDatabase(), sql);

    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = testing_support::kTodasAsUnidades;
    platform::NoProgress progresso;
    struct Saidas {
        QString texto;
        QByteArray csv;
        QJsonObject planilha;
    };
    QList<Saidas> saidas;
    // A block of one line, blocks that end inside an order and a page, the default.
    for (int porBloco : {1, 7, 0}) {
        SCOPED_TRACE(porBloco);
        // defineLinhasPorBloco is a global setting. It is reset to 0 right after preparation and
        // before ASSERT_EQ, which on failure returns early and would otherwise leave the setting
        // in place for later tests.
        data::FileiraLinhas::defineLinhasPorBloco(porBloco);
        const QString base = p.out.filePath(QStringLiteral("lista-%1").arg(porBloco));
        p.rm->setPdfDestination(base + QStringLiteral(".pdf"));
        // Built from the program context, both data modules, the request for every unit, a silent
        // progress sink and the report manager.
        requests::Ambiente amb{p.ctx, *p.m.DM, *p.m.DM2, pedido, progresso, *p.rm};
        const auto r = deliveries::Prepara_Entregas_FB(amb, *program::tipoRelatorio(1),
                                                       QDateTime(QDate(2024, 3, 1), {}),
                                                       QDateTime(QDate(2024, 3, 31), {}));
        data::FileiraLinhas::defineLinhasPorBloco(0);
        ASSERT_EQ(r.linhasGravadas, 120);
        reports::gravaDataset(p.m.DM->RelEntr, QStringLiteral("Lista"), QStringLiteral("março"),
                              {{QStringLiteral("--csv"), base + QStringLiteral(".csv")},
                               {QStringLiteral("--xlsx"), base + QStringLiteral(".xlsx")}});
        // RelEntr is closed after its export so the next pass starts from a closed dataset.
        p.m.DM->RelEntr.close();
        QFile csv(base + QStringLiteral(".csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        saidas.append({pdfText(base + QStringLiteral(".pdf")), csv.readAll(),
                       fixtures::lePlanilha(base + QStringLiteral(".xlsx"))});
    }
    ASSERT_EQ(saidas.size(), 3);
    EXPECT_TRUE(saidas[2].texto.contains(QStringLiteral("Total de itens: 120")));
    EXPECT_GE(saidas[2].texto.count(u'\f'), 3) << "several pages";
    // 121 CRLF endings: one per written line plus one more.
    EXPECT_EQ(saidas[2].csv.count("\r\n"), 121);
    for (int i : {0, 1}) {
        EXPECT_EQ(saidas[i].texto, saidas[2].texto);
        EXPECT_EQ(saidas[i].csv, saidas[2].csv);
        EXPECT_EQ(saidas[i].planilha, saidas[2].planilha);
    }
}

// With 30 rows the panel never shows (maximo stays -1, fins 0). With 4100 rows it shows "Paginando
// o relatório" with maximum 4100, steps at 2000 and 4000 and one hide. With 4100 rows cancelled at
// 2000, render throws, hides the panel once and leaves QdePedUS closed.
TEST(RM, ALongReportsFirstPassShowsInTheWaitPanelUntilItEnds) {
    // A first pass of seconds (a year of a big city) keeps the window painted
    // and its "Cancelar" at hand; a short report never shows the panel.
    struct Cancela : testing_support::ProgressoGravado {
        int ate = 0; ///< throws from this position on, as "Cancelar" does
        void step(int p, const QString& t) override {
            ProgressoGravado::step(p, t);
            // ate of 0 never cancels; otherwise the first step at or past ate throws, after the
            // base class has recorded it.
            if (ate && p >= ate)
                throw reports::ReportError(QStringLiteral("Construção cancelada."));
        }
    };
    const struct {
        int linhas;
        int cancelaEm;
    } casos[] = {{30, 0}, {4100, 0}, {4100, 2000}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas);
        Program p;
        // An execute block inserts c.linhas rows with CODIGO 1 to N, unit "UBS i" and one order
        // each. set term changes the statement terminator so the semicolons inside the block do
        // not end it.
        fixtures::TorvenixFolder::runSql(
            p.station(),
            QStringLiteral(
                "set term ^;\nexecute block as declare i int = 0; begin while (i < %1) do "
                "begin insert into QDEPEUS (CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, DATAINICIAL, "
                "DATAFINAL, QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA) values (:i + 1, "
                "'UBS ' || :i, 1, '2024-03-01', '2024-03-31', %1, 'Pedidos', 'Olma'); i = i + "
                "1; end end^\nset term ;^\n")
                .arg(c.linhas));
        Cancela painel;
        painel.ate = c.cancelaEm;
        // The panel is handed to the manager before render, so render reports its steps and hides
        // to it.
        p.rm->setProgress(&painel);
        if (c.cancelaEm) {
            EXPECT_THROW(p.rm->render(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS")),
                         reports::ReportError);
            EXPECT_EQ(painel.fins, 1) << "the panel hidden once stopped";
            EXPECT_FALSE(p.m.DM2->QdePedUS.active());
            continue;
        }
        const std::optional<reports::RenderedReport> r =
            p.rm->render(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
        ASSERT_TRUE(r);
        if (c.linhas < 2000) {
            EXPECT_EQ(painel.maximo, -1);
            EXPECT_EQ(painel.fins, 0);
            continue;
        }
        EXPECT_EQ(painel.legenda, QStringLiteral("Paginando o relatório"));
        EXPECT_EQ(painel.maximo, c.linhas);
        EXPECT_EQ(painel.posicoes, (QList<int>{2000, 4000}));
        EXPECT_EQ(painel.fins, 1);
    }
}
