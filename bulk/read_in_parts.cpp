#include "bulk/detail/read_in_parts.hpp"

#include <algorithm>
#include <functional>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

#include "bulk/detail/parallel.hpp"
#include "table/csv.hpp"

namespace bulk {

namespace {

// How many records and cells a reading was handed.
struct Counts {
    std::size_t records = 0;
    std::size_t cells = 0;
};

// Where each part of text starts: the first at the start, each later one at
// the first record that starts after its share of the text (parts that would
// start in the same place are one).
std::vector<table::RecordStart> part_starts(const encoding::Text& text, std::size_t wanted)
{
    const std::size_t size = text.utf8().size();
    std::vector<table::RecordStart> starts{table::RecordStart{}};
    for (std::size_t p = 1; p < wanted; ++p) {
        const std::optional<table::RecordStart> start = table::record_start_after(text, size * p / wanted);
        if (!start || start->offset <= starts.back().offset) {
            break;
        }
        starts.push_back(*start);
    }
    return starts;
}

// The parts of one text, each read into its own reading, the later ones on
// threads of their own once the first has chosen the columns.
class Parts {
public:
    Parts(const encoding::Text& text, std::vector<table::RecordStart> starts, const scoring::Choices& choices,
          const numbers::NumberFormat& fmt, unsigned threads)
        : text_(text),
          starts_(std::move(starts)),
          choices_(choices),
          fmt_(fmt),
          first_(choices, fmt, false),
          later_(starts_.size()),
          outcome_(starts_.size()),
          counts_(starts_.size()),
          columns_(chosen_.get_future().share()),
          threads_(threads)
    {
    }

    // Reads every part; the later parts' threads joined on return.
    void read();

    // The examinees of all parts, the later parts' appended to the first's;
    // nothing where the parts cannot be trusted (see read_in_parts).
    std::optional<std::variant<scoring::Examinees, scoring::Errors>> merge();

private:
    std::size_t end_of(std::size_t p) const
    {
        return p + 1 < starts_.size() ? starts_[p + 1].offset : text_.utf8().size();
    }

    // Part p read into reading: its outcome and counts.
    void read_part(std::size_t p, scoring::ClassReading& reading)
    {
        // Counted here, apart: the parts' counts side by side would share a
        // cache line that every record of every part writes.
        Counts here;
        auto read_to_end = table::for_each_record_in(
            text_, starts_[p], end_of(p),
            [&](const std::vector<table::Cell>& record) {
                ++here.records;
                here.cells += record.size();
                reading.record(record);
            },
            choices_.limits);
        reading.sort_scores();
        counts_[p] = here;
        outcome_[p] = std::move(read_to_end);
    }

    void read_later(std::size_t p);

    // Tells the later parts whether the columns are chosen, once.
    void tell(bool ok)
    {
        if (!told_) {
            told_ = true;
            chosen_.set_value(ok);
        }
    }

    const encoding::Text& text_;
    const std::vector<table::RecordStart> starts_;
    const scoring::Choices& choices_;
    const numbers::NumberFormat& fmt_;
    scoring::ClassReading first_;
    std::vector<std::optional<scoring::ClassReading>> later_;  // [0] unused
    // A part's outcome stays empty where it was not read to its end: its
    // thread did not start, the columns were not chosen, or it threw.
    std::vector<std::optional<std::variant<table::Format, table::ParseError>>> outcome_;
    std::vector<Counts> counts_;
    std::promise<bool> chosen_;
    std::shared_future<bool> columns_;
    bool told_ = false;
    unsigned threads_;  // for the merge
};

void Parts::read_later(std::size_t p)
{
    try {
        if (!columns_.get()) {
            return;
        }
        scoring::ClassReading& reading = later_[p].emplace(choices_, fmt_, false);
        const std::string_view part = text_.utf8().substr(starts_[p].offset, end_of(p) - starts_[p].offset);
        reading.reserve(table::most_records(part), part.size());
        reading.continue_after(first_);
        read_part(p, reading);
    } catch (...) {
        // Out of memory, say (the parts together hold more than one pass
        // does): one pass meets what is really wrong.
    }
}

void Parts::read()
{
    std::vector<std::thread> pool;
    pool.reserve(starts_.size() - 1);
    for (std::size_t p = 1; p < starts_.size(); ++p) {
        try {
            pool.emplace_back([this, p] { read_later(p); });
        } catch (...) {
            break;  // a process limit, say: read in one pass
        }
    }
    first_.on_columns([this] { tell(true); });
    try {
        // Room for the whole, which the later parts are appended to.
        const std::string_view all = text_.utf8();
        first_.reserve(table::most_records(all), all.size());
        read_part(0, first_);
    } catch (...) {
        // as in the later parts
    }
    first_.on_columns({});
    tell(false);
    for (std::thread& t : pool) {
        t.join();
    }
}

std::optional<std::variant<scoring::Examinees, scoring::Errors>> Parts::merge()
{
    Counts total;
    for (std::size_t p = 0; p < starts_.size(); ++p) {
        if (!outcome_[p] || std::holds_alternative<table::ParseError>(*outcome_[p]) ||
            (p > 0 && later_[p]->cells_refused())) {
            return std::nullopt;
        }
        total.records += counts_[p].records;
        total.cells += counts_[p].cells;
    }
    if (first_.columns_refused() || total.records > choices_.limits.rows ||
        total.cells > choices_.limits.cells) {
        return std::nullopt;
    }
    std::vector<scoring::ClassReading*> later;
    for (std::size_t p = 1; p < starts_.size(); ++p) {
        later.push_back(&*later_[p]);
    }
    // The columns copied side by side.
    first_.append(
        later, [this](std::size_t n, const scoring::BlockBody& body) { parallel_for(n, 1, threads_, body); });
    later_.clear();
    return std::move(first_).finish(std::get<table::Format>(*outcome_[0]));
}

}  // namespace

std::size_t parts_for(const encoding::Text& text, const scoring::Choices& choices, unsigned threads)
{
    constexpr std::size_t smallest_part = std::size_t{1} << 20;
    // Answers scored against a key are scored once the whole file is read,
    // against the key row wherever it lies: one part.
    if (text.invalid() || choices.header_row > 0 || choices.keyed()) {
        return 1;
    }
    return std::max<std::size_t>(1, std::min<std::size_t>({threads, text.utf8().size() / smallest_part, 8}));
}

std::optional<std::variant<scoring::Examinees, scoring::Errors>> read_in_parts(
    const encoding::Text& text, const scoring::Choices& choices, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    std::vector<table::RecordStart> starts = part_starts(text, parts_for(text, choices, threads));
    if (starts.size() < 2) {
        return std::nullopt;
    }
    Parts parts(text, std::move(starts), choices, fmt, threads);
    parts.read();
    return parts.merge();
}

}  // namespace bulk
