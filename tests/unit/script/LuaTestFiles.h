#pragma once
// The tests of a directory of *_test.lua files: each file returns a table T, and each
// "function T.Name(" in it is one test, run by the runner that includes this header.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace luatest {

struct LuaTest {
    std::string file; // stem of the test file
    std::string name; // key of the function in the table it returns
};

inline void PrintTo(const LuaTest& test, std::ostream* out)
{
    *out << test.file << ".lua: " << test.name;
}

// Read from the text, so that listing runs no module before the runner's host exists.
inline std::vector<LuaTest> testsIn(const std::filesystem::path& dir)
{
    const std::regex definition(R"(^function T\.(\w+)\()");
    std::vector<LuaTest> tests;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".lua" || !stem.ends_with("_test"))
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, definition))
                tests.push_back({stem, match[1]});
        }
    }
    std::sort(tests.begin(), tests.end(),
              [](const LuaTest& a, const LuaTest& b) { return a.file + a.name < b.file + b.name; });
    return tests;
}

inline std::string testName(const ::testing::TestParamInfo<LuaTest>& test)
{
    return test.param.file + "_" + test.param.name;
}

} // namespace luatest
