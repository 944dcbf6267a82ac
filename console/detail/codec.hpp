#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// Converts between UTF-8 and the bytes a console speaks.
class Codec {
public:
    virtual ~Codec() = default;
    // The console's bytes for utf8, or nothing if it cannot represent it.
    virtual std::optional<std::string> encode(std::string_view utf8) const = 0;
    // The UTF-8 for the console's bytes, or nothing if they are not valid.
    virtual std::optional<std::string> decode(std::string_view bytes) const = 0;
    // Whether the console's input bytes are UTF-8 themselves.
    virtual bool is_utf8() const { return false; }
    // Whether encode gives back every text as it is.
    virtual bool passes_through() const { return false; }
};

// UTF-8 on both sides: encode passes text through, decode checks it.
class Utf8Codec final : public Codec {
public:
    std::optional<std::string> encode(std::string_view utf8) const override;
    std::optional<std::string> decode(std::string_view bytes) const override;
    bool is_utf8() const override { return true; }
    bool passes_through() const override { return true; }
};

}  // namespace console
