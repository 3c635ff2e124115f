#pragma once

#include "data/contexto.h"

#include <exception>
#include <functional>

namespace data {

/// Where an error caught at a slot's edge goes: the window's error path.
using RegistraErro = std::function<void(const std::exception&)>;

/// Runs the work of a slot that builds, prints or exports, catching at its
/// edge: Qt Widgets is built without exception support, so nothing may
/// unwind through its frames. An error goes to `registra` (and the work
/// simply ends); a build the user cancelled ends silently, as the window
/// tells it. Without `registra` the error goes on to the caller.
void naBorda(const RegistraErro& registra, const std::function<void()>& acao);
/// The same, reporting through ctx.registraErro.
void naBorda(Contexto& ctx, const std::function<void()>& acao);

/// The error a build the user cancelled stops with, at its next step.
fb::Error construcaoCancelada();

} // namespace data
