/*
 * Turns the records of a CSV text or a workbook into examinees with scores, ids, item cells and
 * notes on the layout, or into errors. Records go one by one to a ClassReading, which holds the
 * first few until it can choose the columns, replays them as examinees, and then reads each
 * further record straight away. finish settles what is still open: a short file, trailing summary
 * rows, cell errors, the answer key, blanks. A long file can be read in parts: continue_after
 * hands a later part the chosen columns, and append joins the parts in order.
 */
#include "scoring/examinees.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

#include "encoding/names.hpp"
#include "memory/huge_pages.hpp"
#include "number_text/shortest.hpp"
#include "table/xlsx.hpp"
#include "scoring/detail/layout.hpp"

namespace scoring {

namespace {

// The decimals of a sum whose terms so far have at most `so_far` decimals,
// after the term v (missing counts as 0): the fewest decimals, up to 15,
// that give v back.  Nothing when a term has no such short decimal form.
std::optional<int> most_decimals(std::optional<int> so_far, std::optional<double> v)
{
    // Once a term has had no short form the result stays empty for the rest of the row, so
    // decimal_sum leaves that row's sum alone.
    if (!so_far || !v) {
        return so_far;
    }
    double scale = 1;
    for (int d = 0; d <= 15; ++d, scale *= 10) {
        // For 0.25, d = 0 gives 0 and d = 1 gives 0.3, neither equal to it; d = 2 gives 25 / 100,
        // which is, so the sum has at least 2 decimals.
        if (std::round(*v * scale) / scale == *v) {
            return std::max(*so_far, d);
        }
    }
    return std::nullopt;
}

// A sum of item scores rounded to the decimals its terms have, so that
// 0.1 + 0.2 is the same total as 0.3 and the two tie.  Left as it is when a
// term had no short decimal form, or when the scaled sum is too large for
// the rounding errors of the sum to lie safely below half a unit.
double decimal_sum(double sum, std::optional<int> decimals)
{
    if (!decimals) {
        return sum;
    }
    if (*decimals == 0) {
        // Adding 0.0 turns a negative zero into plain zero, here and in the return below.
        return sum + 0.0;  // whole terms: a whole sum
    }
    const double scale = std::pow(10.0, *decimals);
    const double scaled = sum * scale;
    // Written as a negated "less than" so that a NaN, which fails every comparison, also leaves by
    // this way, as an infinite sum does.
    if (!(std::abs(scaled) < 1e12)) {
        return sum;
    }
    // 0.1 + 0.2 is held as 0.30000000000000004; with 1 decimal it scales to about 3, rounds to 3,
    // and 3 / 10 is the same double as a read 0.3.
    return std::round(scaled) / scale + 0.0;
}

// The whole number of a text of 1 to 3 ASCII digits, no leading 0 but in
// "0"; nothing for any other text.
std::optional<int> digits_of(std::string_view text)
{
    // Unsigned on purpose: a character below '0' wraps round to a huge value, so the single test
    // "< 10" refuses characters on both sides of the digits.
    const auto digit = [&](std::size_t i) { return static_cast<unsigned>(text[i]) - unsigned{'0'}; };
    switch (text.size()) {
        case 1:
            return digit(0) < 10 ? std::optional<int>(static_cast<int>(digit(0))) : std::nullopt;
        case 2:
            // The leading digit must be 1 to 9: for '0' the subtraction wraps and the test fails,
            // so "07" gives nothing while "70" gives 70.
            if (digit(0) - 1 < 9 && digit(1) < 10) {
                return static_cast<int>(digit(0) * 10 + digit(1));
            }
            return std::nullopt;
        case 3:
            if (digit(0) - 1 < 9 && digit(1) < 10 && digit(2) < 10) {
                return static_cast<int>(digit(0) * 100 + digit(1) * 10 + digit(2));
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

Error error(Problem problem, std::string text = {})
{
    Error e;
    e.problem = problem;
    e.text = std::move(text);
    return e;
}

// True for a record without cells too, which record relies on before it holds a record or reads it
// as an examinee.
bool all_blank(const std::vector<table::Cell>& record)
{
    return std::all_of(record.begin(), record.end(),
                       [](const table::Cell& cell) { return trim(cell.text).empty(); });
}

}  // namespace

// Hands each record to visit as it is read, so visit may already have had records when an error
// comes back; the caller must then throw away what it gathered, as read_all does.
std::variant<table::Format, Error> read_records(std::string_view bytes, table::FileKind kind,
                                                const encoding::Text& text, const Choices& choices,
                                                const numbers::NumberFormat& fmt,
                                                const table::RecordVisitor& visit,
                                                const table::ShareWork& share)
{
    const table::Limits& limits = choices.limits;
    if (kind == table::FileKind::text) {
        auto format = table::for_each_record(text, visit, limits);
        if (const table::ParseError* parse = std::get_if<table::ParseError>(&format)) {
            Error e = error(Problem::file);
            e.parse_error = *parse;
            // The limit told is the one that belongs to the kind of fault; a fault that is no
            // matter of limits gets the cell size, which says nothing about it.
            e.limit = parse->kind == table::ErrorKind::too_many_rows    ? limits.rows
                      : parse->kind == table::ErrorKind::too_many_cells ? limits.cells
                                                                        : limits.cell_bytes;
            e.line = parse->line;
            e.column = parse->column;
            return e;
        }
        return std::get<table::Format>(format);
    }
    // From here on the file is no text: a zip is read as a workbook, and the other kinds are
    // refused by name without a record being visited.
    Error e = error(Problem::workbook);
    if (kind == table::FileKind::zip) {
        // The sheet unpacks on a thread of its own where share hands the
        // work out so (bulk's), on this one by default.
        auto format =
            table::for_each_sheet_row(bytes, table::SheetChoice{choices.sheet}, fmt, visit, {}, share);
        if (table::Format* read = std::get_if<table::Format>(&format)) {
            return std::move(*read);
        }
        e.workbook = std::get<table::WorkbookError>(std::move(format));
        // The place is copied out of the workbook's own error so that messages find line and
        // column where a CSV fault has them.
        e.line = e.workbook.row;
        e.column = e.workbook.column;
        e.in_sheet = true;
        return e;
    }
    e.workbook.problem = kind == table::FileKind::xls         ? table::WorkbookProblem::xls
                         : kind == table::FileKind::encrypted ? table::WorkbookProblem::encrypted
                                                              : table::WorkbookProblem::binary;
    return e;
}

namespace {

// The examinees of records read into a fresh reading, with room for a text
// of chars bytes; a file that cannot be read alone.
std::variant<Examinees, Errors> read_all(std::string_view bytes, table::FileKind kind,
                                         const encoding::Text& text, const Choices& choices,
                                         const numbers::NumberFormat& fmt, const table::ShareWork& share)
{
    // Refused before any record is read, since names and headers would differ with the code page;
    // error.encoding tells which page the decoder leaned to.
    if (kind == table::FileKind::text && text.reason() == encoding::Reason::ambiguous) {
        Error e = error(Problem::ambiguous_encoding);
        e.encoding = text.encoding();
        return Errors{{std::move(e)}, 0};
    }
    ClassReading reading(choices, fmt, kind == table::FileKind::zip);
    if (kind == table::FileKind::text) {
        // Room is taken once from the size of the decoded text. A workbook's rows are not known
        // beforehand, so its columns grow as they are read.
        reading.reserve(table::most_records(text.utf8()), text.utf8().size());
    }
    auto format = read_records(
        bytes, kind, text, choices, fmt,
        [&](const std::vector<table::Cell>& record) { reading.record(record); }, share);
    if (Error* e = std::get_if<Error>(&format)) {
        // The cells before the fault may have been split wrongly.
        return Errors{{std::move(*e)}, 0};
    }
    return std::move(reading).finish(std::get<table::Format>(format));
}

}  // namespace

ClassReading::ClassReading(const Choices& choices, const numbers::NumberFormat& fmt, bool in_sheet)
    : choices_(choices), keyed_(choices.keyed()), fmt_(fmt), cells_(choices, fmt), in_sheet_(in_sheet)
{
    // With a key row the answers are still unknown: only its label is kept, folded once here, and
    // key_ stays empty until examinee meets the row. Otherwise the answers given are the key from
    // the start.
    if (choices.key_row) {
        key_label_ = encoding::fold_name_any_case(*choices.key_row);
    } else if (keyed_) {
        key_ = choices.key_answers;
    }
}

void ClassReading::record(const std::vector<table::Cell>& record)
{
    // After the choice of columns has failed, no later record can be read rightly; they are passed
    // over and finish returns the error.
    if (column_error_) {
        return;
    }
    // Lines above the header row the user named are only noted in the layout. This comes before
    // the test for blank records, and skip_above_header tests for blanks itself.
    if (choices_.header_row > 0 && !record.empty() && record.front().line < choices_.header_row) {
        skip_above_header(record);
        return;
    }
    if (all_blank(record)) {
        return;
    }
    if (columns_) {
        examinee(record);
        return;
    }
    // The record is copied, because it must outlive this call: choosing the columns needs several
    // records at once. A file with fewer than records_ahead of them is settled by finish.
    held_.push_back(record);
    if (held_.size() == records_ahead) {
        choose();
    }
}

void ClassReading::skip_above_header(const std::vector<table::Cell>& record)
{
    const auto filled = std::find_if(record.begin(), record.end(),
                                     [](const table::Cell& cell) { return !trim(cell.text).empty(); });
    if (filled == record.end()) {
        return;
    }
    Layout& layout = read_.layout;
    if (layout.skipped_first == 0) {
        layout.skipped_first = record.front().line;
        layout.skipped_text = trim(filled->text);
    }
    layout.skipped_last = record.front().line;
}

// Lets this reading start in the middle of a file: with columns_ set, record treats the very first
// record as an examinee. The earlier reading must have chosen its columns. first_ is not taken
// over, so finish here would report an empty file; the results are to be joined by append to a
// reading that has it.
void ClassReading::continue_after(const ClassReading& earlier)
{
    columns_ = earlier.columns_;
    keep_ids_ = earlier.keep_ids_;
    // Must follow the copy of columns_, which it looks into for the number of items.
    reserve_items();
    absent_when_blank_ = earlier.absent_when_blank_;
    read_.has_id = earlier.read_.has_id;
    counted_ = earlier.counted_;
    label_columns_ = earlier.label_columns_;
    // The maxima stand in a row of the earlier part; without them, scores above the maximum would
    // pass unnoticed in this part.
    read_.layout.item_maxima = earlier.read_.layout.item_maxima;
    for (const auto& [from, to] :
         {std::pair(&earlier.read_.more_ids, &read_.more_ids), std::pair(&earlier.read_.kept, &read_.kept)}) {
        for (const CarriedColumn& column : *from) {
            // cppcheck-suppress useStlAlgorithm ; the one push_back that choose uses too
            to->push_back(CarriedColumn{column.header, column.number, {}});
        }
    }
}

void ClassReading::append(std::span<ClassReading* const> later, const BlockLoop& loop)
{
    // Where a part held back summaries and a later part holds pupils, the
    // parts are taken in one by one, those records read as pupils in
    // their place (pupils_after_all); else side by side.
    std::size_t last_pupils = 0;  // 1 + the index in later of the last part with pupils
    for (std::size_t p = 0; p < later.size(); ++p) {
        if (!later[p]->read_.scores.empty()) {
            last_pupils = p + 1;
        }
    }
    const auto held_back = [](const ClassReading* r) { return !r->summaries_.empty(); };
    // Only parts before the last one with pupils matter: a summary row held at the end of that
    // part, or after it, still has no pupil behind it. With pupils in parts 0 and 2 of three,
    // last_pupils is 3 and parts 0 and 1 are looked at.
    if (last_pupils > 0 &&
        (held_back(this) ||
         std::any_of(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(last_pupils - 1),
                     held_back))) {
        if (held_back(this)) {
            pupils_after_all();
        }
        for (std::size_t p = 0; p < later.size(); ++p) {
            append_parts(later.subspan(p, 1), loop);
            // With last_pupils at 3 this runs after parts 0 and 1, before the next part's rows are
            // added, so that the rows keep the file's order; after part 2 the held rows stay
            // summaries.
            if (p + 1 < last_pupils && held_back(this)) {
                pupils_after_all();
            }
        }
        return;
    }
    append_parts(later, loop);
}

void ClassReading::append_parts(std::span<ClassReading* const> later, const BlockLoop& loop)
{
    // Where each later reading's examinees start, and whether all are sorted.
    std::vector<std::size_t> starts;
    // Taken before any task runs, since the tasks empty the later readings. With 100 examinees
    // here and parts of 50 and 30, the parts start at 100 and 150.
    std::size_t examinees = read_.scores.size();
    // Sorted runs are of use only when they cover all the scores, so one reading without them
    // makes the joined reading drop them all.
    bool sorted = !read_.sorted_runs.empty();
    for (const ClassReading* more : later) {
        starts.push_back(examinees);
        examinees += more->read_.scores.size();
        sorted = sorted && !more->read_.sorted_runs.empty();
    }
    // Each column from every later reading in turn; no two touch the same.
    const std::function<void()> columns[] = {
        [&] {
            for (ClassReading* more : later) {
                read_.ids.append(std::move(more->read_.ids));
            }
        },
        [&] {
            for (ClassReading* more : later) {
                read_.score_texts.append(std::move(more->read_.score_texts));
            }
        },
        [&] {
            for (ClassReading* more : later) {
                Examinees& part = more->read_;
                read_.scores.insert(read_.scores.end(), part.scores.begin(), part.scores.end());
                read_.rows_mark += std::exchange(part.rows_mark, 0);
                // Swapping with an empty vector gives the memory back at once, which clear would
                // not do.
                std::vector<std::optional<double>>().swap(part.scores);
                read_.item_cells.append(part.item_cells);
                read_.blank_items_zeroed += std::exchange(part.blank_items_zeroed, 0);
                read_.rows_with_blank_items += std::exchange(part.rows_with_blank_items, 0);
                // The lowest and highest item score are set together, so testing one is enough. A
                // part without item scores leaves the range as it is.
                if (more->item_low_) {
                    item_low_ = std::min(*more->item_low_, item_low_.value_or(*more->item_low_));
                    item_high_ = std::max(*more->item_high_, item_high_.value_or(*more->item_high_));
                }
                for (LeftOutRow& row : part.layout.left_out) {
                    // Only the first max_left_out_shown rows are kept for showing; left_out_count
                    // below still counts them all.
                    if (read_.layout.left_out.size() < max_left_out_shown) {
                        read_.layout.left_out.push_back(std::move(row));
                    }
                }
                part.layout.left_out.clear();
                read_.layout.left_out_count += std::exchange(part.layout.left_out_count, 0);
                read_.layout.absent_by_blank_items += std::exchange(part.layout.absent_by_blank_items, 0);
                for (std::vector<table::Cell>& summary : more->summaries_) {
                    summaries_.push_back(std::move(summary));
                }
                more->summaries_.clear();
            }
        },
        [&] {
            if (!sorted) {
                read_.sorted_runs.clear();
            }
            for (std::size_t p = 0; p < later.size(); ++p) {
                std::vector<std::vector<estimate::Keyed>>& runs = later[p]->read_.sorted_runs;
                for (std::vector<estimate::Keyed>& run : runs) {
                    if (sorted) {
                        for (estimate::Keyed& k : run) {
                            // A position counts from the start of its own part; in the part that
                            // starts at 150, position 4 becomes 154. Without this the keys would
                            // point at other pupils' scores.
                            k.position += starts[p];
                        }
                        read_.sorted_runs.push_back(std::move(run));
                    }
                }
                runs.clear();
            }
        },
        [&] {
            for (ClassReading* more : later) {
                for (std::size_t c = 0; c < read_.more_ids.size(); ++c) {
                    read_.more_ids[c].texts.append(std::move(more->read_.more_ids[c].texts));
                }
                for (std::size_t c = 0; c < read_.kept.size(); ++c) {
                    read_.kept[c].texts.append(std::move(more->read_.kept[c].texts));
                }
            }
        },
    };
    // loop may split the tasks among threads, as each task writes members no other task touches. A
    // new member to be joined must go wholly into one task.
    loop(std::size(columns), [&](std::size_t begin, std::size_t end) {
        std::for_each(columns + begin, columns + end, [](const std::function<void()>& column) { column(); });
    });
}

// Makes one run over the scores read so far, in place of any older run. Call it after the part's
// last record and before append, which shifts the positions; a score added later would be absent
// from the run.
void ClassReading::sort_scores()
{
    read_.sorted_runs.clear();
    read_.sorted_runs.push_back(estimate::sorted_keys(read_.scores));
}

void ClassReading::reserve(std::size_t records, std::size_t chars)
{
    memory::reserve_large(read_.scores, records);
    // Remembered because the room for item cells depends on the number of item columns, often not
    // known yet; choose and continue_after call reserve_items once it is.
    records_room_ = records;
    if (columns_) {
        reserve_items();
    }
    if (keep_ids_) {
        read_.ids.reserve(records, chars / 2);
    }
    read_.score_texts.reserve(records, chars / 2);
}

void ClassReading::reserve_items()
{
    // The product is the number of item cells, one per record and item: 40 records of 25 items
    // need 1000.
    if (records_room_ > 0 && !columns_->items.empty()) {
        read_.item_cells.reserve(records_room_ * columns_->items.size());
    }
}

std::variant<Examinees, Errors> ClassReading::finish(const table::Format& format) &&
{
    // The file ended before records_ahead records were held, so the choice is made from those
    // there are.
    if (!columns_ && !held_.empty() && !column_error_) {
        choose();
    }
    if (column_error_) {
        return Errors{{*std::move(column_error_)}, 0};
    }
    // first_ is set at the end of a successful choose, so it is missing here when no record with
    // text was found.
    if (!first_) {
        return Errors{{error(Problem::empty)}, 0};
    }
    // No pupil came after these rows, so they are summaries for certain and are left out. Had a
    // pupil followed, examinee would have read them as pupils already.
    for (const std::vector<table::Cell>& summary : summaries_) {
        std::string_view label;
        row_label(summary, label);
        leave_out(summary, label, false);
    }
    summaries_.clear();
    // Cell errors come before scoring against the key and the test of blanks, as both would work
    // on scores that are incomplete.
    if (!errors_.errors.empty()) {
        name_cell_errors();
        return std::move(errors_);
    }
    if (keyed_) {
        if (std::optional<Error> refused = score_against_key()) {
            return Errors{{*std::move(refused)}, 0};
        }
    } else if (std::optional<Error> blanks = blanks_off_scale()) {
        return Errors{{*std::move(blanks)}, 0};
    }
    read_.columns = *columns_;
    if (columns_->header) {
        std::transform(first_->begin(), first_->end(), std::back_inserter(read_.column_names),
                       [](const table::Cell& cell) { return std::string(trim(cell.text)); });
    }
    read_.format = format;
    return std::move(read_);
}

void ClassReading::choose()
{
    // When this gives a value, the header's lines are already in the layout. The errors below then
    // point at them, and the header lines are not set again further down.
    const std::optional<std::size_t> start = place_header();
    const std::vector<table::Cell>& first = held_.front();
    auto pick = default_score_column(first, std::span(held_).subspan(1));
    if (Error* e = std::get_if<Error>(&pick)) {
        column_error_ = std::move(*e);
        return;
    }
    Choices found = choices_;
    // A header that has been placed is a fact for choose_columns, which must not take the row for
    // a pupil's.
    if (start) {
        found.header = Choices::Header::yes;
    }
    auto chosen = choose_columns(start ? found : choices_, first, held_.size() > 1 ? &held_[1] : nullptr,
                                 cells_, std::get<ScorePick>(pick).column);
    if (Error* e = std::get_if<Error>(&chosen)) {
        // These problems concern the header, so the error gets the header's lines; other problems
        // keep the place choose_columns gave them.
        if (e->problem == Problem::unknown_column || e->problem == Problem::column_out_of_range ||
            e->problem == Problem::no_header) {
            e->line = start ? read_.layout.header_first : first.front().line;
            e->last_line = start ? read_.layout.header_last : 0;
        }
        column_error_ = std::move(*e);
        return;
    }
    columns_ = std::get<Columns>(chosen);
    reserve_items();
    // With a score column but no item columns chosen, a numbered run of columns may still hold the
    // items. It is remembered only to tell absent pupils, whose cells there are all blank, from
    // pupils who scored 0.
    if (columns_->header && columns_->score && columns_->items.empty()) {
        absent_when_blank_ = numbered_run(first, columns_->score);
        if (!absent_when_blank_.empty()) {
            read_.layout.blank_items_first = absent_when_blank_.front();
            read_.layout.blank_items_last = absent_when_blank_.back();
        }
    }
    read_.has_id = columns_->id.has_value();
    if (columns_->header && columns_->id && *columns_->id < first.size()) {
        read_.id_header = trim(first[*columns_->id].text);
    }
    const auto carried = [&](std::size_t c) {
        // The number is 1-based, as shown to the user; carry takes the 1 off again. A header row
        // shorter than the column's index gives an empty header.
        return CarriedColumn{
            columns_->header && c < first.size() ? std::string(trim(first[c].text)) : "", c + 1, {}};
    };
    for (const auto& [from, to] :
         {std::pair(&columns_->more_ids, &read_.more_ids), std::pair(&columns_->kept, &read_.kept)}) {
        for (const std::size_t c : *from) {
            // cppcheck-suppress useStlAlgorithm ; the one push_back that continue_after uses too
            to->push_back(carried(c));
        }
    }
    if (columns_->header && !start) {
        read_.layout.header_first = read_.layout.header_last = first.front().line;
    }
    count_columns();
    // The total's column is looked for among the pupils' rows: a summary
    // row's rounded average is no sum.
    std::vector<std::vector<table::Cell>> pupils;
    for (std::size_t p = columns_->header ? 1 : 0; p < held_.size(); ++p) {
        std::string_view label;
        if (row_label(held_[p], label) == RowLabel::none) {
            pupils.push_back(held_[p]);
        }
    }
    note_score_source(std::get<ScorePick>(pick), pupils);
    std::size_t r = columns_->header ? 1 : 0;
    taking_maxima_ = true;
    std::string_view label;
    // A row of points may carry no label and be known by its values alone. Only the row right
    // under the header is tried, and not with an answer key; it is left out before the replay so
    // that it is not scored as a pupil.
    if (!keyed_ && columns_->header && r < held_.size() && row_label(held_[r], label) == RowLabel::none &&
        points_by_values(r)) {
        leave_out(held_[r], {}, true);
        ++r;
    }
    // Replays the held records through the same path later ones take. first_under_header_ holds
    // for the first of them only, where a label that could mean either is read as points.
    for (first_under_header_ = true; r < held_.size(); ++r) {
        examinee(held_[r]);
        first_under_header_ = false;
    }
    first_under_header_ = taking_maxima_ = false;
    // finish needs this record for the column names and for the emptiness test. The local name
    // first refers into held_, so it must not be used from here on.
    first_ = std::move(held_.front());
    std::vector<std::vector<table::Cell>>().swap(held_);
    // Called last, when columns, carried columns and the held rows are all in place, so that the
    // hook sees a settled state.
    if (on_columns_) {
        on_columns_();
    }
}

std::variant<ScorePick, Error> ClassReading::default_score_column(
    const std::vector<table::Cell>& first, std::span<const std::vector<table::Cell>> below) const
{
    return pick_score_column(choices_, first, below, cells_);
}

void ClassReading::note_score_source(const ScorePick& pick, std::span<const std::vector<table::Cell>> rows)
{
    read_.score_source = pick.source;
    read_.total_columns = pick.totals;
    if (pick.source == ScoreSource::items_total) {
        read_.total_columns = columns_of_sum(rows, columns_->items, cells_);
    }
}

std::optional<double> ClassReading::number_in(const table::Cell* cell)
{
    // A record too short to have the column counts as a missing value, not as an error.
    if (cell == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = trim(cell->text);
    if (cell->kind == table::CellKind::number) {
        return cell->number;  // a workbook's number, as it is stored
    }
    CellReader::Read read = cells_.read(text);
    // The kind of the cell outweighs its text: a date or a boolean is refused even where its text
    // would read as a number.
    if (cell->kind == table::CellKind::date) {
        read = {std::nullopt, Problem::date_cell};
    } else if (cell->kind == table::CellKind::boolean) {
        read = {std::nullopt, Problem::boolean_cell};
    }
    if (!read.problem) {
        // May still be empty: a cell can hold no number and yet be no problem.
        return read.value;
    }
    Error e = error(*read.problem, std::string(text));
    e.line = cell->line;
    e.column = cell->column;
    e.in_sheet = in_sheet_;
    if (*read.problem == Problem::other_decimal) {
        e.decimal = cells_.other_decimal();
    }
    add_error(std::move(e));
    return std::nullopt;
}

void ClassReading::add_error(Error e)
{
    // The cells of a column refused for one reason are told once: the
    // first of them stands for the rest, the next few kept.
    std::vector<Error>& kept = errors_.errors;
    const auto same = [&](const Error& k) { return k.problem == e.problem && k.column == e.column; };
    // The last error is tried first, since a bad column gives the same error row after row; the
    // search through the rest serves rows with several bad columns.
    auto at =
        !kept.empty() && same(kept.back()) ? kept.end() - 1 : std::find_if(kept.begin(), kept.end(), same);
    if (at != kept.end()) {
        ++at->cells;
        // The first error counts as one of the cells shown: were cells_shown 4, next_cells would
        // take 3. Further cells are only counted.
        if (at->next_cells.size() + 1 < cells_shown) {
            at->next_cells.push_back(std::move(e));
        }
    } else if (kept.size() < max_cell_errors) {
        kept.push_back(std::move(e));
    } else {
        ++errors_.more;
    }
}

void ClassReading::examinee(const std::vector<table::Cell>& record)
{
    // Looked for only until key_ is set; after that, a row with the same label goes the way of the
    // others.
    if (keyed_ && !key_ && is_key_row(record)) {
        take_key(record);
        return;
    }
    if (!choices_.all_rows) {
        std::string_view label;
        if (const RowLabel kind = may_be_labelled(record) ? row_label(record, label) : RowLabel::none;
            kind != RowLabel::none) {
            if (kind == RowLabel::points || (kind == RowLabel::either && first_under_header_)) {
                leave_out(record, label, true);
            } else {
                summaries_.push_back(record);  // a summary only where no pupil comes after it
            }
            return;
        }
        // A pupil after held rows shows that they did not close the table. They are read as pupils
        // before this record is, which keeps the order of the file.
        if (!summaries_.empty()) {
            pupils_after_all();
        }
    }
    pupil(record);
}

// Adds exactly one entry per record to each list it fills, even for an absent pupil or a refused
// cell. The lists are matched by index, so a way out that skips a push would shift all later
// pupils.
void ClassReading::pupil(const std::vector<table::Cell>& record)
{
    const Columns& chosen = *columns_;
    const auto cell = [&](std::size_t c) { return c < record.size() ? &record[c] : nullptr; };
    read_.rows_mark += rows_mark_of(record.front().line);
    if (keep_ids_) {
        read_.ids.push_back(chosen.id && cell(*chosen.id) != nullptr ? trim(cell(*chosen.id)->text) : "");
    }
    if (!read_.more_ids.empty() || !read_.kept.empty()) {
        carry(record);
    }
    if (keyed_) {
        keyed_pupil(record);
        return;
    }
    ItemSum sum;
    if (!chosen.items.empty()) {
        // Read even if the pupil turns out absent, so that item_cells keeps a full row for each
        // pupil.
        sum = items(record);
    }
    if (chosen.score) {
        const table::Cell* score = cell(*chosen.score);
        const std::optional<double> v = number_in(score);
        // A row whose items are all blank is an absent examinee's, whatever
        // its total (a copied formula's 0) holds.
        if (!v || sum.all_blank || blank_where_items_are(record)) {
            // Counts pupils made absent by the blank run alone, despite a number in the score
            // column; a missing score or blank chosen items are not counted here.
            if (v && !sum.all_blank) {
                ++read_.layout.absent_by_blank_items;
            }
            read_.scores.push_back(std::nullopt);
            read_.score_texts.push_back("");
            return;
        }
        // No sum is known when blanks count as missing, and then there is nothing to compare the
        // total with.
        if (sum.sum) {
            check_total(*score, *v, *sum.sum);
        }
        // A text's number read from its characters; a workbook's as it is
        // stored, which may have more digits than its text shows.
        const std::string_view text = trim(score->text);
        read_.scores.push_back(score->kind == table::CellKind::number
                                   ? numbers::tie_form(*v)
                                   : numbers::tie_form_of_read(*v, text.size()));
        read_.score_texts.push_back(text);
    } else {
        // Without a score column the items' sum is the score, and its text is made from the number
        // since the file has none.
        read_.scores.push_back(sum.sum ? std::optional<double>(numbers::tie_form(*sum.sum)) : std::nullopt);
        read_.score_texts.push_back(sum.sum ? numbers::format_shortest(*sum.sum, fmt_) : "");
    }
}

bool ClassReading::blank_where_items_are(const std::vector<table::Cell>& record) const
{
    const std::vector<std::size_t>& run = absent_when_blank_;
    // The test for an empty run matters: all_of holds for an empty range, so every pupil would
    // otherwise be absent. Cells beyond a short record count as blank.
    return !run.empty() && std::all_of(run.begin(), run.end(), [&](std::size_t c) {
        return c >= record.size() || cells_.is_blank(trim(record[c].text));
    });
}

void ClassReading::check_total(const table::Cell& total, double value, double sum)
{
    // Compared in the form used for ties, so that rounding noise in the last digits is no
    // mismatch. The error carries the total as written and the sum as its value.
    if (numbers::tie_form(value) == numbers::tie_form(sum)) {
        return;
    }
    Error e = error(Problem::total_mismatch, std::string(trim(total.text)));
    e.value = sum;
    e.line = total.line;
    e.column = *columns_->score + 1;
    e.in_sheet = in_sheet_;
    add_error(std::move(e));
}

// Adds a record's cells in the carried columns (blank where it is short).
void ClassReading::carry(const std::vector<table::Cell>& record)
{
    for (std::vector<CarriedColumn>* columns : {&read_.more_ids, &read_.kept}) {
        for (CarriedColumn& column : *columns) {
            const std::size_t c = column.number - 1;
            column.texts.push_back(c < record.size() ? trim(record[c].text) : std::string_view());
        }
    }
}

inline std::optional<int> ClassReading::digits_in(const table::Cell* cell) const
{
    if (cell == nullptr || cell->kind != table::CellKind::text || !cells_.digits_read_at_once()) {
        return std::nullopt;
    }
    // The text is not trimmed: " 7" gives nothing here and goes to number_in, which trims it.
    return digits_of(cell->text);
}

inline ClassReading::ItemScore ClassReading::item_score(const table::Cell* cell)
{
    if (const std::optional<int> digits = digits_in(cell)) {
        return {static_cast<double>(*digits), true, true};
    }
    const std::optional<double> v = number_in(cell);
    // "whole" means read by the digit shortcut, not that the value is whole; a 7 that comes
    // through number_in still has its decimals worked out.
    return {v.value_or(0.0), v.has_value(), false};
}

// The quick way for a row of plain small numbers: "3", "0", "10" give the codes 3, 0, 10 and the
// sum 13. It writes only to row_codes_, so when it gives up, items can read the row again from the
// start.
std::optional<unsigned> ClassReading::small_whole_row(const std::vector<table::Cell>& record)
{
    const std::vector<std::size_t>& columns = columns_->items;
    const std::vector<std::optional<double>>& maxima = read_.layout.item_maxima;
    if (!cells_.digits_read_at_once()) {
        return std::nullopt;
    }
    row_codes_.resize(columns.size());
    std::uint8_t* const codes = row_codes_.data();
    unsigned sum = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::size_t c = columns[i];
        if (c >= record.size() || record[c].kind != table::CellKind::text) {
            return std::nullopt;
        }
        const std::optional<int> digits = digits_of(record[c].text);
        // A code must stay below the mark for a blank cell. A score above its item's maximum also
        // gives up here, so that the slower way reports the error.
        if (!digits || *digits >= estimate::ItemCells::blank ||
            (i < maxima.size() && maxima[i] && *digits > *maxima[i])) {
            return std::nullopt;
        }
        codes[i] = static_cast<std::uint8_t>(*digits);
        sum += codes[i];
    }
    return sum;
}

// Reads a row's item scores into item_cells and gives their total: nothing
// when every item cell is blank, or when one is and blanks are missing.
// Otherwise a blank item counts 0.
ClassReading::ItemSum ClassReading::items(const std::vector<table::Cell>& record)
{
    estimate::ItemCells& item_cells = read_.item_cells;
    const std::size_t count = columns_->items.size();
    if (const std::optional<unsigned> whole = small_whole_row(record)) {
        // pupil calls items only when there are item columns, so the row has at least one code for
        // these iterators to point to.
        const auto [low, high] = std::minmax_element(row_codes_.begin(), row_codes_.end());
        item_low_ = std::min<double>(*low, item_low_.value_or(*low));
        item_high_ = std::max<double>(*high, item_high_.value_or(*high));
        item_cells.push_codes(row_codes_);
        item_cells.count_last_row(count);
        return {static_cast<double>(*whole), false};
    }
    const std::size_t begin = item_cells.size();
    std::size_t blanks = 0;
    double sum = 0;
    std::optional<int> decimals = 0;
    const std::vector<std::optional<double>>& maxima = read_.layout.item_maxima;
    // Starting from infinity and minus infinity, low <= high holds afterwards only if some score
    // was read, so a blank row leaves the range alone.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const std::size_t c : columns_->items) {
        const ItemScore read = item_score(c < record.size() ? &record[c] : nullptr);
        if (!read.present) {
            item_cells.push_blank();
            // A cell that number_in refused is counted here too; its error is already noted, and
            // finish returns the errors instead of the examinees.
            ++blanks;
            continue;
        }
        const double v = read.value;
        // Each pass adds exactly one cell, so the cells added since begin give the item's index
        // within the row. The score is stored even after an error for the same reason.
        const std::size_t i = item_cells.size() - begin;
        if (i < maxima.size() && maxima[i] && v > *maxima[i]) {
            Error e = error(Problem::above_maximum, std::string(trim(record[c].text)));
            e.line = record[c].line;
            e.column = c + 1;
            e.in_sheet = in_sheet_;
            e.value = *maxima[i];
            add_error(std::move(e));
        }
        if (read.whole && v < estimate::ItemCells::blank) {
            item_cells.push_code(static_cast<std::uint8_t>(v));
        } else {
            item_cells.push_score(v);
        }
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        // Scores from the digit shortcut have 0 decimals and cannot raise the number, so the
        // search is spared.
        if (!read.whole) {
            decimals = most_decimals(decimals, v);
        }
    }
    if (low <= high) {
        item_low_ = std::min(low, item_low_.value_or(low));
        item_high_ = std::max(high, item_high_.value_or(high));
    }
    if (!std::isfinite(sum)) {
        // Finite scores whose total a double cannot hold: refused at the
        // row's first item, never carried on as infinity.
        const std::size_t item = columns_->items.front();
        Error e = error(Problem::total_too_large);
        e.line = item < record.size() ? record[item].line : 0;
        e.column = item + 1;
        e.in_sheet = in_sheet_;
        add_error(std::move(e));
        item_cells.blank_from(begin);
        return {};
    }
    if (blanks == 0) {
        item_cells.count_last_row(count);
        return {decimal_sum(sum, decimals), false};
    }
    // For "2", blank, "1" the sum is nothing when blanks are missing, else 3 with the blank made
    // 0. The second value returned is true only if the whole row was blank, which pupil takes as
    // absence.
    if (blanks == count || choices_.blank_items == Choices::BlankItems::missing) {
        item_cells.blank_from(begin);
        item_cells.count_last_row(count);
        return {std::nullopt, blanks == count};
    }
    item_cells.zero_blanks_from(begin);
    item_cells.count_last_row(count);
    // Cells and rows are counted apart, as blanks_off_scale reports both.
    read_.blank_items_zeroed += blanks;
    ++read_.rows_with_blank_items;
    return {decimal_sum(sum, decimals), false};
}

std::optional<Error> ClassReading::blanks_off_scale() const
{
    // A 0 is doubtful only where no item score is 0 or less: on items from 1 to 5 it would lie
    // below the scale, so the reading is refused until the user says how blanks count. One score
    // of 0 anywhere, or a choice already given, lets the zeros stand.
    if (choices_.blank_items_given || read_.blank_items_zeroed == 0 || !item_low_ || *item_low_ <= 0) {
        return std::nullopt;
    }
    Error e = error(Problem::blanks_off_scale);
    e.cells = read_.blank_items_zeroed;
    // limit carries the number of rows with blank items here, and names the lowest and highest
    // score read.
    e.limit = read_.rows_with_blank_items;
    e.names = {numbers::format_shortest(*item_low_, fmt_), numbers::format_shortest(*item_high_, fmt_)};
    return e;
}

void ClassReading::name_cell_errors()
{
    for (Error& e : errors_.errors) {
        // Columns count from 1 and 0 means none. A cell beyond the end of the header row gets no
        // header name.
        if (columns_->header && e.column > 0 && e.column <= first_->size()) {
            e.header = trim((*first_)[e.column - 1].text);
        }
        // scores has one entry for each pupil, refused cells included, so equal counts mean that
        // the column failed in every row. A single cell is not called a whole column.
        e.whole_column = e.cells > 1 && e.cells == read_.scores.size();
        const std::vector<std::size_t>& item_columns = columns_->items;
        e.item_column = e.column > 0 && std::find(item_columns.begin(), item_columns.end(), e.column - 1) !=
                                            item_columns.end();
    }
}

std::variant<Examinees, Errors> read_examinees(std::string_view bytes, const Choices& choices,
                                               const numbers::NumberFormat& fmt,
                                               const table::ShareWork& share)
{
    const table::FileKind kind = table::identify(bytes);
    // Only a text file is decoded; for other kinds an empty text is passed on, which read_all and
    // read_records do not look at.
    const encoding::Text text = kind == table::FileKind::text
                                    ? encoding::decode(bytes, choices.encoding, choices.legacy)
                                    : encoding::decode(std::string_view());
    return read_all(bytes, kind, text, choices, fmt, share);
}

std::variant<Examinees, Errors> read_examinees(const encoding::Text& text, const Choices& choices,
                                               const numbers::NumberFormat& fmt)
{
    // For a text already decoded: the kind is fixed, and no work is handed out, as that serves the
    // unpacking of a sheet.
    return read_all(text.utf8(), table::FileKind::text, text, choices, fmt, {});
}

}  // namespace scoring
