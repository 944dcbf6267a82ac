#include "class_run.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "csv_writer.hpp"
#include "estimate.hpp"
#include "messages.hpp"
#include "output_file.hpp"
#include "parallel.hpp"
#include "scoring.hpp"
#include "stream.hpp"
#include "svg_writer.hpp"
#include "xlsx_writer.hpp"

#ifndef TRUESCORE_VERSION
#define TRUESCORE_VERSION "0"
#endif

namespace truescore_class {
namespace {

constexpr std::string_view help_text =
    "使い方: truescore-class [オプション] [ファイル]\n"
    "\n"
    "表計算ソフトが保存したCSVファイルからクラス全員の得点を読み、各受験者の順位を\n"
    "T得点に換算して、真の得点の推定値と95%区間を一様分布と正規分布の2通りで求めます。\n"
    "同点の受験者は平均順位（例：100.5）を分け合います。ファイルを「-」とすると\n"
    "標準入力から読みます。ファイルを省略したときも標準入力から読みますが、端末から\n"
    "起動したとき（ダブルクリックを含む）はこの説明を表示します。\n"
    "\n"
    "オプション:\n"
    "  --reliability R    テストの信頼性係数（0以上1以下。小数点は「.」か地域設定の記号）\n"
    "  --items 列         項目得点の列（例：3-22、問1,問2）。信頼性係数をα係数（0/1の\n"
    "                     項目ならKR-20）とFeldtの95%区間で求め、--score がなければ\n"
    "                     項目の合計を得点とします\n"
    "  --score 列         得点の列（見出しの名前か、1から数えた番号。既定：最後の列）\n"
    "  --id 列            受験者を示す列（既定：2列以上あって得点の列でなければ1列目）\n"
    "  --output ファイル  結果を .csv（UTF-8、BOM付き）か .xlsx に書きます（既定：標準出力）\n"
    "  --svg ファイル     クラスの図をSVGで書きます\n"
    "  -h, --help         この説明を表示します\n"
    "  --version          版を表示します\n"
    "\n"
    "終了ステータス：0 完了、1 入力の誤り（何も書きません）、2 オプションの誤り、\n"
    "3 書き込みの失敗\n";

constexpr std::string_view press_enter = "\nEnterキーを押して終了。";
constexpr std::string_view usage_hint = "使い方は truescore-class --help で表示します。";
constexpr std::string_view bad_option = "オプションが正しくありません：";
constexpr std::string_view bad_reliability = "--reliability には0以上1以下の数値を指定してください：";
constexpr std::string_view bad_output = "--output のファイル名は .csv か .xlsx で終わる必要があります：";
constexpr std::string_view same_file = "出力ファイルが入力ファイルと同じです：";
constexpr std::string_view unreadable = "ファイルを読めません。";
constexpr std::string_view standard_input = "（標準入力）";
constexpr std::string_view not_written = "書き込めませんでした：";
constexpr std::string_view too_many_for_svg = "図は{n}人までしか描けないため、書きませんでした：";
constexpr std::string_view is_input = "入力ファイルと同じです";
constexpr std::string_view cannot_create = "同じフォルダーに一時ファイルを作れません";
constexpr std::string_view cannot_write = "書き込みに失敗しました。ディスクの空きを確かめてください";
constexpr std::string_view cannot_replace = "ファイルを置き換えられません";
constexpr std::string_view output_failed = "出力を書き込めなかったため、終了します。";
constexpr std::string_view reading = "読み込み中…";
constexpr std::string_view scoring_now = "順位と推定値を計算中…";
constexpr std::string_view writing = "書き出し中…";

struct Options {
    std::optional<std::string> reliability, items, score, id, output, svg;
    std::string file = "-";
    bool file_given = false;
    bool help = false;
    bool version = false;
};

// The options, or the message that refuses them.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args)
{
    Options o;
    CLI::App app("truescore-class");
    app.set_help_flag();
    app.add_flag("-h,--help", o.help);
    app.add_flag("--version", o.version);
    std::string reliability, items, score, id, output, svg;
    app.add_option("--reliability", reliability);
    app.add_option("--items", items);
    app.add_option("--score", score);
    app.add_option("--id", id);
    app.add_option("--output", output);
    app.add_option("--svg", svg);
    app.add_option("file", o.file);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return std::string(bad_option) + e.what();
    }
    const auto given = [&](const char* name, const std::string& value) {
        return app.count(name) > 0 ? std::optional<std::string>(value) : std::nullopt;
    };
    o.reliability = given("--reliability", reliability);
    o.items = given("--items", items);
    o.score = given("--score", score);
    o.id = given("--id", id);
    o.output = given("--output", output);
    o.svg = given("--svg", svg);
    o.file_given = app.count("file") > 0;
    return o;
}

// A reliability as scripts write it ('.') or in the user's format.
std::optional<double> parse_reliability(const std::string& text, const numbers::NumberFormat& fmt)
{
    std::optional<double> r = numbers::parse_decimal(text, numbers::NumberFormat{});
    if (!r) {
        r = numbers::parse_decimal(text, fmt);
    }
    if (!r || estimate::check_reliability(*r)) {
        return std::nullopt;
    }
    return r;
}

std::string lower_extension(const std::string& name)
{
    std::string ext = std::filesystem::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext;
}

// Shows the phase of a run on a terminal once it has taken a second.
class Progress {
public:
    explicit Progress(console::Console& con) : con_(con), thread_([this] { show(); }) {}
    ~Progress() { stop(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void phase(std::string_view text)
    {
        const std::lock_guard lock(mutex_);
        phase_ = text;
    }

    // Clears the status line; after this the console is the caller's alone.
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void show()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) {
            return;
        }
        while (!done_) {
            con_.progress(phase_);
            wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; });
        }
        con_.progress("");
    }

    console::Console& con_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string_view phase_ = reading;
    bool done_ = false;
    std::thread thread_;
};

