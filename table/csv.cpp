#include "csv.hpp"

#include <algorithm>

#include "cp932.hpp"
#include "unicode.hpp"

namespace table {

namespace {

encoding::Bom bom_of(Encoding e)
{
    switch (e) {
        case Encoding::utf8:
        case Encoding::utf8_bom:
            return encoding::Bom::utf8;
        case Encoding::utf16le:
            return encoding::Bom::utf16le;
        case Encoding::utf16be:
            return encoding::Bom::utf16be;
        case Encoding::cp932:
            break;
    }
    return encoding::Bom::none;
}

bool is_utf16(Encoding e)
{
    return e == Encoding::utf16le || e == Encoding::utf16be;
}

// bytes without the byte order mark of e, if they start with it.
std::string_view without_bom(std::string_view bytes, Encoding e)
{
    const encoding::Bom bom = bom_of(e);
    return bom != encoding::Bom::none && encoding::detect_bom(bytes) == bom
               ? bytes.substr(encoding::bom_size(bom))
               : bytes;
}

// The 1-based line of the first UTF-16 line (ending at U+000A) that is not
// well-formed.  Assumes there is one.
std::size_t bad_utf16_line(std::string_view bytes, bool little_endian)
{
    std::size_t line = 1;
    std::size_t start = 0;
    const char lf_first = little_endian ? '\n' : '\0';
    const char lf_second = little_endian ? '\0' : '\n';
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == lf_first && bytes[i + 1] == lf_second) {
            if (!encoding::utf16_to_utf8(bytes.substr(start, i + 2 - start), little_endian)) {
                return line;
            }
            start = i + 2;
            ++line;
        }
    }
    return line;
}

// The length of the line end at text[i]: 1 for LF, 2 for CRLF, 1 for a CR
// that ends the text, else 0.
std::size_t line_end_at(std::string_view text, std::size_t i)
{
    if (i >= text.size()) {
        return 0;
    }
    if (text[i] == '\n') {
        return 1;
    }
    if (text[i] == '\r') {
        if (i + 1 == text.size()) {
            return 1;
        }
        return text[i + 1] == '\n' ? 2 : 0;
    }
    return 0;
}

// The delimiter of the first record (see read_csv).
char detect_delimiter(std::string_view text)
{
    std::size_t i = 0;
    while (line_end_at(text, i) != 0) {
        i += line_end_at(text, i);
    }
    bool quoted = false;
    bool tab = false;
    bool semicolon = false;
    for (; i < text.size() && (quoted || line_end_at(text, i) == 0); ++i) {
        quoted = quoted != (text[i] == '"');
        tab = tab || (!quoted && text[i] == '\t');
        semicolon = semicolon || (!quoted && text[i] == ';');
    }
    return tab ? '\t' : semicolon ? ';' : ',';
}

// A field's bytes as UTF-8, nothing if they are not well-formed in e (which
// is UTF-8 for UTF-16 files, read_csv having converted them).
std::optional<std::string> field_text(std::string raw, Encoding e)
{
    if (e == Encoding::cp932) {
        return encoding::cp932_to_utf8(raw);
    }
    if (!encoding::is_utf8(raw)) {
        return std::nullopt;
    }
    return raw;
}

// Reads the records of text: bytes in an encoding where the bytes of '"',
// CR, LF and the delimiters stand only for themselves (UTF-8 and CP932).
class Reader {
public:
    Reader(std::string_view text, Encoding e, const Limits& limits)
        : text_(text), limits_(limits), delimiter_(detect_delimiter(text)), encoding_(e)
    {
    }

    char delimiter() const { return delimiter_; }

    // Hands each record to visit, in file order, in a vector that is reused.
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
            row.clear();
            for (;;) {
                if (auto failure = read_field(row)) {
                    return failure;
                }
                if (i_ == text_.size() || text_[i_] != delimiter_) {
                    break;
                }
                ++i_;
            }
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

