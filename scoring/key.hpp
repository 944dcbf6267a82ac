#pragma once

// The key of items that hold answers (A to E, ア to オ, 1 to 5, as a
// mark-sheet reader or a form exports them): the form answers are matched
// in, and the key as the user writes it.  Pure: no locale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scoring {

// The form in which an answer is matched: trimmed, encoding::fold_name
// (full-width ASCII to ASCII, half-width katakana to full-width, no white
// space), and ASCII letters in upper case: a full-width a, " a " and "A"
// are all "A", and a half-width katakana answer is its full-width letter.
// Empty for a blank answer.
std::string answer_form(std::string_view answer);

// The answers that score an item, as a key's item or a key row's cell
// writes them: one answer, or several separated by '/' ("B/D"), each in
// answer_form; nothing where one of them is blank ("B/", "").
std::optional<std::vector<std::string>> item_key(std::string_view text);

// A key written as its items' answers separated by commas ("A,C,B/D,D"),
// each item as item_key reads it; a comma at the very end ends the list (so
// that "B," is the key of one item).  Nothing where an item is blank.
std::optional<std::vector<std::vector<std::string>>> key_answers(std::string_view text);

}  // namespace scoring
