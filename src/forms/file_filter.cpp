/*
 * Splits a filter text at every bar and pairs the pieces in order, description then patterns.
 */
#include "dialogs.h"

std::vector<TFilterEntry> ParseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= filter.size() && !filter.empty()) {
        auto bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<TFilterEntry> entries;
    // An odd piece count leaves the last piece unpaired: "Text|*.txt|Dangling" gives three pieces
    // and one entry.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
    return entries;
}
