#include "reports/textlisting.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

using reports::PlacedItem;
using reports::RenderedReport;

namespace {

/// The width of `text` in mm, in the report's font, at printer resolution.
double largura(const RenderedReport& r, int fonte, const QString& text) {
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    return QFontMetricsF(r.fonts.at(fonte), &device).horizontalAdvance(text) / (1200 / 25.4);
}

QStringList linhas(int quantas, int comprimento) {
    QStringList l;
    for (int i = 1; i <= quantas; ++i)
        l << QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0')) +
                 QString(comprimento - 5, QLatin1Char('x'));
    return l;
}

} // namespace

TEST(TextListing, TheLongestLineFitsThePaperTurnedWhereNeeded) {
    struct Caso {
        int comprimento;
        QPageLayout::Orientation orientacao;
        double corpo; ///< the font's size, when it is the largest used
    };
    const Caso casos[] = {
        {20, QPageLayout::Portrait, 10},  // short lines are not blown up
        {95, QPageLayout::Portrait, 0},   // the medication trace
        {135, QPageLayout::Landscape, 0}, // the matrices
        {165, QPageLayout::Landscape, 0}, // the longest matrix line
        {240, QPageLayout::Landscape, 0}, // a unit name never cut
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comprimento);
        QStringList l = linhas(3, c.comprimento);
        // Trailing blanks take no room.
        l << QString(12, QLatin1Char('y')) + QString(400, QLatin1Char(' '));
        const RenderedReport r = reports::layoutTextListing(QStringLiteral("L"), l);
        EXPECT_EQ(r.orientation, c.orientacao);
        const PlacedItem& texto = r.page(0).items.at(0);
        const double ocupada = largura(r, texto.font, l.first());
        EXPECT_LE(texto.rect.left() + ocupada, texto.rect.right() + 0.01);
        if (c.corpo > 0)
            EXPECT_DOUBLE_EQ(r.fonts.at(texto.font).pointSizeF(), c.corpo);
        else // as large as the paper allows
            EXPECT_GT(ocupada, texto.rect.width() * 0.97);
        EXPECT_TRUE(r.fonts.at(texto.font).fixedPitch() ||
                    r.fonts.at(texto.font).family().contains(QLatin1String("Mono")));
    }
}

TEST(TextListing, EveryLineOnceInOrderWithPageNumbers) {
    const QStringList l = linhas(200, 95);
    const RenderedReport r = reports::layoutTextListing(QStringLiteral("L"), l);
    ASSERT_GT(r.pageCount(), 2);
    QStringList todas;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texto = r.pageText(p);
        ASSERT_EQ(texto.size(), 2);
        todas << texto.at(0).split(QLatin1Char('\n'));
        EXPECT_EQ(texto.at(1), QStringLiteral("Página %1 de %2").arg(p + 1).arg(r.pageCount()));
    }
    EXPECT_EQ(todas, l);

    // Nothing to list still gives a page to print.
    EXPECT_EQ(reports::layoutTextListing(QStringLiteral("L"), {}).pageCount(), 1);
}

TEST(TextListing, TheColumnHeadingStartsEveryFurtherPage) {
    QStringList l{QStringLiteral("TITULO"), QStringLiteral("---"), QStringLiteral("| A | B |"),
                  QStringLiteral("|---|---|")};
    l << linhas(300, 135);
    const QStringList cabecalho = l.mid(1, 3);
    const RenderedReport r = reports::layoutTextListing(QStringLiteral("L"), l, cabecalho);
    ASSERT_GT(r.pageCount(), 2);
    QStringList semCabecalho;
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p);
        QStringList texto = r.pageText(p).at(0).split(QLatin1Char('\n'));
        if (p > 0) {
            EXPECT_EQ(texto.mid(0, 3), cabecalho);
            texto = texto.mid(3);
        }
        semCabecalho << texto;
    }
    // Every line still once, in order, and pages no fuller than without a heading.
    EXPECT_EQ(semCabecalho, l);
    EXPECT_EQ(r.page(1).items.at(0).lines.size(), r.page(0).items.at(0).lines.size());

    // A heading as tall as the page is not repeated: the lines still get printed.
    const RenderedReport alto = reports::layoutTextListing(QStringLiteral("L"), l, linhas(500, 10));
    EXPECT_EQ(alto.pageCount(), reports::layoutTextListing(QStringLiteral("L"), l).pageCount());
}
