// Scratch folders and small file helpers for the front end's tests.
#ifndef TESSIVANE_FRONTEND_TESTS_SCRATCH_H
#define TESSIVANE_FRONTEND_TESTS_SCRATCH_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A new empty folder under the test temporary folder.
inline std::string scratchFolder(const char *name) {
    std::string pattern = ::testing::TempDir() + "tessivane-" + name + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    const char *made = mkdtemp(buf.data());
    return made ? made : "";
}

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline bool fileExists(const std::string &path) { return std::ifstream(path).good(); }

#endif
