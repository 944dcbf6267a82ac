#include "scoring.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "estimate.hpp"
#include "parallel.hpp"
#include "calc_z.hpp"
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

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A 1-based column number, if text is one that fits.
std::optional<std::size_t> column_number(std::string_view text)
{
    if (!all_digits(text) || text.size() > 9) {
        return std::nullopt;
    }
    return std::accumulate(text.begin(), text.end(), std::size_t{0},
                           [](std::size_t n, char c) { return n * 10 + static_cast<std::size_t>(c - '0'); });
}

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

// The columns chosen, as 0-based indices into the records.
struct Columns {
    std::optional<std::size_t> score;  // nothing: the sum of the items
    std::optional<std::size_t> id;
    std::vector<std::size_t> items;
    bool header = false;
};

// Resolves one column against the first record: a number, or a name that
// the first record holds (which makes it a header).
std::variant<std::size_t, Error> resolve(std::string_view spec, const std::vector<table::Cell>& first,
                                         bool& named)
{
    const std::string_view s = trim(spec);
    if (const std::optional<std::size_t> n = column_number(s)) {
        if (*n < 1 || *n > first.size()) {
            return error(Problem::column_out_of_range, std::string(s));
        }
        return *n - 1;
    }
    for (std::size_t c = 0; c < first.size(); ++c) {
        if (trim(first[c].text) == s) {
            named = true;
            return c;
        }
    }
    return error(Problem::unknown_column, std::string(s));
}

