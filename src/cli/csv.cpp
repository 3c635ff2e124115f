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

} // namespace

void escreveCsv(data::Dataset& ds, const QString& arquivo) {
    const bool aberto = ds.active();
    const int linha = ds.recNo();
    if (!aberto)
        ds.open();
    QByteArray texto;
    QStringList cabecalho;
    for (const QString& f : ds.fieldNames())
        cabecalho << campo(f);
    texto += cabecalho.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList valores;
        for (int c = 0; c < ds.fieldNames().size(); ++c)
            valores << campo(ds.displayText(r, c));
        texto += valores.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    if (aberto) {
        if (linha >= 0)
            ds.moveTo(linha);
    } else {
        ds.close();
    }
    platform::gravaArquivoInteiro(arquivo, texto);
}

} // namespace cli
