#pragma once
// The locale grammar (platform/locale_grammar.h) under QLocale's rules: the
// user's regional settings as read from the environment (LC_ALL, LC_NUMERIC,
// LC_TIME, LANG), or a locale given by name. Qt supplies the separators, the
// signs, the digits and the exponent mark, the currency symbol and code, the
// order of the short date format, the marks and words of the date formats,
// and the month and weekday names (in their forms inside a date and on their
// own).

#include "platform/locale_grammar.h"

#include <string>

namespace paperlet::qt {

class QtLocaleConversions final : public GrammarLocale {
public:
    // The regional settings of the environment.
    QtLocaleConversions();
    // A named locale ("de_DE", "en_US", "C"). An unknown name gives the "C" rules.
    explicit QtLocaleConversions(const std::string& localeName);

    // The locale's name as Qt gives it ("de_DE", "C").
    std::string localeName() const { return name_; }

private:
    QtLocaleConversions(LocaleRules rules, std::string name);

    std::string name_;
};

}  // namespace paperlet::qt
