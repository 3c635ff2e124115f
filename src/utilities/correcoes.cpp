#include "utilities/correcoes.h"

#include "data/dm.h"
#include "platform/cp1252.h"
#include "interfaces/dialogs.h"
#include "platform/pathmapper.h"
#include "platform/saidainteira.h"

#include <QFile>
#include <stdexcept>

namespace utilities {

using namespace Qt::StringLiterals;
namespace fb = data::fb;

QString instrucaoSelecao(Correcao c) {
    if (c == Correcao::PreencherPrescritor)
        return u"Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO from PEDIDOS A, "
               "PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO AND B.TAMROTULO = "
               "'HOM' and A.TIPOPEDIDO='Próprio' AND (A.MEDICO IS NULL OR A.MEDICO='')"_s;
    return u"Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO, B.FORMAFARMA from "
           "PEDIDOS A, PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO AND "
           "B.TAMROTULO = 'HOM' and A.TIPOPEDIDO='Pedido' AND (B.FORMAFARMA = 'Sol Alc 80%' or "
           "B.FORMAFARMA = 'Gotas 80%') and (A.MEDICO IS NULL OR A.MEDICO='')"_s;
}

QString instrucaoCorrecao(Correcao c) {
    if (c == Correcao::PreencherPrescritor)
        return u"UPDATE PEDIDOS SET MEDICO = 'Producao propria' where ESTACAO=? AND NPEDIDO=?"_s;
    return u"UPDATE PEDIDOS SET MEDICO = 'Producao propria', TIPOPEDIDO='Próprio' where "
           "ESTACAO=? AND NPEDIDO=?"_s;
}

QString arquivoTeste(const platform::PathMapper& mapper) {
    return mapper.toLocal(u"c:\\Torvenix\\teste.txt"_s);
}

void gravaInstrucao(const QString& arquivo, const QString& instrucao) {
    // Written beside and renamed: a link planted at teste.txt is refused, never followed.
    platform::gravaArquivoInteiro(arquivo, platform::toCp1252(instrucao) + "\r\n");
}

QStringList corrigeSelecionados(data::TDM& dm, Correcao c) {
    // All the orders or none: a failure half-way leaves nothing changed and
    // the same run can simply be repeated.
    // Orders being edited elsewhere are waited for no longer than lock_timeout.
    data::SqlConnection::Transaction tra(dm.sqlcon1, data::escritaCompartilhada(dm.ctx));
    QList<std::pair<QVariant, QVariant>> pedidos;
    {
        // Read whole before correcting, so the rows the join returns do not
        // depend on the corrections made meanwhile.
        fb::Statement sel(tra, instrucaoSelecao(c));
        auto cur = sel.open();
        while (cur->next())
            pedidos.append({cur->value(0), cur->value(1)});
    }
    fb::Statement corrige(tra, instrucaoCorrecao(c));
    QStringList linhas;
    for (const auto& [estacao, npedido] : pedidos) {
        corrige.execute({estacao, npedido});
        linhas << estacao.toString() + u'.' + npedido.toString();
    }
    tra.commit();
    return linhas;
}

QStringList gravaInstrucaoECorrige(data::TDM& dm, const platform::PathMapper& mapper, Correcao c) {
    gravaInstrucao(arquivoTeste(mapper), instrucaoSelecao(c));
    return corrigeSelecionados(dm, c);
}

int corrigePedidos(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                   platform::Dialogs& dialogs, QTextStream& saida) {
    for (const QString& l : gravaInstrucaoECorrige(dm, mapper, c))
        saida << l << '\n';
    saida.flush();
    dialogs.showMessage(u"Pronto"_s);
    return 0;
}

} // namespace utilities
