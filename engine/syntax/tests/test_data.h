// Reading the syntax tests' data files, whose folder the build passes in SYNTAX_TEST_DATA.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace ruvo::engine::testdata {

inline std::string read(const std::string& name) {
    std::ifstream in(std::string(SYNTAX_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace ruvo::engine::testdata
