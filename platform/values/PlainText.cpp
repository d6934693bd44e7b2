/*
 * Converts doubles to and from text with std::to_chars and std::from_chars, which ignore the
 * process locale. It also folds ASCII case across whole strings by applying the header's
 * per-character overloads.
 */
#include "platform/values/PlainText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

std::string PlainNumber(double v, int significant)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significant);
    // When the buffer is too small for the requested precision, to_chars fails and the text is
    // "0".
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

double PlainValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no "+" and would read a second sign: the digits follow the sign at once.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0;
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small rounds to 0; too large is the largest magnitude, as strtod gives it.
        const std::string_view digits = text.substr(i, static_cast<size_t>(r.ptr - (text.data() + i)));
        const size_t e = digits.find_first_of("eE");
        // Only a negative exponent marks underflow, so "1e-400" gives 0 and "1e400" gives
        // infinity; the sign is applied afterwards.
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        return 0;
    }
    return negative ? -v : v;
}

std::string AsciiUpper(std::string_view s)
{
    std::string u(s);
    for (char& c : u) c = AsciiUpper(c);
    return u;
}

std::string AsciiLower(std::string_view s)
{
    std::string l(s);
    for (char& c : l) c = AsciiLower(c);
    return l;
}
