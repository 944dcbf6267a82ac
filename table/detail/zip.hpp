#pragma once

// A zip archive in memory, as an .xlsx package is: its parts found by name
// and unpacked in pieces (minizip's unzip, with file functions over the
// bytes in place of a file's).  Each part is bounded as it unpacks,
// whatever size the archive states for it, so that a small zip that unpacks
// to gigabytes ends in too_large.  Assumes the bytes outlive the Zip; a Zip
// reads one part at a time, on one thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace table::detail {

// How the reading of a part ended.
enum class PartStatus {
    read,       // to its end, its CRC checked; or as far as the sink took it
    missing,    // the archive holds no part of the name
    damaged,    // the part cannot be unpacked, or its CRC is wrong
    too_large,  // it unpacks to more bytes than the limit
};

// Takes the next piece of a part as it unpacks; false to stop.
using PartSink = std::function<bool(std::string_view piece)>;

// The bytes minizip reads the archive from, and where it reads.
struct MemoryFile {
    std::string_view bytes;
    std::size_t position = 0;
};

class Zip {
public:
    explicit Zip(std::string_view bytes);
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // Whether the bytes are a zip archive minizip can read.
    bool opened() const { return zip_ != nullptr; }

    // Whether the archive holds a part of the name, spelt exactly so.
    bool has(const std::string& name);

    // Hands the part's bytes to sink in pieces as they unpack, never more
    // than limit of them in all.  A part read to its end has its CRC
    // checked; one the sink stopped is read, and not checked.
    PartStatus read(const std::string& name, std::size_t limit, const PartSink& sink);

private:
    MemoryFile memory_;
    void* zip_;  // minizip's unzFile, or nullptr
};

}  // namespace table::detail
