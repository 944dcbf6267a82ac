#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>

#include "encoding/legacy.hpp"
#include "console/detail/posix.hpp"
#include "console/stream_console.hpp"
#include "encoding/unicode.hpp"

namespace console::posix {
namespace {

// A locale object for the given categories; the C locale when the named one
// is unknown or not installed.
class Locale {
public:
    Locale(int mask, const char* name) : loc_(newlocale(mask, name, nullptr)), loaded_(loc_ != nullptr)
    {
        if (!loaded_) {
            loc_ = newlocale(mask, "C", nullptr);
        }
    }
    ~Locale()
    {
        if (loc_ != nullptr) {
            freelocale(loc_);
        }
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    // Whether the named locale was loaded.
    bool loaded() const { return loaded_; }

    std::string info(nl_item item) const
    {
        return loc_ == nullptr ? std::string() : std::string(nl_langinfo_l(item, loc_));
    }

    // The codeset that the category's texts are written in: that of the
    // locale the category comes from, which need not be LC_CTYPE's.
    std::string codeset_of(int category) const
    {
#ifdef _NL_LOCALE_NAME
        const std::string name = info(_NL_LOCALE_NAME(category));
        if (!name.empty() && name != info(_NL_LOCALE_NAME(LC_CTYPE))) {
            return Locale(LC_CTYPE_MASK, name.c_str()).info(CODESET);
        }
#else
        static_cast<void>(category);
#endif
        return info(CODESET);
    }

private:
    locale_t loc_;
    bool loaded_;
};

// One direction of an iconv conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

    // The whole of text converted, or nothing if any of it cannot be.
    std::optional<std::string> convert(std::string_view text) const
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        std::string out;
        char* in = const_cast<char*>(text.data());
        std::size_t in_left = text.size();
        char chunk[256];
        for (;;) {
            char* to = chunk;
            std::size_t to_left = sizeof chunk;
            const std::size_t rc = in_left == 0 ? iconv(cd_, nullptr, nullptr, &to, &to_left)
                                                : iconv(cd_, &in, &in_left, &to, &to_left);
            out.append(chunk, static_cast<std::size_t>(to - chunk));
            if (rc != static_cast<std::size_t>(-1)) {
                if (in_left == 0) {
                    return out;
                }
                continue;
            }
            if (errno != E2BIG) {
                return std::nullopt;  // EILSEQ, EINVAL: not convertible
            }
        }
    }

private:
    iconv_t cd_;
};

class IconvCodec final : public Codec {
public:
    explicit IconvCodec(const std::string& codeset)
        : to_console_(codeset.c_str(), "UTF-8"), from_console_("UTF-8", codeset.c_str())
    {
    }
    bool ok() const { return to_console_.ok() && from_console_.ok(); }

    std::optional<std::string> encode(std::string_view utf8) const override
    {
        return to_console_.convert(utf8);
    }
    std::optional<std::string> decode(std::string_view bytes) const override
    {
        std::optional<std::string> text = from_console_.convert(bytes);
        if (text && !encoding::is_utf8(*text)) {
            return std::nullopt;
        }
        return text;
    }

private:
    Converter to_console_;
    Converter from_console_;
};

bool is_utf8_name(std::string_view name)
{
    return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

// The locale's separators are in its own codeset; the program works in UTF-8.
// Empty when they cannot be converted.
std::string to_utf8(const std::string& text, const std::string& codeset)
{
    if (!encoding::has_non_ascii(text) || is_utf8_name(codeset)) {
        return encoding::is_utf8(text) ? text : std::string();
    }
    const Converter conv("UTF-8", codeset.c_str());
    if (!conv.ok()) {
        return {};
    }
    return conv.convert(text).value_or(std::string());
}

}  // namespace

namespace {

UserLocale describe(const Locale& numeric, const Locale& ctype)
{
    UserLocale user;
    user.codeset = ctype.info(CODESET);
    const std::string numeric_codeset = numeric.codeset_of(LC_NUMERIC);
    std::string decimal = to_utf8(numeric.info(RADIXCHAR), numeric_codeset);
    if (decimal.empty()) {
        decimal.push_back('.');
    }
    user.numbers = NumberFormat{std::move(decimal), to_utf8(numeric.info(THOUSEP), numeric_codeset),
                                numeric.info(GROUPING)};
    return user;
}

}  // namespace

UserLocale load_locale(const char* locale_name)
{
    // One load serves both categories.  Only when it fails (one of them names
    // a locale that is not installed) is each loaded on its own, so that the
    // other is still honoured.
    const Locale both(LC_CTYPE_MASK | LC_NUMERIC_MASK, locale_name);
    if (both.loaded()) {
        return describe(both, both);
    }
    return describe(Locale(LC_NUMERIC_MASK, locale_name), Locale(LC_CTYPE_MASK, locale_name));
}

namespace {

// The locale name the environment selects for a category.
std::string_view selected(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

bool is_c(std::string_view name)
{
    return name == "C" || name == "POSIX";
}

bool is_c_utf8(std::string_view name)
{
    return name == "C.UTF-8" || name == "C.utf8";
}

}  // namespace

UserLocale user_locale(const char* locale_name)
{
    // The C locales are known without looking them up: C.UTF-8 is the C
    // locale with UTF-8 text.  Loading a locale costs more than the rest of
    // a run's set-up.
    const std::string_view numeric = *locale_name == '\0' ? selected("LC_NUMERIC") : locale_name;
    const std::string_view ctype = *locale_name == '\0' ? selected("LC_CTYPE") : locale_name;
    if ((is_c(numeric) || is_c_utf8(numeric)) && (is_c(ctype) || is_c_utf8(ctype))) {
        return UserLocale{NumberFormat{}, is_c_utf8(ctype) ? "UTF-8" : "ANSI_X3.4-1968"};
    }
    return load_locale(locale_name);
}

std::unique_ptr<const Codec> make_codec(const std::string& codeset, std::string_view must_show)
{
    if (is_utf8_name(codeset) || codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
        codeset == "US-ASCII") {
        return std::make_unique<Utf8Codec>();
    }
    auto codec = std::make_unique<IconvCodec>(codeset);
    if (!codec->ok() || !codec->encode(must_show)) {
        return std::make_unique<Utf8Codec>();
    }
    return codec;
}

}  // namespace console::posix

namespace console {

std::string user_language()
{
    return std::string(posix::selected("LC_MESSAGES"));
}

encoding::Encoding legacy_encoding()
{
    std::string name(posix::selected("LC_CTYPE"));
    if (name.find('.') == std::string::npos && !posix::is_c(name)) {
        // glibc's "ja_JP" is EUC-JP: only the locale knows.
        const posix::Locale ctype(LC_CTYPE_MASK, name.c_str());
        if (ctype.loaded()) {
            name += "." + ctype.info(CODESET);
        }
    }
    return encoding::legacy_encoding(name);
}

std::unique_ptr<Console> open_system_console(std::string_view must_show)
{
    // A reader that went away is an output error like any other, not a
    // signal that ends the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    posix::UserLocale user = posix::user_locale("");
    std::string shown(must_show);
    shown += user.numbers.decimal;
    shown += user.numbers.group;
    const Terminals terminals{isatty(STDOUT_FILENO) == 1 && isatty(STDERR_FILENO) == 1,
                              isatty(STDIN_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    return std::make_unique<StreamConsole>(std::cin, std::cout, std::cerr, std::move(user.numbers),
                                           posix::make_codec(user.codeset, shown), false, terminals);
}

}  // namespace console
