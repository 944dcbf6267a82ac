#pragma once

// What scoring a class says to the user, in Japanese or English: why a
// class cannot be scored, and the summary of one that was.  The texts are
// words::class_words'.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/scored_class.hpp"
#include "words/language.hpp"
#include "number_text/format.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The name of an encoding, for the messages and the summary
// ("Windows-1252", "Shift_JIS (CP932)").
std::string_view encoding_name(encoding::Encoding e, words::Lang lang);

// How the messages name what the user chooses: the class program's
// options (--reliability), or the web page's fields, where a message that
// would name an option the page does not have says how to save the file.
enum class Wording { options, fields };

// The error, naming its place (line and column) where it has one.  Numbers
// in the user's format.
std::string describe(const Error& error, const numbers::NumberFormat& fmt, words::Lang lang,
                     Wording wording = Wording::options);

// Every error of a class that cannot be scored, a line each (an error that
// stands for several cells of its column, one line for them all: see
// Error::cells), then the count of refused cells beyond those described,
// when there are any.
std::vector<std::string> describe_all(const Errors& errors, const numbers::NumberFormat& fmt,
                                      words::Lang lang, Wording wording = Wording::options);

// The summary of a scored class, a line each: N and the missing, r and
// where it came from, alpha with Feldt's interval (when items were given),
// the blank item cells scored 0 (when there were any), the scores' mean and
// standard deviation.  Numbers in fmt.
// What was read, a line each, for the user to check before the figures:
// the file (named file), its encoding, delimiter (or sheet) and whether the
// first row was a header; the score, id and item columns by number and
// name; the examinees without a score (the first few ids, and how many).
std::vector<std::string> reading_lines(const ScoredClass& scored, std::string_view file,
                                       const numbers::NumberFormat& fmt, words::Lang lang);

std::vector<std::string> summary_lines(const Summary& s, const numbers::NumberFormat& fmt, words::Lang lang);

}  // namespace scoring
