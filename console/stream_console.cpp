#include "stream_console.hpp"

#include <exception>
#include <utility>

namespace console {

StreamConsole::StreamConsole(std::istream& in, std::ostream& out, std::ostream& err, NumberFormat numbers,
                             std::unique_ptr<const Codec> codec, bool crlf)
    : in_(in), out_(out), err_(err), numbers_(std::move(numbers)), codec_(std::move(codec)), crlf_(crlf)
{
}

std::string with_crlf(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            converted.push_back('\r');
        }
        converted.push_back(c);
    }
    return converted;
}

void StreamConsole::put(std::ostream& to, std::string_view text)
{
    std::string converted;
    if (crlf_) {
        converted = with_crlf(text);
        text = converted;
    }
    // The texts come from the program itself and were checked to be
    // representable when the console was opened; should one still fail,
    // UTF-8 is the most readable thing to write.
    const std::optional<std::string> bytes = codec_->encode(text);
    if (bytes) {
        to.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    } else {
        to.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    to.flush();
}

void StreamConsole::write(std::string_view text)
{
    put(out_, text);
}

void StreamConsole::report(std::string_view line)
{
    put(err_, std::string(line) + "\n");
}

LineStatus StreamConsole::read_line(std::string& line)
{
    line.clear();
    std::streambuf* const buf = in_.rdbuf();
    if (buf == nullptr || !in_.good()) {
        return LineStatus::end;
    }
    std::string bytes;
    bool any = false;
    bool too_long = false;
    for (;;) {
        auto c = std::char_traits<char>::eof();
        try {
            c = buf->sbumpc();
        } catch (const std::exception&) {
            // A stream buffer may throw on a read error (a hung-up terminal,
            // stdin closed or a directory): that is the end of the input.
            in_.setstate(std::ios::badbit);
            return LineStatus::end;
        }
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            if (!any) {
                return LineStatus::end;
            }
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        if (bytes.size() < max_line_bytes + 1) {
            bytes.push_back(std::char_traits<char>::to_char_type(c));
        } else {
            too_long = true;
        }
    }
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    if (too_long || bytes.size() > max_line_bytes) {
        return LineStatus::too_long;
    }
    std::optional<std::string> text = codec_->decode(bytes);
    if (!text) {
        return LineStatus::not_text;
    }
    line = std::move(*text);
    return LineStatus::ok;
}

const NumberFormat& StreamConsole::numbers() const
{
    return numbers_;
}

}  // namespace console
