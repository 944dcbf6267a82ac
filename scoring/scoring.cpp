#include "scoring.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "calc_z.hpp"
#include "columns.hpp"
#include "decode.hpp"
#include "estimate.hpp"
#include "parallel.hpp"
#include "ranks.hpp"

namespace scoring {

void TextColumn::push_back(std::string_view text)
{
    chars_ += text;
    ends_.push_back(chars_.size());
}

std::string_view TextColumn::operator[](std::size_t i) const
{
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(chars_).substr(begin, ends_[i] - begin);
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
                                                const Choices& choices, const numbers::NumberFormat& fmt,
                                                const table::RecordVisitor& visit,
                                                const table::Limits& limits)
{
    if (kind == table::FileKind::text) {
        auto format = table::for_each_record(encoding::decode(bytes), visit, limits);
        if (const table::ParseError* parse = std::get_if<table::ParseError>(&format)) {
            Error e = error(Problem::file);
            e.parse_error = *parse;
            e.line = parse->line;
            e.column = parse->column;
            return e;
        }
        return std::get<table::Format>(format);
    }
    Error e = error(Problem::workbook);
    if (kind == table::FileKind::zip) {
        auto format = table::for_each_sheet_row(bytes, table::SheetChoice{choices.sheet}, fmt, visit);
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

}  // namespace

std::variant<ScoredClass, Errors> score_class(std::string_view bytes, const Choices& choices,
                                              const numbers::NumberFormat& fmt)
{
    ScoredClass scored;
    Errors errors;
    const auto fail = [&](Error e) {
        errors.errors.push_back(std::move(e));
        return errors;
    };

    std::optional<Columns> columns;
    std::optional<Error> column_error;
    std::vector<std::optional<double>> item_cells;  // row-major, when items are given
    std::size_t records = 0;
    const table::FileKind kind = table::identify(bytes);

    const auto number_in = [&](const table::Cell* cell) -> std::optional<double> {
        if (cell == nullptr) {
            return std::nullopt;
        }
        const std::string_view text = trim(cell->text);
        if (text.empty()) {
            return std::nullopt;
        }
        if (cell->kind == table::CellKind::number) {
            return cell->number;
        }
        if (const std::optional<double> v = numbers::parse_decimal(text, fmt);
            v && cell->kind == table::CellKind::text) {
            return *v;
        }
        if (errors.errors.size() < max_cell_errors) {
            Error e = error(cell->kind == table::CellKind::date      ? Problem::date_cell
                            : cell->kind == table::CellKind::boolean ? Problem::boolean_cell
                                                                     : Problem::not_a_number,
                            std::string(text));
            e.line = cell->line;
            e.column = cell->column;
            e.in_sheet = kind == table::FileKind::zip;
            errors.errors.push_back(std::move(e));
        } else {
            ++errors.more;
        }
        return std::nullopt;
    };

    table::Limits limits;
    limits.rows = std::numeric_limits<std::size_t>::max();
    limits.cells = std::numeric_limits<std::size_t>::max();
    auto format = read_records(
        bytes, kind, choices, fmt,
        [&](const std::vector<table::Cell>& record) {
            if (column_error) {
                return;
            }
            if (records++ == 0) {
                auto chosen = choose_columns(choices, record, fmt);
                if (Error* e = std::get_if<Error>(&chosen)) {
                    column_error = std::move(*e);
                    return;
                }
                columns = std::get<Columns>(chosen);
                scored.has_id = columns->id.has_value();
                if (columns->header) {
                    if (columns->id) {
                        scored.id_header = trim(record[*columns->id].text);
                    }
                    return;
                }
            }
            const auto cell = [&](std::size_t c) { return c < record.size() ? &record[c] : nullptr; };
            scored.ids.push_back(columns->id && cell(*columns->id) != nullptr ? trim(cell(*columns->id)->text)
                                                                              : "");
            bool all_items = true;
            double sum = 0;
            std::optional<int> decimals = 0;
            for (const std::size_t c : columns->items) {
                const std::optional<double> v = number_in(cell(c));
                item_cells.push_back(v);
                all_items = all_items && v.has_value();
                sum += v.value_or(0);
                decimals = most_decimals(decimals, v);
            }
            sum = decimal_sum(sum, decimals);
            if (columns->score) {
                const table::Cell* score = cell(*columns->score);
                const std::optional<double> v = number_in(score);
                scored.scores.push_back(v);
                scored.score_texts.push_back(v ? trim(score->text) : "");
            } else {
                scored.scores.push_back(all_items ? std::optional<double>(sum) : std::nullopt);
                scored.score_texts.push_back(all_items ? numbers::format_shortest(sum, fmt) : "");
            }
        },
        limits);
    if (Error* e = std::get_if<Error>(&format)) {
        // A file that cannot be read says so alone: the cells before the
        // fault may have been split wrongly.
        errors = Errors{};
        return fail(std::move(*e));
    }
    scored.format = std::get<table::Format>(format);
    if (column_error) {
        return fail(std::move(*column_error));
    }
    if (records == 0) {
        return fail(error(Problem::empty));
    }
    if (!errors.errors.empty()) {
        return errors;
    }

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

    // Ranks, and each distinct rank's quantile once.  Mid-ranks are whole
    // or halves, so twice a rank indexes a table.
    estimate::Ranks ranks = estimate::mid_ranks(scored.scores);
    summary.examinees = ranks.count;
    summary.missing = scored.size() - ranks.count;
    if (ranks.count == 0) {
        return fail(error(Problem::no_scores));
    }
    if (ranks.count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return fail(error(Problem::too_many_examinees));
    }
    const auto N = static_cast<std::int32_t>(ranks.count);
    scored.ranks = std::move(ranks.rank);
    {
        std::vector<double> z_at(2 * ranks.count + 1, std::numeric_limits<double>::quiet_NaN());
        std::vector<std::size_t> distinct;
        for (const std::optional<double>& k : scored.ranks) {
            if (k) {
                const auto h = static_cast<std::size_t>(2 * *k);
                if (std::isnan(z_at[h])) {
                    z_at[h] = 0;
                    distinct.push_back(h);
                }
            }
        }
        parallel_for(distinct.size(), 256, choices.threads, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const double p = estimate::percentile(0.5 * static_cast<double>(distinct[i]), N);
                z_at[distinct[i]] = Calcz::calc_z_normal(p);
            }
        });
        scored.z.resize(scored.size());
        for (std::size_t i = 0; i < scored.size(); ++i) {
            scored.z[i] = scored.ranks[i] ? z_at[static_cast<std::size_t>(2 * *scored.ranks[i])] : 0.0;
        }
    }

    const estimate::ScoreSummary scores = estimate::summarize(scored.scores);
    summary.mean = scores.mean;
    summary.sd = scores.sd;
    return scored;
}

report::Row ScoredClass::row(std::size_t i) const
{
    report::Row row;
    row.id = ids[i];
    row.score_text = score_texts[i];
    row.score = scores[i];
    row.rank = ranks[i];
    if (ranks[i]) {
        const auto N = static_cast<std::int32_t>(summary.examinees);
        row.figures = estimate::from_quantile(summary.reliability, estimate::percentile(*ranks[i], N), z[i]);
    }
    return row;
}

report::ClassReport ScoredClass::to_report(words::Lang lang) const
{
    report::ClassReport r;
    r.lang = lang;
    r.has_id = has_id;
    r.id_header = id_header;
    r.summary = summary;
    r.rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        r.rows.push_back(row(i));
    }
    return r;
}

}  // namespace scoring
