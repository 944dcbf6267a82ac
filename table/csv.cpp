#include "table/csv.hpp"

#include <algorithm>
#include <limits>

#include "table/detail/counting.hpp"

namespace table {

namespace {

// The length of the line end at text[i]: 1 for LF or a CR alone, 2 for
// CRLF, else 0.
std::size_t line_end_at(std::string_view text, std::size_t i)
{
    if (i >= text.size()) {
        return 0;
    }
    if (text[i] == '\n') {
        return 1;
    }
    if (text[i] == '\r') {
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    }
    return 0;
}

// The line ends in a part of a text: LF, CRLF and a CR alone each count one.
std::size_t line_ends_in(std::string_view part)
{
    if (part.empty()) {
        return 0;
    }
    const std::size_t last = part.size() - 1;
    return detail::count_where(last,
                               [part](std::size_t i) {
                                   return (part[i] == '\n' ? 1 : 0) +
                                          (part[i] == '\r' ? 1 : 0) * (part[i + 1] != '\n' ? 1 : 0);
                               }) +
           (part[last] == '\n' || part[last] == '\r' ? 1 : 0);
}

// The first record, after the empty lines before it, without its line end:
// its extent as the quotes pair up.
std::string_view first_record(std::string_view text)
{
    std::size_t begin = 0;
    while (line_end_at(text, begin) != 0) {
        begin += line_end_at(text, begin);
    }
    bool quoted = false;
    std::size_t end = begin;
    for (; end < text.size() && (quoted || line_end_at(text, end) == 0); ++end) {
        quoted = quoted != (text[end] == '"');
    }
    return text.substr(begin, end - begin);
}

// The delimiter of the first record (see read_csv).
char detect_delimiter(std::string_view text)
{
    bool quoted = false;
    bool tab = false;
    bool semicolon = false;
    for (const char c : first_record(text)) {
        quoted = quoted != (c == '"');
        tab = tab || (!quoted && c == '\t');
        semicolon = semicolon || (!quoted && c == ';');
    }
    return tab ? '\t' : semicolon ? ';' : ',';
}

// Reads the records of a text.  Where its bytes were not well-formed, the
// text goes on past the fault with the rest of the bytes as they were, in
// which '"', CR, LF and the delimiters still stand only for themselves: the
// records are read as far as the field that holds the fault.
class Reader {
public:
    Reader(const encoding::Text& text, const Limits& limits)
        : text_(text.utf8()),
          limits_(limits),
          delimiter_(detect_delimiter(text_)),
          encoding_(text.encoding()),
          invalid_at_(text.invalid() ? text.invalid()->text_offset : std::numeric_limits<std::size_t>::max())
    {
    }

    // A reader of the part [start.offset, end) alone.
    Reader(const encoding::Text& text, RecordStart start, std::size_t end, const Limits& limits)
        : Reader(text, limits)
    {
        text_ = text_.substr(0, end);
        i_ = start.offset;
        line_ = start.line;
    }

    char delimiter() const { return delimiter_; }

    // Hands each record to visit, in file order, in a vector that is reused,
    // its cells too (their texts keep their room).
    std::optional<ParseError> read(const RecordVisitor& visit)
    {
        std::vector<Cell> row;
        std::size_t rows = 0;
        while (i_ < text_.size()) {
            if (const std::size_t end = line_end_at(text_, i_); end != 0) {
                i_ += end;  // a line with nothing on it
                ++line_;
                continue;
            }
            if (rows == limits_.rows) {
                return fail(ErrorKind::too_many_rows, line_, 0);
            }
            ++rows;
            std::size_t fields = 0;
            for (;;) {
                if (auto failure = read_field(row, fields)) {
                    return failure;
                }
                if (i_ == text_.size() || text_[i_] != delimiter_) {
                    break;
                }
                ++i_;
            }
            row.resize(fields);
            i_ += line_end_at(text_, i_);
            ++line_;
            visit(row);
        }
        return std::nullopt;
    }

private:
    ParseError fail(ErrorKind kind, std::size_t line, std::size_t column) const
    {
        return {kind, line, column, encoding_};
    }

