#include "table/detail/sheet.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "table/detail/xml.hpp"
#include "table/detail/sheet_data.hpp"

namespace table::detail {

namespace {

// The sheet through expat: any well-formed sheet, whatever its form.
class SheetHandler : public XmlHandler {
public:
    explicit SheetHandler(SheetCells& cells) : cells_(cells) {}

    void start(std::string_view name, const Attributes& attrs) override
    {
        if (name == "sheetData") {
            in_data_ = true;
            return;
        }
        if (!in_data_) {
            return;
        }
        if (name == "row") {
            check(cells_.row(attrs["r"]));
        } else if (name == "c") {
            check(cells_.cell(attrs["r"], attrs["t"], attrs["s"]));
        } else if (name == "v") {
            cells_.value({});
            in_value_ = true;
        } else if (name == "f") {
            cells_.formula();
        } else if (name == "is") {
            in_inline_ = true;
        } else if (in_inline_) {
            cells_.inline_string().start(name);
        }
    }

    void end(std::string_view name) override
    {
        if (name == "sheetData") {
            in_data_ = false;
            return;
        }
        if (!in_data_) {
            return;
        }
        if (name == "v") {
            in_value_ = false;
        } else if (name == "is") {
            in_inline_ = false;
        } else if (in_inline_) {
            cells_.inline_string().end(name);
        } else if (name == "c") {
            check(cells_.end_cell());
        }
    }

    void text(std::string_view s) override
    {
        if (in_value_) {
            cells_.value(s);
        } else if (in_inline_) {
            cells_.inline_string().text(s);
        }
    }

private:
    void check(bool ok)
    {
        if (!ok) {
            failure = cells_.failure;
        }
    }

    SheetCells& cells_;
    bool in_data_ = false;
    bool in_value_ = false;
    bool in_inline_ = false;
};

// The sheet around the content of its <sheetData>, for expat to check: a
// well-formed document whose one sheetData element starts where the plain
// reader took it to.
class SheetFrame : public XmlHandler {
public:
    void start(std::string_view name, const Attributes& /*attrs*/) override
    {
        if (name == "sheetData") {
            ++count;
            start_at = where;
        }
    }
    void end(std::string_view name) override
    {
        if (name == "sheetData") {
            end_at = where;
        }
    }

    int count = 0;
    std::int64_t start_at = -1;
    std::int64_t end_at = -1;
};

// Whether a part's XML declaration (in prefix, its start) leaves its text
// UTF-8, as the plain reader reads it: no declaration, none of the
// encoding, or UTF-8 (any case).  Any other is left to expat.
bool declared_utf8(std::string_view prefix)
{
    if (prefix.starts_with("\xEF\xBB\xBF")) {
        prefix.remove_prefix(3);
    }
    if (!prefix.starts_with("<?xml")) {
        return true;
    }
    const std::string_view declaration = prefix.substr(0, prefix.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) {
        return true;
    }
    std::string_view rest = declaration.substr(at + std::string_view("encoding").size());
    const std::size_t quote = rest.find_first_of("\"'");
    if (quote == std::string_view::npos) {
        return false;
    }
    rest.remove_prefix(quote + 1);
    const std::string_view name = rest.substr(0, rest.find_first_of("\"'"));
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return name.size() == 5 && lower(name[0]) == 'u' && lower(name[1]) == 't' && lower(name[2]) == 'f' &&
           name[3] == '-' && name[4] == '8';
}

// The sheet part cut as it unpacks: what comes before the content of its
// <sheetData> to expat (the frame, checked once the rest is read), the
// content in chunks of whole rows for the plain reader, and the last chunk
// with the element's end and what follows it.  Gives up (feed false) where
// the sheet leaves the plain form; the caller then reads it all through
// expat.
class SheetChunks {
public:
    explicit SheetChunks(std::function<void(std::string)> give)
        : give_(std::move(give)), frame_parser_(frame_)
    {
    }

    // Takes the next piece of the part.
    bool feed(std::string_view piece)
    {
        // Only the new bytes (and a tag's length before them) are searched,
        // so that a part of one long line is not searched again and again.
        const std::size_t old_size = buffer_.size();
        buffer_ += piece;
        if (!in_rows_) {
            constexpr std::string_view open_tag = "<sheetData>";
            const std::size_t at = buffer_.find(open_tag, old_size - std::min(old_size, open_tag.size()));
            if (at == std::string::npos) {
                return true;
            }
            if (!declared_utf8(std::string_view(buffer_).substr(0, at))) {
                return false;
            }
            tag_at_ = static_cast<std::int64_t>(at);
            content_at_ = static_cast<std::int64_t>(at + open_tag.size());
            if (!frame_parser_.feed(std::string_view(buffer_).substr(0, at + open_tag.size()), false)) {
                return false;
            }
            buffer_.erase(0, at + open_tag.size());
            in_rows_ = true;
            searched_ = 0;
            return true;
        }
        // A chunk when enough whole rows are in: up to the last row's end.
        constexpr std::string_view row_end = "</row>";
        constexpr std::size_t chunk_size = std::size_t{1} << 18;
        if (buffer_.size() < chunk_size) {
            return true;
        }
        const std::size_t from = searched_ - std::min(searched_, row_end.size() - 1);
        const std::size_t last = std::string_view(buffer_).substr(from).rfind(row_end);
        searched_ = buffer_.size();
        if (last == std::string_view::npos) {
            return true;
        }
        const std::size_t upto = from + last + row_end.size();
        std::string rest = buffer_.substr(upto);
        buffer_.resize(upto);
        give_(std::move(buffer_));
        buffer_ = std::move(rest);
        buffer_.reserve(chunk_size + piece.size());
        searched_ = buffer_.size();
        return true;
    }

