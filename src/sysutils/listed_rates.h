// The five frame rates that the rate box lists, each with the number it
// stands for: one list for the window's design and for reading the box.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct TListedRate {
    std::string_view Item;   // as the rate box lists it, the blank after "30" included
    std::string_view Value;  // the same rate with "." as its decimal point
};

inline constexpr std::array<TListedRate, 5> kListedRates = {{
    {"23,976", "23.976"},
    {"24", "24"},
    {"25", "25"},
    {"29,97", "29.97"},
    {"30 ", "30"},
}};

// The items alone, in the list's order.
inline constexpr std::array<std::string_view, kListedRates.size()> kListedRateItems = [] {
    std::array<std::string_view, kListedRates.size()> items{};
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = kListedRates[i].Item;
    return items;
}();
