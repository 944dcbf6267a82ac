#pragma once

// A zip archive in memory, as an .xlsx package is: its parts found by name
// and unpacked in pieces (minizip's unzip, with file functions over the
// bytes in place of a file's).  Each part is bounded as it unpacks,
// whatever size the archive states for it, so that a small zip that unpacks
// to gigabytes ends in too_large.  Assumes the bytes outlive the Zip; a Zip
// reads one part at a time, on one thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace table::detail {

// How the reading of a part ended.
enum class PartStatus {
    read,       // to its end, its CRC checked; or as far as the sink took it
    missing,    // the archive holds no part of the name
    damaged,    // the part cannot be unpacked, or its CRC is wrong
    too_large,  // it unpacks to more bytes than the limit
};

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

    // Whether the archive holds a part of the name, its ASCII letters in
    // any case (a zip's names are compared so, as Office compares a
    // package's part names); the part found is the one read next.
    bool has(const std::string& name);

    // Hands the part's bytes to sink (a callable taking a std::string_view,
    // returning false to stop) in pieces as they unpack, never more than
    // limit of them in all.  A part read to its end has its CRC checked;
    // one the sink stopped is read, and not checked.
    template <typename Sink>
    PartStatus read(const std::string& name, std::size_t limit, Sink&& sink)
    {
        if (!has(name)) {
            return PartStatus::missing;
        }
        if (!open_part()) {
            return PartStatus::damaged;
        }
        std::vector<char> buffer(std::size_t{1} << 16);
        std::size_t total = 0;
        PartStatus status = PartStatus::read;
        for (;;) {
            const int n = read_piece(buffer);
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
        if (!close_part() && status == PartStatus::read) {
            status = PartStatus::damaged;
        }
        return status;
    }

private:
    // The part has found last opened (false where it cannot be), read into
    // buffer (the bytes read, 0 at its end, below 0 where it is damaged),
    // and closed (false where its CRC is wrong).
    bool open_part();
    int read_piece(std::vector<char>& buffer);
    bool close_part();

    MemoryFile memory_;
    void* zip_;  // minizip's unzFile, or nullptr
};

}  // namespace table::detail
