#pragma once

// The delivery list (kind 1) of the pharmacy's last years, built as the
// program builds it, for the benchmarks of what comes after the build.

#include "bancada.h"
#include "deliveries/entregas.h"

namespace bancada {

struct ListaMontada {
    QDate ini;
    QDate fim;
    deliveries::ResultadoMontagem montagem;
};

/// Logs in as the first workstation and builds the list of the last `anos`
/// years; `paraRelatorio` hands the lines over to the report as written, as
/// the window and the command line do.
inline ListaMontada montaListaDosAnos(data::Contexto& ctx, program::Modulos& m, int anos,
                                      bool paraRelatorio) {
    ListaMontada l;
    l.fim = primeiraEstacao(ctx, m.DM->sqlcon1).second;
    l.ini = l.fim.addYears(-anos);
    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = QStringLiteral("Todas as Unidades de Saúde");
    platform::NoProgress progresso;
    SemRelatorio semRelatorio;
    requests::Ambiente amb{ctx, *m.DM, *m.DM2, pedido, progresso, semRelatorio};
    l.montagem =
        deliveries::montaEntregas(amb, *program::tipoRelatorio(1), QDateTime(l.ini, QTime()),
                                  QDateTime(l.fim, QTime()), paraRelatorio);
    out() << "kind 1, " << l.ini.toString(Qt::ISODate) << " to " << l.fim.toString(Qt::ISODate)
          << ": " << l.montagem.linhasGravadas << " lines" << Qt::endl;
    return l;
}

} // namespace bancada
