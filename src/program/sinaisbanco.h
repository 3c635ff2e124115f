#pragma once

namespace program {

/// Takes the termination signals over for the process and hands them to the
/// database wrapper: after one, nothing new starts on the database, and the
/// engine's own handlers give way to ours. Call once, before the first
/// database call.
void instalaSinais();

} // namespace program
