// The workbook reader on any bytes (a zip or not): whatever they are, the
// sheet is read or refused, never a crash or a hang; read on one thread or
// two, the same records or the same refusal; every cell well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bulk/share_work.hpp"
#include "encoding/unicode.hpp"
#include "table/xlsx.hpp"

namespace {

struct Read {
    std::vector<std::vector<table::Cell>> records;
    std::variant<table::Format, table::WorkbookError> result;
};

Read read(std::string_view bytes, const table::ShareWork& share)
{
    Read r{{}, table::Format{}};
    table::WorkbookLimits limits;
    limits.part_bytes = std::size_t{16} << 20;
    limits.string_bytes = std::size_t{4} << 20;
    limits.cells = 1'000'000;
    r.result = table::for_each_sheet_row(
        bytes, {}, numbers::NumberFormat{},
        [&](const std::vector<table::Cell>& record) { r.records.push_back(record); }, limits, share);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (table::identify(bytes) != table::FileKind::zip) {
        return 0;
    }
    const Read one = read(bytes, table::share_work_inline);
    const Read two = read(bytes, bulk::share_work);
    if (one.records != two.records || one.result.index() != two.result.index()) {
        std::abort();
    }
    if (const auto* e = std::get_if<table::WorkbookError>(&one.result)) {
        if (!(*e == std::get<table::WorkbookError>(two.result))) {
            std::abort();
        }
        return 0;
    }
    for (const auto& record : one.records) {
        for (const table::Cell& cell : record) {
            if (!encoding::is_utf8(cell.text)) {
                std::abort();
            }
        }
    }
    return 0;
}
