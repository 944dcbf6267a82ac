/*
 * Both directions copy the text unchanged; only decode can refuse, as encode takes its input to be
 * UTF-8 already.
 */
#include "console/detail/codec.hpp"

#include "encoding/unicode.hpp"

namespace console {

std::optional<std::string> Utf8Codec::encode(std::string_view utf8) const
{
    return std::string(utf8);
}

std::optional<std::string> Utf8Codec::decode(std::string_view bytes) const
{
    if (!encoding::is_utf8(bytes)) {
        return std::nullopt;
    }
    return std::string(bytes);
}

}  // namespace console
