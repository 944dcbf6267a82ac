#include "scoring/scoring.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <thread>
#include <type_traits>
#include <utility>

#include "numeric/calc_z.hpp"
#include "scoring/cell_reader.hpp"
#include "scoring/columns.hpp"
#include "encoding/counting.hpp"
#include "encoding/decode.hpp"
#include "estimate/estimate.hpp"
#include "memory/huge_pages.hpp"
#include "scoring/parallel.hpp"
#include "memory/processors.hpp"
#include "scoring/quantile_plan.hpp"
#include "estimate/ranks.hpp"

namespace scoring {

unsigned hardware_threads()
{
    return memory::usable_processors();
}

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

// The records of a workbook's sheet, or of a CSV file's text; a file that
// is neither refused.
std::variant<table::Format, Error> read_records(std::string_view bytes, table::FileKind kind,
                                                const encoding::Text& text, const Choices& choices,
                                                const numbers::NumberFormat& fmt,
                                                const table::RecordVisitor& visit,
                                                const table::Limits& limits)
{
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
        auto format = table::for_each_sheet_row(bytes, table::SheetChoice{choices.sheet}, fmt, visit, {},
                                                choices.threads);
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

bool all_blank(const std::vector<table::Cell>& record)
{
    return std::all_of(record.begin(), record.end(),
                       [](const table::Cell& cell) { return trim(cell.text).empty(); });
}

// One reading of the class's records: the columns chosen once the first two
// records that are not blank are in, then every examinee's id, score and
// item scores.  Where the score is the last column that holds data, the
// reading guesses it from those two records and notes the column that the
// rows below the first really end in: when the guess was wrong, the class
// is read again with that column.
class ClassReading {
public:
    ClassReading(const Choices& choices, const numbers::NumberFormat& fmt,
                 std::optional<std::size_t> last_column, bool in_sheet)
        : choices_(choices), fmt_(fmt), cells_(choices, fmt), last_column_(last_column), in_sheet_(in_sheet)
    {
    }

    void record(const std::vector<table::Cell>& record)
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
        if (!columns_) {
            if (!first_) {
                first_ = record;
                return;
            }
            choose(&record);
            if (!columns_) {
                return;  // the columns asked for are not there: an error, no examinee
            }
        }
        note_last_filled(record);
        examinee(record);
    }

    // Called once the columns are chosen (see read_in_parts).
    void on_columns(std::function<void()> chosen) { on_columns_ = std::move(chosen); }

    // Makes this reading go on from the columns that an earlier part of the
    // file chose: every record that is not blank is an examinee's.
    void continue_after(const ClassReading& earlier)
    {
        columns_ = earlier.columns_;
        default_score_ = earlier.default_score_;
        scored_.has_id = earlier.scored_.has_id;
    }

    // Takes in the examinees of a later part of the file, read by a reading
    // that went on after this one (continue_after) without an error: its
    // texts as they were read, its scores copied after these and dropped
    // from later.  Where both sorted their scores, later's sorted runs join
    // these, their positions moved past these examinees.
    void append(ClassReading& later)
    {
        scored_.ids.append(std::move(later.scored_.ids));
        scored_.score_texts.append(std::move(later.scored_.score_texts));
        const std::size_t before = scored_.scores.size();
        scored_.scores.insert(scored_.scores.end(), later.scored_.scores.begin(), later.scored_.scores.end());
        std::vector<std::optional<double>>().swap(later.scored_.scores);
        if (later.last_below_) {
            last_below_ = std::max(last_below_.value_or(0), *later.last_below_);
        }
        if (!runs_.empty() && !later.runs_.empty()) {
            for (std::vector<estimate::Keyed>& run : later.runs_) {
                for (estimate::Keyed& k : run) {
                    k.position += before;
                }
                runs_.push_back(std::move(run));
            }
        } else {
            runs_.clear();
        }
        later.runs_.clear();
    }

    // Sorts the scores read so far (estimate::sorted_keys), so that a part
    // of a file is sorted on its own thread.
    void sort_scores()
    {
        runs_.clear();
        runs_.push_back(estimate::sorted_keys(scored_.scores));
    }

    // How many examinees read so far have a score.
    std::size_t present_scores() const
    {
        if (!runs_.empty()) {
            return estimate::scores_in(runs_);
        }
        return static_cast<std::size_t>(
            std::count_if(scored_.scores.begin(), scored_.scores.end(),
                          [](const std::optional<double>& v) { return v.has_value(); }));
    }

    // Moves the sorted runs of the scores into runs, when they were sorted.
    bool take_sorted_runs(std::vector<std::vector<estimate::Keyed>>& runs)
    {
        if (runs_.empty()) {
            return false;
        }
        runs = std::move(runs_);
        runs_.clear();
        return true;
    }

    // Takes in a first record without a next one.
    void finish()
    {
        if (first_ && !columns_ && !column_error_) {
            choose(nullptr);
        }
    }

    // The column the score should have been read from, when it was not.
    std::optional<std::size_t> wrong_guess() const
    {
        if (!columns_ || !default_score_ || !last_below_) {
            return std::nullopt;
        }
        return *last_below_ == *columns_->score ? std::nullopt : last_below_;
    }

    bool empty() const { return !first_.has_value(); }
    const std::vector<table::Cell>& first() const { return *first_; }
    std::optional<Error>& column_error() { return column_error_; }
    Errors& errors() { return errors_; }
    const Columns& columns() const { return *columns_; }
    ScoredClass& scored() { return scored_; }

    // Room for the columns of a class of at most records records in a text
    // of chars bytes, so that they seldom move as they grow: the ids and the
    // score texts take half the text each at most where they are all it
    // holds (beyond that they grow as they must).  Where the system commits
    // memory lazily, untouched room takes none.
    void reserve(std::size_t records, std::size_t chars)
    {
        reserve_scores(records);
        reserve_texts(records, chars);
    }

    // The two halves of reserve, for the first part of a class read in
    // parts: the scores of every part are copied after its own, the later
    // parts' texts are moved in as they were read.
    void reserve_scores(std::size_t records) { memory::reserve_large(scored_.scores, records); }

    void reserve_texts(std::size_t records, std::size_t chars)
    {
        scored_.ids.reserve(records, chars / 2);
        scored_.score_texts.reserve(records, chars / 2);
    }
    std::vector<std::optional<double>>& item_cells() { return item_cells_; }
    std::size_t blanks_zeroed() const { return blanks_zeroed_; }
    std::size_t rows_with_blanks() const { return rows_with_blanks_; }

private:
    void choose(const std::vector<table::Cell>* next)
    {
        auto chosen = choose_columns(choices_, *first_, next, cells_, last_column_);
        if (Error* e = std::get_if<Error>(&chosen)) {
            column_error_ = std::move(*e);
            return;
        }
        columns_ = std::get<Columns>(chosen);
        default_score_ = !choices_.score && !choices_.items;
        scored_.has_id = columns_->id.has_value();
        if (columns_->header) {
            if (columns_->id && *columns_->id < first_->size()) {
                scored_.id_header = trim((*first_)[*columns_->id].text);
            }
        } else {
            examinee(*first_);
        }
        if (next == nullptr) {
            note_last_filled(*first_);
        }
        if (on_columns_) {
            on_columns_();
        }
    }

    void note_last_filled(const std::vector<table::Cell>& record)
    {
        if (default_score_) {
            const std::size_t last = last_filled(record).value_or(0);
            last_below_ = std::max(last_below_.value_or(0), last);
        }
    }

    std::optional<double> number_in(const table::Cell* cell)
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

    void add_error(Error e)
    {
        if (errors_.errors.size() < max_cell_errors) {
            errors_.errors.push_back(std::move(e));
        } else {
            ++errors_.more;
        }
    }

    void examinee(const std::vector<table::Cell>& record)
    {
        const Columns& chosen = *columns_;
        const auto cell = [&](std::size_t c) { return c < record.size() ? &record[c] : nullptr; };
        scored_.ids.push_back(chosen.id && cell(*chosen.id) != nullptr ? trim(cell(*chosen.id)->text) : "");
        std::optional<double> sum;
        if (!chosen.items.empty()) {
            sum = items(record);
        }
        if (chosen.score) {
            const table::Cell* score = cell(*chosen.score);
            const std::optional<double> v = number_in(score);
            if (!v) {
                scored_.scores.push_back(std::nullopt);
                scored_.score_texts.push_back("");
                return;
            }
            // A text's number read from its characters; a workbook's as it
            // is stored, which may have more digits than its text shows.
            const std::string_view text = trim(score->text);
            scored_.scores.push_back(score->kind == table::CellKind::number
                                         ? numbers::tie_form(*v)
                                         : numbers::tie_form_of_read(*v, text.size()));
            scored_.score_texts.push_back(text);
        } else {
            scored_.scores.push_back(sum ? std::optional<double>(numbers::tie_form(*sum)) : std::nullopt);
            scored_.score_texts.push_back(sum ? numbers::format_shortest(*sum, fmt_) : "");
        }
    }

    // Reads a row's item scores into item_cells_ and gives their total:
    // nothing when every item cell is blank, or when one is and blanks are
    // missing.  Otherwise a blank item counts 0.
    std::optional<double> items(const std::vector<table::Cell>& record)
    {
        const std::size_t begin = item_cells_.size();
        std::size_t blanks = 0;
        double sum = 0;
        std::optional<int> decimals = 0;
        for (const std::size_t c : columns_->items) {
            const std::optional<double> v = number_in(c < record.size() ? &record[c] : nullptr);
            item_cells_.push_back(v);
            if (!v) {
                ++blanks;
            }
            sum += v.value_or(0);
            decimals = most_decimals(decimals, v);
        }
        const std::size_t count = columns_->items.size();
        if (!std::isfinite(sum)) {
            // Finite scores whose total a double cannot hold: refused at
            // the row's first item, never carried on as infinity.
            const std::size_t item = columns_->items.front();
            Error e = error(Problem::total_too_large);
            e.line = item < record.size() ? record[item].line : 0;
            e.column = item + 1;
            e.in_sheet = in_sheet_;
            add_error(std::move(e));
            std::fill(item_cells_.begin() + static_cast<std::ptrdiff_t>(begin), item_cells_.end(),
                      std::nullopt);
            return std::nullopt;
        }
        if (blanks == 0) {
            return decimal_sum(sum, decimals);
        }
        if (blanks == count || choices_.blank_items == Choices::BlankItems::missing) {
            std::fill(item_cells_.begin() + static_cast<std::ptrdiff_t>(begin), item_cells_.end(),
                      std::nullopt);
            return std::nullopt;
        }
        for (std::size_t i = begin; i < item_cells_.size(); ++i) {
            if (!item_cells_[i]) {
                item_cells_[i] = 0.0;
            }
        }
        blanks_zeroed_ += blanks;
        ++rows_with_blanks_;
        return decimal_sum(sum, decimals);
    }

    const Choices& choices_;
    const numbers::NumberFormat& fmt_;
    CellReader cells_;
    std::optional<std::size_t> last_column_;
    bool in_sheet_ = false;  // the cells are a workbook's: errors name the cell (D7) too
    std::optional<std::vector<table::Cell>> first_;
    std::optional<Columns> columns_;
    std::optional<Error> column_error_;
    bool default_score_ = false;
    std::optional<std::size_t> last_below_;  // the last column holding data below the first record
    Errors errors_;
    ScoredClass scored_;
    std::vector<std::optional<double>> item_cells_;  // row-major, when items are given
    std::size_t blanks_zeroed_ = 0;
    std::size_t rows_with_blanks_ = 0;
    std::function<void()> on_columns_;
    // The scores' sorted runs, one per part read (see sort_scores); none
    // while they are not sorted.
    std::vector<std::vector<estimate::Keyed>> runs_;
};

// The most records a CSV text can hold: a record takes a line at least.
std::size_t most_records(std::string_view text)
{
    return encoding::count_where(
               text.size(),
               [text](std::size_t i) { return (text[i] == '\n' ? 1 : 0) + (text[i] == '\r' ? 1 : 0); }) +
           1;
}

// Into how many parts read_in_parts reads a CSV text: one (read in one pass)
// where parts would not pay, or where one pass needs more than a part
// knows (the item columns' decimals and blanks, a header on a given line).
std::size_t parts_for(const encoding::Text& text, const Choices& choices)
{
    constexpr std::size_t smallest_part = std::size_t{1} << 20;
    if (text.invalid() || choices.header_row > 0 || choices.items) {
        return 1;
    }
    return std::max<std::size_t>(
        1, std::min<std::size_t>({choices.threads, text.utf8().size() / smallest_part, 8}));
}

// How many records and cells a reading was handed.
struct Counts {
    std::size_t records = 0;
    std::size_t cells = 0;
};

// A large, well-formed CSV text read in parts at once, each on its own
// thread into its own reading: the first part into first, which chooses the
// columns; the later parts, once they are chosen, from there on.  Then the
// later parts' examinees are appended to first's in file order.  Gives the
// same reading as one pass over the text, or nothing where the parts cannot
// be trusted to give it: a part ends in an error (which may come of a part
// that started in the wrong place) or finds a cell that is not a number, the
// first part does not choose the columns, the parts pass the limits
// together, or a part throws (runs out of memory, say).  The caller then
// drops first and reads the whole text in one pass, which finds and words
// what is wrong.
std::optional<table::Format> read_in_parts(const encoding::Text& text, ClassReading& first,
                                           const Choices& choices, const numbers::NumberFormat& fmt,
                                           std::optional<std::size_t> last_column,
                                           const table::Limits& limits)
{
    const std::string_view all = text.utf8();
    const std::size_t wanted = parts_for(text, choices);
    std::vector<table::RecordStart> starts{table::RecordStart{}};
    for (std::size_t p = 1; p < wanted; ++p) {
        const std::optional<table::RecordStart> start =
            table::record_start_after(text, all.size() * p / wanted);
        if (!start || start->offset <= starts.back().offset) {
            break;
        }
        starts.push_back(*start);
    }
    const std::size_t parts = starts.size();
    if (parts < 2) {
        return std::nullopt;
    }
    const auto end_of = [&](std::size_t p) { return p + 1 < parts ? starts[p + 1].offset : all.size(); };
    const auto read_part = [&](std::size_t p, ClassReading& reading, Counts& counts) {
        // Counted here, apart: the parts' counts side by side would share a
        // cache line that every record of every part writes.
        Counts here;
        auto read = table::for_each_record_in(
            text, starts[p], end_of(p),
            [&](const std::vector<table::Cell>& record) {
                ++here.records;
                here.cells += record.size();
                reading.record(record);
            },
            limits);
        counts = here;
        return read;
    };

    // A part's outcome stays empty where it was not read to its end: its
    // thread did not start, the columns were not chosen, or it threw.
    std::vector<std::optional<ClassReading>> later(parts);
    std::vector<std::optional<std::variant<table::Format, table::ParseError>>> outcome(parts);
    std::vector<Counts> counts(parts);
    std::promise<bool> chosen;
    const std::shared_future<bool> columns = chosen.get_future().share();
    bool told = false;
    const auto tell = [&](bool ok) {
        if (!told) {
            told = true;
            chosen.set_value(ok);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(parts - 1);
    for (std::size_t p = 1; p < parts; ++p) {
        try {
            pool.emplace_back([&, p] {
                try {
                    if (!columns.get()) {
                        return;
                    }
                    ClassReading& reading = later[p].emplace(choices, fmt, last_column, false);
                    const std::string_view part = all.substr(starts[p].offset, end_of(p) - starts[p].offset);
                    reading.reserve(most_records(part), part.size());
                    reading.continue_after(first);
                    const auto read = read_part(p, reading, counts[p]);
                    reading.sort_scores();
                    outcome[p] = read;
                } catch (...) {
                    // Out of memory, say (the parts together hold more than
                    // one pass does): one pass meets what is really wrong.
                }
            });
        } catch (...) {
            break;  // a process limit, say: read in one pass
        }
    }
    first.on_columns([&] { tell(true); });
    try {
        first.reserve(most_records(all), all.size());
        const auto read = read_part(0, first, counts[0]);
        first.sort_scores();
        outcome[0] = read;
    } catch (...) {
        // as in the later parts
    }
    first.on_columns({});
    tell(false);
    for (std::thread& t : pool) {
        t.join();
    }

    Counts total;
    for (std::size_t p = 0; p < parts; ++p) {
        if (!outcome[p] || std::holds_alternative<table::ParseError>(*outcome[p]) ||
            (p > 0 && !later[p]->errors().errors.empty())) {
            return std::nullopt;
        }
        total.records += counts[p].records;
        total.cells += counts[p].cells;
    }
    if (first.column_error() || total.records > limits.rows || total.cells > limits.cells) {
        return std::nullopt;
    }
    for (std::size_t p = 1; p < parts; ++p) {
        first.append(*later[p]);
    }
    later.clear();
    return std::get<table::Format>(*outcome[0]);
}

}  // namespace

std::variant<ScoredClass, Errors> read_class(std::string_view bytes, const Choices& choices,
                                             const numbers::NumberFormat& fmt)
{
    Errors errors;
    const auto fail = [&](Error e) {
        errors.errors.push_back(std::move(e));
        return errors;
    };

    const table::Limits& limits = choices.limits;
    const table::FileKind kind = table::identify(bytes);
    // A CSV file's text, decoded once however often it is read.
    const encoding::Text text = kind == table::FileKind::text
                                    ? encoding::decode(bytes, choices.encoding, choices.legacy)
                                    : encoding::decode(std::string_view());
    std::optional<std::size_t> last_column;
    std::optional<ClassReading> reading;
    std::variant<table::Format, Error> format;
    do {
        // A reading of a text in one pass has room for the whole; the first
        // reading of one in parts reserves its own (read_in_parts).
        const auto fresh = [&](bool whole) {
            reading.emplace(choices, fmt, last_column, kind == table::FileKind::zip);
            if (whole) {
                reading->reserve(most_records(text.utf8()), text.utf8().size());
            }
        };
        const bool text_kind = kind == table::FileKind::text;
        const bool parted = threads_in_build && text_kind && parts_for(text, choices) > 1;
        fresh(text_kind && !parted);
        std::optional<table::Format> in_parts;
        if (parted) {
            in_parts = read_in_parts(text, *reading, choices, fmt, last_column, limits);
            if (!in_parts) {
                fresh(true);
            }
        }
        if (in_parts) {
            format = *in_parts;
        } else {
            format = read_records(
                bytes, kind, text, choices, fmt,
                [&](const std::vector<table::Cell>& record) { reading->record(record); }, limits);
        }
        if (std::holds_alternative<Error>(format)) {
            break;
        }
        reading->finish();
        last_column = reading->wrong_guess();
    } while (last_column);

    if (std::holds_alternative<Error>(format)) {
        // A file that cannot be read says so alone: the cells before the
        // fault may have been split wrongly.
        return fail(std::get<Error>(std::move(format)));
    }
    if (reading->column_error()) {
        return fail(*std::move(reading->column_error()));
    }
    if (reading->empty()) {
        return fail(error(Problem::empty));
    }
    if (!reading->errors().errors.empty()) {
        // cppcheck-suppress returnStdMoveLocal
        return std::move(reading->errors());
    }
    ScoredClass scored = std::move(reading->scored());
    scored.format = std::get<table::Format>(format);
    const std::optional<Columns> columns = reading->columns();
    scored.header = columns->header;
    scored.score_column = columns->score;
    scored.id_column = columns->id;
    scored.item_columns = columns->items;
    if (columns->header) {
        for (const table::Cell& cell : reading->first()) {
            scored.column_names.emplace_back(trim(cell.text));
        }
    }
    std::vector<std::vector<estimate::Keyed>> runs;
    const bool sorted = reading->take_sorted_runs(runs);
    std::vector<std::optional<double>> item_cells = std::move(reading->item_cells());
    scored.summary.blank_items_zeroed = reading->blanks_zeroed();
    scored.summary.rows_with_blank_items = reading->rows_with_blanks();
    reading.reset();

    // Reliability: given, or Cronbach's alpha over the items.
    report::Summary& summary = scored.summary;
    if (!columns->items.empty()) {
        const estimate::Reliability alpha = estimate::cronbach_alpha(item_cells, columns->items.size());
        summary.items = alpha.items;
        summary.alpha_examinees = alpha.examinees;
        summary.kr20 = alpha.dichotomous;
        if (alpha.estimate) {
            summary.alpha = alpha.estimate->alpha;
            summary.alpha_lower = alpha.estimate->lower;
            summary.alpha_upper = alpha.estimate->upper;
        }
        if (!choices.reliability) {
            if (!alpha.estimate) {
                Error e = error(Problem::alpha_undefined);
                e.alpha_status = alpha.status;
                return fail(std::move(e));
            }
            if (estimate::check_reliability(alpha.estimate->alpha)) {
                Error e = error(Problem::alpha_out_of_range);
                e.value = alpha.estimate->alpha;
                return fail(std::move(e));
            }
            summary.reliability = alpha.estimate->alpha;
            summary.source = report::ReliabilitySource::alpha;
        }
    }
    std::vector<std::optional<double>>().swap(item_cells);
    if (choices.reliability) {
        summary.reliability = *choices.reliability;
        summary.source = report::ReliabilitySource::given;
    } else if (columns->items.empty()) {
        return fail(error(Problem::no_reliability));
    }

    // Ranks, and room for each distinct rank's quantile.  Mid-ranks are
    // whole or halves, so twice a rank indexes a table.
    if (!sorted) {
        runs.push_back(estimate::sorted_keys(scored.scores));
    }
    const std::size_t N = estimate::scores_in(runs);
    summary.examinees = N;
    summary.missing = scored.size() - N;
    if (N == 0) {
        return fail(error(Problem::no_scores));
    }
    if (N > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail(error(Problem::too_many_examinees));
    }
    scored.twice_ranks = estimate::twice_mid_ranks_of_runs(runs, scored.size());
    std::vector<std::vector<estimate::Keyed>>().swap(runs);
    const estimate::ScoreSummary scores = estimate::summarize(scored.scores);
    summary.mean = scores.mean;
    summary.sd = scores.sd;
    memory::reserve_large(scored.z_at, N + 1);
    scored.z_at.assign(N + 1, std::numeric_limits<double>::quiet_NaN());
    return scored;
}

std::variant<ScoredClass, Errors> score_class(std::string_view bytes, const Choices& choices,
                                              const numbers::NumberFormat& fmt)
{
    auto result = read_class(bytes, choices, fmt);
    if (ScoredClass* scored = std::get_if<ScoredClass>(&result)) {
        compute_quantiles(*scored, choices.threads);
    }
    return result;
}

QuantilePlan plan_quantiles(const ScoredClass& scored)
{
    // The slots the rows want, a byte each (0 unwanted, 1 a whole rank, 2 a
    // half; written at random, bytes are quicker than bits), so that the
    // rows' ranks look there, not all over the quantiles.
    const std::size_t slots = scored.z_at.size();
    std::vector<std::uint8_t> wanted(slots, 0);
    for (const std::uint32_t h : scored.twice_ranks) {
        wanted[h / 2] = static_cast<std::uint8_t>(1 + h % 2);
    }
    wanted[0] = 0;  // the missing scores' 0, which is no rank
    // Those not yet computed, by rank: neighbouring ranks take the same way
    // through the quadrature, which is quicker than ranks at random.
    QuantilePlan plan;
    memory::reserve_large(plan.twice_ranks, scored.summary.examinees);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (wanted[slot] != 0 && std::isnan(scored.z_at[slot])) {
            plan.twice_ranks.push_back(static_cast<std::uint32_t>(2 * slot + wanted[slot] - 1));
        }
    }
    return plan;
}

void compute_quantiles(ScoredClass& scored, const std::vector<std::uint32_t>& twice_ranks, std::size_t begin,
                       std::size_t end)
{
    const auto N = static_cast<std::int32_t>(scored.summary.examinees);
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t h = twice_ranks[i];
        scored.z_at[h / 2] = Calcz::calc_z_normal(estimate::percentile(0.5 * static_cast<double>(h), N));
    }
}

