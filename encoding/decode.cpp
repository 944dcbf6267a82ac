#include "encoding/decode.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "encoding/detail/cp932.hpp"
#include "encoding/detail/euc_jp.hpp"
#include "encoding/guess.hpp"
#include "encoding/unicode.hpp"
#include "encoding/detail/windows1252.hpp"

namespace encoding {

namespace {

// Appends to out the UTF-8 of the longest start of bytes that is well-formed,
// and returns its length in bytes (bytes.size() when all of it is).
using Decoder = std::size_t (*)(std::string_view bytes, std::string& out);

std::size_t decode_utf16le(std::string_view bytes, std::string& out)
{
    return utf16_to_utf8(bytes, true, out);
}

std::size_t decode_utf16be(std::string_view bytes, std::string& out)
{
    return utf16_to_utf8(bytes, false, out);
}

// What each encoding is: its byte order mark, if one says so, and its
// decoder.  UTF-8 has none: its text is the bytes themselves.
struct Codec {
    Encoding encoding;
    std::string_view bom;
    Decoder decoder;
    bool ascii_compatible;  // a byte below 0x80 is always that ASCII character
};

constexpr Codec codecs[] = {
    {Encoding::utf8, "", nullptr, true},
    {Encoding::utf8_bom, "\xEF\xBB\xBF", nullptr, true},
    {Encoding::utf16le, "\xFF\xFE", decode_utf16le, false},
    {Encoding::utf16be, "\xFE\xFF", decode_utf16be, false},
    {Encoding::cp932, "", cp932_to_utf8, true},
    {Encoding::euc_jp, "", euc_jp_to_utf8, true},
    {Encoding::windows1252, "", windows1252_to_utf8, true},
};

const Codec& codec(Encoding e)
{
    return *std::find_if(std::begin(codecs), std::end(codecs),
                         [&](const Codec& c) { return c.encoding == e; });
}

// The place of the character after the UTF-8 text before it.
InvalidBytes place_after(std::string_view before)
{
    InvalidBytes place;
    const std::size_t line_start = before.rfind('\n') + 1;  // 0 when there is none
    place.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::string_view line = before.substr(line_start);
    place.column = 1 + static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
                       return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
                   }));
    return place;
}

// The encoding whose byte order mark starts bytes, if one does.
std::optional<Encoding> by_bom(std::string_view bytes)
{
    for (const Codec& c : codecs) {
        if (!c.bom.empty() && bytes.starts_with(c.bom)) {
            return c.encoding;
        }
    }
    return std::nullopt;
}

// Whether bytes that are well-formed UTF-8 up to valid hold at least as
// many well-formed multi-byte characters as bytes that are not part of one.
bool mostly_utf8(std::string_view bytes, std::size_t valid)
{
    const auto multi_byte = [](std::string_view run) {
        return static_cast<std::size_t>(std::count_if(run.begin(), run.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) == 0xC0;  // a lead byte
        }));
    };
    std::size_t characters = multi_byte(bytes.substr(0, valid));
    std::size_t faults = 0;
    for (std::size_t i = valid; i < bytes.size();) {
        ++faults;  // the byte at i
        const std::string_view rest = bytes.substr(i + 1);
        const std::size_t run = utf8_length(rest);
        characters += multi_byte(rest.substr(0, run));
        i += 1 + run;
    }
    return characters >= faults;
}

}  // namespace

Encoding detect(std::string_view bytes, Encoding legacy)
{
    if (const std::optional<Encoding> e = by_bom(bytes)) {
        return *e;
    }
    const std::size_t valid = utf8_length(bytes);
    return valid == bytes.size() || mostly_utf8(bytes, valid) ? Encoding::utf8
                                                              : choose_code_page(bytes, legacy).encoding;
}

Text decode(std::string_view bytes, std::optional<Encoding> given, Encoding legacy)
{
    const auto because = [](Text text, Reason why) {
        text.reason_ = why;
        return text;
    };
    if (given) {
        switch (*given) {
            case Encoding::utf8:
            case Encoding::utf8_bom:
                return decode(bytes,
                              by_bom(bytes) == Encoding::utf8_bom ? Encoding::utf8_bom : Encoding::utf8);
            case Encoding::utf16le:
            case Encoding::utf16be:
                return decode(bytes,
                              by_bom(bytes) == Encoding::utf16be ? Encoding::utf16be : Encoding::utf16le);
            case Encoding::cp932:
            case Encoding::euc_jp:
            case Encoding::windows1252:
                return decode(bytes, *given);
        }
    }
    if (const std::optional<Encoding> e = by_bom(bytes)) {
        return because(decode(bytes, *e), Reason::byte_order_mark);
    }
    // detect's choice, with the bytes looked at once where they are UTF-8.
    const std::size_t valid = utf8_length(bytes);
    if (valid == bytes.size() || mostly_utf8(bytes, valid)) {
        return because(Text(Encoding::utf8, bytes, 0, valid), Reason::utf8);
    }
    const CodePage chosen = choose_code_page(bytes, legacy);
    return because(decode(bytes, chosen.encoding), chosen.reason);
}

Text decode(std::string_view bytes, Encoding e)
{
    const Codec& c = codec(e);
    const std::size_t bom = bytes.starts_with(c.bom) ? c.bom.size() : 0;
    const std::string_view body = bytes.substr(bom);
    if (c.decoder == nullptr) {
        return Text(e, body, bom, utf8_length(body));
    }
    std::string text;
    const std::size_t valid = c.decoder(body, text);
    if (valid == body.size()) {
        return Text(e, std::move(text));
    }
    InvalidBytes fault = place_after(text);
    fault.offset = bom + valid;
    fault.text_offset = text.size();
    fault.rest_kept = c.ascii_compatible;
    if (c.ascii_compatible) {
        text.append(body.substr(valid));
    }
    return Text(e, std::move(text), fault);
}

Text::Text(Encoding e, std::string_view text, std::size_t bom, std::size_t valid)
    : encoding_(e), borrowed_(text)
{
    if (valid < text.size()) {
        invalid_ = place_after(text.substr(0, valid));
        invalid_->offset = bom + valid;
        invalid_->text_offset = valid;
        invalid_->rest_kept = true;  // UTF-8: its ASCII bytes are ASCII
    }
}

Text::Text(Encoding e, std::string text, std::optional<InvalidBytes> fault)
    : encoding_(e), owned_(std::move(text)), invalid_(fault)
{
}

std::size_t encoded_size(std::string_view utf8, Encoding e)
{
    // Per character, at its first byte: ASCII, then the others.
    const auto count = [&](std::size_t non_ascii) {
        std::size_t size = 0;
        for (const char c : utf8) {
            const auto b = static_cast<unsigned char>(c);
            size += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? non_ascii : 0;
        }
        return size;
    };
    switch (e) {
        case Encoding::cp932:
            return cp932_size(utf8);
        case Encoding::euc_jp:
            return count(2);  // 0x8E and a byte for the half-width katakana
        case Encoding::windows1252:
            return count(1);
        case Encoding::utf8:
        case Encoding::utf8_bom:
        case Encoding::utf16le:
        case Encoding::utf16be:
            break;
    }
    return utf8.size();
}

}  // namespace encoding
