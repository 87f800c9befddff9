// Fuzzes the save file reader. The input is read as a whole save file; then, since a
// random file rarely passes the checksum, it is also taken apart into keys and values,
// written as a save and read back: the values must come back exactly.
#include "engine/services/PreferenceStore.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto values = eng::PreferenceStore::parse(bytes, &why)) {
        const std::string again = eng::PreferenceStore::serialize(*values);
        if (eng::PreferenceStore::parse(again) != values) {
            std::fprintf(stderr, "a save that reads does not read back the same after writing\n");
            std::abort();
        }
    }

    // Keys and values from the input: each entry is a kind byte, then a key and a value
    // separated by the byte 0x1f (a string value) or an int made of the next 4 bytes.
    eng::PreferenceStore::Map made;
    std::size_t i = 0;
    while (i < size) {
        const bool isInt = (data[i++] & 1) != 0;
        const std::size_t keyEnd =
            std::min(size, static_cast<std::size_t>(std::find(data + i, data + size, 0x1f) - data));
        std::string key(bytes.substr(i, keyEnd - i));
        i = std::min(size, keyEnd + 1);
        if (isInt) {
            std::int32_t v = 0;
            const std::size_t n = std::min<std::size_t>(4, size - i);
            std::memcpy(&v, data + i, n);
            i += n;
            made[key] = v;
        } else {
            const std::size_t end =
                std::min(size, static_cast<std::size_t>(std::find(data + i, data + size, 0x1e) - data));
            made[key] = std::string(bytes.substr(i, end - i));
            i = std::min(size, end + 1);
        }
    }
    const std::string file = eng::PreferenceStore::serialize(made);
    auto back = eng::PreferenceStore::parse(file, &why);
    if (!back || *back != made) {
        std::fprintf(stderr, "written values do not read back: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
