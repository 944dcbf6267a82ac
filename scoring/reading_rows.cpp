// The rows of a class's records that are not pupils: where the header lies
// among the records held, the labels that mark a record as a summary or the
// items' points, and what is kept of those left out (ClassReading's part of
// scoring/detail/layout.hpp).

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scoring/detail/layout.hpp"
#include "scoring/examinees.hpp"

namespace scoring {

std::optional<std::size_t> ClassReading::place_header()
{
    const HeaderPlace place = find_header(held_, choices_, cells_);
    if (place.rows == 0) {
        return std::nullopt;
    }
    Layout& layout = read_.layout;
    if (place.at > 0) {
        // After any lines above --header-row, which were named as they were skipped.
        if (layout.skipped_first == 0) {
            layout.skipped_first = held_.front().front().line;
            for (const table::Cell& cell : held_.front()) {
                if (!trim(cell.text).empty()) {
                    layout.skipped_text = trim(cell.text);
                    break;
                }
            }
        }
        layout.skipped_last = held_[place.at - 1].front().line;
    }
    layout.header_first = held_[place.at].front().line;
    layout.header_last = held_[place.at + place.rows - 1].front().line;
    std::vector<table::Cell> header =
        place.rows == 2 ? joined_header(held_[place.at], held_[place.at + 1]) : std::move(held_[place.at]);
    const auto end = held_.begin() + static_cast<std::ptrdiff_t>(place.at + place.rows);
    held_.erase(held_.begin() + 1, end);
    held_.front() = std::move(header);
    return place.at;
}

// The score and item columns, whose cells never label a row.
void ClassReading::count_columns()
{
    const Columns& chosen = *columns_;
    std::size_t width = chosen.score.value_or(0) + 1;
    for (const std::size_t c : chosen.items) {
        width = std::max(width, c + 1);
    }
    counted_.assign(width, false);
    if (chosen.score) {
        counted_[*chosen.score] = true;
    }
    for (const std::size_t c : chosen.items) {
        counted_[c] = true;
    }
    label_columns_.clear();
    for (std::size_t c = 0; c < width; ++c) {
        if (!counted_[c]) {
            label_columns_.push_back(c);
        }
    }
}

// The records held back as summaries, followed by a pupil's: pupils too (a
// pupil called Max in a class named by names alone), read in their place.
void ClassReading::pupils_after_all()
{
    std::vector<std::vector<table::Cell>> held = std::move(summaries_);
    summaries_.clear();
    for (const std::vector<table::Cell>& labelled : held) {
        pupil(labelled);
    }
    // Scores added after they were sorted: sorted again as a whole.
    read_.sorted_runs.clear();
}

// The label of a record that is not a pupil's: a cell outside the score and
// item columns whose text is a label, where no other cell outside them holds
// text that is not a number, and the id cell, when it is another, is blank
// (a pupil "Max" has an id or a name beside the label).  The labels are
// looked for first, cheaply (RowLabels), the other cells read only then.
RowLabel ClassReading::row_label(const std::vector<table::Cell>& record, std::string_view& label) const
{
    RowLabel found = RowLabel::none;
    std::size_t at = 0;
    for (std::size_t c = 0; c < record.size() && found == RowLabel::none; ++c) {
        if (c >= counted_.size() || !counted_[c]) {
            found = labels_.label_in(record[c].text);
            at = c;
        }
    }
    if (found == RowLabel::none) {
        return found;
    }
    const std::optional<std::size_t> id = columns_->id;
    for (std::size_t c = 0; c < record.size(); ++c) {
        if (c == at || (c < counted_.size() && counted_[c])) {
            continue;
        }
        const std::string_view text = trim(record[c].text);
        if (text.empty()) {
            continue;
        }
        if ((id && c == *id) || (record[c].kind != table::CellKind::number && !cells_.is_number(text))) {
            return RowLabel::none;
        }
    }
    label = trim(record[at].text);
    return found;
}

void ClassReading::leave_out(const std::vector<table::Cell>& record, std::string_view label, bool points)
{
    Layout& layout = read_.layout;
    ++layout.left_out_count;
    if (layout.left_out.size() < max_left_out_shown) {
        layout.left_out.push_back(LeftOutRow{record.front().line, std::string(label), points});
    }
    if (!points || !taking_maxima_ || !layout.item_maxima.empty()) {
        return;
    }
    for (const std::size_t c : columns_->items) {
        layout.item_maxima.push_back(quiet_number(c < record.size() ? &record[c] : nullptr));
    }
}

std::optional<double> ClassReading::quiet_number(const table::Cell* cell) const
{
    if (cell == nullptr || cell->kind == table::CellKind::date || cell->kind == table::CellKind::boolean) {
        return std::nullopt;
    }
    if (cell->kind == table::CellKind::number) {
        return cell->number;
    }
    return cells_.read(trim(cell->text)).value;
}

// Whether held_[at], the first record under the header, is the items'
// points though no label says so: its id cell blank where every pupil held
// below it (a record without a label) has an id, every item cell of it a
// number, and no pupil's cell held below it above it in any item.  A pupil,
// who has an id, is never taken for it, full marks or not.
bool ClassReading::points_by_values(std::size_t at) const
{
    const Columns& chosen = *columns_;
    if (choices_.all_rows || chosen.items.empty() || !chosen.id) {
        return false;
    }
    const auto id_of = [&](const std::vector<table::Cell>& r) {
        return *chosen.id < r.size() ? trim(r[*chosen.id].text) : std::string_view();
    };
    const auto cell = [](const std::vector<table::Cell>& r, std::size_t c) {
        return c < r.size() ? &r[c] : nullptr;
    };
    if (!id_of(held_[at]).empty()) {
        return false;
    }
    std::vector<const std::vector<table::Cell>*> pupils;
    for (std::size_t r = at + 1; r < held_.size(); ++r) {
        std::string_view label;
        if (row_label(held_[r], label) == RowLabel::none) {
            if (id_of(held_[r]).empty()) {
                return false;
            }
            pupils.push_back(&held_[r]);
        }
    }
    if (pupils.empty()) {
        return false;
    }
    for (const std::size_t c : chosen.items) {
        const std::optional<double> most = quiet_number(cell(held_[at], c));
        if (!most) {
            return false;
        }
        for (const std::vector<table::Cell>* row : pupils) {
            const std::optional<double> v = quiet_number(cell(*row, c));
            if (v && *v > *most) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace scoring
