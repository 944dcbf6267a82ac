#include "table/xlsx.hpp"

#include "table/shared_work.hpp"
#include "table/sheet_data.hpp"
#include "number_text/shortest.hpp"

#include <expat.h>
#include <fast_float/fast_float.h>
#include <unzip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace table {

namespace {

// ---------------------------------------------------------------------------
// What a file is.

constexpr std::string_view ole2_magic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Whether an OLE2 compound file holds an encrypted package: a directory
// entry (128 bytes each, in sectors after the 512-byte header) named
// EncryptionInfo or EncryptedPackage, as Office saves a workbook with a
// password.  The name is UTF-16LE, its length in bytes (with the final NUL)
// at offset 64.
bool holds_encrypted_package(std::string_view bytes)
{
    const auto named = [&](std::size_t at, std::u16string_view name) {
        if (at + 66 > bytes.size()) {
            return false;
        }
        const std::size_t length = static_cast<unsigned char>(bytes[at + 64]) +
                                   256 * static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 65]));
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
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        if (named(at, u"EncryptionInfo") || named(at, u"EncryptedPackage")) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// A zip in memory, read with minizip through file functions of our own.

struct Memory {
    std::string_view bytes;
    std::size_t position = 0;
};

voidpf ZCALLBACK memory_open(voidpf opaque, const void* /*filename*/, int /*mode*/)
{
    return opaque;
}

