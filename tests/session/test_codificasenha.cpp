/*
 * Checks the password encoding. The text becomes Windows-1252 bytes, the whole byte stream is
 * rotated left by three bits, the bytes are taken in reverse order, and each becomes two letters
 * from a 16-letter table, high nibble first. The bit-string helpers it is built on are checked on
 * small cases, and referencia recomputes the result with byte arithmetic alone.
 */
#include "session/codificasenha.h"

#include "platform/cp1252.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Letter i of the table stands for nibble value i, so with this table A is 0 and P is 15.
const QString kTabelaPadrao = QStringLiteral("ABCDEFGHIJKLMNOP");
const QString kOutraTabela = QStringLiteral("QWERTYUIOPASDFGH");

// Independent of the bit texts: byte k of the rotated stream takes the low five
// bits of input byte k and the high three of byte k+1 (wrapping), and the
// bytes come out in reverse order.
QString referencia(const QByteArray& entrada, const QString& tabela) {
    const qsizetype n = entrada.size();
    QString letras;
    for (qsizetype k = n - 1; k >= 0; --k) {
        const auto atual = static_cast<unsigned char>(entrada.at(k));
        const auto seguinte = static_cast<unsigned char>(entrada.at((k + 1) % n));
        // For "ABC" (0x41 0x42 0x43), k = 2 joins 0x43 with the wrapped 0x41 into 0x1A, k = 1
        // gives 0x12 and k = 0 gives 0x0A, so the letters are BK, BC and AK.
        const int byte = ((atual << 3) | (seguinte >> 5)) & 0xFF;
        letras.append(tabela.at(byte >> 4));
        letras.append(tabela.at(byte & 0x0F));
    }
    return letras;
}

// The cases show that Binario(0) is eight zeros while other values carry no leading zeros, that
// Binario8 pads to eight digits, and that Valor_Binario of empty text is 0.
TEST(Helpers, SmallCases) {
    EXPECT_EQ(session::Potencia(7, 0), 1);
    EXPECT_EQ(session::Potencia(2, 7), 128);
    EXPECT_EQ(session::Potencia(3, 4), 81);

    const struct {
        int n;
        const char* binario;
        const char* binario8;
    } casos[] = {
        {0, "00000000", "00000000"}, {1, "1", "00000001"},          {5, "101", "00000101"},
        {65, "1000001", "01000001"}, {255, "11111111", "11111111"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(session::Binario(c.n), QLatin1String(c.binario));
        EXPECT_EQ(session::Binario8(c.n), QLatin1String(c.binario8));
        EXPECT_EQ(session::Valor_Binario(QLatin1String(c.binario8)), c.n);
    }
    EXPECT_EQ(session::Binario(256), QStringLiteral("100000000"));
    EXPECT_EQ(session::Valor_Binario(QStringLiteral("101")), 5);
    EXPECT_EQ(session::Valor_Binario(QString()), 0);

    // Letra_Nibble indexes the table by the value of the four bits, so 1010 is 10, the eleventh
    // letter of kOutraTabela.
    EXPECT_EQ(session::Letra_Nibble(QStringLiteral("0000"), kOutraTabela), u'Q');
    EXPECT_EQ(session::Letra_Nibble(QStringLiteral("1010"), kOutraTabela), u'A');
    EXPECT_EQ(session::Letra_Nibble(QStringLiteral("1111"), kOutraTabela), u'H');
    // These three bytes are "ABC" already rotated and reversed, so the letters match
    // Codifica_Senha("ABC").
    EXPECT_EQ(session::Bytes_Para_Letras(QByteArray("\x1a\x12\x0a"), kTabelaPadrao),
              QStringLiteral("BKBCAK"));
}

TEST(CodificaSenha, WorkedExample) {
    EXPECT_EQ(session::Codifica_Senha(QStringLiteral("ABC"), kTabelaPadrao),
              QStringLiteral("BKBCAK"));
    // 4-bit values 1, 10, 1, 2, 0, 10 through another table.
    EXPECT_EQ(session::Codifica_Senha(QStringLiteral("ABC"), kOutraTabela),
              QStringLiteral("WAWEQA"));
}

TEST(CodificaSenha, EmptyTextGivesEmptyText) {
    EXPECT_EQ(session::Codifica_Senha(QString(), kTabelaPadrao), QString());
}

// With one byte the wrapped neighbour is the byte itself, so the result is a plain 8-bit rotation:
// 0x41 gives 0x0A.
TEST(CodificaSenha, OneCharacterIsItsCodeRotatedLeftByThree) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const QString texto = platform::fromCp1252(QByteArray(1, static_cast<char>(c)));
        const int r = ((c << 3) | (c >> 5)) & 0xFF;
        const QString esperado = QString(kOutraTabela.at(r >> 4)) + kOutraTabela.at(r & 0x0F);
        EXPECT_EQ(session::Codifica_Senha(texto, kOutraTabela), esperado);
    }
}

TEST(CodificaSenha, CharactersAreTakenAsWindows1252Bytes) {
    // Á is 0xC1 -> 0x0E; € is 0x80 -> 0x04.
    EXPECT_EQ(session::Codifica_Senha(QStringLiteral("\u00c1"), kTabelaPadrao),
              QStringLiteral("AO"));
    // 0x80 shifted gives 0x400, plus 0x80 >> 5 = 4, masked to 0x04; the nibbles 0 and 4 give A and
    // E.
    EXPECT_EQ(session::Codifica_Senha(QStringLiteral("\u20ac"), kTabelaPadrao),
              QStringLiteral("AE"));
    EXPECT_EQ(session::Codifica_Senha(QStringLiteral("JO\u00c3O"), kTabelaPadrao),
              referencia("JO\xC3O", kTabelaPadrao));
}

TEST(CodificaSenha, LengthsAndLongerTextsMatchTheByteFormula) {
    const QString textos[] = {
        QStringLiteral("AB"),
        QStringLiteral("SENHA1"),          // 12 letters, the width of SENHA
        QStringLiteral("FARMACEUTICA123"), // 30 letters, the width of USUARIO
        QStringLiteral("UM TEXTO BEM MAIS LONGO QUE TRINTA E DOIS CARACTERES"),
    };
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        const QString codificado = session::Codifica_Senha(t, kOutraTabela);
        // Two letters per character, also for text longer than 32 characters.
        EXPECT_EQ(codificado.size(), 2 * t.size());
        EXPECT_EQ(codificado, referencia(platform::toCp1252(t), kOutraTabela));
    }
}

} // namespace
