/*
 * Follows a ZIP archive from its end record to the central directory, and from an entry there to
 * the member's local header and data. member_names and read_member both start from
 * central_directory, so a directory that cannot be walked to its last entry makes both return
 * nothing. read_member then copies or inflates the data and checks its CRC-32. stored_archive
 * works the other way and lays out records that these readers can follow.
 */
#include "tests/zip_reader.hpp"

#include <zlib.h>

#include <cstdint>

namespace ziptest {
namespace {

// Builds a little-endian number from its highest byte down: the bytes 34 12 give 0x12, then
// 0x1234. The index is not checked here, so callers first make sure that the bytes lie within b.
std::uint32_t le(std::string_view b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

struct Member {
    std::string name;
    std::uint32_t method, crc, compressed, size, local_offset;
};

std::optional<std::vector<Member>> central_directory(std::string_view z)
{
    // The end of central directory record: signature PK\5\6, at most a
    // 64 KiB comment after it.
    if (z.size() < 22) {
        return std::nullopt;
    }
    std::size_t end = z.size() - 22;
    // Searches backwards because a comment moves the record away from the end; with no comment it
    // matches at once, 22 bytes before the end.
    while (le(z, end, 4) != 0x06054b50) {
        if (end == 0 || z.size() - end > 22 + 65535) {
            return std::nullopt;
        }
        --end;
    }
    const std::uint32_t count = le(z, end + 10, 2);
    std::size_t at = le(z, end + 16, 4);
    std::vector<Member> members;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > z.size() || le(z, at, 4) != 0x02014b50) {
            return std::nullopt;
        }
        const std::size_t name_length = le(z, at + 28, 2);
        // The extra field and the comment are not kept, but their lengths are needed to reach the
        // next entry.
        const std::size_t extra = le(z, at + 30, 2) + le(z, at + 32, 2);
        if (at + 46 + name_length > z.size()) {
            return std::nullopt;
        }
        members.push_back(Member{std::string(z.substr(at + 46, name_length)), le(z, at + 10, 2),
                                 le(z, at + 16, 4), le(z, at + 20, 4), le(z, at + 24, 4), le(z, at + 42, 4)});
        at += 46 + name_length + extra;
    }
    return members;
}

std::optional<std::string> inflate_raw(std::string_view in, std::size_t size)
{
    std::string out(size, '\0');
    z_stream s{};
    // Negative window bits ask zlib for a raw deflate stream, the form ZIP stores, with no zlib
    // header or checksum.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&s, Z_FINISH);
    // Z_STREAM_END alone would accept a stream that ends short of size; a longer one runs out of
    // room and does not reach it.
    const bool whole = status == Z_STREAM_END && s.total_out == size;
    inflateEnd(&s);
    return whole ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> member_names(std::string_view archive)
{
    const auto members = central_directory(archive);
    if (!members) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const Member& m : *members) {
        names.push_back(m.name);
    }
    return names;
}

std::optional<std::string> read_member(std::string_view z, std::string_view name)
{
    const auto members = central_directory(z);
    if (!members) {
        return std::nullopt;
    }
    for (const Member& m : *members) {
        // The first entry with the name decides: if it cannot be read, no later duplicate is
        // tried.
        if (m.name != name) {
            continue;
        }
        const std::size_t at = m.local_offset;
        if (at + 30 > z.size() || le(z, at, 4) != 0x04034b50) {
            return std::nullopt;
        }
        // The local header's own lengths are used, since its extra field may differ in length from
        // the directory's.
        const std::size_t data = at + 30 + le(z, at + 26, 2) + le(z, at + 28, 2);
        if (data + m.compressed > z.size()) {
            return std::nullopt;
        }
        const std::string_view packed = z.substr(data, m.compressed);
        std::optional<std::string> bytes;
        if (m.method == 0 && m.compressed == m.size) {
            bytes = std::string(packed);
        } else if (m.method == 8) {
            bytes = inflate_raw(packed, m.size);
        }
        // An unsupported method, or a stored member whose two sizes disagree, leaves bytes unset
        // and is turned away here.
        if (!bytes || crc32(0, reinterpret_cast<const Bytef*>(bytes->data()),
                            static_cast<uInt>(bytes->size())) != m.crc) {
            return std::nullopt;
        }
        return bytes;
    }
    return std::nullopt;
}

std::string stored_archive(const std::vector<std::pair<std::string, std::string>>& members)
{
    // Directory entries gather apart from the members and are appended after the last one. A
    // single member named "a" with 3 bytes takes 30 + 1 + 3 = 34, so its directory starts at 34
    // and is 46 + 1 = 47 long.
    std::string out;
    std::string directory;
    const auto put = [](std::string& to, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            to += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    for (const auto& [name, bytes] : members) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // Taken before the header is appended, so that the directory entry points to the header's
        // first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Local header: version 20, no flags, stored, no time.
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        put(out, 0, 2);
        put(out, 0, 2);
        put(out, 0, 4);
        put(out, crc, 4);
        put(out, size, 4);
        put(out, size, 4);
        put(out, static_cast<std::uint32_t>(name.size()), 2);
        put(out, 0, 2);
        out += name;
        out += bytes;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, size, 4);
        put(directory, size, 4);
        put(directory, static_cast<std::uint32_t>(name.size()), 2);
        put(directory, 0, 2);  // extra
        put(directory, 0, 2);  // comment
        put(directory, 0, 2);  // disk
        put(directory, 0, 2);  // internal attributes
        put(directory, 0, 4);  // external attributes
        put(directory, offset, 4);
        directory += name;
    }
    const auto directory_at = static_cast<std::uint32_t>(out.size());
    out += directory;
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, static_cast<std::uint32_t>(members.size()), 2);
    put(out, static_cast<std::uint32_t>(members.size()), 2);
    put(out, static_cast<std::uint32_t>(directory.size()), 4);
    put(out, directory_at, 4);
    put(out, 0, 2);
    return out;
}

}  // namespace ziptest
