// truescore-class's work on any file: scored with one of several sets of
// choices and number formats, in one pass (scoring/, report/) or on two
// threads (bulk/), then written as CSV (in pieces and whole), summarised,
// said what was read, and drawn.  The
// first byte chooses; the rest is the file.  Whatever the bytes, the class
// is scored or refused with at least one message; when scored, the CSV
// streamed in pieces equals the CSV written whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulk/csv_writer.hpp"
#include "bulk/scoring.hpp"
#include "report/class_report.hpp"
#include "report/csv_writer.hpp"
#include "scoring/messages.hpp"
#include "scoring/scoring.hpp"
#include "report/svg_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const unsigned pick = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    static const numbers::NumberFormat formats[] = {{".", "", ""}, {",", ".", "\3"}, {".", ",", "\3"}};
    const numbers::NumberFormat& fmt = formats[pick % 3];
    const words::Lang lang = (pick & 0x20U) != 0 ? words::Lang::en : words::Lang::ja;

    scoring::Choices choices;
    const unsigned threads = (pick & 0x04U) != 0 ? 2 : 1;
    switch ((pick >> 3) % 4) {
        case 0:
            choices.reliability = 0.9;
            break;
        case 1:
            choices.items = "2-4";
            break;
        case 2:
            choices.items = "2,3";
            choices.score = "4";
            choices.reliability = 0.8;
            break;
        default:
            choices.reliability = 0.7;
            choices.header = scoring::Choices::Header::no;
            choices.absent = {"欠", "-"};
            choices.blank_items = scoring::Choices::BlankItems::missing;
            break;
    }
    if ((pick & 0x40U) != 0) {
        choices.decimal = ',';
    }
    if ((pick & 0x80U) != 0) {
        choices.legacy = encoding::Encoding::windows1252;
    }

    auto result = threads > 1 ? bulk::score_class(bytes, choices, fmt, threads)
                              : scoring::score_class(bytes, choices, fmt);
    if (const auto* errors = std::get_if<scoring::Errors>(&result)) {
        if (scoring::describe_all(*errors, fmt, lang).empty()) {
            std::abort();
        }
        return 0;
    }
    const scoring::ScoredClass& scored = std::get<scoring::ScoredClass>(result);
    const report::CsvStyle style = report::csv_file_style(fmt);
    std::string streamed;
    const auto put = [&](std::string_view piece) { streamed += piece; };
    if (threads > 1) {
        bulk::write_csv(scored, fmt, style, lang, threads, put);
    } else {
        report::write_csv(scored, fmt, style, lang, put);
    }
    const report::ClassReport whole = report::class_report(scored, lang);
    if (report::write_csv(whole, fmt, style) != streamed) {
        std::abort();
    }
    scoring::summary_lines(whole.summary, fmt, lang);
    scoring::reading_lines(scored, "class.csv", fmt, lang);
    report::write_svg(whole, fmt);
    return 0;
}
