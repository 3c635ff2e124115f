#include "cli/csv.h"

#include "data/dataset.h"
#include "platform/saidainteira.h"

#include <QStringList>

namespace cli {

namespace {

QString campo(const QString& valor) {
    if (!valor.contains(QLatin1Char(',')) && !valor.contains(QLatin1Char('"')) &&
        !valor.contains(QLatin1Char('\n')) && !valor.contains(QLatin1Char('\r')))
        return valor;
    QString v = valor;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QByteArray linhaCsv(const QStringList& valores) {
    QStringList campos;
    for (const QString& v : valores)
        campos << campo(v);
    return campos.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

} // namespace

QByteArray textoCsv(const QStringList& cabecalho, const QList<QStringList>& linhas) {
    QByteArray texto = linhaCsv(cabecalho);
    for (const QStringList& l : linhas)
        texto += linhaCsv(l);
    return texto;
}

void escreveCsv(const QStringList& cabecalho, const QList<QStringList>& linhas,
                const QString& arquivo) {
    platform::gravaArquivoInteiro(arquivo, textoCsv(cabecalho, linhas));
}

void escreveCsv(data::Dataset& ds, const QString& arquivo) {
    const bool aberto = ds.active();
    const int linha = ds.recNo();
    if (!aberto)
        ds.open();
    QList<QStringList> linhas;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList valores;
        for (int c = 0; c < ds.fieldNames().size(); ++c)
            valores << ds.displayText(r, c);
        linhas << valores;
    }
    const QByteArray texto = textoCsv(ds.fieldNames(), linhas);
    if (aberto) {
        if (linha >= 0)
            ds.moveTo(linha);
    } else {
        ds.close();
    }
    platform::gravaArquivoInteiro(arquivo, texto);
}

} // namespace cli
