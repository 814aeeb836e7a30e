#include "platform/qt/qt_locale.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace paperlet::qt {

namespace {

QString toQString(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

constexpr char16_t kMinusSign = u'\u2212';
constexpr char16_t kTypographicApostrophe = u'\u2019';

bool startsWithSign(const QString& t) {
    return !t.isEmpty() && (t[0] == u'+' || t[0] == u'-' || t[0] == QChar(kMinusSign));
}

// Strips `affix` from the front or the back of `t`, once, with the spaces
// next to it.
bool stripAffix(QString& t, const QString& affix) {
    if (affix.isEmpty()) return false;
    if (t.startsWith(affix, Qt::CaseInsensitive)) {
        t = t.mid(affix.size()).trimmed();
        return true;
    }
    if (t.endsWith(affix, Qt::CaseInsensitive)) {
        t.chop(affix.size());
        t = t.trimmed();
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

// A day, month and year that make a calendar date. A two-digit year is read
// in the window 1930 to 2029.
bool isCalendarDate(int year, int yearDigits, int month, int day) {
    if (yearDigits == 2) year += year < 30 ? 2000 : 1900;
    return QDate::isValid(year, month, day);
}

// ISO 8601 in its extended form, with an optional time and zone.
bool isIsoDate(const QString& t) {
    static const QRegularExpression iso(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})"
        "(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,][0-9]+)?)?(?:Z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?$"));
    const QRegularExpressionMatch m = iso.match(t);
    if (!m.hasMatch()) return false;
    if (!QDate::isValid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())) return false;
    if (m.capturedLength(4) > 0) {
        if (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59) return false;
        if (m.capturedLength(6) > 0 && m.captured(6).toInt() > 59) return false;
    }
    return true;
}

}  // namespace

struct QtLocaleConversions::Impl {
    QLocale locale;
    // The order of day ('d'), month ('M') and year ('y') in the short format.
    std::array<char16_t, 3> order{u'd', u'M', u'y'};
    // Formats for Qt's own date reader: the locale's, and the same with
    // four-digit years, without the weekday, with the other month-name length.
    QStringList dateFormats;

    explicit Impl(QLocale l) : locale(std::move(l)) {
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        readFieldOrder(shortFormat);
        for (const QString& f : {shortFormat, locale.dateFormat(QLocale::LongFormat)}) addFormatVariants(f);
    }

    void readFieldOrder(const QString& format) {
        std::array<char16_t, 3> found{};
        int count = 0;
        bool quoted = false;
        for (QChar c : format) {
            if (c == u'\'') quoted = !quoted;
            if (quoted) continue;
            const char16_t u = c.unicode();
            if ((u == u'd' || u == u'M' || u == u'y') && count < 3 &&
                std::find(found.begin(), found.begin() + count, u) == found.begin() + count)
                found[count++] = u;
        }
        if (count == 3) order = found;
    }

    void addFormatVariants(const QString& format) {
        static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
        static const QRegularExpression weekday(QStringLiteral("[\\s,\u060C]*d{3,4}[\\s,\u060C]*"));
        static const QRegularExpression longMonth(QStringLiteral("MMMM"));
        static const QRegularExpression shortMonth(QStringLiteral("(?<!M)MMM(?!M)"));

        QStringList forms{format};
        if (format.contains(twoDigitYear)) forms << QString(format).replace(twoDigitYear, QStringLiteral("yyyy"));
        for (qsizetype i = 0, n = forms.size(); i < n; ++i) {
            if (forms[i].contains(weekday)) forms << QString(forms[i]).replace(weekday, QStringLiteral(" ")).trimmed();
        }
        for (qsizetype i = 0, n = forms.size(); i < n; ++i) {
            if (forms[i].contains(longMonth))
                forms << QString(forms[i]).replace(longMonth, QStringLiteral("MMM"));
            else if (forms[i].contains(shortMonth))
                forms << QString(forms[i]).replace(shortMonth, QStringLiteral("MMMM"));
        }
        for (const QString& f : forms)
            if (!f.isEmpty() && !dateFormats.contains(f)) dateFormats << f;
    }

    // Day, month and year as three numbers, in the locale's order or, with a
    // four-digit year first, as year-month-day.
    bool isNumericDate(const QString& t) const {
        std::array<int, 3> value{};
        std::array<int, 3> digits{};
        int groups = 0;
        qsizetype i = 0;
        const qsizetype n = t.size();
        for (;;) {
            int v = 0;
            int d = 0;
            while (i < n && t[i].isDigit()) {
                if (++d > 4) return false;
                v = v * 10 + t[i].digitValue();
                ++i;
            }
            if (d == 0) return false;
            value[groups] = v;
            digits[groups] = d;
            ++groups;
            if (i == n) break;
            // Between the numbers: spaces, or one of / . - with spaces
            // around it. A full stop may also end the date ("2024. 03. 15.").
            int marks = 0;
            while (i < n && !t[i].isDigit()) {
                const QChar c = t[i];
                if (c == u'/' || c == u'.' || c == u'-') {
                    if (++marks > 1) return false;
                } else if (!c.isSpace()) {
                    return false;
                }
                ++i;
            }
            if (i == n) {
                if (groups == 3 && marks == 1 && t[n - 1] == u'.') break;
                return false;
            }
            if (groups == 3) return false;
        }
        if (groups != 3) return false;

        std::array<char16_t, 3> fields = order;
        if (digits[0] == 4) fields = {u'y', u'M', u'd'};
        int year = 0, yearDigits = 0, month = 0, day = 0;
        for (int k = 0; k < 3; ++k) {
            if (fields[k] == u'y') {
                year = value[k];
                yearDigits = digits[k];
            } else {
                if (digits[k] > 2) return false;
                (fields[k] == u'M' ? month : day) = value[k];
            }
        }
        if (yearDigits != 2 && yearDigits != 4) return false;
        return isCalendarDate(year, yearDigits, month, day);
    }