std::variant<std::vector<std::size_t>, Error> resolve_items(std::string_view spec,
                                                            const std::vector<table::Cell>& first,
                                                            bool& named)
{
    std::vector<std::size_t> items;
    while (true) {
        const std::size_t comma = spec.find(',');
        const std::string_view token = trim(spec.substr(0, comma));
        const std::size_t dash = token.find('-');
        if (dash != std::string_view::npos && all_digits(token.substr(0, dash)) &&
            all_digits(token.substr(dash + 1))) {
            const auto from = resolve(token.substr(0, dash), first, named);
            const auto to = resolve(token.substr(dash + 1), first, named);
            if (const Error* e = std::get_if<Error>(&from)) {
                return *e;
            }
            if (const Error* e = std::get_if<Error>(&to)) {
                return *e;
            }
            const std::size_t a = std::get<std::size_t>(from);
            const std::size_t b = std::get<std::size_t>(to);
            if (b < a) {
                return error(Problem::bad_items, std::string(token));
            }
            for (std::size_t c = a; c <= b; ++c) {
                items.push_back(c);
            }
        } else if (token.empty()) {
            return error(Problem::bad_items, std::string(spec));
        } else {
            const auto column = resolve(token, first, named);
            if (const Error* e = std::get_if<Error>(&column)) {
                return *e;
            }
            items.push_back(std::get<std::size_t>(column));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        spec.remove_prefix(comma + 1);
    }
    return items;
}

std::variant<Columns, Error> choose_columns(const Choices& choices, const std::vector<table::Cell>& first,
                                            const numbers::NumberFormat& fmt)
{
    Columns columns;
    bool named = false;
    if (choices.items) {
        auto items = resolve_items(*choices.items, first, named);
        if (const Error* e = std::get_if<Error>(&items)) {
            return *e;
        }
        columns.items = std::get<std::vector<std::size_t>>(std::move(items));
    }
    if (choices.score) {
        const auto score = resolve(*choices.score, first, named);
        if (const Error* e = std::get_if<Error>(&score)) {
            return *e;
        }
        columns.score = std::get<std::size_t>(score);
    } else if (columns.items.empty()) {
        columns.score = first.size() - 1;
    }
    if (choices.id) {
        const auto id = resolve(*choices.id, first, named);
        if (const Error* e = std::get_if<Error>(&id)) {
            return *e;
        }
        columns.id = std::get<std::size_t>(id);
    } else if (first.size() >= 2 && columns.score != 0 &&
               std::find(columns.items.begin(), columns.items.end(), 0) == columns.items.end()) {
        columns.id = 0;
    }
    // The first record is a header when a column was named in it, or when
    // the cell that should hold the first score (or item) is not a number.
    const std::size_t probe = columns.score ? *columns.score : columns.items.front();
    const std::string_view cell = trim(first[probe].text);
    columns.header = named || cell.empty() || !numbers::parse_decimal(cell, fmt);
    return columns;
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

    const auto number_in = [&](const table::Cell* cell) -> std::optional<double> {
        if (cell == nullptr) {
            return std::nullopt;
        }
        const std::string_view text = trim(cell->text);
        if (text.empty()) {
            return std::nullopt;
        }
        if (const std::optional<double> v = numbers::parse_decimal(text, fmt)) {
            return *v;
        }
        if (errors.errors.size() < max_cell_errors) {
            Error e = error(Problem::not_a_number, std::string(text));
            e.line = cell->line;
            e.column = cell->column;
            errors.errors.push_back(std::move(e));
        } else {
            ++errors.more;
        }
        return std::nullopt;
    };

    table::Limits limits;
    limits.rows = std::numeric_limits<std::size_t>::max();
    limits.cells = std::numeric_limits<std::size_t>::max();
    const auto format = table::for_each_record(
        bytes,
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
    if (const table::ParseError* parse = std::get_if<table::ParseError>(&format)) {
        // A file that cannot be read says so alone: the cells before the
        // fault may have been split wrongly.
        errors = Errors{};
        Error e = error(Problem::file);
        e.parse_error = *parse;
        e.line = parse->line;
        e.column = parse->column;
        return fail(std::move(e));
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

report::ClassReport ScoredClass::to_report() const
{
    report::ClassReport r;
    r.has_id = has_id;
    r.id_header = id_header;
    r.summary = summary;
    r.rows.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        r.rows.push_back(row(i));
    }
    return r;
}

void stream_csv(const ScoredClass& scored, const numbers::NumberFormat& fmt, const report::CsvStyle& style,
                unsigned threads, const std::function<void(std::string_view)>& put)
{
    report::ClassReport heading;
    heading.has_id = scored.has_id;
    heading.id_header = scored.id_header;
    put(report::csv_header(heading, style));
    constexpr std::size_t rows_per_piece = 4096;
    const std::size_t batch = rows_per_piece * std::max(1U, threads) * 4;
    std::vector<std::string> pieces;
    for (std::size_t first = 0; first < scored.size(); first += batch) {
        const std::size_t last = std::min(scored.size(), first + batch);
        pieces.assign((last - first + rows_per_piece - 1) / rows_per_piece, std::string());
        parallel_for(last - first, rows_per_piece, threads, [&](std::size_t begin, std::size_t end) {
            // Built apart and moved in at the end: neighbouring strings in
            // pieces share a cache line, which threads appending to them in
            // place would pass back and forth on every row.
            std::string piece;
            for (std::size_t i = first + begin; i < first + end; ++i) {
                report::append_csv_row(piece, scored.row(i), scored.has_id, fmt, style);
            }
            pieces[begin / rows_per_piece] = std::move(piece);
        });
        for (const std::string& piece : pieces) {
            put(piece);
        }
    }
}

}  // namespace scoring

namespace scoring {
namespace {

// A cell's text for a one-line message: its line breaks as spaces.
std::string one_line(std::string text)
{
    const auto line_break = [](char c) { return c == '\r' || c == '\n'; };
    std::replace_if(text.begin(), text.end(), line_break, ' ');
    return text;
}

std::string place(std::size_t line, std::size_t column)
{
    std::string s = std::to_string(line) + "行目";
    if (column != 0) {
        s += std::to_string(column) + "列目";
    }
    return s + ": ";
}

const char* encoding_name(table::Encoding e)
{
    switch (e) {
        case table::Encoding::utf8:
        case table::Encoding::utf8_bom:
            return "UTF-8";
        case table::Encoding::utf16le:
            return "UTF-16LE";
        case table::Encoding::utf16be:
            return "UTF-16BE";
        case table::Encoding::cp932:
            return "Shift_JIS (CP932)";
    }
    return "";
}

std::string parse_problem(const table::ParseError& e)
{
    switch (e.kind) {
        case table::ErrorKind::invalid_bytes:
            return std::string(encoding_name(e.encoding)) + "として読めない文字があります。";
        case table::ErrorKind::unterminated_quote:
            return "引用符（\"）が閉じられていません。";
        case table::ErrorKind::text_after_quote:
            return "閉じた引用符（\"）の後に区切り文字以外の文字があります。";
        case table::ErrorKind::too_many_rows:
            return "行が多すぎます。";
        case table::ErrorKind::too_many_cells:
            return "セルが多すぎます。";
        case table::ErrorKind::cell_too_long:
            return "セルが長すぎます（1 MiB まで）。";
    }
    return "";
}

// A summary figure with exactly the given number of decimals (1 to 15):
// 0.41 to three is "0.410".
std::string rounded(double v, int decimals, const numbers::NumberFormat& fmt)
{
    const double scale = std::pow(10.0, decimals);
    std::string s = numbers::format_shortest(std::round(v * scale) / scale + 0.0, fmt);
    const std::size_t point = s.find(fmt.decimal);
    if (point == std::string::npos) {
        s += fmt.decimal;
        s.append(static_cast<std::size_t>(decimals), '0');
    } else if (const std::size_t has = s.size() - point - fmt.decimal.size();
               has < static_cast<std::size_t>(decimals)) {
        s.append(static_cast<std::size_t>(decimals) - has, '0');
    }
    return s;
}

}  // namespace

std::string describe(const Error& error, const numbers::NumberFormat& fmt)
{
    const std::string alternative = "--reliability で信頼性係数を指定してください。";
    switch (error.problem) {
        case Problem::file:
            return place(error.line, error.column) + parse_problem(error.parse_error);
        case Problem::empty:
            return "ファイルにデータがありません。";
        case Problem::unknown_column:
            return "列「" + error.text + "」が1行目（見出し）にありません。";
        case Problem::column_out_of_range:
            return "列番号 " + error.text + " は1行目の列の数を超えています。";
        case Problem::no_header:
            return "列「" + error.text + "」を名前で指定するには、1行目が見出しでなければなりません。";
        case Problem::bad_items:
            return "項目の列の指定「" + error.text + "」を読めません（例：3-22、問1,問2）。";
        case Problem::not_a_number:
            return place(error.line, error.column) + "「" + one_line(error.text) + "」は数値ではありません。";
        case Problem::no_scores:
            return "得点のある受験者がいません。";
        case Problem::too_many_examinees:
            return "受験者が多すぎます（2147483647人まで）。";
        case Problem::no_reliability:
            return "信頼性係数がありません。--reliability で指定するか、--items "
                   "で項目の列を指定してください。";
        case Problem::alpha_undefined:
            switch (error.alpha_status) {
                case estimate::AlphaStatus::too_few_items:
                    return "項目が2つ未満のため、α係数を計算できません。" + alternative;
                case estimate::AlphaStatus::too_few_examinees:
                    return "全項目に得点のある受験者が2人未満のため、α係数を計算できません。" + alternative;
                case estimate::AlphaStatus::constant_total:
                    return "全員の合計点が同じため、α係数を計算できません。" + alternative;
                case estimate::AlphaStatus::defined:
                    break;
            }
            return "α係数を計算できません。" + alternative;
        case Problem::alpha_out_of_range: {
            // Alpha to three decimals, as reports give it.
            return "α係数（" + numbers::format_shortest(std::round(error.value * 1000) / 1000, fmt) +
                   "）が0から1の範囲にないため、信頼性係数として使えません。" + alternative;
        }
    }
    return "";
}

std::string describe_more(std::size_t more)
{
    return "ほかに" + std::to_string(more) + "個のセルが数値ではありません。";
}

std::vector<std::string> summary_lines(const report::Summary& s, const numbers::NumberFormat& fmt)
{
    std::vector<std::string> lines;
    std::string n = "受験者数N = " + std::to_string(s.examinees);
    if (s.missing > 0) {
        n += "（得点なし " + std::to_string(s.missing) + "人）";
    }
    lines.push_back(n);
    const std::string alpha_name = s.kr20 ? "KR-20" : "α係数";
    std::string r = "信頼性係数r = " + numbers::format_shortest(s.reliability, fmt);
    r += s.source == report::ReliabilitySource::given ? "（指定）" : "（" + alpha_name + "）";
    lines.push_back(r);
    if (s.items > 0) {
        std::string a = alpha_name + "（" + std::to_string(s.items) + "項目、" +
                        std::to_string(s.alpha_examinees) + "人）";
        if (s.alpha) {
            a += " = " + rounded(*s.alpha, 3, fmt) + "    95%区間（Feldt） = [" +
                 rounded(*s.alpha_lower, 3, fmt) + ", " + rounded(*s.alpha_upper, 3, fmt) + "]";
        } else {
            a += "：計算できません";
        }
        lines.push_back(a);
    }
    if (s.mean) {
        std::string m = "得点：平均 = " + rounded(*s.mean, 2, fmt);
        if (s.sd) {
            m += "    標準偏差 = " + rounded(*s.sd, 2, fmt);
        }
        lines.push_back(m);
    }
    return lines;
}

}  // namespace scoring