    // Reads one field onto the end of row and leaves i_ at the delimiter or
    // line end after it, or at the end of the text.
    std::optional<ParseError> read_field(std::vector<Cell>& row)
    {
        const std::size_t line = line_;
        const std::size_t column = row.size() + 1;
        if (++cells_ > limits_.cells) {
            return fail(ErrorKind::too_many_cells, line, column);
        }
        std::string raw;
        if (i_ < text_.size() && text_[i_] == '"') {
            for (;;) {
                const std::size_t quote = text_.find('"', i_ + 1);
                if (quote == std::string_view::npos) {
                    return fail(ErrorKind::unterminated_quote, line, column);
                }
                const std::string_view part = text_.substr(i_ + 1, quote - i_ - 1);
                line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
                raw += part;
                i_ = quote + 1;
                if (i_ == text_.size() || text_[i_] != '"') {
                    break;
                }
                raw += '"';  // a doubled quote; i_ is on the second one
            }
            if (i_ < text_.size() && text_[i_] != delimiter_ && line_end_at(text_, i_) == 0) {
                return fail(ErrorKind::text_after_quote, line_, column);
            }
        } else {
            const std::size_t start = i_;
            while (i_ < text_.size() && text_[i_] != delimiter_ && line_end_at(text_, i_) == 0) {
                ++i_;
            }
            raw = text_.substr(start, i_ - start);
        }
        if (raw.size() > limits_.cell_bytes) {
            return fail(ErrorKind::cell_too_long, line, column);
        }
        auto text = field_text(std::move(raw), encoding_);
        if (!text) {
            return fail(ErrorKind::invalid_bytes, line, column);
        }
        row.push_back(Cell{std::move(*text), line, column});
        return std::nullopt;
    }

    std::string_view text_;
    Limits limits_;
    char delimiter_;
    Encoding encoding_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::size_t cells_ = 0;
};

}  // namespace

Encoding detect_encoding(std::string_view bytes)
{
    switch (encoding::detect_bom(bytes)) {
        case encoding::Bom::utf8:
            return Encoding::utf8_bom;
        case encoding::Bom::utf16le:
            return Encoding::utf16le;
        case encoding::Bom::utf16be:
            return Encoding::utf16be;
        case encoding::Bom::none:
            break;
    }
    return encoding::is_utf8(bytes) ? Encoding::utf8 : Encoding::cp932;
}

std::optional<std::string> decode(std::string_view bytes, Encoding e)
{
    const std::string_view text = without_bom(bytes, e);
    if (is_utf16(e)) {
        return encoding::utf16_to_utf8(text, e == Encoding::utf16le);
    }
    if (e == Encoding::cp932) {
        return encoding::cp932_to_utf8(text);
    }
    if (!encoding::is_utf8(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::variant<Format, ParseError> for_each_record(std::string_view bytes, const RecordVisitor& visit,
                                                 const Limits& limits)
{
    const Encoding e = detect_encoding(bytes);
    std::optional<std::string> converted;
    std::string_view text = without_bom(bytes, e);
    if (is_utf16(e)) {
        // UTF-16 is read as UTF-8, whose line and delimiter bytes are ASCII.
        converted = decode(bytes, e);
        if (!converted) {
            const std::size_t line = bad_utf16_line(text, e == Encoding::utf16le);
            return ParseError{ErrorKind::invalid_bytes, line, 0, e};
        }
        text = *converted;
    }
    Reader reader(text, e, limits);
    if (std::optional<ParseError> failure = reader.read(visit)) {
        return *failure;
    }
    return Format{reader.delimiter(), e};
}

std::variant<Table, ParseError> read_csv(std::string_view bytes, const Limits& limits)
{
    Table table;
    auto format = for_each_record(
        bytes, [&](const std::vector<Cell>& record) { table.rows.push_back(record); }, limits);
    if (const ParseError* failure = std::get_if<ParseError>(&format)) {
        return *failure;
    }
    table.delimiter = std::get<Format>(format).delimiter;
    table.encoding = std::get<Format>(format).encoding;
    return table;
}

}  // namespace table
