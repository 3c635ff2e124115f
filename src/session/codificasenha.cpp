#include "session/codificasenha.h"

#include "platform/cp1252.h"

namespace session {

int Potencia(int a, int n) {
    int resultado = 1;
    for (int i = 0; i < n; ++i)
        resultado *= a;
    return resultado;
}

QString Binario(int n) {
    if (n == 0)
        return QStringLiteral("00000000");
    QString digitos;
    for (; n > 0; n /= 2)
        digitos.prepend(n % 2 ? u'1' : u'0');
    return digitos;
}

QString Binario8(int codigo) {
    return Binario(codigo).rightJustified(8, u'0');
}

int Valor_Binario(const QString& bits) {
    int valor = 0;
    for (qsizetype i = 0; i < bits.size(); ++i) {
        if (bits.at(i) == u'1')
            valor += Potencia(2, static_cast<int>(bits.size() - 1 - i));
    }
    return valor;
}

QChar Letra_Nibble(const QString& quatroBits, const QString& tabela) {
    Q_ASSERT(tabela.size() == 16);
    return tabela.at(Valor_Binario(quatroBits));
}

QString Bytes_Para_Letras(const QByteArray& bytes, const QString& tabela) {
    QString letras;
    letras.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const QString bits = Binario8(static_cast<unsigned char>(b));
        letras.append(Letra_Nibble(bits.left(4), tabela));
        letras.append(Letra_Nibble(bits.mid(4, 4), tabela));
    }
    return letras;
}

// Works for any length. The user administration counts lengths on 8 bits, so
// it never stores texts of 32 characters or more; we encode them the same way.
QString Codifica_Senha(const QString& texto, const QString& tabela) {
    const QByteArray entrada = platform::toCp1252(texto);

    QString bits;
    bits.reserve(entrada.size() * 8);
    for (const char c : entrada)
        bits.append(Binario8(static_cast<unsigned char>(c)));

    bits = bits.mid(3) + bits.left(3);

    // Groups of eight taken from the end: the first byte is the last group.
    QByteArray bytes;
    bytes.reserve(entrada.size());
    QString grupo;
    for (qsizetype i = bits.size() - 1; i >= 0; --i) {
        grupo.prepend(bits.at(i));
        if (grupo.size() == 8) {
            bytes.append(static_cast<char>(Valor_Binario(grupo)));
            grupo.clear();
        }
    }

    return Bytes_Para_Letras(bytes, tabela);
}

} // namespace session
