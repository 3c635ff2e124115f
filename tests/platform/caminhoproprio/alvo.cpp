// Found only in the folder a caller's RUNPATH or RPATH names.
extern "C" int alvo_presente() {
    return 1;
}
