// The program's own number text and case folding read and write the same under every desktop
// locale: a German desktop's decimal comma and a Turkish desktop's "i" change nothing.
#include "platform/values/PlainText.h"
#include "platform/values/Picture.h"

#include "DesktopLocales.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

TEST(PlainText, NumbersAndCaseAreTheSameUnderEveryLocale)
{
    for (const std::string name : {"C", "de_DE.UTF-8", "en_US.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(name);
        desktop_locales::Scoped locale(name);
        ASSERT_TRUE(locale.Ok());
        // The C library does follow the desktop: what the program's formats must not do.
        char c[16];
        std::snprintf(c, sizeof c, "%.1f", 1.5);
        EXPECT_STREQ(c, name == "de_DE.UTF-8" || name == "tr_TR.UTF-8" ? "1,5" : "1.5");
        EXPECT_EQ(std::toupper('i'), name == "tr_TR.UTF-8" ? 'i' : 'I');

        EXPECT_EQ(PlainNumber(38.5), "38.5");
        EXPECT_EQ(PlainNumber(-0.25), "-0.25");
        EXPECT_EQ(PlainNumber(1234567.125), "1234567.125");
        EXPECT_EQ(PlainNumber(1e20), "1e+20");
        EXPECT_EQ(PlainNumber(2.0 / 3.0), "0.6666666667");

        struct Case { const char* text; double value; };
        const Case cases[] = {
            {"38.5", 38.5}, {"  -7.25x", -7.25}, {"+3", 3}, {"1e3", 1000}, {"", 0}, {"abc", 0},
            {"--1", 0}, {"38,5", 38}, {"1e-400", 0},
        };
        for (const Case& c : cases) EXPECT_EQ(PlainValue(c.text), c.value) << c.text;
        EXPECT_EQ(PlainValue("1e400"), std::numeric_limits<double>::infinity());
        EXPECT_EQ(PlainValue("-1e400"), -std::numeric_limits<double>::infinity());
        for (double v : {38.5, 0.1, -123.456, 1e-5, 98765.4321})
            EXPECT_EQ(PlainValue(PlainNumber(v, 17)), v);

        // A value handed on as text comes back whole through the German pictures.
        EXPECT_EQ(FormatPicture(PlainValue(PlainNumber(38.5)), "@n5.`2"), "38,50");
        EXPECT_EQ(FormatPicture(1234567.891, "@N10.`2"), "1.234.567,89");
        const auto pic = Picture::Compile("@n5.`2");
        ASSERT_TRUE(pic);
        const PictureInput in = ParsePicture("38,50", *pic);
        ASSERT_TRUE(in.ok);
        EXPECT_EQ(in.number, 38.5);

        EXPECT_EQ(AsciiUpper("bezeichnung_iı"), "BEZEICHNUNG_Iı");
        EXPECT_EQ(AsciiLower("PROJEKTINFO_İ"), "projektinfo_İ");
        EXPECT_EQ(AsciiUpper('i'), 'I');
        EXPECT_EQ(AsciiLower('I'), 'i');
    }
}

} // namespace
