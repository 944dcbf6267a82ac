#include "xlsx_writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cells.hpp"
#include "numbers.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <clocale>
#include <locale.h>
#endif

namespace report {
namespace {

const numbers::NumberFormat plain_format{".", "", ""};

// The value the F1 text shows: the double nearest it.
std::optional<double> printed_value(double v)
{
    return numbers::parse_decimal(numbers::format_f1(v, plain_format), plain_format);
}

#ifndef _WIN32
// The C locale for this thread while it lives: libxlsxwriter writes numbers
// with snprintf, which follows the thread's locale.
class CLocaleScope {
public:
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (c_ != static_cast<locale_t>(nullptr)) {
            previous_ = uselocale(c_);
        }
    }
    ~CLocaleScope()
    {
        if (c_ != static_cast<locale_t>(nullptr)) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t previous_ = static_cast<locale_t>(nullptr);
};
#endif

// Collects libxlsxwriter's results: the first error is kept.
struct Status {
    lxw_error error = LXW_NO_ERROR;
    void operator()(lxw_error e)
    {
        if (error == LXW_NO_ERROR) {
            error = e;
        }
    }
};

// Column widths in Excel's units (about one per narrow character).
class Widths {
public:
    void fit(std::size_t column, std::string_view text)
    {
        if (width_.size() <= column) {
            width_.resize(column + 1, 0);
        }
        width_[column] = std::max(width_[column], display_width(text));
    }
    void apply(lxw_worksheet* sheet, Status& status) const
    {
        for (std::size_t c = 0; c < width_.size(); ++c) {
            const double w = static_cast<double>(std::clamp<std::size_t>(width_[c] + 2, 6, 60));
            const auto col = static_cast<lxw_col_t>(c);
            status(worksheet_set_column(sheet, col, col, w, nullptr));
        }
    }

private:
    std::vector<std::size_t> width_;
};

struct Formats {
    lxw_format* bold;
    lxw_format* one_decimal;
    lxw_format* three_decimals;
    lxw_format* two_decimals;
};

void write_results(lxw_worksheet* sheet, const ClassReport& report, const Formats& formats, Status& status)
{
    Widths widths;
    const std::vector<std::string> headers = column_headers(report);
    for (std::size_t c = 0; c < headers.size(); ++c) {
        status(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c].c_str(), formats.bold));
        widths.fit(c, headers[c]);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const Row& row = report.rows[i];
        if (i + 1 >= std::size_t{LXW_ROW_MAX}) {
            status(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
            break;
        }
        const auto r = static_cast<lxw_row_t>(i + 1);
        lxw_col_t c = 0;
        if (report.has_id) {
            if (!row.id.empty()) {
                status(worksheet_write_string(sheet, r, c, row.id.c_str(), nullptr));
            }
            widths.fit(c, row.id);
            ++c;
        }
        if (row.score && std::isfinite(*row.score)) {
            status(worksheet_write_number(sheet, r, c, *row.score, nullptr));
        } else if (!row.score_text.empty()) {
            status(worksheet_write_string(sheet, r, c, row.score_text.c_str(), nullptr));
        }
        widths.fit(c, row.score_text);
        ++c;
        if (row.rank) {
            status(worksheet_write_number(sheet, r, c, *row.rank, nullptr));
            widths.fit(c, numbers::format_shortest(*row.rank, plain_format));
        }
        ++c;
        if (row.figures) {
            for (const double v : figure_values(*row.figures)) {
                if (const std::optional<double> shown = printed_value(v)) {
                    status(worksheet_write_number(sheet, r, c, *shown, formats.one_decimal));
                    widths.fit(c, numbers::format_f1(v, plain_format));
                }
                ++c;
            }
        }
    }
    widths.apply(sheet, status);
}

void write_summary(lxw_worksheet* sheet, const Summary& s, const Formats& formats, Status& status)
{
    lxw_row_t r = 0;
    const auto label = [&](const char* text) {
        status(worksheet_write_string(sheet, r, 0, text, formats.bold));
    };
    const auto number = [&](lxw_col_t c, std::optional<double> v, lxw_format* format) {
        if (v && std::isfinite(*v)) {
            status(worksheet_write_number(sheet, r, c, *v, format));
        }
    };

    label("受験者数N");
    number(1, static_cast<double>(s.examinees), nullptr);
    ++r;
    label("欠測");
    number(1, static_cast<double>(s.missing), nullptr);
    ++r;
    label("信頼性係数r");
    number(1, s.reliability, nullptr);
    const char* source = s.source == ReliabilitySource::given ? "指定" : s.kr20 ? "KR-20" : "α係数";
    status(worksheet_write_string(sheet, r, 2, source, nullptr));
    ++r;
    if (s.alpha) {
        label(s.kr20 ? "α係数（KR-20）" : "α係数");
        number(1, s.alpha, formats.three_decimals);
        ++r;
        label("α係数の95%区間（Feldt）");
        number(1, s.alpha_lower, formats.three_decimals);
        number(2, s.alpha_upper, formats.three_decimals);
        ++r;
        label("項目数");
        number(1, static_cast<double>(s.items), nullptr);
        ++r;
        label("α係数の受験者数");
        number(1, static_cast<double>(s.alpha_examinees), nullptr);
        ++r;
    }
    label("得点の平均");
    number(1, s.mean, formats.two_decimals);
    ++r;
    label("得点の標準偏差");
    number(1, s.sd, formats.two_decimals);

    status(worksheet_set_column(sheet, 0, 0, 26, nullptr));
    status(worksheet_set_column(sheet, 1, 2, 12, nullptr));
}

#ifdef _WIN32
// The wide text in the ANSI code page, or nothing when a character has no
// exact form there.
std::optional<std::string> to_ansi(const std::wstring& wide)
{
    BOOL lossy = FALSE;
    const int size = static_cast<int>(wide.size());
    const int n =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &lossy);
    return lossy ? std::nullopt : std::optional<std::string>(std::move(out));
}
#endif

