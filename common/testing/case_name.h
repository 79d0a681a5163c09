// Names the cases of a parameterised GoogleTest suite after the `name` field of their parameter,
// so a failing row reads as its case rather than as a number.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ruvo::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace ruvo::testing
