#include "scoring/examinees.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

#include "memory/huge_pages.hpp"
#include "number_text/shortest.hpp"
#include "table/xlsx.hpp"

namespace scoring {

namespace {

// The decimals of a sum whose terms so far have at most `so_far` decimals,
// after the term v (missing counts as 0): the fewest decimals, up to 15,
// that give v back.  Nothing when a term has no such short decimal form.
std::optional<int> most_decimals(std::optional<int> so_far, std::optional<double> v)
{
    if (!so_far || !v) {
        return so_far;
    }
    double scale = 1;
    for (int d = 0; d <= 15; ++d, scale *= 10) {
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
    const double scale = std::pow(10.0, *decimals);
    const double scaled = sum * scale;
    if (!(std::abs(scaled) < 1e12)) {
        return sum;
    }
    return std::round(scaled) / scale + 0.0;
}

Error error(Problem problem, std::string text = {})
{
    Error e;
    e.problem = problem;
    e.text = std::move(text);
    return e;
}

bool all_blank(const std::vector<table::Cell>& record)
{
    return std::all_of(record.begin(), record.end(),
                       [](const table::Cell& cell) { return trim(cell.text).empty(); });
}

// The records of a workbook's sheet (unpacked by share), or of a CSV file's
// text; a file that is neither refused.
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
            e.limit = parse->kind == table::ErrorKind::too_many_rows    ? limits.rows
                      : parse->kind == table::ErrorKind::too_many_cells ? limits.cells
                                                                        : limits.cell_bytes;
            e.line = parse->line;
            e.column = parse->column;
            return e;
        }
        return std::get<table::Format>(format);
    }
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

// The examinees of records read into a fresh reading, with room for a text
// of chars bytes; a file that cannot be read alone.
std::variant<Examinees, Errors> read_all(std::string_view bytes, table::FileKind kind,
                                         const encoding::Text& text, const Choices& choices,
                                         const numbers::NumberFormat& fmt, const table::ShareWork& share)
{
    ClassReading reading(choices, fmt, kind == table::FileKind::zip);
    if (kind == table::FileKind::text) {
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
    : choices_(choices), fmt_(fmt), cells_(choices, fmt), in_sheet_(in_sheet)
{
}

void ClassReading::record(const std::vector<table::Cell>& record)
{
    if (column_error_) {
        return;
    }
    if (choices_.header_row > 0 && !record.empty() && record.front().line < choices_.header_row) {
        return;
    }
    if (all_blank(record)) {
        return;
    }
    if (columns_) {
        examinee(record);
        return;
    }
    held_.push_back(record);
    if (held_.size() == records_ahead) {
        choose();
    }
}

void ClassReading::continue_after(const ClassReading& earlier)
{
    columns_ = earlier.columns_;
    read_.has_id = earlier.read_.has_id;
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
    // Where each later reading's examinees start, and whether all are sorted.
    std::vector<std::size_t> starts;
    std::size_t examinees = read_.scores.size();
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
                std::vector<std::optional<double>>().swap(part.scores);
                read_.item_cells.insert(read_.item_cells.end(), part.item_cells.begin(),
                                        part.item_cells.end());
                std::vector<std::optional<double>>().swap(part.item_cells);
                read_.blank_items_zeroed += std::exchange(part.blank_items_zeroed, 0);
                read_.rows_with_blank_items += std::exchange(part.rows_with_blank_items, 0);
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
    loop(std::size(columns), [&](std::size_t begin, std::size_t end) {
        std::for_each(columns + begin, columns + end, [](const std::function<void()>& column) { column(); });
    });
}

void ClassReading::sort_scores()
{
    read_.sorted_runs.clear();
    read_.sorted_runs.push_back(estimate::sorted_keys(read_.scores));
}

void ClassReading::reserve(std::size_t records, std::size_t chars)
{
    memory::reserve_large(read_.scores, records);
    read_.ids.reserve(records, chars / 2);
    read_.score_texts.reserve(records, chars / 2);
}

std::variant<Examinees, Errors> ClassReading::finish(const table::Format& format) &&
{
    if (!columns_ && !held_.empty() && !column_error_) {
        choose();
    }
    if (column_error_) {
        return Errors{{*std::move(column_error_)}, 0};
    }
    if (!first_) {
        return Errors{{error(Problem::empty)}, 0};
    }
    if (!errors_.errors.empty()) {
        return std::move(errors_);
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
    const std::vector<table::Cell>& first = held_.front();
    auto chosen = choose_columns(choices_, first, held_.size() > 1 ? &held_[1] : nullptr, cells_,
                                 default_score_column());
    if (Error* e = std::get_if<Error>(&chosen)) {
        column_error_ = std::move(*e);
        return;
    }
    columns_ = std::get<Columns>(chosen);
    read_.has_id = columns_->id.has_value();
    if (columns_->header && columns_->id && *columns_->id < first.size()) {
        read_.id_header = trim(first[*columns_->id].text);
    }
    const auto carried = [&](std::size_t c) {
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
    for (std::size_t r = columns_->header ? 1 : 0; r < held_.size(); ++r) {
        examinee(held_[r]);
    }
    first_ = std::move(held_.front());
    std::vector<std::vector<table::Cell>>().swap(held_);
    if (on_columns_) {
        on_columns_();
    }
}

std::optional<std::size_t> ClassReading::default_score_column() const
{
    if (choices_.score || choices_.items) {
        return std::nullopt;
    }
    if (held_.size() == 1) {
        return last_filled(held_.front()).value_or(0);
    }
    std::size_t last = 0;
    for (std::size_t r = 1; r < held_.size(); ++r) {
        last = std::max(last, last_filled(held_[r]).value_or(0));
    }
    return last;
}

std::optional<double> ClassReading::number_in(const table::Cell* cell)
{
    if (cell == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = trim(cell->text);
    if (cell->kind == table::CellKind::number) {
        return cell->number;  // a workbook's number, as it is stored
    }
    CellReader::Read read = cells_.read(text);
    if (cell->kind == table::CellKind::date) {
        read = {std::nullopt, Problem::date_cell};
    } else if (cell->kind == table::CellKind::boolean) {
        read = {std::nullopt, Problem::boolean_cell};
    }
    if (!read.problem) {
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
    if (errors_.errors.size() < max_cell_errors) {
        errors_.errors.push_back(std::move(e));
    } else {
        ++errors_.more;
    }
}

void ClassReading::examinee(const std::vector<table::Cell>& record)
{
    const Columns& chosen = *columns_;
    const auto cell = [&](std::size_t c) { return c < record.size() ? &record[c] : nullptr; };
    read_.ids.push_back(chosen.id && cell(*chosen.id) != nullptr ? trim(cell(*chosen.id)->text) : "");
    if (!read_.more_ids.empty() || !read_.kept.empty()) {
        carry(record);
    }
    std::optional<double> sum;
    if (!chosen.items.empty()) {
        sum = items(record);
    }
    if (chosen.score) {
        const table::Cell* score = cell(*chosen.score);
        const std::optional<double> v = number_in(score);
        if (!v) {
            read_.scores.push_back(std::nullopt);
            read_.score_texts.push_back("");
            return;
        }
        // A text's number read from its characters; a workbook's as it is
        // stored, which may have more digits than its text shows.
        const std::string_view text = trim(score->text);
        read_.scores.push_back(score->kind == table::CellKind::number
                                   ? numbers::tie_form(*v)
                                   : numbers::tie_form_of_read(*v, text.size()));
        read_.score_texts.push_back(text);
    } else {
        read_.scores.push_back(sum ? std::optional<double>(numbers::tie_form(*sum)) : std::nullopt);
        read_.score_texts.push_back(sum ? numbers::format_shortest(*sum, fmt_) : "");
    }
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

// Reads a row's item scores into item_cells and gives their total: nothing
// when every item cell is blank, or when one is and blanks are missing.
// Otherwise a blank item counts 0.
std::optional<double> ClassReading::items(const std::vector<table::Cell>& record)
{
    std::vector<std::optional<double>>& item_cells = read_.item_cells;
    const std::size_t begin = item_cells.size();
    std::size_t blanks = 0;
    double sum = 0;
    std::optional<int> decimals = 0;
    for (const std::size_t c : columns_->items) {
        const std::optional<double> v = number_in(c < record.size() ? &record[c] : nullptr);
        item_cells.push_back(v);
        if (!v) {
            ++blanks;
        }
        sum += v.value_or(0);
        decimals = most_decimals(decimals, v);
    }
    const std::size_t count = columns_->items.size();
    const auto row = item_cells.begin() + static_cast<std::ptrdiff_t>(begin);
    if (!std::isfinite(sum)) {
        // Finite scores whose total a double cannot hold: refused at the
        // row's first item, never carried on as infinity.
        const std::size_t item = columns_->items.front();
        Error e = error(Problem::total_too_large);
        e.line = item < record.size() ? record[item].line : 0;
        e.column = item + 1;
        e.in_sheet = in_sheet_;
        add_error(std::move(e));
        std::fill(row, item_cells.end(), std::nullopt);
        return std::nullopt;
    }
    if (blanks == 0) {
        return decimal_sum(sum, decimals);
    }
    if (blanks == count || choices_.blank_items == Choices::BlankItems::missing) {
        std::fill(row, item_cells.end(), std::nullopt);
        return std::nullopt;
    }
    std::for_each(row, item_cells.end(), [](std::optional<double>& v) { v = v.value_or(0.0); });
    read_.blank_items_zeroed += blanks;
    ++read_.rows_with_blank_items;
    return decimal_sum(sum, decimals);
}

std::variant<Examinees, Errors> read_examinees(std::string_view bytes, const Choices& choices,
                                               const numbers::NumberFormat& fmt,
                                               const table::ShareWork& share)
{
    const table::FileKind kind = table::identify(bytes);
    const encoding::Text text = kind == table::FileKind::text
                                    ? encoding::decode(bytes, choices.encoding, choices.legacy)
                                    : encoding::decode(std::string_view());
    return read_all(bytes, kind, text, choices, fmt, share);
}

std::variant<Examinees, Errors> read_examinees(const encoding::Text& text, const Choices& choices,
                                               const numbers::NumberFormat& fmt)
{
    return read_all(text.utf8(), table::FileKind::text, text, choices, fmt, {});
}

}  // namespace scoring