// The name by which libxlsxwriter's fopen finds the existing file path.
// Built with MinGW-w64 it takes names in the ANSI code page (932 on Japanese
// Windows): the path as it is when every character has a form there, else
// its short (8.3) form, which is ASCII where the volume keeps short names;
// nothing when neither serves.  Elsewhere the path's own bytes.
std::optional<std::string> library_file_name(const std::filesystem::path& path)
{
#ifdef _WIN32
    if (GetACP() == CP_UTF8) {
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    }
    if (std::optional<std::string> ansi = to_ansi(path.native())) {
        return ansi;
    }
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring short_name(size, L'\0');
    short_name.resize(GetShortPathNameW(path.c_str(), short_name.data(), size));
    return short_name.empty() ? std::nullopt : to_ansi(short_name);
#else
    return path.string();
#endif
}

// Writes the whole workbook to the file name.
bool write_workbook(const ClassReport& report, const std::string& name)
{
#ifndef _WIN32
    const CLocaleScope c_locale;
#endif
    lxw_workbook* book = workbook_new(name.c_str());
    if (book == nullptr) {
        return false;
    }
    Formats formats{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
                    workbook_add_format(book)};
    format_set_bold(formats.bold);
    format_set_num_format(formats.one_decimal, "0.0");
    format_set_num_format(formats.three_decimals, "0.000");
    format_set_num_format(formats.two_decimals, "0.00");

    Status status;
    lxw_worksheet* results = workbook_add_worksheet(book, "結果");
    lxw_worksheet* summary = workbook_add_worksheet(book, "集計");
    if (results == nullptr || summary == nullptr) {
        status(LXW_ERROR_MEMORY_MALLOC_FAILED);
    } else {
        write_results(results, report, formats, status);
        write_summary(summary, report.summary, formats, status);
    }
    status(workbook_close(book));
    return status.error == LXW_NO_ERROR;
}

}  // namespace

std::optional<WriteFailure> write_xlsx(const ClassReport& report, const std::filesystem::path& target,
                                       const std::filesystem::path* never_over)
{
    return write_file_whole_by(
        target,
        [&report](const std::filesystem::path& temporary) {
            const std::optional<std::string> name = library_file_name(temporary);
            return name && write_workbook(report, *name);
        },
        never_over);
}

}  // namespace report
