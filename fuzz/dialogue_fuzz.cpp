// Fuzzes the whole dialogue over arbitrary input bytes.
//
// Input: one byte choosing the user's number format, then what the user
// types.  Checked: nothing crashes or throws; a run that ends with status 0
// has printed both result lines once each, well formed, followed by the
// closing prompt; a run that ends with status 1 has printed neither and said
// on the error stream that the input ended.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "dialogue/dialogue.hpp"
#include "number_text/format.hpp"

namespace {

void require(bool ok, const char* what, std::string_view detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "dialogue_fuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                     detail.data());
        std::abort();
    }
}

const numbers::NumberFormat formats[] = {
    {".", "", ""},               // C
    {".", ",", "\3\3"},          // English
    {",", ".", "\3\3"},          // German
    {",", "\u202f", "\3"},       // French
    {".", ",", "\3\2"},          // Indian
    {"\u066b", "\u066c", "\3"},  // Arabic
};

constexpr std::string_view uniform = "一様分布：　Mean = ";
constexpr std::string_view normal = "正規分布：　Mean = ";
constexpr std::string_view closing = "\n\nEnterキーを押して終了。";
constexpr std::string_view ended = "入力が終わったため、計算せずに終了します。\n";

std::size_t count(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// "<label><number>    95%Invl = [<number>, <number>]\n".  The input is not
// echoed, so the first result line follows the last prompt.
void check_result_line(std::string_view out, std::string_view label, std::string_view after)
{
    const auto at = out.find(label);
    require(out.substr(0, at).ends_with(after), "result line out of place", out);
    const auto end = out.find('\n', at);
    require(end != std::string_view::npos, "result line not ended", out);
    const std::string_view line = out.substr(at + label.size(), end - at - label.size());
    const auto interval = line.find("    95%Invl = [");
    const auto comma = line.find(", ");
    require(interval != std::string_view::npos && interval > 0 && comma != std::string_view::npos &&
                comma > interval && line.ends_with(']'),
            "result line malformed", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const numbers::NumberFormat& fmt = formats[data[0] % std::size(formats)];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::ostringstream out;
    std::ostringstream err;

    const int status = truescore::run_dialogue(in, out, err, fmt);

    const std::string o = out.str();
    const std::string e = err.str();
    if (status == 0) {
        require(count(o, uniform) == 1 && count(o, normal) == 1, "status 0 without both result lines", o);
        check_result_line(o, uniform, "= ");
        check_result_line(o, normal, "]\n");
        require(o.ends_with(closing), "no closing prompt after the results", o);
    } else {
        require(status == 1, "exit status neither 0 nor 1", o);
        require(count(o, uniform) == 0 && count(o, normal) == 0, "status 1 with result lines", o);
        require(e.ends_with(ended), "status 1 without saying the input ended", e);
    }
    return 0;
}
