// Listings; see listings.h.
#include "listings.h"

#include "emulator_choices.h"

#include <algorithm>

namespace ruvo::engine::dbgpkg {

std::vector<std::string> sourceLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string numberedListing(const std::vector<std::string>& lines, int first, int last, int window,
                            int current, bool arrow) {
    const int n = int(lines.size());
    int from = std::max(first, 1), to = std::min(last, n);
    if (window >= 0 && window < n && current > 0) {
        from = std::max(from, current - window);
        to = std::min(to, current + window);
    }
    const int width = int(std::to_string(std::max(to, 1)).size());
    std::string out;
    for (int k = from; k <= to; ++k) {
        if (arrow) out += k == current ? "->" : "  ";
        std::string number = std::to_string(k);
        out.append(size_t(width) - std::min(size_t(width), number.size()), ' ');
        out += number;
        out += ". ";
        out += lines[size_t(k - 1)];
        out += '\n';
    }
    return out;
}

std::vector<std::string> cutPieces(const std::string& text, int size) {
    std::vector<std::string> pieces;
    const size_t limit = size_t(std::max(size, 1));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + limit);
        if (end < text.size()) {
            size_t lf = text.rfind('\n', end - 1);
            if (lf != std::string::npos && lf >= start) end = lf + 1;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

namespace {
std::string unitName(const std::string& owner, const std::string& name) {
    return owner.empty() ? name : owner + "." + name;
}
}  // namespace

std::string backtraceListing(const std::vector<Place>& frames) {
    std::string out;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Place& p = frames[k];
        out += std::to_string(k + 1) + ": ";
        if (p.anonymous) {
            out += choice::kAnonymousBlockText;
            if (!p.entry.empty()) out += "." + p.entry;
        } else {
            out += unitName(p.owner, p.name);
            if (!p.entry.empty()) out += "." + p.entry;
        }
        out += " (line " + std::to_string(p.line) + ")\n";
    }
    return out;
}

std::string breakpointListing(const std::vector<Breakpoint>& breakpoints) {
    std::string out;
    for (size_t k = 0; k < breakpoints.size(); ++k) {
        const Breakpoint& b = breakpoints[k];
        if (!b.used) continue;
        out += std::to_string(k + 1) + ": ";
        out += b.anonymous ? std::string(choice::kAnonymousBlockText) : unitName(b.owner, b.name);
        out += " line " + std::to_string(b.line);
        if (!b.enabled) out += " (disabled)";
        out += '\n';
    }
    return out;
}

}  // namespace ruvo::engine::dbgpkg
