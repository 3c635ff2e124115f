/*
 * Shared fixture and helpers for the report tests. Program seeds the shared database with two
 * company rows, only one of which carries kCnpj. It then creates and connects the program modules,
 * calls apontaBancoEstacao on m.DM2 and builds a TRM over them; pdf() runs a report into a file in
 * a temporary folder. qdepeusRows and qdemedusRows return SQL that empties and refills the QDEPEUS
 * and QDEMEDUS tables. expectInOrder and hasLine check text taken from a PDF, comparing runs of
 * blanks loosely.
 */
#pragma once

#include "program/startup.h"
#include "data/conexoes.h"
#include "data/testcontext.h"
#include "fixtures/sementes.h"
#include "reports/rm.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace reports_testing {

using testing_support::kCnpj;
using testing_support::lit;

// The FIRMA and FARMACIA of the kCnpj row, joined by " - ".
inline const QString kHeading = QStringLiteral("Prefeitura Municipal de Olma - Farmácia Olma");

// The trailing space lets a test append a clause such as ORDER BY directly.
inline const QString kQdePeUS = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, PROFISSIONALDESAUDE, DATAINICIAL, DATAFINAL, "
    "QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA, ESPECIALIDADE, MEDICAMENTO, QDEDOMEDICAMENTO "
    "from QDEPEUS ");
inline const QString kQdeMedUS = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, MEDICAMENTO, DATAINICIAL, DATAFINAL, "
    "QDETOTMEDICAMENTOS, TITULORELATORIO, LOGOMARCA, ESPECIALIDADE, PERCENTUALPORUS, "
    "PERCENTUALSOBRETOTAL from QDEMEDUS ");

/// The program after login on workstation 01 of company kCnpj, with RM.
struct Program : testing_support::TestContext {
    program::Modulos m;
    std::unique_ptr<reports::TRM> rm;
    QTemporaryDir out;

    // Session fields are set before the modules are created. Connections are configured before
    // apontaBancoEstacao, and the TRM is built last from the ready modules.
    Program() {
        ctx.sessao.CnpjEstacao = kCnpj;
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        fixtures::TorvenixFolder::runSql(
            folder.sharedDatabase(),
            QStringLiteral("insert into DADOSGER (CGC, FIRMA, FARMACIA) values ('99888777000166', "
                           "'Outra Prefeitura', 'Outra Farmácia');\n"
                           "insert into DADOSGER (CGC, FIRMA, FARMACIA) values (") +
                lit(kCnpj) +
                QStringLiteral(", 'Prefeitura Municipal de Olma', 'Farmácia Olma');\n"));
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        data::apontaBancoEstacao(*m.DM2);
        rm = std::make_unique<reports::TRM>(ctx, *m.DM, *m.DM2);
        // To look at the PDFs after a run.
        if (qEnvironmentVariableIsSet("TORVENIX_KEEP_PDF")) {
            // Otherwise the folder and its PDFs are deleted when the fixture is destroyed.
            out.setAutoRemove(false);
            std::cout << "PDFs in " << out.path().toStdString() << '\n';
        }
    }

    QString station() const { return folder.stationDatabase(QStringLiteral("01")); }

    /// Runs a report into a PDF and returns the file.
    QString pdf(const QString& project, const QString& report) {
        const QString path = out.filePath(report + QStringLiteral(".pdf"));
        // Removing any earlier file means a report that writes nothing leaves no stale PDF behind.
        QFile::remove(path);
        rm->setPdfDestination(path);
        rm->executeReport(project, report);
        return path;
    }
};

/// Rows of QDEPEUS as a builder leaves them, with the grand total in every row.
inline QString qdepeusRows(const QList<std::pair<QString, int>>& rows, const QString& title,
                           bool bySpecialty) {
    // The total is summed once and written into every row. For example, ("A",3),("B",5) gives 8,
    // and B is inserted first with CODIGO 1.
    int total = 0;
    for (const auto& r : rows)
        total += r.second;
    QString sql = QStringLiteral("delete from QDEPEUS;\n");
    // Written in the reverse of the report's order, so only the query's ORDER BY sorts them.
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [label, qty] = rows.at(rows.size() - 1 - i);
        sql += QStringLiteral("insert into QDEPEUS (CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, "
                              "DATAINICIAL, DATAFINAL, QDETOTPEDIDOS, TITULODORELATORIO, "
                              "LOGOMARCA, ESPECIALIDADE, MEDICAMENTO) values (%1, %2, %3, "
                              "'2024-03-01', '2024-03-31', %4, %5, %6, %7, %8);\n")
                   .arg(i + 1)
                   .arg(lit(bySpecialty ? QStringLiteral("Todas as Unidades de Saúde") : label))
                   .arg(qty)
                   .arg(total)
                   .arg(lit(title), lit(kHeading))
                   .arg(bySpecialty ? lit(label) : QStringLiteral("null"))
                   .arg(bySpecialty ? QStringLiteral("'Todos os medicamentos'")
                                    : QStringLiteral("null"));
    }
    return sql;
}

inline QString qdemedusRows(const QList<std::pair<QString, int>>& rows, const QString& title) {
    int total = 0;
    for (const auto& r : rows)
        total += r.second;
    QString sql = QStringLiteral("delete from QDEMEDUS;\n");
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [name, qty] = rows.at(rows.size() - 1 - i);
        // %2 appears twice, so the name fills both UNIDADEDESAUDE and MEDICAMENTO.
        sql += QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                              "MEDICAMENTO, DATAINICIAL, DATAFINAL, QDETOTMEDICAMENTOS, "
                              "TITULORELATORIO, LOGOMARCA) values (%1, %2, %3, %2, '2024-03-01', "
                              "'2024-03-31', %4, %5, %6);\n")
                   .arg(i + 1)
                   .arg(lit(name))
                   .arg(qty)
                   .arg(total)
                   .arg(lit(title), lit(kHeading));
    }
    return sql;
}

// pdftotext -layout turns gaps into runs of blanks of its own choosing.
inline QString blanksAsOne(QString s) {
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return s.replace(blanks, QStringLiteral(" "));
}

/// Each piece must be found in `text`, in this order (blanks compared loosely).
inline void expectInOrder(const QString& layoutText, const QStringList& pieces) {
    const QString text = blanksAsOne(layoutText);
    qsizetype from = 0;
    for (const QString& raw : pieces) {
        const QString piece = blanksAsOne(raw);
        // The search starts after the end of the previous match, so pieces cannot overlap and must
        // appear in the given order.
        const qsizetype at = text.indexOf(piece, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << piece.toStdString() << "\n"
                         << text.toStdString();
        from = at + piece.size();
    }
}

/// A line of `text` holding `left`, a gap and `right` at its end.
inline bool hasLine(const QString& text, const QString& left, const QString& right) {
    // Only left is blank-folded, and right is escaped as written. MultilineOption lets "\s*$"
    // anchor at the end of any line.
    return blanksAsOne(text).contains(
        QRegularExpression(QRegularExpression::escape(blanksAsOne(left)) + QStringLiteral("\\s+") +
                               QRegularExpression::escape(right) + QStringLiteral("\\s*$"),
                           QRegularExpression::MultilineOption));
}

} // namespace reports_testing
