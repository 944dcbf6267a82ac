#pragma once

// The texts of one column of a class (its ids, its scores as written),
// packed for a million examinees: buffers of texts and each text's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "memory/huge_pages.hpp"
#include "scoring/parallel.hpp"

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
        const std::size_t texts = more.size();  // more may be these texts
        chars_ += more.chars_;
        ends_.reserve(ends_.size() + texts);
        for (std::size_t i = 0; i < texts; ++i) {
            add_end(before + more.end(i));
        }
    }

    // The same, more left empty (unless it is these texts).
    void append(PackedTexts&& more)
    {
        append(static_cast<const PackedTexts&>(more));
        if (&more != this) {
            more = PackedTexts();
        }
    }

    // Room for texts texts of chars bytes in all: a hint, never a bound.
    void reserve(std::size_t texts, std::size_t chars)
    {
        memory::reserve_large(ends_, texts);
        memory::reserve_large(chars_, chars);
    }

    std::string_view operator[](std::size_t i) const
    {
        const std::uint64_t begin = i == 0 ? 0 : end(i - 1);
        return std::string_view(chars_).substr(static_cast<std::size_t>(begin),
                                               static_cast<std::size_t>(end(i) - begin));
    }

    std::size_t size() const { return ends_.size(); }

private:
    static constexpr std::uint64_t low = (std::uint64_t{1} << EndBits) - 1;

    // Where sizes have 32 bits (the page's WebAssembly), no end passes 2^32.
    static constexpr bool ends_may_pass = sizeof(std::size_t) > 4 || EndBits < 32;

    std::uint64_t end(std::size_t i) const
    {
        if (!ends_may_pass || passes_.empty()) {
            return ends_[i];
        }
        const auto passed =
            static_cast<std::uint64_t>(std::upper_bound(passes_.begin(), passes_.end(), i) - passes_.begin());
        return (passed << EndBits) | ends_[i];
    }

    void add_end(std::uint64_t end)
    {
        if (!ends_may_pass || (passes_.empty() && end <= low)) {
            ends_.push_back(static_cast<std::uint32_t>(end));
            return;
        }
        const std::uint64_t before = ends_.empty() ? 0 : this->end(ends_.size() - 1);
        for (std::uint64_t passed = (end >> EndBits) - (before >> EndBits); passed > 0; --passed) {
            passes_.push_back(ends_.size());
        }
        ends_.push_back(static_cast<std::uint32_t>(end & low));
    }

    std::string chars_;
    std::vector<std::uint32_t> ends_;  // each text's end, its low EndBits bits
    // The index of each text whose end passes a multiple of 2^EndBits, once
    // for each multiple passed: ascending.
    std::vector<std::size_t> passes_;
};

// Texts in parts: PackedTexts, then the texts of later parts after them,
// each part's buffers moved in as they were read rather than copied
// (append of an rvalue).  New texts go after the last part.
template <unsigned EndBits>
class PartedTexts {
public:
    void push_back(std::string_view text)
    {
        last().push_back(text);
        ++size_;
    }

    // Adds more's texts after these, copied.
    void append(const PartedTexts& more)
    {
        if (&more == this) {
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): more is this column, which grows
            const PartedTexts copy = more;
            append(copy);
            return;
        }
        last().append(more.first_);
        for (const PackedTexts<EndBits>& part : more.later_) {
            last().append(part);
        }
        size_ += more.size_;
    }

    // Adds more's texts after these, its buffers moved in; more is left
    // empty.
    void append(PartedTexts&& more)
    {
        if (&more == this) {
            append(static_cast<const PartedTexts&>(more));
            return;
        }
        take(std::move(more.first_));
        for (PackedTexts<EndBits>& part : more.later_) {
            take(std::move(part));
        }
        more = PartedTexts();
    }

    // Room for texts texts of chars bytes in all: a hint, never a bound.
    void reserve(std::size_t texts, std::size_t chars) { last().reserve(texts, chars); }

    std::string_view operator[](std::size_t i) const
    {
        if (i < first_.size()) {
            return first_[i];
        }
        // The part that holds text i: the last that starts at i or before.
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
        const auto p = static_cast<std::size_t>(after - starts_.begin()) - 1;
        return later_[p][i - starts_[p]];
    }

    std::size_t size() const { return size_; }

private:
    PackedTexts<EndBits>& last() { return later_.empty() ? first_ : later_.back(); }

    void take(PackedTexts<EndBits>&& part)
    {
        const std::size_t texts = part.size();
        if (texts == 0) {
            return;
        }
        if (later_.empty() && first_.size() == 0) {
            first_ = std::move(part);
        } else {
            starts_.push_back(size_);
            later_.push_back(std::move(part));
        }
        size_ += texts;
    }

    PackedTexts<EndBits> first_;
    std::vector<PackedTexts<EndBits>> later_;
    std::vector<std::size_t> starts_;  // the index of each later part's first text
    std::size_t size_ = 0;
};

// A column of a class: in parts where threads read a class in parts, in
// one buffer where they do not (the smaller code, for the page).
template <unsigned EndBits>
using BasicTextColumn = std::conditional_t<threads_in_build, PartedTexts<EndBits>, PackedTexts<EndBits>>;

}  // namespace scoring
