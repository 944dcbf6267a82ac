#include "console/stream_console.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "console/detail/line_buffer.hpp"
#include "console/detail/shown.hpp"
#include "encoding/unicode.hpp"

namespace console {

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

namespace {

// text in the codec's encoding, character by character, with "?" for each
// one it cannot represent (and for each byte that is not UTF-8).
std::string encode_each(const Codec& codec, std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view one = text.substr(i, length);
        const std::optional<std::string> bytes =
            encoding::is_utf8(one) ? codec.encode(one) : std::optional<std::string>();
        out += bytes ? *bytes : "?";
        i += bytes || encoding::is_utf8(one) ? one.size() : 1;
    }
    return out;
}

}  // namespace

void PromptLine::wrote(std::string_view text)
{
    if (!text.empty()) {
        mid_line_ = text.back() != '\n';
    }
}

void PromptLine::read(bool ended)
{
    if (ended && terminals_.echo) {
        mid_line_ = false;
    }
}

std::string_view PromptLine::before_message()
{
    const bool new_line = mid_line_ && terminals_.screen;
    mid_line_ = false;
    return new_line ? "\n" : "";
}

StreamConsole::StreamConsole(std::istream& in, std::ostream& out, std::ostream& err, NumberFormat numbers,
                             std::unique_ptr<const Codec> codec, bool crlf, Terminals terminals)
    : in_(in),
      out_(out),
      err_(err),
      numbers_(std::move(numbers)),
      codec_(std::move(codec)),
      crlf_(crlf),
      terminals_(terminals),
      prompt_line_(terminals)
{
}

bool StreamConsole::put(std::ostream& to, std::string_view text)
{
    std::string converted;
    if (crlf_) {
        converted = with_crlf(text);
        text = converted;
    }
    // The program's own texts were checked to be representable when the
    // console was opened; what the user's data holds (an id such as ① on an
    // EUC-JP console) may not be, and becomes "?" rather than bytes of
    // another encoding.
    if (codec_->passes_through()) {
        // Written as it is, without a copy.
        to.write(text.data(), static_cast<std::streamsize>(text.size()));
        to.flush();
        return static_cast<bool>(to);
    }
    std::optional<std::string> bytes = codec_->encode(text);
    if (!bytes) {
        bytes = encode_each(*codec_, text);
    }
    to.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    to.flush();
    return static_cast<bool>(to);
}

void StreamConsole::write(std::string_view text)
{
    if (!put(out_, text)) {
        throw OutputError();
    }
    prompt_line_.wrote(text);
}

void StreamConsole::report(std::string_view line)
{
    progress("");
    // Diagnostics that cannot be written have nowhere else to go.
    std::string text(prompt_line_.before_message());
    text += shown(line);
    text += '\n';
    put(err_, text);
}

std::char_traits<char>::int_type StreamConsole::next_byte()
{
    if (lookahead_used_ < lookahead_.size()) {
        return std::char_traits<char>::to_int_type(lookahead_[lookahead_used_++]);
    }
    return raw_byte();
}

std::char_traits<char>::int_type StreamConsole::raw_byte()
{
    using traits = std::char_traits<char>;
    std::streambuf* const buf = in_.rdbuf();
    if (buf == nullptr || !in_.good()) {
        return traits::eof();
    }
    traits::int_type c = traits::eof();
    try {
        c = buf->sbumpc();
    } catch (const std::exception&) {
        // A stream buffer may throw on a read error (a hung-up terminal,
        // stdin closed or a directory): that is the end of the input.
        in_.setstate(std::ios::badbit);
        return traits::eof();
    }
    if (c == traits::eof()) {
        in_.setstate(std::ios::eofbit);
    }
    return c;
}

void StreamConsole::detect_input()
{
    // Reads only while the bytes can still be the start of a mark, so that a
    // typed line is never waited past: no mark holds a line break.
    static constexpr std::string_view marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const auto could_be_mark = [&] {
        return std::any_of(std::begin(marks), std::end(marks), [&](std::string_view mark) {
            return mark.starts_with(lookahead_) && lookahead_.size() < mark.size();
        });
    };
    while (lookahead_.empty() || could_be_mark()) {
        const auto c = raw_byte();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        lookahead_.push_back(std::char_traits<char>::to_char_type(c));
    }
    const encoding::Bom bom = encoding::detect_bom(lookahead_);
    lookahead_used_ = encoding::bom_size(bom);
    input_ = bom == encoding::Bom::utf16le   ? Input::utf16le
             : bom == encoding::Bom::utf16be ? Input::utf16be
                                             : Input::bytes;
}

