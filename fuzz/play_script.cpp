// Fuzzes the play-script parser: any text gives a script or a "script line N: ..." error.
#include "engine/runtime/ScriptRunner.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = eng::ScriptRunner::parse(text, &error);
    if (!script && error.empty()) {
        std::fprintf(stderr, "a script was refused without a reason\n");
        std::abort();
    }
    return 0;
}
