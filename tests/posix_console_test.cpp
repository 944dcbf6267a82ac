#include <gtest/gtest.h>

#include <string>

#include "console/detail/posix.hpp"

namespace {

using numbers::NumberFormat;
namespace posix = console::posix;

// The build compiles these locales into the build tree and CTest points
// LOCPATH there (cmake/TestLocales.cmake); a missing one fails rather than
// skips.
struct LocaleCase {
    const char* name;
    NumberFormat format;
    const char* codeset;
};

class Locale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, SeparatorsGroupingAndCodeset)
{
    const LocaleCase& c = GetParam();
    const posix::UserLocale got = posix::user_locale(c.name);
    EXPECT_EQ(got.numbers.decimal, c.format.decimal);
    EXPECT_EQ(got.numbers.group, c.format.group);
    EXPECT_EQ(got.numbers.grouping, c.format.grouping);
    EXPECT_EQ(got.codeset, c.codeset);
}

INSTANTIATE_TEST_SUITE_P(
    Posix, Locale,
    ::testing::Values(
        LocaleCase{"C", {".", "", ""}, "ANSI_X3.4-1968"},
        LocaleCase{"en_US.UTF-8", {".", ",", "\3\3"}, "UTF-8"},
        LocaleCase{"de_DE.UTF-8", {",", ".", "\3\3"}, "UTF-8"},
        LocaleCase{"fr_FR.UTF-8", {",", "\u202f", "\3"}, "UTF-8"},
        LocaleCase{"ja_JP.UTF-8", {".", ",", "\3"}, "UTF-8"},
        LocaleCase{"ja_JP.EUC-JP", {".", ",", "\3"}, "EUC-JP"},
        // Not installed: the C locale, no exception.
        LocaleCase{"xx_YY.UTF-8", {".", "", ""}, "ANSI_X3.4-1968"},
        // Categories from different locales, one of them missing.
        LocaleCase{"LC_CTYPE=ja_JP.EUC-JP;LC_NUMERIC=de_DE.UTF-8", {",", ".", "\3\3"}, "EUC-JP"},
        LocaleCase{"LC_CTYPE=xx_YY.UTF-8;LC_NUMERIC=de_DE.UTF-8", {",", ".", "\3\3"}, "ANSI_X3.4-1968"},
        // The separators are in LC_NUMERIC's codeset (here 0xA0 in Latin-1),
        // whatever LC_CTYPE's is.
        LocaleCase{"fr_FR.ISO-8859-1", {",", "\u00a0", "\3"}, "ISO-8859-1"},
        LocaleCase{"LC_CTYPE=ja_JP.UTF-8;LC_NUMERIC=fr_FR.ISO-8859-1", {",", "\u00a0", "\3"}, "UTF-8"},
        LocaleCase{"LC_CTYPE=ja_JP.EUC-JP;LC_NUMERIC=fr_FR.ISO-8859-1", {",", "\u00a0", "\3"}, "EUC-JP"}));

// The C locales are known without loading them; the C library must agree,
// whether the name is given or comes from the environment.
TEST(UserLocale, CLocalesWithoutLoadingAgreeWithTheCLibrary)
{
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        SCOPED_TRACE(name);
        const posix::UserLocale loaded = posix::load_locale(name);
        setenv("LC_ALL", name, 1);
        const posix::UserLocale from_environment = posix::user_locale("");
        unsetenv("LC_ALL");
        for (const posix::UserLocale& known : {posix::user_locale(name), from_environment}) {
            EXPECT_EQ(known.codeset, loaded.codeset);
            EXPECT_EQ(known.numbers.decimal, loaded.numbers.decimal);
            EXPECT_EQ(known.numbers.group, loaded.numbers.group);
            EXPECT_EQ(known.numbers.grouping, loaded.numbers.grouping);
        }
    }
}

TEST(Codec, EucJpBothWays)
{
    const auto codec = posix::make_codec("EUC-JP", "信頼性");
    EXPECT_EQ(codec->encode("信頼性 = 0.9"), std::optional<std::string>("\xBF\xAE\xCD\xEA\xC0\xAD = 0.9"));
    EXPECT_EQ(codec->decode("\xA3\xB0\xA1\xA5\xA3\xB9"), std::optional<std::string>("０．９"));
    EXPECT_EQ(codec->decode("\xA3"), std::nullopt);          // truncated character
    EXPECT_EQ(codec->decode("\xFF\xFF\xFF"), std::nullopt);  // not EUC-JP
}

TEST(Codec, UnrepresentableTextFallsBackToUtf8)
{
    for (const char* set : {"ISO-8859-1", "ANSI_X3.4-1968", "NO-SUCH-CODESET", ""}) {
        const auto codec = posix::make_codec(set, "信頼性係数");
        EXPECT_EQ(codec->encode("信頼性"), std::optional<std::string>("信頼性")) << set;
        EXPECT_EQ(codec->decode("\xC3\xA9"), std::optional<std::string>("é")) << set;
        EXPECT_EQ(codec->decode("\xE9"), std::nullopt) << set;
    }
}

}  // namespace
