#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace session {

// The keyless encoding of user names and passwords in table USUARIOS. It has
// to match, letter for letter, what the pharmacy's user administration stores.
// `tabela` is the configured table of 16 distinct capital letters, one per
// 4-bit value.

/// a raised to n; 1 for n = 0.
int Potencia(int a, int n);

/// The binary digits of n >= 0, most significant first, without leading
/// zeros; "00000000" for zero.
QString Binario(int n);

/// The eight binary digits of a character code 0..255.
QString Binario8(int codigo);

/// The value of a text of binary digits.
int Valor_Binario(const QString& bits);

/// The table's letter for four binary digits.
QChar Letra_Nibble(const QString& quatroBits, const QString& tabela);

/// For each byte, the letter of its high four bits, then that of its low four bits.
QString Bytes_Para_Letras(const QByteArray& bytes, const QString& tabela);

/// A text of n characters (taken in Windows-1252) to 2n letters.
QString Codifica_Senha(const QString& texto, const QString& tabela);

} // namespace session
