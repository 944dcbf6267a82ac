#pragma once

// The texts of one column of a class (its ids, its scores as written),
// packed for a million examinees: buffers of texts and each text's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory/huge_pages.hpp"

namespace scoring {

// Texts in one buffer, each text's end kept in its low EndBits bits (4
// bytes for the 32 of TextColumn): the ends beyond are told apart by the
// texts at which they pass a multiple of 2^EndBits, which a buffer under
// 4 GiB has none of.  Smaller EndBits serve the tests.
template <unsigned EndBits>
class PackedTexts {
    static_assert(EndBits >= 1 && EndBits <= 32);

public:
    void push_back(std::string_view text)
    {
        chars_ += text;
        add_end(chars_.size());
    }

    // Adds more's texts after these.
    void append(const PackedTexts& more)
    {
        const std::size_t before = chars_.size();
        chars_ += more.chars_;
        append_ends(more, before);
    }

    // The same, more left empty (unless it is these texts), its buffers
    // given back as soon as they are copied.
    void append(PackedTexts&& more)
    {
        if (&more == this) {
            append(static_cast<const PackedTexts&>(more));
            return;
        }
        const std::size_t before = chars_.size();
        chars_ += more.chars_;
        std::string().swap(more.chars_);
        append_ends(more, before);
        more = PackedTexts();
    }

    // Room for texts texts of chars bytes in all: a hint, never a bound.
    // The bytes are not asked for huge pages: room reserved for a whole text
    // is filled only in part where a class is read in parts, and the huge
    // pages that its end falls in would hold megabytes unused while the
    // scores are sorted (the peak of a reading).
    void reserve(std::size_t texts, std::size_t chars)
    {
        memory::reserve_large(ends_, texts);
        chars_.reserve(chars);
    }

    std::string_view operator[](std::size_t i) const
    {
        const std::uint64_t begin = i == 0 ? 0 : end(i - 1);
        return std::string_view(chars_).substr(static_cast<std::size_t>(begin),
                                               static_cast<std::size_t>(end(i) - begin));
    }

    std::size_t size() const { return ends_.size(); }

private:
    static constexpr std::uint64_t low() { return (std::uint64_t{1} << EndBits) - 1; }

    // The ends of more's texts, placed after before bytes (more may be these
    // texts).
    void append_ends(const PackedTexts& more, std::size_t before)
    {
        const std::size_t texts = more.size();
        ends_.reserve(ends_.size() + texts);
        for (std::size_t i = 0; i < texts; ++i) {
            add_end(before + more.end(i));
        }
    }

    // Where sizes have 32 bits (the page's WebAssembly), no end passes 2^32.
    static constexpr bool ends_may_pass() { return sizeof(std::size_t) > 4 || EndBits < 32; }

    std::uint64_t end(std::size_t i) const
    {
        if (!ends_may_pass() || passes_.empty()) {
            return ends_[i];
        }
        const auto passed =
            static_cast<std::uint64_t>(std::upper_bound(passes_.begin(), passes_.end(), i) - passes_.begin());
        return (passed << EndBits) | ends_[i];
    }

    void add_end(std::uint64_t end)
    {
        if (!ends_may_pass() || (passes_.empty() && end <= low())) {
            ends_.push_back(static_cast<std::uint32_t>(end));
            return;
        }
        const std::uint64_t before = ends_.empty() ? 0 : this->end(ends_.size() - 1);
        for (std::uint64_t passed = (end >> EndBits) - (before >> EndBits); passed > 0; --passed) {
            passes_.push_back(ends_.size());
        }
        ends_.push_back(static_cast<std::uint32_t>(end & low()));
    }

    std::string chars_;
    std::vector<std::uint32_t> ends_;  // each text's end, its low EndBits bits
    // The index of each text whose end passes a multiple of 2^EndBits, once
    // for each multiple passed: ascending.
    std::vector<std::size_t> passes_;
};

}  // namespace scoring
