#pragma once

// The messages of the columns (see messages.hpp): the cells of a column
// refused for one reason, told once; the score column that could not be
// taken without --score; a total that is not its items' sum; blank item
// cells on a scale without 0.  The texts are words::column_words'.

#include <string>

#include "number_text/format.hpp"
#include "scoring/messages.hpp"
#include "scoring/scored_class.hpp"
#include "scoring/scoring.hpp"
#include "words/language.hpp"

namespace scoring {

// Whether e is a cell's error that stands for other cells of its column
// too (Error::cells).
bool stands_for_cells(const Error& e);

// The cells that e stands for (e.cells of them, more than one): the column
// by number and header, how many, the first few by line and text, and what
// to do as the reason suggests (where they are every cell of it: --score,
// or for an item column --items).
std::string describe_cells(const Error& e, const numbers::NumberFormat& fmt, words::Lang lang,
                           Wording wording);

// One total that is not its items' sum, after its place: both numbers, and
// what to do.
std::string describe_total(const Error& e, const numbers::NumberFormat& fmt, words::Lang lang,
                           Wording wording);

// unsure_score_column: the column taken and why, the columns that may hold
// the score, and --score.
std::string describe_unsure_score(const Error& e, words::Lang lang, Wording wording);

// blanks_off_scale: the scale, the blank cells, and --blank-items.
std::string describe_blanks_off_scale(const Error& e, words::Lang lang, Wording wording);

// What the reading lines add to the score column's: why it was taken
// (its header names a total, and which others do), or with the items'
// total, which columns hold it; nothing for a column given or the last one.
std::string score_source_note(const ScoredClass& scored, words::Lang lang);

}  // namespace scoring
