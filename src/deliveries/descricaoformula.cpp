/*
 * Formats quantities and decimals with Brazilian separators and builds a formula's delivery
 * description. formataQuantidade rounds to at most three places, groups thousands with '.' and
 * drops trailing fractional zeros; the double overload first passes through fifteen significant
 * digits. Monta_Descricao_Formula walks the components of the described groups. It adds each one
 * by unit, group and the NomePreDef/IncluiExcVei switches, then ends with form, volume and unit.
 */
#include "deliveries/descricaoformula.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace deliveries {

namespace {

// At most `casas` digits, never more than the value has.
data::Decimal arredondaMetadeParaLonge(const data::Decimal& d, int casas) {
    // A value with three places or fewer keeps its own scale, with a negative scale brought to 0;
    // a longer one is rounded half away from zero, e.g. scale 5 down to 3.
    return d.scale <= casas ? d.rescaled(std::max(d.scale, 0)) : d.rescaledHalfAway(casas);
}

bool grupoDescrito(const QString& grupo) {
    static const QStringList grupos{QStringLiteral("MP"),  QStringLiteral("FLO"),
                                    QStringLiteral("EXC"), QStringLiteral("VEI"),
                                    QStringLiteral("HOM"), QStringLiteral("FIT")};
    return grupos.contains(grupo);
}

} // namespace

QString formataQuantidade(const data::Decimal& valor) {
    const data::Decimal d = arredondaMetadeParaLonge(valor, 3);
    const qint64 p = data::Decimal::pow10(d.scale);
    const qint64 absoluto = std::llabs(d.units);
    QString texto = QString::number(absoluto / p);
    // Dots go in from the right every three digits: 1234567 becomes 1.234.567. Stopping at i > 0
    // keeps a dot from leading the text.
    for (qsizetype i = texto.size() - 3; i > 0; i -= 3)
        texto.insert(i, QLatin1Char('.'));
    if (d.scale > 0) {
        // The fraction is left-padded to scale digits: units 12050 at scale 3 gives "050", trimmed
        // to "05", so the text reads 12,05.
        QString fracao = QStringLiteral("%1").arg(absoluto % p, d.scale, 10, QLatin1Char('0'));
        while (fracao.endsWith(QLatin1Char('0')))
            fracao.chop(1);
        if (!fracao.isEmpty())
            texto += QLatin1Char(',') + fracao;
    }
    // The sign comes from units after formatting, so -0,5 keeps its minus; a value rounding to
    // zero units shows none.
    if (d.units < 0)
        texto.prepend(QLatin1Char('-'));
    return texto;
}

QString formataQuantidade(double valor) {
    if (!std::isfinite(valor))
        return QString::number(valor);
    // Fifteen significant digits first, as the display formats see a double:
    // 2.0005 is stored as 2.000499999... and must still show as 2,001.
    const double absoluto = std::fabs(valor);
    // Integer digits, at least one: 2.0005 has 1, so 14 decimals are kept; 123456 has 6 and keeps
    // 9.
    const int inteiros = absoluto < 1 ? 1 : static_cast<int>(std::floor(std::log10(absoluto))) + 1;
    bool ok = false;
    const data::Decimal d =
        data::Decimal::fromString(QString::number(valor, 'f', std::max(0, 15 - inteiros)), &ok);
    // If the text does not parse, the value falls back to whole-number text.
    return ok ? formataQuantidade(d) : QString::number(valor, 'f', 0);
}

QString textoDecimal(const data::Decimal& valor) {
    QString texto = valor.toString();
    // Zeros are trimmed only after a decimal point, so 300 stays 300 while 12.50 becomes 12,5.
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

QString Monta_Descricao_Formula(const FormulaEntrega& formula,
                                const std::vector<ComponenteEntrega>& componentes,
                                const ChavesDescricao& chaves) {
    const QString cab = formula.FORMAFARMA + QLatin1Char(' ') +
                        (formula.VOLUMETOTAL ? textoDecimal(*formula.VOLUMETOTAL) : QString()) +
                        QLatin1Char(' ') + formula.UNIDADE;
    const QString fv = formataQuantidade(formula.VOLUMETOTAL.value_or(data::Decimal{}));
    const bool usaNomePreDef = chaves.NomePreDef == QLatin1String("Sim");
    const bool semNomePreDef = chaves.NomePreDef == QLatin1String("Nao");
    const bool incluiExcVei = chaves.IncluiExcVei == QLatin1String("SIM");
    const QString virgula = QStringLiteral(", ");

    QString t;
    int n = 0;
    for (const ComponenteEntrega& c : componentes) {
        if (!grupoDescrito(c.GRUPO))
            continue;
        // The predefined name starts the text once, at the first described component. Setting n =
        // 1 then makes the non-short branch skip every later component that is neither QSP nor
        // FLO.
        if (!formula.NOMEFORMULA.isEmpty() && usaNomePreDef && n == 0) {
            t = formula.NOMEFORMULA;
            n = 1;
        }
        const bool p = !c.FORMULAPREDEFINIDA.isEmpty();
        // A component of the predefined formula is already told by its name.
        const bool daFormulaPreDef = p && !semNomePreDef;
        // Text under two characters counts as empty, so no ", " goes before the component.
        const bool curto = t.size() < 2;
        const QString fq = formataQuantidade(c.QDEDIG);
        const bool tinturaMae =
            c.UNIDDIG.startsWith(QLatin1Char('C'), Qt::CaseInsensitive) && c.QDEDIG == 0;
        const bool veiculo = c.GRUPO == QLatin1String("VEI");

        // A QSP line shows the formula's volume and unit instead of its own quantity. A NULL
        // volume formats from a default Decimal.
        if (c.UNIDDIG == QLatin1String("QSP")) {
            if (daFormulaPreDef)
                continue;
            t += (curto ? QString() : virgula) + c.COMPONENTEDIG + QLatin1Char(' ') + c.UNIDDIG +
                 QLatin1Char(' ') + fv + formula.UNIDADE;
        } else if (c.GRUPO == QLatin1String("FLO")) {
            // A FLO component of a predefined formula is skipped even when NomePreDef is "Nao".
            if (p)
                continue;
            t +=
                (curto ? QString() : virgula) + c.COMPONENTEDIG + QLatin1Char(' ') + fq + c.UNIDDIG;
        } else if (curto) {
            // The mother tincture and the vehicle begin with ", " even on an empty text.
            if (tinturaMae) {
                if (daFormulaPreDef)
                    continue;
                t += virgula + c.COMPONENTEDIG + QStringLiteral(" TM");
            } else if (veiculo) {
                if (daFormulaPreDef || !incluiExcVei)
                    continue;
                t += virgula + c.COMPONENTEDIG;
            } else {
                if (daFormulaPreDef)
                    continue;
                t += c.COMPONENTEDIG + QLatin1Char(' ') + fq + c.UNIDDIG;
            }
        } else {
            const bool passa = daFormulaPreDef || n == 1;
            if (tinturaMae) {
                if (passa)
                    continue;
                t += virgula + c.COMPONENTEDIG + QStringLiteral(" TM");
            } else if (veiculo || c.GRUPO == QLatin1String("EXC")) {
                if (passa || !incluiExcVei)
                    continue;
                t += virgula + c.COMPONENTEDIG + QLatin1Char(' ') + fq + c.UNIDDIG;
            } else {
                if (passa)
                    continue;
                t += virgula + c.COMPONENTEDIG + QLatin1Char(' ') + fq + c.UNIDDIG;
            }
        }
    }
    // The header is always added after ", ", so with no described component the result starts with
    // ", ".
    return t + virgula + cab;
}

} // namespace deliveries
