/*
 * Fetches the page's locale rules as one UTF-16 string and turns them into the LocaleRules the
 * shared grammar reads by. The constructor runs the whole chain: rulesText gets the string,
 * parseLocaleRules cuts it into fields and list fields into entries, and the result goes to the
 * GrammarLocale base. Nothing is kept of the string itself, since the parsed rules own their
 * copies.
 */
#include "platform/web/web_locale.h"

#include <emscripten.h>

#include <vector>

// web/src/locale.js gives Module.paperletLocaleRules; its answer goes into
// `out` as UTF-16. The length of the answer, which may exceed `capacity`.
EM_JS(int, paperlet_locale_rules, (const char* tag, char16_t* out, int capacity), {
    var rules = Module.paperletLocaleRules ? Module.paperletLocaleRules(UTF8ToString(tag)) : "";
    var n = Math.min(rules.length, capacity);
    for (var i = 0; i < n; i++) HEAPU16[(out >> 1) + i] = rules.charCodeAt(i);
    return rules.length;
});

namespace paperlet::web {

namespace {

// Empty pieces stay, so field positions hold: "a||b" split by '|' gives three pieces, and an empty
// text gives one empty piece. The views point into `text`, which must outlive them.
std::vector<std::u16string_view> split(std::u16string_view text, char16_t by) {
    std::vector<std::u16string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(by, start);
        out.push_back(text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
        if (at == std::u16string_view::npos) return out;
        start = at + 1;
    }
}

std::vector<std::u16string> entries(std::u16string_view field) {
    std::vector<std::u16string> out;
    for (std::u16string_view e : split(field, u'\x1f'))
        if (!e.empty()) out.emplace_back(e);
    return out;
}

std::u16string rulesText(const std::string& tag) {
    std::u16string text(4096, u'\0');
    int n = paperlet_locale_rules(tag.c_str(), text.data(), int(text.size()));
    // The answer's full length comes back even when it was cut: 5000 units fill 4096, report 5000,
    // and are asked for again with room for all.
    if (n > int(text.size())) {
        text.assign(size_t(n), u'\0');
        n = paperlet_locale_rules(tag.c_str(), text.data(), n);
    }
    text.resize(size_t(n));
    return text;
}

}  // namespace

LocaleRules parseLocaleRules(std::u16string_view text) {
    LocaleRules r = cLocaleRules();
    const std::vector<std::u16string_view> f = split(text, u'\x1e');
    // Nine single fields, twelve months and seven weekdays make 28; the fixed indexes below, up to
    // f[27], rely on this check.
    if (f.size() != 9 + 12 + 7) return r;
    if (!f[0].empty()) r.decimal = std::u16string(f[0]);
    r.group = std::u16string(f[1]);
    r.minusSigns = entries(f[2]);
    r.plusSigns = entries(f[3]);
    r.exponents = entries(f[4]);
    // A zero digit that takes two UTF-16 units does not fit one char16_t, so the "C" digit stays.
    if (f[5].size() == 1) r.zeroDigit = f[5][0];
    if (f[6].size() == 3) r.dateOrder = {f[6][0], f[6][1], f[6][2]};
    r.dateMarks = std::u16string(f[7]);
    r.dateWords = entries(f[8]);
    for (size_t m = 0; m < 12; ++m) r.monthNames[m] = entries(f[9 + m]);
    for (size_t d = 0; d < 7; ++d) r.weekdayNames[d] = entries(f[21 + d]);
    return r;
}

WebLocaleConversions::WebLocaleConversions(const std::string& tag) : GrammarLocale(parseLocaleRules(rulesText(tag))) {}

}  // namespace paperlet::web
