#pragma once
// The locale grammar (platform/locale_grammar.h) under the page's locale: the
// rules come from the browser's Intl (web/src/locale.js), asked for once per
// control. Intl gives the separators, signs, digits and exponent mark, the
// order of day, month and year, the marks and words of a long date, and the
// month and weekday names; it names no currency of a locale, so no currency
// symbol reads.

#include "platform/locale_grammar.h"

#include <string>

namespace paperlet::web {

class WebLocaleConversions final : public GrammarLocale {
public:
    // A BCP 47 tag ("de-DE"); empty: the page's own (navigator.language).
    explicit WebLocaleConversions(const std::string& tag = {});
};

// The rules in the form locale.js writes them: fields split by U+001E, the
// entries of a list by U+001F. A text that is not such a list gives the "C"
// rules for what it lacks.
LocaleRules parseLocaleRules(std::u16string_view text);

}  // namespace paperlet::web
