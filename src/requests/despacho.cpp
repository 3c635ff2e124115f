/*
 * Helpers for the request panel: dispatching a report kind to its builder after the steps its row
 * asks for, parsing typed dates with a hundred-year window for two-digit years, and filling a
 * Pedido from an accepted period.
 */
#include "requests/despacho.h"

#include <QRegularExpression>

namespace requests {

void Despacha(const TipoRelatorio& tipo, const QDateTime& ini, const QDateTime& fim,
              Construtores& c) {
    // Maximising and refilling the specialties happen before the builder runs, which may rely on
    // them.
    if (tipo.maximizaJanela)
        c.maximizaJanela();
    if (tipo.preencheEspecialidades)
        c.preencheEspecialidades();
    c.constroi(tipo, ini, fim);
}

std::optional<QDate> converteData(const QString& texto, const QDate& hoje) {
    static const QRegularExpression formato(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = formato.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const int dia = m.captured(1).toInt();
    const int mes = m.captured(2).toInt();
    int ano = m.captured(3).toInt();
    // The year is put into the century of inicio; if it then falls before inicio, a century is
    // added, so it always lies in inicio to inicio+99.
    if (m.captured(3).size() == 2) {
        const int inicio = hoje.year() - 50;
        ano += inicio - inicio % 100;
        if (ano < inicio)
            ano += 100;
    }
    // The pattern allows values such as 31/02 or 00/13; QDate rejects them here.
    const QDate data(ano, mes, dia);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

Pedido montaPedido(const QDate& ini, const QDate& fim, const QString& unidade) {
    Pedido p;
    p.DataInicialRel = QDateTime(ini, QTime(0, 0));
    p.DataFinalRel = QDateTime(fim, QTime(0, 0));
    // The SQL texts put the month first with a two-digit year; both Rel times are midnight.
    p.DataInicialSQL = ini.toString(QStringLiteral("MM/dd/yy")).left(10);
    p.DataFinalSQL = fim.toString(QStringLiteral("MM/dd/yy")).left(10);
    p.UnidadeSaudeEscolhida = unidade;
    return p;
}

} // namespace requests
