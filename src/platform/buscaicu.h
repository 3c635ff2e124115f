#pragma once

namespace platform {

/// The embedded engine, and its character-set module, each find ICU by asking
/// the dynamic loader for some two hundred versioned names in turn. Every miss
/// maps and unmaps the loader's cache, which in a process with threads costs a
/// TLB flush on every processor: half the time of a short request. From here
/// on those names are looked for only in the folder of the ICU this process
/// has already loaded (through Qt), so a miss is one failed open and the
/// version found is the same. Nothing changes when no ICU is loaded, when
/// LD_LIBRARY_PATH is set (a library placed there must still be found), or
/// for a library with a RUNPATH or RPATH of its own (its folders come first).
/// Call once, before the first database call and before other threads start.
void encurtaBuscaIcu();

} // namespace platform
