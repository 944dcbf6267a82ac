/*
 * Tells a file's kind from its bytes and turns one sheet of an .xlsx workbook into records.
 * for_each_sheet_row opens the zip, finds the workbook's parts, loads date styles and shared
 * strings, reads the sheet into pieces with their help, and only then has visit_rows pass the rows
 * on; the first step that fails ends the call with its error. sheet_names opens the zip the same
 * way and stops at the names. Neither of them calls identify.
 */
#include "table/xlsx.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "number_text/shortest.hpp"
#include "table/detail/relationships.hpp"
#include "table/detail/shared_strings.hpp"
#include "table/detail/sheet.hpp"
#include "table/detail/stored_cells.hpp"
#include "table/detail/styles.hpp"
#include "table/detail/xml.hpp"
#include "table/detail/zip.hpp"

namespace table {

namespace {

constexpr std::string_view ole2_magic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Whether an OLE2 compound file holds an encrypted package: a directory
// entry (128 bytes each, in sectors after the 512-byte header) named
// EncryptionInfo or EncryptedPackage, as Office saves a workbook with a
// password.  The name is UTF-16LE, its length in bytes (with the final NUL)
// at offset 64.
bool holds_encrypted_package(std::string_view bytes)
{
    const auto named = [&](std::size_t at, std::u16string_view name) {
        // The length field ends at 66. The name lies before it: the longer of the two sought, 16
        // characters, takes 32 bytes.
        if (at + 66 > bytes.size()) {
            return false;
        }
        const std::size_t length = static_cast<unsigned char>(bytes[at + 64]) +
                                   256 * static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 65]));
        // Comparing lengths first refuses a longer name that merely begins the same.
        // EncryptionInfo has 14 characters, so its length must be 2 * 15 = 30.
        if (length != 2 * (name.size() + 1)) {
            return false;
        }
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (static_cast<unsigned char>(bytes[at + 2 * i]) != (name[i] & 0xFF) ||
                bytes[at + 2 * i + 1] != 0) {
                return false;
            }
        }
        return true;
    };
    // Each 128-byte slot is tried, in place of following the header to the directory. Sector sizes
    // are multiples of 128, so no entry falls between two slots.
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        if (named(at, u"EncryptionInfo") || named(at, u"EncryptedPackage")) {
            return true;
        }
    }
    return false;
}

}  // namespace

FileKind identify(std::string_view bytes)
{
    // A zip starts with an entry's header, or with the end record when it has no entries.
    // Signatures are tried before the NUL search, which could call these files binary.
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with(std::string_view("PK\x05\x06", 4))) {
        return FileKind::zip;
    }
    if (bytes.starts_with(ole2_magic)) {
        return holds_encrypted_package(bytes) ? FileKind::encrypted : FileKind::xls;
    }
    if (bytes.starts_with("%PDF-")) {
        return FileKind::binary;
    }
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return FileKind::text;  // UTF-16, whose characters hold NUL bytes
    }
    // Empty input holds no NUL and is text.
    return bytes.find('\0') == std::string_view::npos ? FileKind::text : FileKind::binary;
}

std::string cell_reference(std::size_t row, std::size_t column)
{
    std::string letters;
    // Letters come out last first, and there is no zero digit, hence the column - 1. Column 28
    // gives 27 % 26 = 1, 'B', then 27 / 26 = 1 gives 'A': "AB". Column 0 gives no letters.
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + static_cast<int>((column - 1) % 26)));
    }
    return letters + std::to_string(row);
}

namespace {

// Hands each row of the sheet's pieces to visit as a record as wide as the
// widest row, its numbers written in fmt; or too_many_cells, before any,
// where the records would hold more cells than limits.cells.
std::optional<WorkbookError> visit_rows(const detail::SheetPieces& pieces, const std::string& part,
                                        const numbers::NumberFormat& fmt, const RecordVisitor& visit,
                                        const WorkbookLimits& limits)
{
    std::size_t width = 0;
    std::size_t rows = 0;
    for (const auto& piece : pieces) {
        width = std::max(width, piece->cells.width());
        rows += piece->cells.rows();
    }
    // Dividing avoids a product that could overflow, and the width test avoids dividing by 0. With
    // a limit of 50,000,000 and width 3, 16,666,666 rows pass and one more is refused.
    if (width > 0 && rows > limits.cells / width) {
        return detail::problem(WorkbookProblem::too_many_cells, part);
    }
    std::vector<Cell> record(width);
    for (const auto& piece : pieces) {
        for (detail::StoredCells::Cursor cursor(piece->cells); !cursor.done();) {
            const std::uint32_t row = cursor.next_row();
            // The record is reused for each row, so every cell is reset first: the loop below
            // fills only stored cells, and a gap would otherwise show the previous row's value.
            for (std::size_t c = 0; c < width; ++c) {
                Cell& cell = record[c];
                cell.text.clear();
                cell.line = row;
                cell.column = c + 1;
                cell.kind = CellKind::text;
                cell.number = 0;
            }
            // The row number came from a stored cell, so a row without any gives no record. Pieces
            // hold whole rows, so a row's cells end within its piece.
            while (!cursor.done() && cursor.next_row() == row) {
                const detail::StoredCell& stored = cursor.next();
                Cell& cell = record[stored.column - 1];
                cell.kind = stored.kind;
                cell.number = stored.number;
                // no_text marks a cell stored without text, whose number is written here in fmt;
                // other text is looked up through the cell's own piece.
                if (stored.text == detail::no_text) {
                    cell.text = numbers::format_shortest(stored.number, fmt);
                } else {
                    cell.text = piece->text(stored.text);
                }
            }
            visit(record);
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<std::string>, WorkbookError> sheet_names(std::string_view bytes,
                                                                  const WorkbookLimits& limits)
{
    detail::Zip zip(bytes);
    if (!zip.opened()) {
        return detail::problem(WorkbookProblem::damaged);
    }
    std::vector<std::string> names;
    if (auto e = detail::find_sheet_names(zip, limits, names)) {
        return *e;
    }
    return names;
}

std::variant<Format, WorkbookError> for_each_sheet_row(std::string_view bytes, const SheetChoice& choice,
                                                       const numbers::NumberFormat& fmt,
                                                       const RecordVisitor& visit,
                                                       const WorkbookLimits& limits, const ShareWork& share)
{
    detail::Zip zip(bytes);
    if (!zip.opened()) {
        return detail::problem(WorkbookProblem::damaged);
    }
    detail::WorkbookParts parts;
    if (auto e = detail::find_parts(zip, choice, limits, parts)) {
        return *e;
    }
    detail::DateStyles date_style;
    if (auto e = detail::read_date_styles(zip, parts.styles, limits, date_style)) {
        return *e;
    }
    detail::Strings strings;
    if (auto e = detail::read_shared_strings(zip, parts.shared_strings, limits, strings)) {
        return *e;
    }
    // Needs the strings and date styles loaded above. This is the only step given share, so the
    // only one whose work may leave this thread.
    auto read = detail::read_sheet(zip, parts.sheet, limits.part_bytes, strings, date_style, share);
    if (auto* e = std::get_if<WorkbookError>(&read)) {
        return *e;
    }
    // The cell limit is checked before the first visit, so too_many_cells also comes with no row
    // visited.
    if (auto e = visit_rows(std::get<detail::SheetPieces>(read), parts.sheet, fmt, visit, limits)) {
        return *e;
    }
    Format format;
    format.sheet = parts.sheet_name;
    return format;
}

}  // namespace table
