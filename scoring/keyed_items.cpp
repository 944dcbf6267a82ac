// Items that hold answers, scored against a key: the key's row, the
// answers read into a byte per cell, and their scores once the key is
// known (ClassReading's part of the reading for Choices::keyed).

#include <algorithm>
#include <span>

#include "encoding/names.hpp"
#include "number_text/shortest.hpp"
#include "scoring/examinees.hpp"
#include "scoring/key.hpp"

namespace scoring {

namespace {

// The most distinct answers an item may hold: a byte per cell, 0 the blank.
constexpr std::size_t most_answers = 254;

// The column comes in 0-based, as an index into the record, and goes out 1-based, since an Error's
// 0 stands for no column.
Error cell_error(Problem problem, const table::Cell& cell, std::size_t column, bool in_sheet)
{
    Error e;
    e.problem = problem;
    e.text = std::string(trim(cell.text));
    e.line = cell.line;
    e.column = column + 1;
    e.in_sheet = in_sheet;
    return e;
}

// Each item's answers sorted by their bytes with its keys among them, and
// the code each old code becomes.
struct Sorted {
    std::vector<std::string> answers;
    std::vector<unsigned char> code;  // by old code, 0 kept for the blank
};

// Merges both lists into one sorted list without duplicates, then looks up where each met answer
// landed. With met {"C", "A"} and keys {"B"}, answers is A, B, C and code is {0, 3, 1}: old code 1
// (C) becomes 3, old code 2 (A) becomes 1. A right answer that nobody gave is thus an option too.
Sorted sort_answers(const std::vector<std::string>& met, const std::vector<std::string>& keys)
{
    Sorted sorted;
    for (const std::vector<std::string>* answers : {&met, &keys}) {
        for (const std::string& a : *answers) {
            const auto at = std::lower_bound(sorted.answers.begin(), sorted.answers.end(), a);
            if (at == sorted.answers.end() || *at != a) {
                sorted.answers.insert(at, a);
            }
        }
    }
    sorted.code.assign(met.size() + 1, 0);
    for (std::size_t c = 0; c < met.size(); ++c) {
        const auto at = std::lower_bound(sorted.answers.begin(), sorted.answers.end(), met[c]);
        sorted.code[c + 1] = static_cast<unsigned char>(at - sorted.answers.begin() + 1);
    }
    return sorted;
}

// Each item's answers sorted into read.answer_options, its codes in
// read.answers renumbered to them, and the key kept: whether each answer
// of each item is a right one.
std::vector<std::vector<bool>> sort_options(Examinees& read, const std::vector<std::vector<std::string>>& met,
                                            const std::vector<std::vector<std::string>>& key)
{
    const std::size_t count = key.size();
    std::vector<std::vector<bool>> keyed(count);
    for (std::size_t j = 0; j < count; ++j) {
        const Sorted sorted = sort_answers(met[j], key[j]);
        // The answers lie row by row, count to a row, so item j's cells are at j, j + count, j + 2
        // * count and so on.
        for (std::size_t i = j; i < read.answers.size(); i += count) {
            read.answers[i] = sorted.code[read.answers[i]];
        }
        for (const std::string& a : sorted.answers) {
            keyed[j].push_back(std::find(key[j].begin(), key[j].end(), a) != key[j].end());
        }
        read.answer_options.push_back(sorted.answers);
    }
    read.key = key;
    return keyed;
}

}  // namespace

// The label is looked for outside the item columns, so that a pupil's answer that happens to read
// like it does not make her row the key. key_label_ has to be in folded form already, as the
// cell's text is folded here before the two are compared.
bool ClassReading::is_key_row(const std::vector<table::Cell>& record) const
{
    const std::vector<std::size_t>& item_columns = columns_->items;
    for (std::size_t c = 0; c < record.size(); ++c) {
        const std::string_view text = trim(record[c].text);
        if (!text.empty() && std::find(item_columns.begin(), item_columns.end(), c) == item_columns.end() &&
            encoding::fold_name_any_case(text) == key_label_) {
            return true;
        }
    }
    return false;
}

void ClassReading::take_key(const std::vector<table::Cell>& record)
{
    Layout& layout = read_.layout;
    layout.key_line = record.empty() ? 0 : record.front().line;
    for (const table::Cell& cell : record) {
        if (encoding::fold_name_any_case(trim(cell.text)) == key_label_) {
            layout.key_label = std::string(trim(cell.text));  // as the sheet writes it
            break;
        }
    }
    std::vector<std::vector<std::string>> key;
    for (const std::size_t c : columns_->items) {
        // A record that ends before an item's column reads as a blank cell there, which item_key
        // refuses.
        std::optional<std::vector<std::string>> answers =
            item_key(c < record.size() ? std::string_view(record[c].text) : std::string_view());
        if (!answers) {
            Error e;
            e.problem = Problem::key_blank;
            e.text = layout.key_label;
            e.line = layout.key_line;
            e.column = c + 1;
            e.in_sheet = in_sheet_;
            add_error(std::move(e));
            // An empty entry keeps the key at one entry per item, so the loop can go on and report
            // the other blank items too.
            answers.emplace();
        }
        key.push_back(std::move(*answers));
    }
    key_ = std::move(key);
}

// Codes each answer by the order in which its item first met it, counted from 1: C, A, C down a
// column become 1, 2, 1, with options_ holding C, A. These codes are provisional until
// score_against_key renumbers them.
void ClassReading::keyed_pupil(const std::vector<table::Cell>& record)
{
    const std::vector<std::size_t>& item_columns = columns_->items;
    options_.resize(item_columns.size());
    for (std::size_t i = 0; i < item_columns.size(); ++i) {
        const std::size_t c = item_columns[i];
        const std::string_view text = c < record.size() ? trim(record[c].text) : std::string_view();
        if (cells_.is_blank(text)) {
            read_.answers.push_back(0);
            continue;
        }
        std::string form = answer_form(text);
        std::vector<std::string>& met = options_[i];
        auto at = std::find(met.begin(), met.end(), form);
        if (at == met.end() && met.size() == most_answers) {
            add_error(cell_error(Problem::too_many_answers, record[c], c, in_sheet_));
            // The placeholder takes the list past most_answers, so the test above fails for the
            // item's later cells.
            met.emplace_back();  // refused once per item
            read_.answers.push_back(0);
            continue;
        }
        if (at == met.end()) {
            met.push_back(std::move(form));
            at = met.end() - 1;
        }
        // Past the limit the list may still grow, and the cap keeps a code at 254 where the byte
        // would wrap round.
        read_.answers.push_back(static_cast<unsigned char>(
            std::min<std::ptrdiff_t>(at - met.begin() + 1, static_cast<std::ptrdiff_t>(most_answers))));
    }
}

// To be called once, after the last pupil: it renumbers the codes in place and appends to the
// scores, texts and item cells. The key may therefore stand below the pupils in the sheet.
std::optional<Error> ClassReading::score_against_key()
{
    const std::size_t count = columns_->items.size();
    if (!key_) {
        Error e;
        e.problem = Problem::no_key_row;
        e.text = *choices_.key_row;
        return e;
    }
    if (key_->size() != count) {
        Error e;
        e.problem = Problem::key_length;
        e.value = static_cast<double>(key_->size());
        e.limit = count;
        e.in_choices = true;
        return e;
    }
    // With no pupil read, options_ is still empty, and sort_options needs a list for each item.
    options_.resize(count);
    const std::vector<std::vector<bool>> keyed = sort_options(read_, options_, *key_);
    const std::size_t rows = count == 0 ? 0 : read_.answers.size() / count;
    for (std::size_t i = 0; i < rows; ++i) {
        const auto row = std::span(read_.answers).subspan(i * count, count);
        const auto blanks = static_cast<std::size_t>(std::count(row.begin(), row.end(), 0));
        // A row with all its items blank has no score under either choice, since the pupil is
        // taken as absent. Of four items, one blank leaves the row unscored unless blanks count as
        // zero, and then the other three are marked.
        const bool scored =
            blanks == 0 || (blanks < count && choices_.blank_items == Choices::BlankItems::zero);
        double total = 0;
        for (std::size_t j = 0; j < count; ++j) {
            // The test for 0 has to come first: code 1 is option 0, so a blank would index before
            // the start.
            const bool right = row[j] != 0 && keyed[j][row[j] - 1U];
            total += right ? 1.0 : 0.0;
            read_.item_cells.push_back(scored ? std::optional<double>(right ? 1.0 : 0.0) : std::nullopt);
        }
        read_.item_cells.count_last_row(count);
        if (scored && blanks > 0) {
            read_.blank_items_zeroed += blanks;
            ++read_.rows_with_blank_items;
        }
        // An unscored row still adds an entry to each list, so that scores and texts stay in step
        // with the rows.
        read_.scores.push_back(scored ? std::optional<double>(total) : std::nullopt);
        read_.score_texts.push_back(scored ? numbers::format_shortest(total, fmt_) : "");
    }
    read_.layout.item_maxima.assign(count, 1.0);
    return std::nullopt;
}

}  // namespace scoring
