/*
 * Lets minizip unpack an archive held in memory. The constructor gives minizip callbacks that
 * share one MemoryFile, whose position reads and seeks move. has picks the current part;
 * open_part, read_piece and close_part then work on it, in that order.
 */
#include "table/detail/zip.hpp"

#include <unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace table::detail {

namespace {

// minizip's file functions over a MemoryFile: reads and seeks within the
// bytes, never past them; nothing is ever written.

voidpf ZCALLBACK memory_open(voidpf opaque, const void* /*filename*/, int /*mode*/)
{
    return opaque;
}

uLong ZCALLBACK memory_read(voidpf /*opaque*/, voidpf stream, void* buf, uLong size)
{
    auto* m = static_cast<MemoryFile*>(stream);
    // memory_seek keeps position at or below the size, so the subtraction cannot wrap; at the end
    // n is 0.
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
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK memory_seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* m = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = m->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = m->bytes.size();
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    // The offset is compared with the room left after base, as base + offset could wrap. With 100
    // bytes and base 90, offset 10 lands on the end and is taken; 11 is refused and position stays
    // put.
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

unzFile open(MemoryFile& memory)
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

unzFile handle(void* zip)
{
    return static_cast<unzFile>(zip);
}

}  // namespace

// memory_ is declared before zip_, so it is set before open reads through it. minizip keeps its
// address, so it must stay in place while the archive is open.
Zip::Zip(std::string_view bytes) : memory_{bytes, 0}, zip_(open(memory_)) {}

Zip::~Zip()
{
    if (zip_ != nullptr) {
        unzClose(handle(zip_));
    }
}

bool Zip::has(const std::string& name)
{
    // 2 makes minizip ignore case.
    return unzLocateFile(handle(zip_), name.c_str(), 2) == UNZ_OK;
}

bool Zip::open_part()
{
    return unzOpenCurrentFile(handle(zip_)) == UNZ_OK;
}

int Zip::read_piece(std::vector<char>& buffer)
{
    // 0 means the part's end, so the buffer must not be empty.
    return unzReadCurrentFile(handle(zip_), buffer.data(), static_cast<unsigned>(buffer.size()));
}

bool Zip::close_part()
{
    return unzCloseCurrentFile(handle(zip_)) == UNZ_OK;
}

}  // namespace table::detail