std::string why(const report::WriteFailure& failure)
{
    switch (failure.what) {
        case report::WriteError::target_is_input:
            return std::string(is_input);
        case report::WriteError::cannot_create:
            return std::string(cannot_create);
        case report::WriteError::cannot_write:
            return std::string(cannot_write);
        case report::WriteError::cannot_replace:
            return std::string(cannot_replace);
    }
    return {};
}

std::string fill(std::string_view text, std::string_view key, std::string_view value)
{
    std::string s(text);
    if (const auto at = s.find(key); at != std::string::npos) {
        s.replace(at, key.size(), value);
    }
    return s;
}

int run_checked(console::Console& con, const std::vector<std::string>& args)
{
    const numbers::NumberFormat& fmt = con.numbers();
    auto parsed = parse_options(args);
    if (const std::string* refusal = std::get_if<std::string>(&parsed)) {
        con.report(*refusal);
        con.report(usage_hint);
        return exit_usage;
    }
    const Options& o = std::get<Options>(parsed);
    if (o.help) {
        con.write(help_text);
        return exit_done;
    }
    if (o.version) {
        con.write("truescore-class " TRUESCORE_VERSION "\n");
        return exit_done;
    }
    if (!o.file_given && con.interactive()) {
        // Started with no file at a terminal, or double-clicked: nothing is
        // piped in, so say how to use it (and keep a new window open).
        con.write(help_text);
        con.write(press_enter);
        std::string ignored;
        con.read_line(ignored);
        return exit_usage;
    }

    scoring::Choices choices;
    choices.items = o.items;
    choices.score = o.score;
    choices.id = o.id;
    choices.threads = scoring::hardware_threads();
    if (o.reliability) {
        choices.reliability = parse_reliability(*o.reliability, fmt);
        if (!choices.reliability) {
            con.report(std::string(bad_reliability) + *o.reliability);
            return exit_usage;
        }
    }
    const bool from_stdin = o.file == "-";
    const std::filesystem::path input = from_stdin ? std::filesystem::path() : con.path(o.file);
    std::optional<std::filesystem::path> output;
    if (o.output) {
        const std::string ext = lower_extension(*o.output);
        if (ext != ".csv" && ext != ".xlsx") {
            con.report(std::string(bad_output) + *o.output);
            return exit_usage;
        }
        output = con.path(*o.output);
    }
    const std::optional<std::filesystem::path> svg =
        o.svg ? std::optional<std::filesystem::path>(con.path(*o.svg)) : std::nullopt;
    for (const auto& [given, path] : {std::pair(o.output, output), std::pair(o.svg, svg)}) {
        std::error_code ec;
        if (path && !from_stdin && std::filesystem::equivalent(*path, input, ec)) {
            con.report(std::string(same_file) + *given);
            return exit_usage;
        }
    }
    const std::string name = from_stdin ? std::string(standard_input) : o.file;

    Progress progress(con);
    std::string bytes;
    if (from_stdin) {
        bytes = con.read_all();
    } else {
        std::ifstream in(input, std::ios::binary);
        std::error_code ec;
        if (!in || std::filesystem::is_directory(input, ec)) {
            progress.stop();
            con.report(name + ": " + std::string(unreadable));
            return exit_bad_input;
        }
        // In large blocks, into room for the whole file where its size is known.
        if (const std::uintmax_t size = std::filesystem::file_size(input, ec); !ec) {
            bytes.reserve(static_cast<std::size_t>(size));
        }
        char block[1 << 16];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            bytes.append(block, static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad()) {
            progress.stop();
            con.report(name + ": " + std::string(unreadable));
            return exit_bad_input;
        }
    }

    progress.phase(scoring_now);
    auto result = scoring::score_class(bytes, choices, fmt);
    std::string().swap(bytes);
    if (const scoring::Errors* errors = std::get_if<scoring::Errors>(&result)) {
        progress.stop();
        for (const scoring::Error& e : errors->errors) {
            con.report(name + ": " + scoring::describe(e, fmt));
        }
        if (errors->more > 0) {
            con.report(name + ": " + scoring::describe_more(errors->more));
        }
        return exit_bad_input;
    }
    const scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);

    progress.phase(writing);
    const std::filesystem::path* const never_over = from_stdin ? nullptr : &input;
    // Files are written whole or not at all.
    const auto written = [&](const std::optional<report::WriteFailure>& failure, const std::string& given) {
        if (!failure) {
            return true;
        }
        progress.stop();
        con.report(std::string(not_written) + given + "（" + why(*failure) + "）");
        return false;
    };
    // The picture first, so that a picture too large to draw or a folder
    // that cannot be written stops the run before the table is out.
    if (svg) {
        const std::optional<std::string> picture = report::write_svg(scored.to_report(), fmt);
        if (!picture) {
            progress.stop();
            con.report(fill(too_many_for_svg, "{n}", std::to_string(report::svg_max_examinees)) + *o.svg);
            return exit_output_failed;
        }
        if (!written(report::write_file_whole(*svg, *picture, never_over), *o.svg)) {
            return exit_output_failed;
        }
    }
    if (output && lower_extension(*o.output) == ".xlsx") {
        if (!written(report::write_xlsx(scored.to_report(), *output, never_over), *o.output)) {
            return exit_output_failed;
        }
    } else if (output) {
        const auto write_rows = [&](const std::filesystem::path& temporary) {
            std::ofstream out(temporary, std::ios::binary);
            scoring::stream_csv(scored, fmt, report::csv_file_style(fmt), choices.threads,
                                [&](std::string_view piece) {
                                    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                                });
            out.flush();
            return static_cast<bool>(out);
        };
        if (!written(report::write_file_whole_by(*output, write_rows, never_over), *o.output)) {
            return exit_output_failed;
        }
    } else {
        // Rows on a screen show their own progress; a status line would
        // only break into them.
        progress.stop();
        scoring::stream_csv(scored, fmt, report::csv_stream_style(fmt), choices.threads,
                            [&](std::string_view piece) { con.write(piece); });
    }
    progress.stop();
    for (const std::string& line : scoring::summary_lines(scored.summary, fmt)) {
        con.report(line);
    }
    return exit_done;
}

}  // namespace

int run(console::Console& con, const std::vector<std::string>& args)
{
    try {
        return run_checked(con, args);
    } catch (const console::OutputError&) {
        con.report(output_failed);
        return exit_output_failed;
    }
}

std::string all_texts()
{
    std::string s;
    for (const std::string_view t :
         {help_text, press_enter, usage_hint, bad_option, bad_reliability, bad_output, same_file, unreadable,
          standard_input, not_written, too_many_for_svg, is_input, cannot_create, cannot_write,
          cannot_replace, output_failed, reading, scoring_now, writing}) {
        s += t;
    }
    return s + "受験者数得点なし人信頼性係数指定α係数項目計算できません区間平均標準偏差行目列目見出し";
}

}  // namespace truescore_class
