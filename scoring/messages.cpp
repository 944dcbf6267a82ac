#include "messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