    // After the last piece: the last chunk.  False when there was no
    // <sheetData> to read in the plain form.
    bool finish()
    {
        if (!in_rows_) {
            return false;
        }
        give_(std::move(buffer_));
        return true;
    }

    // The part after the content, from the last chunk's offset on: whether
    // expat reads the whole frame as well-formed, the <sheetData> where the
    // plain reader took it.
    bool frame_holds(std::string_view rest)
    {
        return frame_parser_.feed(rest, true) && !frame_.failure && frame_.count == 1 &&
               frame_.start_at == tag_at_ && frame_.end_at == content_at_;
    }

private:
    std::function<void(std::string)> give_;
    SheetFrame frame_;
    Parser frame_parser_;
    bool in_rows_ = false;
    std::string buffer_;
    std::size_t searched_ = 0;  // bytes of buffer_ searched for a row's end
    std::int64_t tag_at_ = -1;
    std::int64_t content_at_ = -1;
};

// The sheet read in the plain form, its chunks read as jobs of share; or
// nothing where it leaves the plain form somewhere, or a chunk finds a
// fault (expat's reading then says which).  status: how the part's
// unpacking ended.
std::optional<SheetPieces> read_plain_sheet(Zip& zip, const std::string& part, std::size_t limit,
                                            const Strings& shared, const DateStyles& date_style,
                                            const ShareWork& share, PartStatus& status)
{
    struct Chunk {
        std::string text;
        std::unique_ptr<SheetCells> cells;
        SheetDataRead read;
    };
    std::deque<Chunk> chunks;  // grown by the maker only; each job touches its own
    std::atomic<bool> given_up = false;
    const auto read_chunk = [&](Chunk& chunk) {
        if (given_up) {
            return;
        }
        chunk.read = read_sheet_data(chunk.text, 0, *chunk.cells);
        if (chunk.read.end == SheetDataRead::End::unsupported || chunk.cells->failure) {
            given_up = true;
        }
        if (chunk.read.end != SheetDataRead::End::sheet_data) {
            std::string().swap(chunk.text);  // only the last chunk's rest is needed
        }
    };
    std::optional<SheetChunks> sheet;
    const auto make = [&](const GiveJob& give) {
        sheet.emplace([&](std::string text) {
            Chunk& chunk = chunks.emplace_back();
            chunk.text = std::move(text);
            chunk.cells = std::make_unique<SheetCells>(shared, date_style, part);
            give([&read_chunk, &chunk] { read_chunk(chunk); });
        });
        status =
            zip.read(part, limit, [&](std::string_view piece) { return !given_up && sheet->feed(piece); });
        if (status != PartStatus::read || given_up || !sheet->finish()) {
            given_up = true;
        }
    };
    share(make);
    if (given_up || chunks.empty()) {
        return std::nullopt;
    }
    // Every chunk but the last ends after a row; the last at the element's
    // end; each chunk's first row follows the one before it and names its
    // number (only the reading of the whole sheet knows it otherwise).
    SheetPieces pieces;
    std::size_t last_row = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        Chunk& chunk = chunks[i];
        const bool last = i + 1 == chunks.size();
        const auto end = last ? SheetDataRead::End::sheet_data : SheetDataRead::End::text;
        const SheetCells& cells = *chunk.cells;
        if (chunk.read.end != end ||
            (cells.first_row != 0 && (cells.first_row <= last_row || (i > 0 && !cells.first_row_named)))) {
            return std::nullopt;
        }
        last_row = std::max(last_row, cells.last_row());
        pieces.push_back(std::move(chunk.cells));
    }
    if (!sheet->frame_holds(std::string_view(chunks.back().text).substr(chunks.back().read.offset))) {
        return std::nullopt;
    }
    return pieces;
}

}  // namespace

std::variant<SheetPieces, WorkbookError> read_sheet(Zip& zip, const std::string& part, std::size_t limit,
                                                    const Strings& shared, const DateStyles& date_style,
                                                    const ShareWork& share)
{
    PartStatus status = PartStatus::read;
    if (auto pieces = read_plain_sheet(zip, part, limit, shared, date_style, share, status)) {
        return std::move(*pieces);
    }
    if (status == PartStatus::too_large) {
        return problem(WorkbookProblem::part_too_large, part);
    }
    SheetPieces pieces;
    pieces.push_back(std::make_unique<SheetCells>(shared, date_style, part));
    SheetHandler handler(*pieces.back());
    if (auto e = parse_part(zip, part, limit, handler)) {
        return *e;
    }
    return pieces;
}

}  // namespace table::detail
