/*
 * Gives tests a scratch folder that lives as long as its object, and helpers that move whole files
 * in binary mode, so the bytes compared are the bytes on disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace svc_test {

/// A fresh folder under the system temp folder, removed with everything in it afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the name needs a writable buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "parkade-svc-XXXXXX").string();
        if (char* p = ::mkdtemp(tmpl.data())) path = p;
        EXPECT_FALSE(path.empty()) << "mkdtemp failed";
    }
    ~TempDir() {
        // Errors land in ec instead of being thrown, because an exception leaving a destructor
        // ends the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace svc_test
