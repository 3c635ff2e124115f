/*
 * Checks that FileiraLinhas gives back every value unchanged, whatever the number of rows per
 * block. Rows go in with acrescenta(), conclui() closes the collection, and valor() then reads by
 * row and column. The block size is process-wide state set through defineLinhasPorBloco, so the
 * Blocos guard sets it for one pass and sets 0 on exit. A value of a type the rows don't keep
 * makes acrescenta throw fb::Error.
 */
#include "data/fberror.h"
#include "data/fileiralinhas.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

namespace {

/// Restores the default block size however the test ends.
struct Blocos {
    explicit Blocos(int n) { data::FileiraLinhas::defineLinhasPorBloco(n); }
    ~Blocos() { data::FileiraLinhas::defineLinhasPorBloco(0); }
};

/// Rows with every kind of value a list keeps, each row different.
QList<QVariantList> linhasDeTeste() {
    QList<QVariantList> linhas;
    for (int i = 0; i < 11; ++i)
        linhas.append({QVariant(), QVariant(QString()), QVariant(QStringLiteral("")),
                       QVariant(QStringLiteral("Farmácia nº %1").arg(i)),
                       // Outside Latin-1, and a pair cut in half where a column ends.
                       QVariant(QStringLiteral("€ 10, 😀 ") + QChar(0xd83d)), QVariant(i - 5),
                       QVariant(std::numeric_limits<int>::min() + i),
                       QVariant(QDate(2024, 2, 29).addDays(i)), QVariant(QDate())});
    return linhas;
}

} // namespace

TEST(FileiraLinhas, RowsComeBackAsTheyWentInWhereverTheBlocksEnd) {
    const QList<QVariantList> linhas = linhasDeTeste();
    // With eleven rows, 1 puts each row in its own block, 11 fills exactly one block, 12 leaves a
    // slot unused, and 0 uses the default size.
    for (int porBloco : {1, 2, 3, 11, 12, 0}) {
        SCOPED_TRACE(porBloco);
        Blocos blocos(porBloco);
        data::FileiraLinhas f;
        for (const QVariantList& l : linhas)
            f.acrescenta(l);
        f.conclui();
        ASSERT_EQ(f.linhas(), linhas.size());
        // In order, backwards and hopping: a report reads all three ways.
        QList<int> ordem;
        for (int i = 0; i < linhas.size(); ++i)
            ordem << i;
        for (int i = static_cast<int>(linhas.size()) - 1; i >= 0; --i)
            ordem << i;
        ordem << 10 << 0 << 5 << 1 << 9 << 2;
        for (int i : ordem) {
            const QVariantList& escrita = linhas.at(i);
            for (int c = 0; c < escrita.size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << i << ", column " << c);
                const QVariant lida = f.valor(i, c);
                EXPECT_EQ(lida, escrita.at(c));
                EXPECT_EQ(lida.metaType(), escrita.at(c).metaType());
                EXPECT_EQ(lida.isNull(), escrita.at(c).isNull());
                // A null QString and an empty one compare equal inside QVariants, and a QVariant
                // holding either is not null, so the text's own null-ness is checked apart.
                if (escrita.at(c).metaType().id() == QMetaType::QString) {
                    EXPECT_EQ(lida.toString().isNull(), escrita.at(c).toString().isNull());
                }
            }
            // Asking for the column just past the row's end gives an invalid QVariant rather than
            // an error.
            EXPECT_FALSE(f.valor(i, static_cast<int>(escrita.size())).isValid());
        }
    }
}

TEST(FileiraLinhas, AValueOfAnotherTypeIsRefused) {
    data::FileiraLinhas f;
    EXPECT_THROW(f.acrescenta({QVariant(1.5)}), data::fb::Error);
}
