#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

namespace platform {
class Dialogs;
class PathMapper;
} // namespace platform

namespace config {

/// The values of TORVENIX.INI this program keeps, read once at start.
struct Configuracao {
    QString PastaPrograma; ///< the program's folder, with its trailing separator
    QString IpServidorCentral;
    int CorFundoTelas = 0;
    QString NomePreDef;
    QString IncluiExcVei;
    QString SoEnderCompleto;
    // The 130 values this program never reads: by their 48-character label, absent until read.
    QHash<QString, QString> Outros;

    /// The value stored for a label (the colour as decimal text); empty when
    /// its line was not read or the label is unknown.
    QString valor(QStringView rotulo) const;
};

/// The 135 recognised labels, in the order the reader tests them.
const QStringList& rotulosConfiguracao();

/// A TORVENIX.INI that exists but cannot be read, or a colour that is not a
/// whole number. The values read before the failing line are kept.
class ErroConfiguracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ResultadoLeitura {
    Concluida,
    EncerrarPrograma, ///< no TORVENIX.INI: the user was told, the program must end now
};

/// Removes the blanks (character 32 only; tabs stay) at the start, then at the end.
QString Tira_Brancos(const QString& texto);

/// Sets cfg.PastaPrograma and reads pastaPrograma + "TORVENIX.INI".
/// pastaPrograma ends in a backslash (Windows form) or '/' (native folder).
/// Throws ErroConfiguracao; lines after the failing one are not read.
[[nodiscard]] ResultadoLeitura Le_Configuracao(Configuracao& cfg, const QString& pastaPrograma,
                                               const platform::PathMapper& mapper,
                                               platform::Dialogs& dialogs);

} // namespace config
