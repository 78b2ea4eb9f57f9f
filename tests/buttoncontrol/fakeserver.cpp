// A stand-in component for the registration tests: its DllRegisterServer returns the code in
// FAKE_REGISTER_RESULT (0 when unset) and appends a line to the file FAKE_REGISTER_LOG, so a
// test sees every call.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer()
{
    if (const char *log = std::getenv("FAKE_REGISTER_LOG")) {
        if (FILE *f = std::fopen(log, "a")) {
            std::fputs("DllRegisterServer\n", f);
            std::fclose(f);
        }
    }
    const char *code = std::getenv("FAKE_REGISTER_RESULT");
    return code ? static_cast<int32_t>(std::strtoul(code, nullptr, 0)) : 0;
}