    // Reads one field into row[fields], the record's next (a cell of an
    // earlier record taken again, or one added), counts it in fields, and
    // leaves i_ at the delimiter or line end after it, or at the end of the
    // text.
    std::optional<ParseError> read_field(std::vector<Cell>& row, std::size_t& fields)
    {
        const std::size_t line = line_;
        const std::size_t column = fields + 1;
        if (++cells_ > limits_.cells) {
            return fail(ErrorKind::too_many_cells, line, column);
        }
        const std::size_t start = i_;
        const bool quoted = i_ < text_.size() && text_[i_] == '"';
        // The field's extent first, its length checked before it is copied.
        if (quoted) {
            for (;;) {
                const std::size_t quote = text_.find('"', i_ + 1);
                if (quote == std::string_view::npos) {
                    return fail(ErrorKind::unterminated_quote, line, column);
                }
                i_ = quote + 1;
                if (i_ == text_.size() || text_[i_] != '"') {
                    break;
                }
                // a doubled quote; i_ is on the second one
            }
            line_ += line_ends_in(text_.substr(start, i_ - start));
            if (i_ < text_.size() && text_[i_] != delimiter_ && line_end_at(text_, i_) == 0) {
                return fail(ErrorKind::text_after_quote, line_, column);
            }
        } else {
            while (i_ < text_.size() && text_[i_] != delimiter_ && text_[i_] != '\n' && text_[i_] != '\r') {
                ++i_;
            }
        }
        // A field takes no more bytes in the file than in UTF-8.
        if (i_ - start > limits_.cell_bytes && field_size(start, quoted) > limits_.cell_bytes) {
            return fail(ErrorKind::cell_too_long, line, column);
        }
        if (i_ > invalid_at_) {
            return fail(ErrorKind::invalid_bytes, line, column);
        }
        if (fields == row.size()) {
            row.emplace_back();
        }
        Cell& cell = row[fields++];
        cell.line = line;
        cell.column = column;
        cell.kind = CellKind::text;
        cell.number = 0;
        if (quoted) {
            const std::string_view inside = text_.substr(start + 1, i_ - start - 2);
            cell.text.clear();
            // Quotes inside come in pairs: each kept once.
            std::size_t from = 0;
            for (std::size_t q = inside.find('"'); q != std::string_view::npos; q = inside.find('"', from)) {
                cell.text += inside.substr(from, q + 1 - from);
                from = q + 2;
            }
            cell.text += inside.substr(from);
        } else {
            cell.text.assign(text_.substr(start, i_ - start));
        }
        return std::nullopt;
    }

    // The bytes of text_[begin, end) in the file: encoded_size's count where
    // the text was decoded, a byte each past a fault.
    std::size_t size_in_file(std::size_t begin, std::size_t end) const
    {
        const std::size_t decoded_end = std::clamp(invalid_at_, begin, end);
        return encoding::encoded_size(text_.substr(begin, decoded_end - begin), encoding_) +
               (end - decoded_end);
    }

    // The bytes in the file of the field that starts at start and ends at
    // i_, as its cell holds them: without its quotes, a doubled quote once.
    std::size_t field_size(std::size_t start, bool quoted) const
    {
        if (!quoted) {
            return size_in_file(start, i_);
        }
        const std::string_view inside = text_.substr(start + 1, i_ - start - 2);
        return size_in_file(start + 1, i_ - 1) -
               static_cast<std::size_t>(std::count(inside.begin(), inside.end(), '"')) / 2;
    }

    std::string_view text_;
    Limits limits_;
    char delimiter_;
    Encoding encoding_;
    std::size_t invalid_at_;  // where the text stops being decoded
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::size_t cells_ = 0;
};

}  // namespace

std::variant<Format, ParseError> for_each_record(const encoding::Text& text, const RecordVisitor& visit,
                                                 const Limits& limits)
{
    if (const auto& invalid = text.invalid(); invalid && !invalid->rest_kept) {
        // Nothing after the fault can be read: not even where its field is.
        return ParseError{ErrorKind::invalid_bytes, invalid->line, 0, text.encoding()};
    }
    Reader reader(text, limits);
    if (std::optional<ParseError> failure = reader.read(visit)) {
        return *failure;
    }
    return Format{reader.delimiter(), text.encoding(), {}, text.reason()};
}

std::optional<RecordStart> record_start_after(const encoding::Text& text, std::size_t near)
{
    const std::string_view all = text.utf8();
    // A part never starts before the first record's end.
    const std::string_view first = first_record(all);
    std::size_t i = std::min(
        std::max(near, static_cast<std::size_t>(first.data() - all.data()) + first.size()), all.size());
    bool quoted = detail::count_where(i, [all](std::size_t k) { return all[k] == '"' ? 1 : 0; }) % 2 != 0;
    for (; i < all.size(); ++i) {
        if (all[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line_end_at(all, i) != 0) {
            const std::size_t start = i + line_end_at(all, i);
            if (start == all.size()) {
                return std::nullopt;
            }
            return RecordStart{start, 1 + line_ends_in(all.substr(0, start))};
        }
    }
    return std::nullopt;
}

std::variant<Format, ParseError> for_each_record_in(const encoding::Text& text, RecordStart start,
                                                    std::size_t end, const RecordVisitor& visit,
                                                    const Limits& limits)
{
    Reader reader(text, start, end, limits);
    if (std::optional<ParseError> failure = reader.read(visit)) {
        return *failure;
    }
    return Format{reader.delimiter(), text.encoding(), {}, text.reason()};
}

std::size_t most_records(std::string_view text)
{
    return detail::count_where(
               text.size(),
               [text](std::size_t i) { return (text[i] == '\n' ? 1 : 0) + (text[i] == '\r' ? 1 : 0); }) +
           1;
}

std::variant<Table, ParseError> read_csv(const encoding::Text& text, const Limits& limits)
{
    Table table;
    auto format = for_each_record(
        text, [&](const std::vector<Cell>& record) { table.rows.push_back(record); }, limits);
    if (const ParseError* failure = std::get_if<ParseError>(&format)) {
        return *failure;
    }
    table.delimiter = std::get<Format>(format).delimiter;
    table.encoding = std::get<Format>(format).encoding;
    return table;
}

}  // namespace table
