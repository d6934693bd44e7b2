#pragma once
// Numbers as text and ASCII case, the same under every process locale. The toolkit sets the
// process locale from the desktop (German: decimal comma; Turkish: "i" and "I" are no case pair),
// so strtod, printf's %f/%g, atof, toupper and tolower would read and write our own formats
// differently from one desktop to the next. The program's own formats use these instead: the
// decimal point is always ".", and only "A".."Z" / "a".."z" fold.
#include <string>
#include <string_view>

// `v` as printf's "%.<significant>g" writes it in the C locale ("38.5", "1e+20").
std::string PlainNumber(double v, int significant = 10);
// As strtod in the C locale: leading blanks, an optional sign, digits with "." and an exponent;
// what follows the number is ignored. 0 when no number starts the text; an overflow gives the
// largest magnitude of its sign.
double PlainValue(std::string_view text);

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool AsciiAlnum(char c) { return AsciiLetter(c) || AsciiDigit(c); }
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
