#pragma once

#include <QString>

namespace data {

namespace fb {
class Error;
}

/// The server went away (stopped, restarted, the network fell) under an
/// open attachment.
bool conexaoPerdida(const fb::Error& e);

/// Why an attachment failed with `e`, in words for the user: a refused login
/// names where the database user and password came from (the settings file
/// of the program's folder, or the environment), a lock folder the account
/// cannot use names the group that shares it; otherwise the engine's text.
QString causaDaFalhaAoAbrir(const fb::Error& e);

} // namespace data
