// The page's entry points, called from its script through ccall: UTF-8
// strings in, a packed list of strings out.  The list is one malloc'd
// buffer, which the caller frees: a 32-bit count, then each string as a
// 32-bit length and its bytes (little-endian, as WebAssembly is).

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "estimate/items.hpp"
#include "web/bindings.hpp"
#include "words/language.hpp"

namespace {

void put32(unsigned char*& at, std::size_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    std::memcpy(at, &u, 4);
    at += 4;
}

unsigned char* pack(const std::vector<std::string>& texts)
{
    const std::size_t size =
        std::accumulate(texts.begin(), texts.end(), std::size_t{4},
                        [](std::size_t sum, const std::string& t) { return sum + 4 + t.size(); });
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    if (buffer == nullptr) {
        return nullptr;
    }
    unsigned char* at = buffer;
    put32(at, texts.size());
    for (const std::string& t : texts) {
        put32(at, t.size());
        std::memcpy(at, t.data(), t.size());
        at += t.size();
    }
    return buffer;
}

numbers::NumberFormat format(const char* decimal, const char* group, const char* grouping)
{
    return {decimal, group, grouping};
}

// The page's language, "ja" or "en"; Japanese for anything else.
words::Lang language(const char* lang)
{
    words::Lang l = words::Lang::ja;
    words::parse_language(lang, l);
    return l;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE unsigned char* ts_dialogue(const char* r, const char* n, const char* k, const char* lang,
                                                const char* decimal, const char* group, const char* grouping)
{
    return pack(web::dialogue(r, n, k, format(decimal, group, grouping), language(lang)));
}

EMSCRIPTEN_KEEPALIVE unsigned char* ts_to_query(const char* text, int integer, const char* decimal,
                                                const char* group, const char* grouping)
{
    return pack({web::to_query(text, integer != 0, format(decimal, group, grouping))});
}

EMSCRIPTEN_KEEPALIVE unsigned char* ts_from_query(const char* text, int integer, const char* decimal,
                                                  const char* group, const char* grouping)
{
    return pack({web::from_query(text, integer != 0, format(decimal, group, grouping))});
}

// bytes: size bytes the caller allocated (and frees); locale: the browser's
// first language; sheet: a workbook's sheet, by name or number, or empty;
// then the file's layout as web::FileLayout holds it (file_decimal: the
// file's decimal separator; bins: the class width; group_column: --group's
// column), each empty for its
// default.
EMSCRIPTEN_KEEPALIVE unsigned char* ts_score_class(
    const char* bytes, int size, const char* score, const char* id, const char* items,
    const char* reliability, const char* lang, const char* decimal, const char* group, const char* grouping,
    const char* locale, const char* file, const char* sheet, const char* header, const char* header_row,
    const char* blank_items, const char* file_decimal, const char* absent, const char* encoding,
    const char* keep, const char* key, const char* all_rows, const char* bins, const char* group_column)
{
    web::FileLayout layout;
    layout.file = file;
    layout.sheet = sheet;
    layout.header = header;
    layout.header_row = header_row;
    layout.blank_items = blank_items;
    layout.decimal = file_decimal;
    layout.absent = absent;
    layout.encoding = encoding;
    layout.keep = keep;
    layout.key = key;
    layout.all_rows = all_rows;
    layout.bins = bins;
    layout.group = group_column;
    return pack(web::score_class(std::string_view(bytes, static_cast<std::size_t>(size)), score, id, items,
                                 reliability, format(decimal, group, grouping), language(lang), locale,
                                 layout));
}

// packed: a row's 64 bytes from ts_score_class, which the caller allocated.
EMSCRIPTEN_KEEPALIVE unsigned char* ts_row_cells(const char* packed, int size, const char* decimal,
                                                 const char* group, const char* grouping)
{
    return pack(web::row_cells(std::string_view(packed, static_cast<std::size_t>(size)),
                               format(decimal, group, grouping)));
}

EMSCRIPTEN_KEEPALIVE unsigned char* ts_figure(double v, int decimals, const char* decimal, const char* group,
                                              const char* grouping)
{
    return pack({web::figure_text(v, decimals, format(decimal, group, grouping))});
}

EMSCRIPTEN_KEEPALIVE double ts_t_scale_sem(double r)
{
    return web::t_scale_sem(r);
}

// The item-rest r below which the item analysis calls an item weak.
EMSCRIPTEN_KEEPALIVE double ts_weak_item_rest()
{
    return estimate::weak_item_rest;
}

EMSCRIPTEN_KEEPALIVE double ts_quantile_loop(int repetitions)
{
    return web::quantile_loop(repetitions);
}

}  // extern "C"
