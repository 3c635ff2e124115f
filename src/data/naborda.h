#pragma once

#include "data/contexto.h"

#include <functional>

namespace data {

/// Runs the work of a slot that builds, prints or exports, catching at its
/// edge: no exception unwinds through Qt. An error goes to registraErro (and
/// the work simply ends); a build the user cancelled ends silently, as the
/// window tells it. Without registraErro the error goes on to the caller.
void naBorda(Contexto& ctx, const std::function<void()>& acao);

/// The error a build the user cancelled stops with, at its next step.
fb::Error construcaoCancelada();

} // namespace data
