/*
 * Holds the small decisions printing shares: the scale of a form on its page, paper names and the
 * paper customary in a territory, and a fixed date from the environment. Names and codes match in
 * either letter case; an unknown name gives none, an unknown territory A4.
 */
#include "platform/printing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace paperlet {

namespace {

constexpr std::array<PageSize, 4> kPageSizes = {PageSize::A4, PageSize::Letter, PageSize::Legal, PageSize::A5};

// The territories where Letter is the custom paper.
constexpr std::array<std::string_view, 14> kLetterTerritories = {
    "BZ", "CA", "CL", "CO", "CR", "GT", "MX", "NI", "PA", "PH", "PR", "SV", "US", "VE",
};

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

double printScale(double width, double height, double formWidth, double formHeight) {
    // The smallest ratio wins, and 1 caps it: a form of 1400 × 900 on 700 × 1000 gives min(1, 0.5,
    // 976 / 900) = 0.5. The inner maxima keep a form of no size from dividing by zero.
    return std::min({1.0, width / std::max(1.0, formWidth), std::max(1.0, height - kPageNumberBand) / std::max(1.0, formHeight)});
}

std::string_view pageSizeName(PageSize size) {
    switch (size) {
    case PageSize::A4: return "A4";
    case PageSize::Letter: return "Letter";
    case PageSize::Legal: return "Legal";
    case PageSize::A5: return "A5";
    }
    return "A4";
}

std::optional<PageSize> pageSizeByName(std::string_view name) {
    for (PageSize s : kPageSizes)
        if (sameLetters(name, pageSizeName(s))) return s;
    return std::nullopt;
}

PageSize customPageSize(std::string_view territoryCode) {
    for (std::string_view t : kLetterTerritories)
        if (sameLetters(territoryCode, t)) return PageSize::Letter;
    return PageSize::A4;
}

std::optional<int64_t> sourceDateEpoch() {
    const char* v = std::getenv("SOURCE_DATE_EPOCH");
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(v, &end, 10);
    // Trailing text, overflow and a negative number all count as no date.
    if (errno || *end || seconds < 0) return std::nullopt;
    return int64_t(seconds);
}

}  // namespace paperlet
