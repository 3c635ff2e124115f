#include <dlfcn.h>

// Asks the loader for a library by a bare name, as a plug-in does: the
// loader searches this library's own RUNPATH or RPATH. Never as a tail call,
// or the loader would take this library's caller for the caller.
extern "C" void* pedebusca_abre(const char* nome) {
    void* biblioteca = dlopen(nome, RTLD_NOW);
    asm volatile("" ::: "memory");
    return biblioteca;
}