void compute_quantiles(ScoredClass& scored, unsigned threads)
{
    const QuantilePlan plan = plan_quantiles(scored);
    parallel_for(plan.twice_ranks.size(), 256, threads, [&](std::size_t begin, std::size_t end) {
        compute_quantiles(scored, plan.twice_ranks, begin, end);
    });
}

report::Row ScoredClass::row(std::size_t i) const
{
    report::Row row;
    row.id = ids[i];
    row.score_text = score_texts[i];
    row.score = scores[i];
    row.rank = rank(i);
    if (row.rank) {
        row.figures = figures(*row.rank);
    }
    return row;
}

estimate::Estimate ScoredClass::figures(double k) const
{
    return figures(k, estimate::spread_of(summary.reliability));
}

estimate::Estimate ScoredClass::figures(double k, const estimate::Spread& spread) const
{
    const auto N = static_cast<std::int32_t>(summary.examinees);
    const double z = z_at[static_cast<std::size_t>(k)];
    return estimate::from_quantile(spread, estimate::percentile(k, N), z);
}

report::ClassReport ScoredClass::heading(words::Lang lang) const
{
    report::ClassReport r;
    r.lang = lang;
    r.has_id = has_id;
    r.id_header = id_header;
    return r;
}

report::ClassReport ScoredClass::to_report(words::Lang lang) const
{
    report::ClassReport r = heading(lang);
    r.summary = summary;
    r.rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        r.rows.push_back(row(i));
    }
    return r;
}

}  // namespace scoring
