// Roman numerals, shared by the RM date element and the RN number element.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace ruvo::engine {

// Upper-case Roman numeral of 1..3999.
inline std::string romanNumeral(int value) {
    static constexpr std::pair<int, std::string_view> kParts[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string s;
    for (auto [v, text] : kParts)
        for (; value >= v; value -= v) s += text;
    return s;
}

}  // namespace ruvo::engine