    // The text as a number of the locale; nullopt when it is none.
    // `overflow` tells a number beyond the range of a double.
    std::optional<double> readNumber(QString t, bool& overflow) const {
        overflow = false;
        t = t.trimmed();
        if (t.isEmpty()) return std::nullopt;

        // A currency symbol or code of the locale may stand before or after
        // the number, also behind a sign ("-$5").
        {
            const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
            const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
            QString sign;
            QString body = t;
            if (startsWithSign(body)) {
                sign = body.left(1);
                body = body.mid(1).trimmed();
            }
            if (stripAffix(body, symbol) || stripAffix(body, code)) {
                if (body.isEmpty()) return std::nullopt;
                t = sign + body;
            }
        }

        // Group separators as people type them: any space where the locale
        // groups with a (no-break, narrow) space, a plain apostrophe where it
        // groups with a typographic one.
        const QString group = locale.groupSeparator();
        if (group.size() == 1 && group[0].isSpace()) {
            for (QChar& c : t)
                if (c.isSpace()) c = group[0];
        } else if (group.size() == 1 && group[0] == QChar(kTypographicApostrophe)) {
            t.replace(u'\'', QChar(kTypographicApostrophe));
        }

        bool ok = false;
        const double v = locale.toDouble(t, &ok);
        if (ok) {
            if (!std::isfinite(v)) return std::nullopt;  // "inf", "nan"
            return v;
        }
        if (std::isinf(v)) {
            overflow = true;
            return std::nullopt;
        }
        // A number too small for a double reads as zero.
        const qsizetype e = std::max(t.lastIndexOf(u'e'), t.lastIndexOf(u'E'));
        if (e > 0) {
            static const QRegularExpression negativeExponent(QStringLiteral("^-[0-9]+$"));
            bool mantissaOk = false;
            const double mantissa = locale.toDouble(t.left(e), &mantissaOk);
            if (mantissaOk && std::isfinite(mantissa) && negativeExponent.match(t.mid(e + 1)).hasMatch()) return 0.0;
        }
        return std::nullopt;
    }
};

QtLocaleConversions::QtLocaleConversions() : impl_(std::make_unique<Impl>(QLocale::system())) {}
QtLocaleConversions::QtLocaleConversions(const std::string& name)
    : impl_(std::make_unique<Impl>(QLocale(QString::fromStdString(name)))) {}
QtLocaleConversions::~QtLocaleConversions() = default;

Status QtLocaleConversions::toDouble(std::u16string_view text, double& out) const {
    bool overflow = false;
    const std::optional<double> v = impl_->readNumber(toQString(text), overflow);
    if (!v) return overflow ? Status::Overflow : Status::TypeMismatch;
    out = *v;
    return Status::Success;
}

Status QtLocaleConversions::toInt32(std::u16string_view text, int32_t& out) const {
    double v = 0;
    if (Status s = toDouble(text, v); failed(s)) return s;
    const double r = roundHalfEven(v);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return Status::Overflow;
    out = static_cast<int32_t>(r);
    return Status::Success;
}

Status QtLocaleConversions::toBool(std::u16string_view text, bool& out) const {
    const QString t = toQString(text).trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        out = true;
        return Status::Success;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        out = false;
        return Status::Success;
    }
    bool overflow = false;
    const std::optional<double> v = impl_->readNumber(t, overflow);
    if (overflow) {
        out = true;  // a number too large for a double is still not zero
        return Status::Success;
    }
    if (!v) return Status::TypeMismatch;
    out = *v != 0;
    return Status::Success;
}

Status QtLocaleConversions::toDate(std::u16string_view text) const {
    const QString t = toQString(text).trimmed();
    if (t.isEmpty()) return Status::TypeMismatch;
    if (isIsoDate(t) || impl_->isNumericDate(t)) return Status::Success;
    for (const QString& f : impl_->dateFormats)
        if (impl_->locale.toDate(t, f).isValid()) return Status::Success;
    return Status::TypeMismatch;
}

char16_t QtLocaleConversions::decimalSeparator() const {
    const QString d = impl_->locale.decimalPoint();
    return d.isEmpty() ? u'.' : char16_t(d.at(0).unicode());
}

std::string QtLocaleConversions::localeName() const { return impl_->locale.name().toStdString(); }

}  // namespace paperlet::qt
