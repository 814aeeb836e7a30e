#include "platform/locale_grammar.h"

#include "core/float_chars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <utility>

namespace paperlet {

namespace {

constexpr char16_t kMinusSign = u'\u2212';
constexpr char16_t kTypographicApostrophe = u'\u2019';

bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Marks that only order bidirectional text; locales put them around signs
// and between the parts of a date.
bool isBidiMark(char16_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

std::u16string withoutBidiMarks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (!isBidiMark(c)) out += c;
    return out;
}

std::u16string trimmed(std::u16string_view t) {
    size_t b = 0, e = t.size();
    while (b < e && isSpace(t[b])) ++b;
    while (e > b && isSpace(t[e - 1])) --e;
    return std::u16string(t.substr(b, e - b));
}

// The text as the grammar reads it: no bidirectional marks, no spaces around.
std::u16string cleaned(std::u16string_view text) { return trimmed(withoutBidiMarks(text)); }

// Lower case for the scripts whose month names have cases: Latin, Greek,
// Cyrillic.
char16_t folded(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((c % 2 == 1) == oddUpper) return char16_t(c + 1);
    }
    return c;
}

bool foldedEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

bool foldedStartsWith(std::u16string_view t, std::u16string_view prefix) {
    return t.size() >= prefix.size() && foldedEqual(t.substr(0, prefix.size()), prefix);
}

bool contains(const std::vector<std::u16string>& list, std::u16string_view s) {
    return std::any_of(list.begin(), list.end(), [&](const std::u16string& w) { return foldedEqual(w, s); });
}

// Letters of words, roughly: enough to tell where a name ends.
bool isLetter(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;   // punctuation, symbols
    if (c >= 0x3000 && c <= 0x303F) return false;   // CJK punctuation
    if (c >= 0x660 && c <= 0x66D) return false;     // Arabic-Indic digits and separators
    if (c >= 0x6F0 && c <= 0x6F9) return false;
    if (c == 0x60C || c == 0x61B || c == 0x61F) return false;
    return !isSpace(c);
}

// The value of a digit, ASCII or the locale's; -1 for none.
int digitValue(char16_t c, char16_t zero, bool& local) {
    if (c >= u'0' && c <= u'9') {
        local = false;
        return c - u'0';
    }
    if (zero != u'0' && c >= zero && c <= zero + 9) {
        local = true;
        return c - zero;
    }
    return -1;
}

// The length of the sign at the front of `t`, 0 for none; `negative` says
// which.
size_t signAt(std::u16string_view t, const LocaleRules& r, bool& negative) {
    if (t.empty()) return 0;
    for (const std::u16string& s : r.minusSigns)
        if (!s.empty() && t.substr(0, s.size()) == s) return negative = true, s.size();
    for (const std::u16string& s : r.plusSigns)
        if (!s.empty() && t.substr(0, s.size()) == s) return negative = false, s.size();
    if (t[0] == u'-' || t[0] == kMinusSign) return negative = true, 1;
    if (t[0] == u'+') return negative = false, 1;
    return 0;
}

// Strips `affix` from the front or the back of `t`, once, with the spaces
// next to it.
bool stripAffix(std::u16string& t, std::u16string_view affix) {
    if (affix.empty() || t.size() < affix.size()) return false;
    if (foldedStartsWith(t, affix)) {
        t = trimmed(std::u16string_view(t).substr(affix.size()));
        return true;
    }
    if (foldedEqual(std::u16string_view(t).substr(t.size() - affix.size()), affix)) {
        t = trimmed(std::u16string_view(t).substr(0, t.size() - affix.size()));
        return true;
    }
    return false;
}

// The nearest integer, a tie to the even one, whatever the floating-point
// rounding mode of the host.
double roundHalfEven(double v) {
    double r = std::floor(v);
    const double rest = v - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool isValidDate(int y, int m, int d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= kDays[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

// Monday 0 to Sunday 6, of the proleptic Gregorian calendar.
int weekdayOf(int y, int m, int d) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    const int sunday0 = (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
    return (sunday0 + 6) % 7;
}

// ISO 8601 in its extended form, with an optional time and zone.
bool isIsoDate(std::u16string_view t) {
    std::string ascii;
    for (char16_t c : t) {
        if (c >= 0x80) return false;
        ascii += char(c);
    }
    static const std::regex iso(
        "([0-9]{4})-([0-9]{2})-([0-9]{2})"
        "(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,][0-9]+)?)?(?:Z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?");
    std::smatch m;
    if (!std::regex_match(ascii, m, iso)) return false;
    if (!isValidDate(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]))) return false;
    if (m[4].matched) {
        if (std::stoi(m[4]) > 23 || std::stoi(m[5]) > 59) return false;
        if (m[6].matched && std::stoi(m[6]) > 59) return false;
    }
    return true;
}

}  // namespace

LocaleRules cLocaleRules() {
    LocaleRules r;
    static const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                              u"July",    u"August",   u"September", u"October", u"November", u"December"};
    static const char16_t* const kDays[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                                            u"Friday", u"Saturday", u"Sunday"};
    for (size_t i = 0; i < 12; ++i) {
        const std::u16string full = kMonths[i];
        r.monthNames[i] = {full, full.substr(0, 3)};
    }
    for (size_t i = 0; i < 7; ++i) {
        const std::u16string full = kDays[i];
        r.weekdayNames[i] = {full, full.substr(0, 3)};
    }
    return r;
}

