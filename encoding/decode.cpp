#include "decode.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "cp932.hpp"
#include "unicode.hpp"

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

}  // namespace

Encoding detect(std::string_view bytes)
{
    for (const Codec& c : codecs) {
        if (!c.bom.empty() && bytes.starts_with(c.bom)) {
            return c.encoding;
        }
    }
    return is_utf8(bytes) ? Encoding::utf8 : Encoding::cp932;
}

Text decode(std::string_view bytes)
{
    for (const Codec& c : codecs) {
        if (!c.bom.empty() && bytes.starts_with(c.bom)) {
            return decode(bytes, c.encoding);
        }
    }
    // detect's choice, with the bytes looked at once where they are UTF-8.
    const std::size_t valid = utf8_length(bytes);
    return valid == bytes.size() ? Text(Encoding::utf8, bytes, 0, valid) : decode(bytes, Encoding::cp932);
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
    return e == Encoding::cp932 ? cp932_size(utf8) : utf8.size();
}

}  // namespace encoding