LineStatus StreamConsole::read_line(std::string& line)
{
    line.clear();
    if (input_ == Input::unknown) {
        detect_input();
    }
    return input_ == Input::bytes ? read_bytes_line(line) : read_utf16_line(line);
}

LineStatus StreamConsole::read_bytes_line(std::string& line)
{
    LineBuffer<char> buffer;
    for (;;) {
        const auto c = next_byte();
        if (c == std::char_traits<char>::eof()) {
            if (!buffer.started()) {
                return LineStatus::end;
            }
            break;
        }
        if (buffer.take(std::char_traits<char>::to_char_type(c))) {
            break;
        }
    }
    prompt_line_.read(buffer.ended());
    std::string bytes;
    if (const LineStatus status = bytes_line(std::move(buffer), bytes); status != LineStatus::ok) {
        return status;
    }
    // A file saved in UTF-8 (what editors save today) fed to a console of
    // another encoding: bytes in EUC-JP or Shift_JIS are almost never valid
    // UTF-8 once they hold anything but ASCII.
    if (!codec_->is_utf8() && encoding::has_non_ascii(bytes) && encoding::is_utf8(bytes)) {
        line = std::move(bytes);
        return LineStatus::ok;
    }
    std::optional<std::string> text = codec_->decode(bytes);
    if (!text) {
        return LineStatus::not_text;
    }
    line = std::move(*text);
    return LineStatus::ok;
}

LineStatus StreamConsole::read_utf16_line(std::string& line)
{
    const bool little_endian = input_ == Input::utf16le;
    LineBuffer<char16_t> buffer;
    bool cut = false;
    for (;;) {
        const auto first = next_byte();
        if (first == std::char_traits<char>::eof()) {
            if (!buffer.started()) {
                return LineStatus::end;
            }
            break;
        }
        const auto second = next_byte();
        if (second == std::char_traits<char>::eof()) {
            cut = true;  // half a code unit at the end
            break;
        }
        const auto lo = static_cast<unsigned>(little_endian ? first : second);
        const auto hi = static_cast<unsigned>(little_endian ? second : first);
        if (buffer.take(static_cast<char16_t>((hi << 8) | lo))) {
            break;
        }
    }
    prompt_line_.read(buffer.ended());
    return utf16_line(std::move(buffer), cut, line);
}

const NumberFormat& StreamConsole::numbers() const
{
    return numbers_;
}

std::optional<std::string> StreamConsole::read_all(std::size_t limit)
{
    std::string bytes = lookahead_.substr(lookahead_used_);
    lookahead_used_ = lookahead_.size();
    char chunk[65536];
    std::streambuf* const buf = in_.rdbuf();
    while (buf != nullptr && in_.good()) {
        std::streamsize got = 0;
        try {
            got = buf->sgetn(chunk, sizeof chunk);
        } catch (const std::exception&) {
            in_.setstate(std::ios::badbit);  // a read error ends the input
            break;
        }
        if (got <= 0) {
            in_.setstate(std::ios::eofbit);
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > limit) {
            return std::nullopt;
        }
    }
    if (bytes.size() > limit) {
        return std::nullopt;
    }
    return bytes;
}

void StreamConsole::progress(std::string_view status)
{
    if (!terminals_.progress || (status.empty() && !status_shown_)) {
        return;
    }
    // Back to the start of the line, the status, and the rest of the line
    // cleared (ECMA-48 EL).
    std::string text = "\r";
    text += status;
    text += "\x1b[K";
    status_shown_ = !status.empty();
    put(err_, text);
}

std::vector<std::string> StreamConsole::arguments(int argc, char** argv) const
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view bytes(argv[i]);
        // Arguments come in the console's encoding; bytes that are not text
        // there are kept as they are.
        std::optional<std::string> text =
            codec_->is_utf8() || encoding::is_utf8(bytes) ? std::string(bytes) : codec_->decode(bytes);
        args.push_back(text ? std::move(*text) : std::string(bytes));
    }
    return args;
}

std::filesystem::path StreamConsole::path(std::string_view utf8) const
{
    // File names are bytes in the console's encoding.
    const std::optional<std::string> bytes = codec_->is_utf8() ? std::string(utf8) : codec_->encode(utf8);
    return std::filesystem::path(bytes ? *bytes : std::string(utf8));
}

}  // namespace console
