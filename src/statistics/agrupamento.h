#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace statistics {

/// Upper case as the program compares keys: only the letters a to z change.
QString maiusculas(const QString& texto);
/// The text without the blanks at its end: how Firebird compares texts.
QString semBrancosFinais(const QString& texto);
/// The specialty of an upper-cased professional council; `vazio` for none.
QString rotuloEspecialidade(const QString& conselho, const QString& vazio);

/// Groups rows that arrive sorted by a database expression. Rows whose
/// expression ties (Firebird ignores trailing blanks, and its UPPER folds
/// accented letters as well) form one run; inside a run the program's own
/// key decides, groups following in the order they first appear.
class Agrupador {
public:
    using Emite = std::function<void(const QString& chave, qint64 soma)>;
    explicit Agrupador(Emite emite) : m_emite(std::move(emite)) {}

    void adiciona(const QString& ordem, const QString& chave, qint64 valor);
    /// Emits the groups still open.
    void termina();

private:
    Emite m_emite;
    QString m_ordem;
    bool m_aberto = false;
    std::vector<std::pair<QString, qint64>> m_grupos;
};

} // namespace statistics
