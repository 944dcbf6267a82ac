#pragma once

// A file's bytes as text: what encoding they are in, and their characters as
// UTF-8, decoded once where the bytes come in.  Pure: no locale, no
// platform, no state.
//
// Each encoding is a value of Encoding and one decoder (see codecs in
// decode.cpp); detect says which one a file's bytes are in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// The encodings a file may be in.
enum class Encoding {
    utf8,         // UTF-8 without a byte order mark (ASCII included)
    utf8_bom,     // UTF-8 with a byte order mark
    utf16le,      // UTF-16, little-endian, with a byte order mark
    utf16be,      // UTF-16, big-endian, with a byte order mark
    cp932,        // Windows code page 932 (Shift_JIS as Windows writes it)
    euc_jp,       // EUC-JP (JIS X 0208 and half-width katakana)
    windows1252,  // Windows code page 1252 (Western European)
};

// Why a file's text was read in its encoding.
enum class Reason {
    byte_order_mark,  // the file starts with one
    utf8,             // the bytes are UTF-8 (ASCII included), or mostly so (see detect)
    japanese_text,    // they read both ways; as CP932 they are kana and kanji (see choose_code_page)
    latin_text,       // they read both ways; as Windows-1252 they are accented Latin words
    only_one_reads,   // only one of CP932 and Windows-1252 holds every byte
    users_code_page,  // the legacy code page of the user's language, which the content does not contradict
    given,            // the user named the encoding
    ambiguous,        // the content leans, too weakly to decide, away from the user's code page
};

// The encoding of a file: a byte order mark decides (UTF-8, UTF-16LE,
// UTF-16BE); without one, bytes that are well-formed UTF-8 are UTF-8, and
// so are bytes that are mostly UTF-8 with a fault (at least as many
// well-formed multi-byte characters as bytes that are not), for they are
// UTF-8 text with a stray byte, not text in another encoding; anything else
// is in CP932 or Windows-1252 as choose_code_page (guess.hpp) decides them
// with legacy, the code page the user's language wrote before UTF-8 (see
// legacy.hpp).  Whether the bytes are well-formed in the encoding is not
// checked here: decode says so.
//
// The rule for a fault keeps the legacy code pages whose bytes can happen to
// form UTF-8: half-width katakana in CP932 ("ﾀﾛｳ" is DB B3 after C0, and
// DB B3 is a UTF-8 character) leave far more bytes that are not.
Encoding detect(std::string_view bytes, Encoding legacy = Encoding::cp932);

// Where bytes stop being well-formed in their encoding.
struct InvalidBytes {
    std::size_t offset = 0;  // of the first byte that is not part of a character, from the start of the bytes
    std::size_t line = 1;    // its line, from 1: lines end at U+000A
    std::size_t column = 1;  // its character in that line, from 1
    // Where Text::utf8 stops being the decoded characters.
    std::size_t text_offset = 0;
    // Whether Text::utf8 goes on from text_offset with the rest of the bytes
    // as they are: in an encoding where a byte below 0x80 is always that
    // ASCII character (all but UTF-16), so that a reader can still find the
    // line ends, quotes and delimiters after the fault.
    bool rest_kept = false;

    friend bool operator==(const InvalidBytes&, const InvalidBytes&) = default;
};

// Bytes decoded: their encoding and their text.
class Text {
public:
    Encoding encoding() const { return encoding_; }

    // Why the bytes were read in encoding().  Reason::ambiguous: they were
    // read in the user's code page, and are not to be trusted without the
    // user naming the encoding.
    Reason reason() const { return reason_; }

    // The characters as UTF-8, without the byte order mark.  When the bytes
    // are not well-formed, only the part before invalid()->text_offset is
    // (see InvalidBytes::rest_kept for what follows).
    std::string_view utf8() const { return owned_ ? std::string_view(*owned_) : borrowed_; }

    // Where the bytes stop being well-formed; nothing when they are.
    const std::optional<InvalidBytes>& invalid() const { return invalid_; }

private:
    friend Text decode(std::string_view bytes, std::optional<Encoding> given, Encoding legacy);
    friend Text decode(std::string_view bytes, Encoding e);

    // UTF-8 bytes as they are, the first valid of them well-formed, after a
    // byte order mark of bom bytes.
    Text(Encoding e, std::string_view text, std::size_t bom, std::size_t valid);
    // A text decoded into UTF-8, and its fault if it has one.
    Text(Encoding e, std::string text, std::optional<InvalidBytes> fault = std::nullopt);

    Encoding encoding_ = Encoding::utf8;
    Reason reason_ = Reason::given;
    std::optional<std::string> owned_;  // the text, where it differs from the bytes
    std::string_view borrowed_;         // the text, where it is the bytes' own (UTF-8)
    std::optional<InvalidBytes> invalid_;
};

// A file's bytes decoded: in the encoding the user gave, when there is one
// (Reason::given), else in the one detect finds with the user's legacy code
// page, and why (Text::reason).  A given
// UTF-8 drops its byte order mark when there is one; a given UTF-16 (either
// value) takes the byte order its mark says, little-endian without one.  A
// UTF-8 text is not copied: it refers to bytes, which must outlive it.
Text decode(std::string_view bytes, std::optional<Encoding> given, Encoding legacy);
inline Text decode(std::string_view bytes)
{
    return decode(bytes, std::nullopt, Encoding::cp932);
}

// The bytes decoded in e: a byte order mark of e at the start is dropped.
// Their reason is Reason::given.
Text decode(std::string_view bytes, Encoding e);

// How many bytes the characters of utf8 take in e, for limits that are set
// in a file's own bytes: CP932 counts one byte for ASCII and the half-width
// katakana and two for every other character, EUC-JP one for ASCII and two
// for every other character, Windows-1252 one for every character; the
// Unicode encodings count the bytes of the UTF-8 (UTF-16 files are measured
// in UTF-8 too), so the count is never more than utf8.size().  utf8 holds
// characters that e can encode.
std::size_t encoded_size(std::string_view utf8, Encoding e);

}  // namespace encoding
