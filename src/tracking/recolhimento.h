#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class TDM;
}

/// The recall of a lot: from the lot to every patient to call, unit by unit.
namespace tracking {

/// Which roads from the lot to the patients are followed.
enum class OrigemLote {
    Ambas,        ///< the items that carry the lot and what was compounded with it
    Medicamento,  ///< only the items that carry the lot
    MateriaPrima, ///< only what was compounded with it
};

/// One delivery line that carried the lot, directly or through what was made from it.
struct EntregaRecolhida {
    QString unidade;
    QString paciente;
    QString telefone; ///< FONEPACIENTE, else the order's FONE; empty when neither
    QString estacao;
    QString npedido;
    QDate dataPedido;
    QDate dataEntrega;
    QString entregue; ///< the medication or the formula
    double quantidade = 0;
    QString lote;            ///< as it went out: the lot itself, a batch's or a formula's code
    QString telefoneUnidade; ///< the order's customer's, from CLIENTES

    /// "01.11595", as the pharmacy writes an order.
    QString pedido() const { return estacao + u'.' + npedido; }
};

struct UnidadeRecolhida {
    QString nome;
    QString telefone;                 ///< the unit's, from CLIENTES; empty when unknown
    QList<EntregaRecolhida> entregas; ///< by patient, then order date and number

    /// Named patients; one seen in several orders counts once.
    int pacientes() const;
    double quantidade() const;
};

/// Everything a recall needs, ready for the contact sheets.
struct Recolhimento {
    QString lote;
    QString produto;    ///< what the lot is (several joined by ", ")
    QString fornecedor; ///< who made or delivered it
    QString motivo;     ///< the user's reason, printed on every unit's sheet
    QDate emissao = QDate::currentDate();
    QList<UnidadeRecolhida> unidades; ///< by name

    int pacientes() const; ///< the units' counts summed: each is a call on one sheet
    int entregas() const;
    double quantidade() const;
};

struct BuscaRecolhimento {
    enum class Caso { Encontrado, NaoEncontrado, VariosFornecedores };
    Caso caso = Caso::NaoEncontrado;
    Recolhimento kit;
    QStringList fornecedores; ///< the raw-material lot's suppliers when one must be chosen
};

/// Gathers the recall of `lote` with a constant number of statements, whatever
/// its size. Without `fornecedor` a raw-material lot of several suppliers is
/// not guessed at (VariosFornecedores). Orders cancelled or only quoted were
/// never delivered and are left out; so are the pharmacy's own batch orders,
/// which reach patients through the items that carry their code.
BuscaRecolhimento montaRecolhimento(data::TDM& dm, const QString& lote,
                                    const std::optional<QString>& fornecedor,
                                    OrigemLote origem = OrigemLote::Ambas);

/// "Lote 01.1.1: 37 pacientes em 9 unidades".
QString contagemRecolhimento(const Recolhimento& kit);

/// A quantity as people read it: whole without decimals, else with a comma.
QString textoQuantidade(double q);

} // namespace tracking
