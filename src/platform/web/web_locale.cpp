#include "platform/web/web_locale.h"

#include <emscripten.h>

#include <cmath>
#include <limits>

// web/src/locale.js sets Module.paperletLocale. Texts go over as UTF-16,
// NULs included.
EM_JS(int, paperlet_locale, (int op, const char* tag, const char16_t* text, int length, double* out), {
    var units = HEAPU16.subarray(text >> 1, (text >> 1) + length);
    var s = "";
    for (var i = 0; i < length; i += 4096) s += String.fromCharCode.apply(null, units.subarray(i, i + 4096));
    var answer = Module.paperletLocale(op, UTF8ToString(tag), s);
    HEAPF64[out >> 3] = answer.value;
    return answer.status;
});

namespace paperlet::web {

namespace {

// The JavaScript side receives these as plain numbers, so they must agree with the ones it
// expects.
enum class LocaleOp : int { Date = 1, Number = 2, Bool = 3, Decimal = 4 };

// 0 Success, 1 TypeMismatch, 2 Overflow, as locale.js answers.
Status statusOf(int answer) {
    switch (answer) {
    case 0: return Status::Success;
    case 2: return Status::Overflow;
    default: return Status::TypeMismatch;
    }
}

}  // namespace

WebLocaleConversions::WebLocaleConversions(std::string tag) : tag_(std::move(tag)) {}

Status WebLocaleConversions::toDate(std::u16string_view text) const {
    // The call writes through its pointer whatever the status, so it needs a place even though
    // only the status counts here.
    double unused = 0;
    return statusOf(paperlet_locale(int(LocaleOp::Date), tag_.c_str(), text.data(), int(text.size()), &unused));
}

Status WebLocaleConversions::toDouble(std::u16string_view text, double& out) const {
    double v = 0;
    const Status s = statusOf(paperlet_locale(int(LocaleOp::Number), tag_.c_str(), text.data(), int(text.size()), &v));
    // On failure the caller's value stays as it was.
    if (succeeded(s)) out = v;
    return s;
}

Status WebLocaleConversions::toInt32(std::u16string_view text, int32_t& out) const {
    double v = 0;
    const Status s = toDouble(text, v);
    if (failed(s)) return s;
    // Nearest integer, a tie to the even one.
    const double r = std::nearbyint(v);
    // The check follows the rounding, so 2147483647.4 still fits while 2147483647.5 rounds up to
    // 2147483648 and overflows. Written as a negation, it also turns NaN away before the cast.
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        return Status::Overflow;
    out = int32_t(r);
    return Status::Success;
}

Status WebLocaleConversions::toBool(std::u16string_view text, bool& out) const {
    double v = 0;
    const Status s = statusOf(paperlet_locale(int(LocaleOp::Bool), tag_.c_str(), text.data(), int(text.size()), &v));
    if (succeeded(s)) out = v != 0;
    return s;
}

char16_t WebLocaleConversions::decimalSeparator() const {
    double v = 0;
    const int c = paperlet_locale(int(LocaleOp::Decimal), tag_.c_str(), u"", 0, &v);
    // For this operation the returned status is itself the character code and v is ignored; zero
    // or less falls back to a point.
    return c > 0 ? char16_t(c) : u'.';
}

}  // namespace paperlet::web
