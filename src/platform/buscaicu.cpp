#include "platform/buscaicu.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Written once by encurtaBuscaIcu, before the engine runs; read after.
std::array<char, 512> g_pastaIcu{};
// The rewritten name lives here until the loader has read it.
thread_local std::array<char, 640> t_caminho{};

bool nomeDeBibliotecaIcu(std::string_view nome) {
    return nome.starts_with("libicuuc.so.") || nome.starts_with("libicui18n.so.");
}

int achaPastaIcu(dl_phdr_info* info, size_t, void*) {
    const std::string_view caminho = info->dlpi_name ? info->dlpi_name : "";
    const size_t barra = caminho.rfind('/');
    if (barra == std::string_view::npos || !nomeDeBibliotecaIcu(caminho.substr(barra + 1)))
        return 0;
    if (barra + 1 >= g_pastaIcu.size())
        return 1;
    caminho.substr(0, barra + 1).copy(g_pastaIcu.data(), barra + 1);
    g_pastaIcu[barra + 1] = '\0';
    return 1;
}

// A library with a RUNPATH or RPATH searches its own folders first; its
// requests are the loader's alone.
bool temCaminhoProprio(const void* chamador) {
    Dl_info info;
    link_map* mapa = nullptr;
    if (dladdr1(chamador, &info, reinterpret_cast<void**>(&mapa), RTLD_DL_LINKMAP) == 0 ||
        mapa == nullptr || mapa->l_ld == nullptr)
        return false;
    for (const ElfW(Dyn)* d = mapa->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_RUNPATH || d->d_tag == DT_RPATH)
            return true;
    return false;
}

using Dlopen = void* (*)(const char*, int);

} // namespace

namespace platform {

void encurtaBuscaIcu() {
    if (std::getenv("LD_LIBRARY_PATH") != nullptr)
        return;
    dl_iterate_phdr(achaPastaIcu, nullptr);
}

} // namespace platform

// Called by the dlopen below with the name asked for and the caller's return
// address; may point `arquivo` at the ICU folder's copy of the name. Returns
// the loader's own dlopen, which the caller's frame then reaches directly.
extern "C" Dlopen torvenixEscolheDlopen(const char** arquivo, const void* chamador) {
    static const auto real = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    const char* nome = *arquivo;
    if (nome == nullptr || g_pastaIcu[0] == '\0' || std::strchr(nome, '/') != nullptr ||
        !nomeDeBibliotecaIcu(nome) || temCaminhoProprio(chamador))
        return real;
    const size_t pasta = std::strlen(g_pastaIcu.data());
    const size_t tamanho = std::strlen(nome);
    if (pasta + tamanho >= t_caminho.size())
        return real;
    std::memcpy(t_caminho.data(), g_pastaIcu.data(), pasta);
    std::memcpy(t_caminho.data() + pasta, nome, tamanho + 1);
    *arquivo = t_caminho.data();
    return real;
}

// The engine and fbintl look for ICU through some two hundred versioned
// names; each miss costs the loader a cache map and unmap, a TLB flush on
// every processor of a threaded process. An empty request from the command
// line (kind 1 over a day without orders) took 2.6 s with the search as is
// and 1.3 s with it shortened here, 0.5 s and 0.2 s of processor time
// (medians of five, 2-core machine under load).
//
// Every dlopen of the process comes here (the executable exports it). The
// loader searches the RUNPATH of whoever called dlopen, which it reads from
// the return address: so this is a jump, not a call, and the caller stays
// the caller. Only on x86-64; elsewhere the search is left as it is.
#if defined(__x86_64__)
asm(R"(
    .text
    .globl dlopen
    .type dlopen, @function
dlopen:
    .cfi_startproc
    endbr64
    push %rdi
    .cfi_adjust_cfa_offset 8
    push %rsi
    .cfi_adjust_cfa_offset 8
    push %rdi
    .cfi_adjust_cfa_offset 8
    mov %rsp, %rdi
    mov 24(%rsp), %rsi
    call torvenixEscolheDlopen
    mov (%rsp), %rdi
    mov 8(%rsp), %rsi
    add $24, %rsp
    .cfi_adjust_cfa_offset -24
    jmp *%rax
    .cfi_endproc
    .size dlopen, .-dlopen
)");
#endif