uLong ZCALLBACK memory_read(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
    auto* m = static_cast<Memory*>(stream);
    const std::size_t n = std::min<std::size_t>(size, m->bytes.size() - m->position);
    std::memcpy(buf, m->bytes.data() + m->position, n);
    m->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memory_write(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buf*/, uLong /*size*/)
{
    return 0;
}

ZPOS64_T ZCALLBACK memory_tell(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<Memory*>(stream)->position;
}

long ZCALLBACK memory_seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* m = static_cast<Memory*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = m->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = m->bytes.size();
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    if (offset > m->bytes.size() - std::min<std::uint64_t>(base, m->bytes.size()) || base > m->bytes.size()) {
        return -1;
    }
    m->position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK memory_close(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

int ZCALLBACK memory_error(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

enum class PartStatus { read, missing, damaged, too_large };

class Zip {
public:
    explicit Zip(std::string_view bytes) : memory_{bytes, 0}, zip_(open(memory_)) {}
    ~Zip()
    {
        if (zip_ != nullptr) {
            unzClose(zip_);
        }
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool opened() const { return zip_ != nullptr; }

    bool has(const std::string& name) { return unzLocateFile(zip_, name.c_str(), 2) == UNZ_OK; }

    // The part's unpacked size as the zip states it (not to be trusted
    // beyond a hint), or 0.
    std::size_t stated_size(const std::string& name)
    {
        unz_file_info64 info{};
        if (!has(name) ||
            unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return 0;
        }
        return static_cast<std::size_t>(info.uncompressed_size);
    }

    // Hands the part's bytes to sink in pieces as they unpack, never more
    // than limit of them; sink returns false to stop.
    template <typename Sink>
    PartStatus read(const std::string& name, std::size_t limit, Sink&& sink)
    {
        if (!has(name)) {
            return PartStatus::missing;
        }
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            return PartStatus::damaged;
        }
        std::vector<char> buffer(std::size_t{1} << 16);
        std::size_t total = 0;
        PartStatus status = PartStatus::read;
        for (;;) {
            const int n = unzReadCurrentFile(zip_, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (n < 0) {
                status = PartStatus::damaged;
                break;
            }
            if (n == 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
            if (total > limit) {
                status = PartStatus::too_large;
                break;
            }
            if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
                break;
            }
        }
        // Closing checks the CRC of a part read to its end.
        if (unzCloseCurrentFile(zip_) != UNZ_OK && status == PartStatus::read) {
            status = PartStatus::damaged;
        }
        return status;
    }

private:
    static unzFile open(Memory& memory)
    {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = memory_open;
        functions.zread_file = memory_read;
        functions.zwrite_file = memory_write;
        functions.ztell64_file = memory_tell;
        functions.zseek64_file = memory_seek;
        functions.zclose_file = memory_close;
        functions.zerror_file = memory_error;
        functions.opaque = &memory;
        return unzOpen2_64("", &functions);
    }

    Memory memory_;
    unzFile zip_;
};

// ---------------------------------------------------------------------------
// XML, streamed through expat.  Elements are matched by their local names,
// whatever prefix a program gave them.

std::string_view local_name(const XML_Char* name)
{
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The value of the attribute with this local name, or nothing.
std::optional<std::string_view> attribute(const XML_Char** attrs, std::string_view name)
{
    for (; attrs[0] != nullptr; attrs += 2) {
        if (local_name(attrs[0]) == name) {
            return std::string_view(attrs[1]);
        }
    }
    return std::nullopt;
}

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    XmlHandler() = default;
    XmlHandler(const XmlHandler&) = delete;
    XmlHandler& operator=(const XmlHandler&) = delete;

    virtual void start(std::string_view name, const XML_Char** attrs) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view /*text*/) {}

    // Set by a handler that stops the parse.
    std::optional<WorkbookError> failure;
    // Where in the bytes fed the element whose start or end is being
    // handled begins.
    std::int64_t where = 0;
};

class Parser {
public:
    explicit Parser(XmlHandler& handler) : handler_(handler), parser_(XML_ParserCreate(nullptr))
    {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, on_start, on_end);
        XML_SetCharacterDataHandler(parser_, on_text);
        // No part of a workbook has a document type; one that does is
        // refused before it can declare an entity.
        XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
    }
    ~Parser() { XML_ParserFree(parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    bool ok() const { return parser_ != nullptr; }

    // Parses the next piece; false once the parse has failed or stopped.
    bool feed(std::string_view piece, bool last)
    {
        const std::size_t step = std::numeric_limits<int>::max() / 2;
        do {
            const std::string_view part = piece.substr(0, step);
            piece.remove_prefix(part.size());
            if (XML_Parse(parser_, part.data(), static_cast<int>(part.size()),
                          last && piece.empty() ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
                return false;
            }
        } while (!piece.empty());
        return !stopped_;
    }

private:
    static void on_start(void* data, const XML_Char* name, const XML_Char** attrs)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.where = XML_GetCurrentByteIndex(self->parser_);
        self->handler_.start(local_name(name), attrs);
        self->stop_if_failed();
    }
    static void on_end(void* data, const XML_Char* name)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.where = XML_GetCurrentByteIndex(self->parser_);
        self->handler_.end(local_name(name));
        self->stop_if_failed();
    }
    static void on_text(void* data, const XML_Char* s, int len)
    {
        auto* self = static_cast<Parser*>(data);
        self->handler_.text(std::string_view(s, static_cast<std::size_t>(len)));
        self->stop_if_failed();
    }
    static void on_doctype(void* data, const XML_Char* /*name*/, const XML_Char* /*sysid*/,
                           const XML_Char* /*pubid*/, int /*has_internal_subset*/)
    {
        auto* self = static_cast<Parser*>(data);
        self->stopped_ = true;
        XML_StopParser(self->parser_, XML_FALSE);
    }
    void stop_if_failed()
    {
        if (handler_.failure && !stopped_) {
            stopped_ = true;
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    XmlHandler& handler_;
    XML_Parser parser_;
    bool stopped_ = false;
};

WorkbookError problem(WorkbookProblem p, std::string part = {})
{
    WorkbookError e;
    e.problem = p;
    e.part = std::move(part);
    return e;
}

// Reads a part through handler.
std::optional<WorkbookError> parse_part(Zip& zip, const std::string& name, std::size_t limit,
                                        XmlHandler& handler)
{
    Parser parser(handler);
    if (!parser.ok()) {
        return problem(WorkbookProblem::damaged, name);
    }
    bool parsed = true;
    const PartStatus status = zip.read(name, limit, [&](std::string_view piece) {
        parsed = parser.feed(piece, false);
        return parsed;
    });
    if (handler.failure) {
        return handler.failure;
    }
    if (status == PartStatus::too_large) {
        return problem(WorkbookProblem::part_too_large, name);
    }
    if (status != PartStatus::read || !parsed || !parser.feed({}, true) || handler.failure) {
        return handler.failure ? handler.failure : problem(WorkbookProblem::damaged, name);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The parts around the sheets: relationships, the workbook, the styles.

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

class RelationshipsHandler : public XmlHandler {
public:
    std::vector<Relationship> relationships;

    void start(std::string_view name, const XML_Char** attrs) override
    {
        if (name != "Relationship" || attribute(attrs, "TargetMode").value_or("") == "External") {
            return;
        }
        relationships.push_back({std::string(attribute(attrs, "Id").value_or("")),
                                 std::string(attribute(attrs, "Type").value_or("")),
                                 std::string(attribute(attrs, "Target").value_or(""))});
    }
    void end(std::string_view /*name*/) override {}
};

// The part a relationship's target names, from the folder of the part
// that holds it ("xl/"): "worksheets/sheet1.xml" is "xl/worksheets/sheet1.xml",
// "/xl/styles.xml" is "xl/styles.xml", ".." goes up.
std::string resolve(std::string_view folder, std::string_view target)
{
    std::string path = target.starts_with('/') ? std::string() : std::string(folder);
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    }
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view step = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (step == "..") {
            if (!path.empty()) {
                path.pop_back();
                path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            }
        } else if (!step.empty() && step != ".") {
            path += step;
            if (!target.empty()) {
                path += '/';
            }
        }
    }
    return path;
}

std::string folder_of(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships of a part: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
std::variant<std::vector<Relationship>, WorkbookError> relationships_of(Zip& zip, const std::string& part,
                                                                        const WorkbookLimits& limits)
{
    const std::size_t slash = part.rfind('/');
    const std::string rels = slash == std::string::npos
                                 ? "_rels/" + part + ".rels"
                                 : part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
    RelationshipsHandler handler;
    if (!zip.has(rels)) {
        return handler.relationships;
    }
    if (auto e = parse_part(zip, rels, limits.part_bytes, handler)) {
        return *e;
    }
    return handler.relationships;
}

bool type_is(const Relationship& r, std::string_view kind)
{
    return r.type.size() > kind.size() && r.type.ends_with(kind) &&
           r.type[r.type.size() - kind.size() - 1] == '/';
}

struct SheetEntry {
    std::string name;
    std::string id;  // the relationship that names its part
};

class WorkbookHandler : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;

    void start(std::string_view name, const XML_Char** attrs) override
    {
        if (name == "sheet") {
            sheets.push_back({std::string(attribute(attrs, "name").value_or("")),
                              std::string(attribute(attrs, "id").value_or(""))});
        }
    }
    void end(std::string_view /*name*/) override {}
};

// Whether a number format shows a date or a time: the built-in ones that
// do, and a format code with a date or time part (y, m, d, h, s, or an era's
// g and e) outside its quoted text, escaped characters and brackets.
bool is_date_format(unsigned id, std::string_view code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58)) {
        return true;
    }
    if (id < 164) {
        return false;
    }
    bool quoted = false;
    bool bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            // [h], [mm] and [ss] are elapsed times; colours and locales are not.
            if ((c == 'h' || c == 'H' || c == 'm' || c == 'M' || c == 's' || c == 'S') &&
                code[i - 1] == '[') {
                return true;
            }
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is, or is padding
        } else if (c == ';') {
            return false;  // only the first section decides
        } else if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") {
            i += 6;
        } else if (std::string_view("yYmMdDhHsSgGe").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

class StylesHandler : public XmlHandler {
public:
    std::vector<bool> date_style;  // for each cell format, in order

    void start(std::string_view name, const XML_Char** attrs) override
    {
        if (name == "numFmt") {
            formats_.emplace_back(number(attribute(attrs, "numFmtId")),
                                  std::string(attribute(attrs, "formatCode").value_or("")));
        } else if (name == "cellXfs") {
            in_cell_formats_ = true;
        } else if (name == "xf" && in_cell_formats_) {
            const unsigned id = number(attribute(attrs, "numFmtId"));
            std::string_view code;
            for (const auto& [custom, text] : formats_) {
                if (custom == id) {
                    code = text;
                }
            }
            date_style.push_back(is_date_format(id, code));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "cellXfs") {
            in_cell_formats_ = false;
        }
    }

private:
    static unsigned number(std::optional<std::string_view> text)
    {
        unsigned n = 0;
        if (text) {
            std::from_chars(text->data(), text->data() + text->size(), n);
        }
        return n;
    }

    std::vector<std::pair<unsigned, std::string>> formats_;
    bool in_cell_formats_ = false;
};

// ---------------------------------------------------------------------------
// Strings.

// Texts packed in one buffer: shared strings, then the sheet's own.
class Strings {
public:
    std::uint32_t add(std::string_view text)
    {
        chars_ += text;
        ends_.push_back(chars_.size());
        return static_cast<std::uint32_t>(ends_.size() - 1);
    }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(chars_).substr(begin, ends_[i] - begin);
    }
    std::size_t size() const { return ends_.size(); }
    std::size_t bytes() const { return chars_.size(); }

private:
    std::string chars_;
    std::vector<std::size_t> ends_;
};

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A string's text with Excel's escapes of characters XML cannot hold
// ("_x000D_" for a CR, "_x005F_" for "_") made the characters again.
std::string unescape(std::string text)
{
    if (text.find("_x") == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            unsigned code = 0;
            const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
            if (ec == std::errc() && end == text.data() + i + 6 && (code < 0xD800 || code > 0xDFFF)) {
                append_utf8(out, static_cast<char32_t>(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of an <si> or <is>: the <t> directly inside it or inside its
// runs (<r>), never a phonetic guide's (<rPh>).
class StringText {
public:
    void start(std::string_view name)
    {
        if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t" && phonetic_ == 0) {
            in_text_ = true;
        }
    }
    void end(std::string_view name)
    {
        if (name == "rPh") {
            --phonetic_;
        } else if (name == "t") {
            in_text_ = false;
        }
    }
    void text(std::string_view s)
    {
        if (in_text_) {
            text_ += s;
        }
    }
    std::size_t size() const { return text_.size(); }
    void clear()
    {
        text_.clear();
        phonetic_ = 0;
        in_text_ = false;
    }
    std::string take()
    {
        std::string s = unescape(std::move(text_));
        text_.clear();
        phonetic_ = 0;
        in_text_ = false;
        return s;
    }

private:
    std::string text_;
    int phonetic_ = 0;
    bool in_text_ = false;
};

class SharedStringsHandler : public XmlHandler {
public:
    SharedStringsHandler(Strings& strings, std::size_t limit) : strings_(strings), limit_(limit) {}

    void start(std::string_view name, const XML_Char** /*attrs*/) override
    {
        if (name == "si") {
            in_item_ = true;
        } else if (in_item_) {
            item_.start(name);
        }
    }
    void end(std::string_view name) override
    {
        if (name == "si") {
            in_item_ = false;
            strings_.add(item_.take());
        } else if (in_item_) {
            item_.end(name);
        }
    }
    void text(std::string_view s) override
    {
        if (in_item_) {
            item_.text(s);
            if (strings_.bytes() + item_.size() > limit_) {
                failure = problem(WorkbookProblem::strings_too_large);
            }
        }
    }

private:
    Strings& strings_;
    std::size_t limit_;
    StringText item_;
    bool in_item_ = false;
};

// ---------------------------------------------------------------------------
// The sheet.

constexpr std::size_t max_rows = 1'048'576;
constexpr std::size_t max_columns = 16'384;

struct StoredCell {
    std::uint32_t row;
    std::uint32_t column;
    CellKind kind;
    std::uint32_t text;  // in Strings, or no_text for a number written as its shortest decimal
    double number;       // for numbers and dates
};

constexpr std::uint32_t no_text = std::numeric_limits<std::uint32_t>::max();

// A sheet's cells packed as bytes, in the order they are read: a sheet
// holds millions of them, most of them small whole numbers in the column
// after the one before.  Each cell is a byte of flags, then what they do
// not imply: the row (when it changes), the column (when it is not the
// next), and the value as a whole number, a double or a string's index.
class StoredCells {
public:
    void push_back(const StoredCell& cell)
    {
        const bool new_row = count_ == 0 || cell.row != last_.row;
        const bool next_column = !new_row && cell.column == last_.column + 1;
        const bool small = cell.text == no_text && cell.number == std::trunc(cell.number) &&
                           std::abs(cell.number) < 1e15 && !(cell.number == 0 && std::signbit(cell.number));
        const Form form = cell.text != no_text ? Form::text : small ? Form::whole : Form::real;
        // At most a flag byte, two 5-byte numbers and an 8-byte one (or a
        // 10-byte one), put together here and appended at once.
        std::array<char, 32> packed{};
        char* p = packed.data();
        *p++ = static_cast<char>(static_cast<unsigned>(cell.kind) | (static_cast<unsigned>(form) << 2) |
                                 (new_row ? new_row_flag : 0U) | (next_column ? next_column_flag : 0U));
        if (new_row) {
            p = put(p, cell.row);
            ++rows_;
        }
        if (!next_column) {
            p = put(p, cell.column);
        }
        switch (form) {
            case Form::text:
                p = put(p, cell.text);
                break;
            case Form::whole: {
                const auto v = static_cast<std::int64_t>(cell.number);
                p = put(p, v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1U
                                 : static_cast<std::uint64_t>(v) << 1);
                break;
            }
            case Form::real:
                std::memcpy(p, &cell.number, sizeof(double));
                p += sizeof(double);
                break;
        }
        bytes_.append(packed.data(), static_cast<std::size_t>(p - packed.data()));
        last_ = cell;
        width_ = std::max<std::size_t>(width_, cell.column);
        ++count_;
    }

    std::size_t size() const { return count_; }
    std::size_t rows() const { return rows_; }
    std::size_t width() const { return width_; }

    // Reads the cells back in order.
    class Cursor {
    public:
        explicit Cursor(const StoredCells& cells) : p_(cells.bytes_.data()), end_(p_ + cells.bytes_.size()) {}
        bool done() const { return p_ == end_; }
        // The next cell's row, without reading it.
        std::uint32_t next_row() const
        {
            const char* p = p_ + 1;
            return (static_cast<unsigned char>(*p_) & new_row_flag) != 0 ? static_cast<std::uint32_t>(get(p))
                                                                         : cell_.row;
        }
        const StoredCell& next()
        {
            const auto flags = static_cast<unsigned char>(*p_++);
            cell_.kind = static_cast<CellKind>(flags & 3U);
            if ((flags & new_row_flag) != 0) {
                cell_.row = static_cast<std::uint32_t>(get(p_));
            }
            cell_.column =
                (flags & next_column_flag) != 0 ? cell_.column + 1 : static_cast<std::uint32_t>(get(p_));
            cell_.text = no_text;
            cell_.number = 0;
            switch (static_cast<Form>((flags >> 2) & 3U)) {
                case Form::text:
                    cell_.text = static_cast<std::uint32_t>(get(p_));
                    break;
                case Form::whole: {
                    const std::uint64_t z = get(p_);
                    cell_.number =
                        (z & 1U) != 0 ? -static_cast<double>(z >> 1) - 1 : static_cast<double>(z >> 1);
                    break;
                }
                case Form::real:
                    std::memcpy(&cell_.number, p_, sizeof(double));
                    p_ += sizeof(double);
                    break;
            }
            return cell_;
        }

    private:
        static std::uint64_t get(const char*& p)
        {
            std::uint64_t v = 0;
            for (int shift = 0;; shift += 7) {
                const auto b = static_cast<unsigned char>(*p++);
                v |= static_cast<std::uint64_t>(b & 0x7FU) << shift;
                if ((b & 0x80U) == 0) {
                    return v;
                }
            }
        }

        const char* p_;
        const char* end_;
        StoredCell cell_{};
    };

private:
    enum class Form : unsigned { text, whole, real };
    static constexpr unsigned new_row_flag = 0x10;
    static constexpr unsigned next_column_flag = 0x20;

    static char* put(char* p, std::uint64_t v)
    {
        while (v >= 0x80) {
            *p++ = static_cast<char>((v & 0x7FU) | 0x80U);
            v >>= 7;
        }
        *p++ = static_cast<char>(v);
        return p;
    }

    std::string bytes_;
    std::size_t count_ = 0;
    std::size_t rows_ = 0;
    std::size_t width_ = 0;
    StoredCell last_{};
};

// The column of a cell reference ("D7" is 4), or 0 when it is not one.
std::size_t column_of(std::string_view ref)
{
    std::size_t column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        if (column > max_columns) {
            return 0;
        }
    }
    return i > 0 && i < ref.size() ? column : 0;
}

std::optional<std::size_t> whole_number(std::string_view text)
{
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

// A sheet's cells (or those of some of its rows) as the events of its
// <sheetData> give them, from either reader: the plain form's
// (sheet_data.hpp) or expat's (SheetHandler).  A cell's text is a shared
// string's index, or the number of shared strings and more for the texts
// held here.
class SheetCells : public SheetDataEvents {
public:
    SheetCells(const Strings& shared, const std::vector<bool>& date_style, std::string part)
        : shared_(shared), date_style_(date_style), part_(std::move(part))
    {
    }

    StoredCells cells;
    Strings own;  // texts not among the shared strings
    std::optional<WorkbookError> failure;
    std::size_t first_row = 0;  // the first row's number, once there is one
    bool first_row_named = false;

    std::string_view text(std::uint32_t i) const
    {
        return i < shared_.size() ? shared_[i] : own[i - shared_.size()];
    }
    std::size_t last_row() const { return row_; }

    bool row(std::optional<std::string_view> r) override
    {
        const std::optional<std::size_t> n = r ? whole_number(*r) : std::optional(row_ + 1);
        if (!n || *n <= row_ || *n > max_rows) {
            return damaged();
        }
        if (first_row == 0) {
            first_row = *n;
            first_row_named = r.has_value();
        }
        row_ = *n;
        column_ = 0;
        return true;
    }

    bool cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
              std::optional<std::string_view> s) override
    {
        const std::size_t c = r ? column_of(*r) : column_ + 1;
        if (c == 0 || c <= column_ || c > max_columns || row_ == 0) {
            return damaged();
        }
        column_ = c;
        type_ = type_of(t.value_or("n"));
        const std::optional<std::size_t> style = s ? whole_number(*s) : std::optional<std::size_t>(0);
        date_ = style && *style < date_style_.size() && date_style_[*style];
        has_value_ = false;
        has_formula_ = false;
        value_.clear();
        inline_.clear();
        return true;
    }

    void value(std::string_view text) override
    {
        has_value_ = true;
        value_ += text;
    }
    void formula() override { has_formula_ = true; }
    void inline_text(std::string_view text) override
    {
        inline_.start("t");
        inline_.text(text);
        inline_.end("t");
    }
    bool end_cell() override
    {
        store();
        return !failure;
    }

    // For expat's events inside a cell's <is>.
    StringText& inline_string() { return inline_; }

private:
    bool damaged()
    {
        failure = problem(WorkbookProblem::damaged, part_);
        return false;
    }

    void keep(CellKind kind, std::uint32_t text, double number)
    {
        cells.push_back(
            {static_cast<std::uint32_t>(row_), static_cast<std::uint32_t>(column_), kind, text, number});
    }

    std::uint32_t add(std::string_view text)
    {
        return static_cast<std::uint32_t>(shared_.size() + own.add(text));
    }

    void keep_text(std::string_view text)
    {
        if (!text.empty()) {
            keep(CellKind::text, add(text), 0);
        }
    }

    // The cell just read, if it holds a value.
    // What a cell's t attribute says it holds.
    enum class Type { number, shared, inline_string, formula_string, error, boolean, date, other };
    static Type type_of(std::string_view t)
    {
        if (t.size() == 1) {
            switch (t[0]) {
                case 'n':
                    return Type::number;
                case 's':
                    return Type::shared;
                case 'e':
                    return Type::error;
                case 'b':
                    return Type::boolean;
                case 'd':
                    return Type::date;
                default:
                    return Type::other;
            }
        }
        return t == "inlineStr" ? Type::inline_string : t == "str" ? Type::formula_string : Type::other;
    }

    void store()
    {
        if (type_ == Type::inline_string) {
            keep_text(inline_.take());
            return;
        }
        if (!has_value_ || (value_.empty() && type_ != Type::formula_string && type_ != Type::shared)) {
            if (has_formula_) {
                failure = problem(WorkbookProblem::no_cached_value);
                failure->row = row_;
                failure->column = column_;
            }
            return;
        }
        if (type_ == Type::shared) {
            const std::optional<std::size_t> i = whole_number(value_);
            if (!i || *i >= shared_.size()) {
                damaged();
                return;
            }
            if (!shared_[*i].empty()) {
                keep(CellKind::text, static_cast<std::uint32_t>(*i), 0);
            }
        } else if (type_ == Type::formula_string || type_ == Type::error) {
            keep_text(unescape(value_));
        } else if (type_ == Type::boolean) {
            keep(CellKind::boolean, add(value_ == "1" ? "TRUE" : "FALSE"), 0);
        } else if (type_ == Type::date) {
            keep(CellKind::date, add(value_), 0);
        } else {
            double v = 0;
            const auto [last, ec] = fast_float::from_chars(value_.data(), value_.data() + value_.size(), v);
            if (ec != std::errc() || last != value_.data() + value_.size() || !std::isfinite(v)) {
                damaged();
                return;
            }
            keep(date_ ? CellKind::date : CellKind::number, no_text, v);
        }
    }

    const Strings& shared_;
    const std::vector<bool>& date_style_;
    std::string part_;
    std::size_t row_ = 0;
    std::size_t column_ = 0;
    Type type_ = Type::number;
    bool date_ = false;
    bool has_value_ = false;
    bool has_formula_ = false;
    std::string value_;
    StringText inline_;
};

// The sheet through expat: any well-formed sheet, whatever its form.
class SheetHandler : public XmlHandler {
public:
    explicit SheetHandler(SheetCells& cells) : cells_(cells) {}

    void start(std::string_view name, const XML_Char** attrs) override
    {
        if (name == "sheetData") {
            in_data_ = true;
            return;
        }
        if (!in_data_) {
            return;
        }
        if (name == "row") {
            check(cells_.row(attribute(attrs, "r")));
        } else if (name == "c") {
            check(cells_.cell(attribute(attrs, "r"), attribute(attrs, "t"), attribute(attrs, "s")));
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
    void start(std::string_view name, const XML_Char** /*attrs*/) override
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

// The cells of a sheet part, in pieces of consecutive rows: through the
// plain reader where the sheet is in the plain form (nearly always, and
// several times faster), on two threads where there are; else, or wherever
// it finds a fault, through expat, whose reading is the one that counts.
using SheetPieces = std::vector<std::unique_ptr<SheetCells>>;

std::optional<SheetPieces> read_plain_sheet(Zip& zip, const std::string& part, std::size_t limit,
                                            const Strings& shared, const std::vector<bool>& date_style,
                                            unsigned threads, PartStatus& status)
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
    if (threads > 1) {
        share_work(make);
    } else {
        make([](const Job& job) { job(); });
    }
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

std::variant<SheetPieces, WorkbookError> read_sheet(Zip& zip, const std::string& part, std::size_t limit,
                                                    const Strings& shared,
                                                    const std::vector<bool>& date_style, unsigned threads)
{
    PartStatus status = PartStatus::read;
    if (auto pieces = read_plain_sheet(zip, part, limit, shared, date_style, threads, status)) {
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

// Which zip this is when it holds no workbook.
WorkbookError not_a_workbook(Zip& zip)
{
    std::string mimetype;
    const PartStatus status = zip.read("mimetype", 256, [&](std::string_view piece) {
        mimetype += piece;
        return true;
    });
    if (status == PartStatus::read &&
        mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
        return problem(WorkbookProblem::ods);
    }
    return problem(WorkbookProblem::not_a_workbook);
}

bool same_ascii_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The sheet chosen: by its name, else (ASCII letters in any case) by it,
// else by its number.
std::optional<std::size_t> find_sheet(const std::vector<SheetEntry>& sheets, const SheetChoice& choice)
{
    if (!choice.sheet) {
        return sheets.empty() ? std::nullopt : std::optional<std::size_t>(0);
    }
    const std::string& wanted = *choice.sheet;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name == wanted) {
            return i;
        }
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (same_ascii_case(sheets[i].name, wanted)) {
            return i;
        }
    }
    if (const std::optional<std::size_t> n = whole_number(wanted); n && *n >= 1 && *n <= sheets.size()) {
        return *n - 1;
    }
    return std::nullopt;
}

}  // namespace

FileKind identify(std::string_view bytes)
{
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
    return bytes.find('\0') == std::string_view::npos ? FileKind::text : FileKind::binary;
}

std::string cell_reference(std::size_t row, std::size_t column)
{
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + static_cast<int>((column - 1) % 26)));
    }
    return letters + std::to_string(row);
}

std::variant<Format, WorkbookError> for_each_sheet_row(std::string_view bytes, const SheetChoice& choice,
                                                       const numbers::NumberFormat& fmt,
                                                       const RecordVisitor& visit,
                                                       const WorkbookLimits& limits, unsigned threads)
{
    Zip zip(bytes);
    if (!zip.opened()) {
        return problem(WorkbookProblem::damaged);
    }

    // The workbook: the package's office document.
    auto package = relationships_of(zip, "", limits);
    if (auto* e = std::get_if<WorkbookError>(&package)) {
        return *e;
    }
    std::string workbook_part;
    for (const Relationship& r : std::get<std::vector<Relationship>>(package)) {
        if (type_is(r, "officeDocument")) {
            workbook_part = resolve("", r.target);
        }
    }
    if (workbook_part.empty() || !workbook_part.ends_with(".xml") || !zip.has(workbook_part)) {
        return not_a_workbook(zip);
    }
    WorkbookHandler workbook;
    if (auto e = parse_part(zip, workbook_part, limits.part_bytes, workbook)) {
        return *e;
    }
    auto related = relationships_of(zip, workbook_part, limits);
    if (auto* e = std::get_if<WorkbookError>(&related)) {
        return *e;
    }
    const std::vector<Relationship>& relationships = std::get<std::vector<Relationship>>(related);
    const std::string folder = folder_of(workbook_part);
    const auto part_of = [&](const auto& matches) -> std::string {
        for (const Relationship& r : relationships) {
            if (matches(r)) {
                return resolve(folder, r.target);
            }
        }
        return {};
    };

    const std::optional<std::size_t> chosen = find_sheet(workbook.sheets, choice);
    if (!chosen) {
        WorkbookError e = problem(WorkbookProblem::no_sheet, choice.sheet.value_or(""));
        for (const SheetEntry& s : workbook.sheets) {
            e.sheets.push_back(s.name);
        }
        return e;
    }
    const SheetEntry& sheet = workbook.sheets[*chosen];
    const std::string sheet_part = part_of([&](const Relationship& r) { return r.id == sheet.id; });
    if (sheet_part.empty()) {
        return problem(WorkbookProblem::damaged, workbook_part);
    }

    // Styles (which numbers are dates) and shared strings, where there are any.
    StylesHandler styles;
    if (const std::string part = part_of([](const Relationship& r) { return type_is(r, "styles"); });
        !part.empty() && zip.has(part)) {
        if (auto e = parse_part(zip, part, limits.part_bytes, styles)) {
            return *e;
        }
    }
    Strings strings;
    if (const std::string part = part_of([](const Relationship& r) { return type_is(r, "sharedStrings"); });
        !part.empty() && zip.has(part)) {
        SharedStringsHandler shared(strings, limits.string_bytes);
        if (auto e = parse_part(zip, part, limits.part_bytes, shared)) {
            return *e;
        }
    }

    auto read = read_sheet(zip, sheet_part, limits.part_bytes, strings, styles.date_style, threads);
    if (auto* e = std::get_if<WorkbookError>(&read)) {
        return *e;
    }
    const SheetPieces& pieces = std::get<SheetPieces>(read);

    // Every record as wide as the widest row.
    std::size_t width = 0;
    std::size_t rows = 0;
    for (const auto& piece : pieces) {
        width = std::max(width, piece->cells.width());
        rows += piece->cells.rows();
    }
    if (width > 0 && rows > limits.cells / width) {
        return problem(WorkbookProblem::too_many_cells, sheet_part);
    }
    std::vector<Cell> record(width);
    for (const auto& piece : pieces) {
        for (StoredCells::Cursor cursor(piece->cells); !cursor.done();) {
            const std::uint32_t row = cursor.next_row();
            for (std::size_t c = 0; c < width; ++c) {
                Cell& cell = record[c];
                cell.text.clear();
                cell.line = row;
                cell.column = c + 1;
                cell.kind = CellKind::text;
                cell.number = 0;
            }
            while (!cursor.done() && cursor.next_row() == row) {
                const StoredCell& stored = cursor.next();
                Cell& cell = record[stored.column - 1];
                cell.kind = stored.kind;
                cell.number = stored.number;
                if (stored.text == no_text) {
                    cell.text = numbers::format_shortest(stored.number, fmt);
                } else {
                    cell.text = piece->text(stored.text);
                }
            }
            visit(record);
        }
    }
    Format format;
    format.sheet = sheet.name;
    return format;
}

}  // namespace table
