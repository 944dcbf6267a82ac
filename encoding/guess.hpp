#pragma once

// Which of the two legacy code pages read here a file without a byte order
// mark that is not UTF-8 is in: CP932 (Japanese) or Windows-1252 (Western
// European), decided by what the bytes read as in each.  Pure: no locale,
// no platform, no state; the user's code page comes in as a value.

#include <cstddef>
#include <string_view>

#include "encoding/decode.hpp"

namespace encoding {

// How much of a file the content is weighed on: its first 64 KiB (and the
// trail byte of a character cut there).  Whether each code page holds every
// byte is checked on the whole file.
inline constexpr std::size_t weighed_prefix = std::size_t{64} << 10;

// What the bytes read as in each code page.
struct Evidence {
    bool cp932_reads = false;        // every byte is part of a CP932 character
    bool windows1252_reads = false;  // no byte is one of 0x81, 0x8D, 0x8F, 0x90, 0x9D
    // Characters that look like Japanese text as CP932 reads them, less
    // those that look like a misreading; the same for Latin text as
    // Windows-1252 reads them.  See weigh_content for the counts.
    long japanese = 0;
    long latin = 0;

    friend bool operator==(const Evidence&, const Evidence&) = default;
};

// The counts of Evidence over the first weighed_prefix bytes, one point a
// character.  Where the bytes stop being characters in a code page, its
// count stops there.
//
// For CP932 (japanese): a point for each hiragana, katakana (with the long
// vowel mark), CJK punctuation, full-width letter and digit, and JIS X 0208
// level 1 kanji (0x889F-0x9872), and for each half-width katakana in a run
// of two or more; none for the other kanji and symbols; a point against for
// a private use character (the user-defined area 0xF040-0xF9FC), for a
// double-byte character between two ASCII letters, and for each half-width
// katakana beside an ASCII letter: what accented letters of Windows-1252
// read as in CP932 ("J\xE4ger" holds a level 2 kanji, "GRO\xDF" a
// half-width katakana after an O).
//
// For Windows-1252 (latin): a word is a run of letters (ASCII, 0xC0-0xFF
// but for the signs 0xD7 and 0xF7, and the letters of 0x8A-0x9F); a point
// for each accented letter of a word that holds at least as many ASCII
// letters ("M\xFCller"), a point against for each accented letter of a
// word of two or more that does not ("\xD4\xCF\xC0\xDE": half-width
// katakana in CP932).  A point against for each sign of 0x80-0x9F followed
// by a letter or another byte above 0x7F: what CP932's lead bytes 0x82 and
// 0x83 (kana) and the kanji read as ("\x83T\x83g" as f-hook T f-hook g);
// but for an opening quote (0x84, 0x8B, 0x91, 0x93) that starts a word,
// and the apostrophe 0x92 between ASCII letters ("O\x92Brien").
Evidence weigh_content(std::string_view bytes);

// An encoding, and why.
struct CodePage {
    Encoding encoding = Encoding::cp932;
    Reason reason = Reason::users_code_page;

    friend bool operator==(const CodePage&, const CodePage&) = default;
};

// How far one reading must outweigh the other (japanese - latin) to decide
// by content alone.
inline constexpr long clear_margin = 3;

// The code page of bytes that have no byte order mark and are not UTF-8,
// for a user whose language's code page is legacy.  The rule, in order:
// 1. legacy is neither CP932 nor Windows-1252 (EUC-JP): legacy, for the
//    user's language says which Japanese encoding its files are in.
// 2. Only one of the two holds every byte: that one (Reason::only_one_reads).
// 3. Neither does: legacy (Reason::users_code_page); decode says where it
//    stops.
// 4. japanese - latin is at least clear_margin: CP932
//    (Reason::japanese_text); at most -clear_margin: Windows-1252
//    (Reason::latin_text).
// 5. Else the evidence is weak: legacy, when it leans towards legacy or
//    neither way (Reason::users_code_page); when it leans towards the other
//    code page, legacy still, but Reason::ambiguous: the user must name the
//    encoding.
CodePage choose_code_page(std::string_view bytes, Encoding legacy);

}  // namespace encoding
