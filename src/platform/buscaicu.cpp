#include "platform/buscaicu.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Written once by encurtaBuscaIcu, before the engine runs; read after.
std::array<char, 512> g_pastaIcu{};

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

using Dlopen = void* (*)(const char*, int);

Dlopen dlopenDoSistema() {
    static const auto real = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return real;
}

} // namespace

namespace platform {

void encurtaBuscaIcu() {
    if (std::getenv("LD_LIBRARY_PATH") != nullptr)
        return;
    dl_iterate_phdr(achaPastaIcu, nullptr);
}

} // namespace platform

// Every dlopen of the process comes through here (the executable exports it);
// only a bare ICU name is changed, into a path in the loaded ICU's folder.
extern "C" void* dlopen(const char* arquivo, int modo) {
    if (arquivo != nullptr && g_pastaIcu[0] != '\0' && std::strchr(arquivo, '/') == nullptr &&
        nomeDeBibliotecaIcu(arquivo))
        return dlopenDoSistema()((g_pastaIcu.data() + std::string(arquivo)).c_str(), modo);
    return dlopenDoSistema()(arquivo, modo);
}
