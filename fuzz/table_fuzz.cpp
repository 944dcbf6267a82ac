// The CSV reader on any bytes, decoded as the class program decodes them:
// reading the whole table and reading it record by record give the same
// records or the same error; every cell is well-formed UTF-8, and its line
// and column are where it stands (columns 1, 2, ... in each record, lines
// never going back).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "table/csv.hpp"
#include "encoding/decode.hpp"
#include "encoding/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const encoding::Encoding legacy =
        (data[0] & 1U) != 0 ? encoding::Encoding::windows1252 : encoding::Encoding::cp932;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const encoding::Text text = encoding::decode(bytes, std::nullopt, legacy);
    table::Limits limits;
    limits.rows = 2000;
    limits.cells = 20000;
    limits.cell_bytes = 4096;

    const auto whole = table::read_csv(text, limits);
    std::vector<std::vector<table::Cell>> records;
    const auto each = table::for_each_record(
        text, [&](const std::vector<table::Cell>& record) { records.push_back(record); }, limits);

    if (const auto* error = std::get_if<table::ParseError>(&whole)) {
        const auto* same = std::get_if<table::ParseError>(&each);
        if (same == nullptr || same->kind != error->kind || same->line != error->line ||
            same->column != error->column) {
            std::abort();
        }
        return 0;
    }
    if (!std::holds_alternative<table::Format>(each) || std::get<table::Table>(whole).rows != records) {
        std::abort();
    }
    std::size_t line = 0;
    for (const std::vector<table::Cell>& record : records) {
        for (std::size_t c = 0; c < record.size(); ++c) {
            const table::Cell& cell = record[c];
            if (!encoding::is_utf8(cell.text) || cell.column != c + 1 || cell.line < line || cell.line == 0) {
                std::abort();
            }
            line = cell.line;
        }
    }
    return 0;
}
