/*
 * Reads what a QLocale knows about numbers, currencies and dates into one LocaleRules value and
 * hands it to the GrammarLocale base. The reading is done once, during construction; nothing here
 * asks QLocale again later. Date formats are not kept as such but taken apart into field order,
 * marks and words.
 */
#include "platform/qt/qt_locale.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <utility>

namespace paperlet::qt {

namespace {

// The length is passed along, so the copy does not stop at a null character.
std::u16string toU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// Keeps the order of arrival and drops repeats, so a month whose long and short names are equal is
// listed once.
void addUnique(std::vector<std::u16string>& list, const QString& s) {
    const std::u16string u = toU16(s.trimmed());
    if (!u.empty() && std::find(list.begin(), list.end(), u) == list.end()) list.push_back(u);
}

// The order of day, month and year, and the marks and words a date format
// writes between its fields: "yyyy年M月d日" gives the marks 年, 月 and 日,
// "d 'de' MMMM 'de' yyyy" the word "de", "d בMMMM yyyy" the word "ב". Qt
// takes quoted text and every character but an ASCII letter as literal.
void readDateFormat(const QString& format, LocaleRules& r, bool takeOrder) {
    std::array<char16_t, 3> found{};
    int count = 0;
    QString literal;
    auto endLiteral = [&] {
        for (const QString& piece : literal.split(u' ', Qt::SkipEmptyParts)) {
            QString p = piece;
            while (p.endsWith(u'.') || p.endsWith(u',')) p.chop(1);
            // A piece made only of dots and commas is gone by now: "dd.MM.yyyy" adds no mark,
            // while "dd/MM/yyyy" adds '/' once.
            if (p.isEmpty()) continue;
            // One sign, or one character of a script without spaces, is a
            // mark; anything longer, a word.
            if (p.size() == 1 && (!p[0].isLetter() || p[0].unicode() >= 0x2E80)) {
                if (r.dateMarks.find(char16_t(p[0].unicode())) == std::u16string::npos)
                    r.dateMarks += char16_t(p[0].unicode());
            } else {
                addUnique(r.dateWords, p);
            }
        }
        literal.clear();
    };
    bool quoted = false;
    for (QChar c : format) {
        const char16_t u = c.unicode();
        if (u == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))) {
            endLiteral();
            // A repeated letter counts once, at its first place, so "dd/MM/yyyy" gives d, M, y.
            if ((u == u'd' || u == u'M' || u == u'y') && count < 3 &&
                std::find(found.begin(), found.begin() + count, u) == found.begin() + count)
                found[count++] = u;
            continue;
        }
        literal += c;
    }
    // Text after the last field, like the 日 of "yyyy年M月d日", has no letter behind it to flush it.
    endLiteral();
    // A format lacking one of the three fields leaves the order as it was.
    if (takeOrder && count == 3) r.dateOrder = found;
}

LocaleRules rulesOf(const QLocale& l) {
    LocaleRules r;
    r.decimal = toU16(l.decimalPoint());
    // Not trimmed, unlike the names: a separator that is a no-break space would end up empty.
    r.group = toU16(l.groupSeparator());
    if (!l.negativeSign().isEmpty()) r.minusSigns.push_back(toU16(l.negativeSign()));
    if (!l.positiveSign().isEmpty()) r.plusSigns.push_back(toU16(l.positiveSign()));
    if (!l.exponential().isEmpty()) r.exponents.push_back(toU16(l.exponential()));
    const QString zero = l.zeroDigit();
    // A zero outside the basic plane takes two UTF-16 units and does not fit the field, which then
    // keeps its default.
    if (zero.size() == 1) r.zeroDigit = char16_t(zero[0].unicode());
    addUnique(r.currencies, l.currencySymbol(QLocale::CurrencySymbol));
    addUnique(r.currencies, l.currencySymbol(QLocale::CurrencyIsoCode));
    readDateFormat(l.dateFormat(QLocale::ShortFormat), r, true);
    // The order is not taken from here, as a weekday is also written with d: "dddd, MMMM d, yyyy"
    // would give d, M, y although the month precedes the day.
    readDateFormat(l.dateFormat(QLocale::LongFormat), r, false);
    for (int m = 1; m <= 12; ++m) {
        auto& names = r.monthNames[size_t(m - 1)];
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
            addUnique(names, l.monthName(m, f));
            // Some languages inflate a month's name inside a date, so the standalone form can
            // differ.
            addUnique(names, l.standaloneMonthName(m, f));
        }
    }
    for (int d = 1; d <= 7; ++d) {
        // Qt counts weekdays from Monday as 1, so index 0 is Monday.
        auto& names = r.weekdayNames[size_t(d - 1)];
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
            addUnique(names, l.dayName(d, f));
            addUnique(names, l.standaloneDayName(d, f));
        }
    }
    return r;
}

}  // namespace

QtLocaleConversions::QtLocaleConversions()
    : QtLocaleConversions(rulesOf(QLocale::system()), QLocale::system().name().toStdString()) {}

// The name kept is the one Qt settled on, not the one asked for: an unknown name gives the C
// locale and is stored as "C".
QtLocaleConversions::QtLocaleConversions(const std::string& name)
    : QtLocaleConversions(rulesOf(QLocale(QString::fromStdString(name))),
                          QLocale(QString::fromStdString(name)).name().toStdString()) {}

QtLocaleConversions::QtLocaleConversions(LocaleRules rules, std::string name)
    : GrammarLocale(std::move(rules)), name_(std::move(name)) {}

}  // namespace paperlet::qt
