/*
 * Provides the text helpers the statistics use to compare keys, plus a grouper. The grouper sums
 * values per key inside each run of rows that share a sort expression, and emits each run's groups
 * when the run ends or when termina is called.
 */
#include "statistics/agrupamento.h"

namespace statistics {

// Letters outside a-z, including accented ones, keep their case: "ação" becomes "AçãO".
QString maiusculas(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return r;
}

QString semBrancosFinais(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == u' ')
        --n;
    // When no blanks are cut, the text is returned unchanged.
    return n == texto.size() ? texto : texto.left(n);
}

QString rotuloEspecialidade(const QString& conselho, const QString& vazio) {
    static const std::pair<QString, QString> rotulos[] = {
        {QStringLiteral("CRM"), QStringLiteral("Medicina")},
        {QStringLiteral("CRO"), QStringLiteral("Odontologia")},
        {QStringLiteral("CRF"), QStringLiteral("Farmácia")},
        {QStringLiteral("COREN"), QStringLiteral("Enfermagem")},
        {QStringLiteral("CRMV"), QStringLiteral("Med. Veterinária")},
        {QStringLiteral("CRN"), QStringLiteral("Nutrição")},
    };
    if (conselho.isEmpty())
        return vazio;
    for (const auto& [sigla, rotulo] : rotulos)
        if (conselho == sigla)
            return rotulo;
    // An unknown council, such as "CREFITO", is shown as its own abbreviation.
    return conselho;
}

void Agrupador::adiciona(const QString& ordem, const QString& chave, qint64 valor) {
    const QString o = semBrancosFinais(ordem);
    // Trailing blanks are ignored here, so "AB" and "AB " stay in one run. A different order
    // closes and emits the previous run first.
    if (!m_aberto || o != m_ordem) {
        termina();
        m_ordem = o;
        m_aberto = true;
    }
    // The search is linear so groups are emitted in the order they first appear. Because keys
    // match exactly, "Ab" and "AB" stay apart unless the caller upper-cases them.
    for (auto& [c, soma] : m_grupos) {
        if (c == chave) {
            soma += valor;
            return;
        }
    }
    m_grupos.emplace_back(chave, valor);
}

void Agrupador::termina() {
    for (const auto& [chave, soma] : m_grupos)
        m_emite(chave, soma);
    m_grupos.clear();
    // Clearing the open flag makes the next row start a new run even if its order equals the last
    // one.
    m_aberto = false;
}

} // namespace statistics