GrammarLocale::GrammarLocale(LocaleRules rules) : rules_(std::move(rules)) {
    // Names are matched without bidirectional marks and without a final
    // full stop, which the date reader takes as a mark. A month "name" with
    // digits in it ("3月") is a number and a mark: the mark joins the date
    // marks.
    auto tidy = [this](std::vector<std::u16string>& names) {
        std::vector<std::u16string> kept;
        for (const std::u16string& raw : names) {
            std::u16string n = cleaned(raw);
            while (!n.empty() && n.back() == u'.') n.pop_back();
            bool local = false;
            const bool hasDigit = std::any_of(n.begin(), n.end(), [&](char16_t c) {
                return digitValue(c, rules_.zeroDigit, local) >= 0;
            });
            if (hasDigit) {
                for (char16_t c : n)
                    if (digitValue(c, rules_.zeroDigit, local) < 0 && !isSpace(c) &&
                        rules_.dateMarks.find(c) == std::u16string::npos)
                        rules_.dateMarks += c;
                continue;
            }
            if (!n.empty() && std::find(kept.begin(), kept.end(), n) == kept.end()) kept.push_back(std::move(n));
        }
        names = std::move(kept);
    };
    for (auto& names : rules_.monthNames) tidy(names);
    for (auto& names : rules_.weekdayNames) tidy(names);
    // The signs that part every date are read as such, not as marks.
    std::u16string marks;
    for (char16_t c : rules_.dateMarks)
        if (!isSpace(c) && !isBidiMark(c) && std::u16string_view(u"/.-,\u060C").find(c) == std::u16string_view::npos)
            marks += c;
    rules_.dateMarks = std::move(marks);
    for (std::u16string& w : rules_.dateWords) w = cleaned(w);
    for (std::u16string& s : rules_.minusSigns) s = cleaned(s);
    for (std::u16string& s : rules_.plusSigns) s = cleaned(s);
    if (rules_.decimal.empty()) rules_.decimal = u".";
}

