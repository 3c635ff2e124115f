#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

/// Maps the program's Windows paths onto this machine.
///
/// `C:\torvenix\...` (any case) and `\\HOST\torvenix\...` land under the
/// TORVENIX root; every name below the root is matched case-insensitively
/// against what exists, so `Dados\TORVENIX.BD` finds `Dados/torvenix.bd`.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PathMapper {
public:
    /// root: the local folder standing for C:\torvenix (TORVENIX_ROOT).
    explicit PathMapper(QString root);

    /// The mapper of this process: root from TORVENIX_ROOT.
    static PathMapper fromEnvironment();

    const QString& root() const { return m_root; }

    /// A Windows path as the program writes it, turned into a local file path.
    /// Paths that are already native (starting with '/') pass through. Any
    /// other path must lie under the root (no ".." out of it); PathError otherwise,
    /// so a value in TORVENIX.INI cannot send the program to another folder.
    QString toLocal(const QString& windowsPath) const;

    /// The reverse for folders inside the root: a local folder in the form
    /// the program expects (`C:\torvenix\sub\`), with a trailing backslash.
    /// A folder outside the root keeps its native form, with a trailing '/'.
    QString toWindowsFolder(const QString& localFolder) const;

private:
    QString m_root;
};

/// The folder of the running program: $TORVENIX_PROGRAM_DIR, else the
/// executable's folder. Native form, without trailing separator.
QString programFolder();

/// Where the program keeps its own files (the window's log, the corrections'
/// journals): the program's folder when it is writable, else (an installed
/// program) $XDG_STATE_HOME/torvenix-relatorios, by default
/// ~/.local/state/torvenix-relatorios, created when missing.
QString pastaDeEstado(const QString& pastaPrograma);

/// True when `path` starts with `C:\torvenix` (any case) followed by a
/// backslash or the end of the text.
bool isTorvenixDrivePath(const QString& path);

} // namespace platform
