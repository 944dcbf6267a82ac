#pragma once

// What scoring a class says about the encoding a CSV file was read in, and
// why: the encoding of the reading line, and the refusal of a file whose
// code page its content leaves in doubt.  The texts are
// words::encoding_words'.

#include <string>

#include "scoring/messages.hpp"
#include "scoring/scoring.hpp"
#include "table/csv.hpp"
#include "words/language.hpp"

namespace scoring {

// The encoding of a CSV file as the reading line names it: its name
// (encoding_name), followed by why, where the file's content decided it or
// the user's code page was taken (encoding::Reason); the name alone for a
// byte order mark, UTF-8 and an encoding the user gave.
std::string encoding_read(const table::Format& format, words::Lang lang);

// The refusal of Problem::ambiguous_encoding: the user's code page
// (error.encoding), the other one, and the option (or the page's field)
// that names the encoding.
std::string describe_ambiguous_encoding(const Error& error, words::Lang lang, Wording wording);

}  // namespace scoring