std::optional<double> GrammarLocale::readNumber(std::u16string t, bool& overflow) const {
    overflow = false;
    t = cleaned(t);
    if (t.empty()) return std::nullopt;
    const LocaleRules& r = rules_;

    // A currency symbol or code may stand before or after the number, also
    // behind a sign ("-$5").
    {
        bool negative = false;
        const size_t signLength = signAt(t, r, negative);
        std::u16string body = trimmed(std::u16string_view(t).substr(signLength));
        for (const std::u16string& c : r.currencies) {
            if (stripAffix(body, cleaned(c))) {
                if (body.empty()) return std::nullopt;
                t = t.substr(0, signLength) + body;
                break;
            }
        }
    }

    // Group separators as people type them: any space where the locale
    // groups with a (no-break, narrow) space, a plain apostrophe where it
    // groups with a typographic one.
    std::u16string group = r.group;
    if (group.size() == 1 && isSpace(group[0])) {
        for (char16_t& c : t)
            if (isSpace(c)) c = group[0];
    } else if (group.size() == 1 && group[0] == kTypographicApostrophe) {
        std::replace(t.begin(), t.end(), u'\'', kTypographicApostrophe);
    }

    const std::u16string_view v(t);
    size_t pos = 0;
    bool negative = false;
    pos += signAt(v, r, negative);

    bool sawAscii = false, sawLocal = false;
    auto digitsFrom = [&](std::string& into) {
        size_t n = 0;
        while (pos < v.size()) {
            bool local = false;
            const int d = digitValue(v[pos], r.zeroDigit, local);
            if (d < 0) break;
            (local ? sawLocal : sawAscii) = true;
            into += char('0' + d);
            ++pos;
            ++n;
        }
        return n;
    };

    std::string whole, fraction;
    const size_t first = digitsFrom(whole);
    if (!group.empty() && v.substr(pos, group.size()) == group) {
        // Grouped: the first group of one to three digits, then groups of three.
        if (first < 1 || first > 3) return std::nullopt;
        while (!group.empty() && v.substr(pos, group.size()) == group) {
            pos += group.size();
            if (digitsFrom(whole) != 3) return std::nullopt;
        }
    }
    if (v.substr(pos, r.decimal.size()) == r.decimal) {
        pos += r.decimal.size();
        digitsFrom(fraction);
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;

    long exponent = 0;
    if (pos < v.size()) {
        size_t markLength = 0;
        if (v[pos] == u'e' || v[pos] == u'E') markLength = 1;
        for (const std::u16string& e : r.exponents)
            if (!e.empty() && markLength == 0 && foldedStartsWith(v.substr(pos), e)) markLength = e.size();
        if (markLength == 0) return std::nullopt;
        pos += markLength;
        bool negativeExponent = false;
        pos += signAt(v.substr(pos), r, negativeExponent);
        std::string digits;
        if (digitsFrom(digits) == 0) return std::nullopt;
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
        if (negativeExponent) exponent = -exponent;
    }
    if (pos != v.size()) return std::nullopt;
    if (sawAscii && sawLocal) return std::nullopt;  // one set of digits in a number

    // The decimal magnitude decides overflow and underflow before the text
    // goes to the standard library's reader.
    const std::string all = whole + fraction;
    const size_t firstNonZero = all.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return negative ? -0.0 : 0.0;
    const long magnitude = long(whole.size()) - long(firstNonZero) + exponent;
    if (magnitude > 400) {
        overflow = true;
        return std::nullopt;
    }
    if (magnitude < -400) return negative ? -0.0 : 0.0;

    const std::string plain = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                              (fraction.empty() ? "0" : fraction) + "e" + std::to_string(exponent);
    double value = 0;
    const auto read = floatchars::fromChars(plain.data(), plain.data() + plain.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) {
            overflow = true;
            return std::nullopt;
        }
        return negative ? -0.0 : 0.0;
    }
    if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool GrammarLocale::readNumericOrNamedDate(const std::u16string& t) const {
    const LocaleRules& r = rules_;
    struct Number {
        int value;
        int digits;
    };
    std::vector<Number> numbers;
    int month = 0, weekday = -1;  // month 1-12, weekday 0-6
    int marks = 0, commas = 0;    // in the gap since the last part
    bool endsWithMark = false;
    size_t pos = 0;
    const size_t n = t.size();
    while (pos < n) {
        const char16_t c = t[pos];
        bool local = false;
        if (digitValue(c, r.zeroDigit, local) >= 0) {
            int value = 0, digits = 0;
            while (pos < n) {
                const int d = digitValue(t[pos], r.zeroDigit, local);
                if (d < 0) break;
                if (++digits > 4) return false;
                value = value * 10 + d;
                ++pos;
            }
            numbers.push_back({value, digits});
            marks = commas = 0;
            endsWithMark = false;
            continue;
        }
        if (isSpace(c)) {
            ++pos;
            continue;
        }
        const bool parted = !numbers.empty() || month || weekday >= 0;
        if (c == u'/' || c == u'.' || c == u'-' || r.dateMarks.find(c) != std::u16string::npos) {
            if (!parted || ++marks > 1) return false;
            endsWithMark = c != u'/' && c != u'-';
            ++pos;
            continue;
        }
        if (c == u',' || c == 0x060C) {
            if (!parted || ++commas > 1) return false;
            endsWithMark = false;
            ++pos;
            continue;
        }
        // A month or weekday name, the longest that stands here; or a word
        // the locale writes in its dates.
        size_t best = 0;
        int bestMonth = 0, bestWeekday = -1;
        const std::u16string_view rest = std::u16string_view(t).substr(pos);
        auto consider = [&](const std::u16string& name, int m, int w, bool prefix) {
            if (name.size() <= best || !foldedStartsWith(rest, name)) return;
            // A name ends where the word does, except in scripts without
            // spaces; a word of the date's may stand before a name ("במרץ").
            if (!prefix && name.size() < rest.size() && isLetter(rest[name.size()]) && isLetter(name.back()) &&
                name.back() < 0x2E80)
                return;
            best = name.size();
            bestMonth = m;
            bestWeekday = w;
        };
        for (int m = 0; m < 12; ++m)
            for (const std::u16string& name : r.monthNames[size_t(m)]) consider(name, m + 1, -1, false);
        for (int w = 0; w < 7; ++w)
            for (const std::u16string& name : r.weekdayNames[size_t(w)]) consider(name, 0, w, false);
        for (const std::u16string& word : r.dateWords) consider(word, 0, -1, true);
        if (best == 0) return false;
        if (bestMonth) {
            if (month) return false;
            month = bestMonth;
        } else if (bestWeekday >= 0) {
            if (weekday >= 0) return false;
            weekday = bestWeekday;
        }
        pos += best;
        marks = commas = 0;
        endsWithMark = false;
    }
    // The date may end with a full stop or a date mark ("2024. 03. 15.",
    // "15日"), nothing else.
    if (commas || (marks && !endsWithMark)) return false;

    int year = 0, yearDigits = 0, day = 0;
    if (month == 0) {
        if (numbers.size() != 3) return false;
        std::array<char16_t, 3> fields = r.dateOrder;
        if (numbers[0].digits == 4) fields = {u'y', u'M', u'd'};
        for (size_t k = 0; k < 3; ++k) {
            if (fields[k] == u'y') {
                year = numbers[k].value;
                yearDigits = numbers[k].digits;
            } else {
                if (numbers[k].digits > 2) return false;
                (fields[k] == u'M' ? month : day) = numbers[k].value;
            }
        }
        if (yearDigits != 2 && yearDigits != 4) return false;
    } else {
        // A month by name: a day of one or two digits and a four-digit year.
        if (numbers.size() != 2) return false;
        const bool yearFirst = numbers[0].digits == 4;
        const Number& y = numbers[yearFirst ? 0 : 1];
        const Number& d = numbers[yearFirst ? 1 : 0];
        if (y.digits != 4 || d.digits > 2) return false;
        year = y.value;
        yearDigits = 4;
        day = d.value;
    }
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;
    if (!isValidDate(year, month, day)) return false;
    return weekday < 0 || weekday == weekdayOf(year, month, day);
}

Status GrammarLocale::toDouble(std::u16string_view text, double& out) const {
    bool overflow = false;
    const std::optional<double> v = readNumber(std::u16string(text), overflow);
    if (!v) return overflow ? Status::Overflow : Status::TypeMismatch;
    out = *v;
    return Status::Success;
}

Status GrammarLocale::toInt32(std::u16string_view text, int32_t& out) const {
    double v = 0;
    if (Status s = toDouble(text, v); failed(s)) return s;
    const double r = roundHalfEven(v);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return Status::Overflow;
    out = static_cast<int32_t>(r);
    return Status::Success;
}

Status GrammarLocale::toBool(std::u16string_view text, bool& out) const {
    const std::u16string t = cleaned(text);
    if (contains(rules_.trueWords, t)) {
        out = true;
        return Status::Success;
    }
    if (contains(rules_.falseWords, t)) {
        out = false;
        return Status::Success;
    }
    bool overflow = false;
    const std::optional<double> v = readNumber(t, overflow);
    if (overflow) {
        out = true;  // a number too large for a double is still not zero
        return Status::Success;
    }
    if (!v) return Status::TypeMismatch;
    out = *v != 0;
    return Status::Success;
}

Status GrammarLocale::toDate(std::u16string_view text) const {
    const std::u16string t = cleaned(text);
    if (t.empty()) return Status::TypeMismatch;
    if (isIsoDate(t) || readNumericOrNamedDate(t)) return Status::Success;
    return Status::TypeMismatch;
}

char16_t GrammarLocale::decimalSeparator() const { return rules_.decimal[0]; }

}  // namespace paperlet
