/*
 * Supplies the tracking tests with seed data and a loader for the expected listings. The three
 * constants are SQL insert scripts, one statement per line, in which a lot with an apostrophe is
 * quoted by doubling it, so 'L''07' stores L'07. In kMateriaPrima an item's medication lot joins
 * station, order and formula number, so '01.12.1' comes from station '01', order 12, formula 1.
 * The script also covers a nine-digit order number and a lot delivered by several suppliers.
 * kMedicamento adds the largest 32-bit order number, a fractional quantity and names longer than
 * 30 characters. kMatrizes spreads potencies over the CH, DH, LM and FC tables, inserted out of
 * numeric order.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace sementes {

/// Lot L'07 delivered by three suppliers; Botica Verde's went into two
/// formulas, the first dispensed to two health units. Lot UNI-1 has one supplier.
inline const QString kMateriaPrima = QStringLiteral(
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('01', 12, 'Farmácia', "
    "'2024-03-05');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('02', 5, 'Farmácia', "
    "'2024-04-10');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('03', 40, 'Farmácia', "
    "'2024-04-11');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('03', 41, 'Farmácia', "
    "'2024-04-12');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('01', 123456789, 'UBS "
    "Centro', '2024-03-20');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO) values ('02', 7, 'CAPS Leste', "
    "'2024-03-21');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, NOMEFORMULA) values ('01', 12, 1, 'xarope "
    "de guaco');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, NOMEFORMULA) values ('02', 5, 2, 'Tintura "
    "de Calêndula');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, NOMEFORMULA) values ('03', 40, 1, 'Guaco "
    "tintura');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, NOMEFORMULA) values ('03', 41, 1, 'Guaco "
    "elixir');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
    "('01', 12, 1, 'Guaco folhas', 'L''07', 'Botica Verde');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
    "('02', 5, 2, 'Calendula flores', 'L''07', 'Botica Verde');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
    "('02', 5, 2, 'Alcool 70%', 'UNI-1', 'Botica Verde');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
    "('03', 40, 1, 'Guaco folhas', 'L''07', 'Flora Sul');\n"
    "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
    "('03', 41, 1, 'Guaco folhas', 'L''07', 'Ervas Brasil');\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('01', "
    "123456789, 'P1', 'Xarope de guaco', '01.12.1', 1);\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('02', "
    "7, 'P1', 'Xarope de guaco', '01.12.1', 2);\n");

/// Three items of lot 01.12.1, inserted out of the listing's order, one of
/// another lot, and a RASTREAMED row left by an earlier listing.
inline const QString kMedicamento = QStringLiteral(
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, PACIENTE, DATAPEDIDO) values ('01', 30001, "
    "'UBS Centro', 'Maria da Silva', '2024-03-10');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, PACIENTE, DATAPEDIDO) values ('02', 2147483647, "
    "'Unidade Básica de Saúde Jardim América', 'Maria Aparecida dos Santos Oliveira', "
    "'2023-12-31');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, PACIENTE, DATAPEDIDO) values ('01', 30002, "
    "'UBS Centro', 'João Souza', '2024-05-02');\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('01', "
    "30001, 'P1', 'Xarope de guaco', '01.12.1', 3);\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('02', "
    "2147483647, 'P1', 'Xarope de guaco', '01.12.1', 1234567);\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('01', "
    "30002, 'P1', 'Xarope de guaco', '01.12.1', 2.5);\n"
    "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, NUMLOTEMEDICAM, QDE) values ('01', "
    "30002, 'P2', 'Tintura de guaco', '99.1.1', 1);\n"
    "insert into RASTREAMED (CODIGO, NOME) values (7, 'de outra estação');\n");

/// Three matrices, one with a code with letters, one in no scale (a potency
/// of code '07' must not reach code '7'), and a product of another group.
inline const QString kMatrizes = QStringLiteral(
    "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO, EXCIPIENTE4, CLASSE) values ('CAL-3', "
    "'Calendula officinalis tint. mãe', 'HOM', 'Calend. off. TM', null);\n"
    "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO, EXCIPIENTE4, CLASSE) values ('ARN01', "
    "'Arnica montana', 'HOM', 'Arn.', 'C1');\n"
    "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO, EXCIPIENTE4, CLASSE) values ('7', "
    "'Belladonna', 'HOM', 'Bell.', '12345678');\n"
    "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO) values ('8', 'Guaco xarope', 'REV');\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('ARN01', 12);\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('ARN01', 30);\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('ARN01', 6);\n"
    "insert into HDH (CODIGO, DINAMIZACAO) values ('ARN01', 3);\n"
    "insert into HDH (CODIGO, DINAMIZACAO) values ('ARN01', 12);\n"
    "insert into HLM (CODIGO, DINAMIZACAO) values ('ARN01', 1);\n"
    "insert into HLM (CODIGO, DINAMIZACAO) values ('ARN01', 6);\n"
    "insert into HFC (CODIGO, DINAMIZACAO) values ('ARN01', 1000);\n"
    "insert into HFC (CODIGO, DINAMIZACAO) values ('ARN01', 100);\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('CAL-3', 5);\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('CAL-3', 10000);\n"
    "insert into HFC (CODIGO, DINAMIZACAO) values ('CAL-3', 200);\n"
    "insert into HFC (CODIGO, DINAMIZACAO) values ('CAL-3', 10000);\n"
    "insert into HCH (CODIGO, DINAMIZACAO) values ('07', 9);\n");

/// An expected listing of tests/fixtures/listings, one entry per line.
inline QStringList listagemEsperada(const char* nome) {
    // The path is the compile-time source directory macro joined to the file name, so the file is
    // found whatever the working directory; the name is read as Latin-1.
    QFile f(QStringLiteral(TORVENIX_SOURCE_DIR "/tests/fixtures/listings/") +
            QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(missing ") + f.fileName() + u')'};
    QString texto = QString::fromUtf8(f.readAll());
    // Only one trailing newline is dropped, so a file ending in a newline gives no empty last
    // entry: "a\nb\n" becomes two lines, not three, while a deliberate blank line before it is
    // kept.
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    // Splits on '\n' alone, so an empty file gives one empty line, and carriage returns, if
    // present, stay in the text.
    return texto.split(u'\n');
}

} // namespace sementes
