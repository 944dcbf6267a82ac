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

Sorted sort_answers(const std::vector<std::string>& met, const std::vector<std::string>& keys)
{
    Sorted sorted{met, {}};
    for (const std::string& k : keys) {
        if (std::find(sorted.answers.begin(), sorted.answers.end(), k) == sorted.answers.end()) {
            sorted.answers.push_back(k);
        }
    }
    std::sort(sorted.answers.begin(), sorted.answers.end());
    sorted.code.assign(met.size() + 1, 0);
    for (std::size_t c = 0; c < met.size(); ++c) {
        const auto at = std::find(sorted.answers.begin(), sorted.answers.end(), met[c]);
        sorted.code[c + 1] = static_cast<unsigned char>(at - sorted.answers.begin() + 1);
    }
    return sorted;
}

}  // namespace

bool ClassReading::is_key_row(const std::vector<table::Cell>& record) const
{
    const std::vector<std::size_t>& items = columns_->items;
    for (std::size_t c = 0; c < record.size(); ++c) {
        const std::string_view text = trim(record[c].text);
        if (!text.empty() && std::find(items.begin(), items.end(), c) == items.end() &&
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
    layout.key_label = *choices_.key_row;
    std::vector<std::vector<std::string>> key;
    for (const std::size_t c : columns_->items) {
        const table::Cell blank;
        const table::Cell& cell = c < record.size() ? record[c] : blank;
        std::optional<std::vector<std::string>> answers = item_key(cell.text);
        if (!answers) {
            Error e = cell_error(Problem::key_blank, cell, c, in_sheet_);
            e.line = layout.key_line;
            e.text = layout.key_label;
            add_error(std::move(e));
            answers.emplace();
        }
        key.push_back(std::move(*answers));
    }
    key_ = std::move(key);
}

void ClassReading::keyed_pupil(const std::vector<table::Cell>& record)
{
    const std::vector<std::size_t>& items = columns_->items;
    options_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t c = items[i];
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
            met.emplace_back();  // refused once per item
            read_.answers.push_back(0);
            continue;
        }
        if (at == met.end()) {
            met.push_back(std::move(form));
            at = met.end() - 1;
        }
        read_.answers.push_back(static_cast<unsigned char>(std::min<std::ptrdiff_t>(
            at - met.begin() + 1, static_cast<std::ptrdiff_t>(most_answers))));
    }
}

std::optional<Error> ClassReading::score_against_key()
{
    const std::size_t items = columns_->items.size();
    if (!key_) {
        Error e;
        e.problem = Problem::no_key_row;
        e.text = *choices_.key_row;
        return e;
    }
    if (key_->size() != items) {
        Error e;
        e.problem = Problem::key_length;
        e.value = static_cast<double>(key_->size());
        e.limit = items;
        e.in_choices = true;
        return e;
    }
    options_.resize(items);
    std::vector<std::vector<bool>> keyed(items);
    for (std::size_t j = 0; j < items; ++j) {
        const Sorted sorted = sort_answers(options_[j], (*key_)[j]);
        for (std::size_t i = j; i < read_.answers.size(); i += items) {
            read_.answers[i] = sorted.code[read_.answers[i]];
        }
        for (const std::string& a : sorted.answers) {
            const auto& k = (*key_)[j];
            keyed[j].push_back(std::find(k.begin(), k.end(), a) != k.end());
        }
        read_.answer_options.push_back(sorted.answers);
    }
    read_.key = *key_;
    const std::size_t rows = items == 0 ? 0 : read_.answers.size() / items;
    for (std::size_t i = 0; i < rows; ++i) {
        const auto row = std::span(read_.answers).subspan(i * items, items);
        const auto blanks = static_cast<std::size_t>(std::count(row.begin(), row.end(), 0));
        const bool scored = blanks == 0 || (blanks < items && choices_.blank_items == Choices::BlankItems::zero);
        double total = 0;
        for (std::size_t j = 0; j < items; ++j) {
            const bool right = row[j] != 0 && keyed[j][row[j] - 1U];
            total += right ? 1.0 : 0.0;
            read_.item_cells.push_back(scored ? std::optional<double>(right ? 1.0 : 0.0) : std::nullopt);
        }
        if (scored && blanks > 0) {
            read_.blank_items_zeroed += blanks;
            ++read_.rows_with_blank_items;
        }
        read_.scores.push_back(scored ? std::optional<double>(total) : std::nullopt);
        read_.score_texts.push_back(scored ? numbers::format_shortest(total, fmt_) : "");
    }
    read_.layout.item_maxima.assign(items, 1.0);
    return std::nullopt;
}

}  // namespace scoring
