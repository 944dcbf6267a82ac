#include "bulk/detail/subjects_in_parts.hpp"

#include <algorithm>
#include <cstddef>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "bulk/detail/parallel.hpp"
#include "bulk/detail/read_in_parts.hpp"
#include "table/csv.hpp"

namespace bulk {

namespace {

using Readings = std::vector<std::unique_ptr<scoring::ClassReading>>;

// How many records and cells a part held.
struct Counts {
    std::size_t records = 0;
    std::size_t cells = 0;
};

// Where each part of text starts, as read_in_parts starts them.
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

// The parts of one text, each parsed once into a reading per subject, the
// later parts on threads of their own once the first part's readings have
// all chosen the columns.
class Parts {
public:
    Parts(const encoding::Text& text, std::vector<table::RecordStart> starts,
          std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt, unsigned threads)
        : text_(text),
          starts_(std::move(starts)),
          subjects_(subjects),
          fmt_(fmt),
          readings_(starts_.size()),
          outcome_(starts_.size()),
          counts_(starts_.size()),
          columns_(chosen_.get_future().share()),
          threads_(threads)
    {
        readings_[0] = make_readings();
    }

    // Reads every part; the later parts' threads joined on return.
    void read();

    // Each subject's examinees of all parts; nothing where the parts cannot
    // be trusted.
    std::optional<std::variant<std::vector<scoring::Examinees>, scoring::SubjectFailure>> merge();

private:
    Readings make_readings() const
    {
        Readings readings;
        std::transform(subjects_.begin(), subjects_.end(), std::back_inserter(readings),
                       [this](const scoring::Subject& subject) {
                           return std::make_unique<scoring::ClassReading>(subject.choices, fmt_, false);
                       });
        scoring::share_ids(readings);
        return readings;
    }

    std::size_t end_of(std::size_t p) const
    {
        return p + 1 < starts_.size() ? starts_[p + 1].offset : text_.utf8().size();
    }

    // The part p parsed once, each record given to every reading of the part.
    void read_part(std::size_t p)
    {
        Counts here;
        const Readings& readings = readings_[p];
        auto read_to_end = table::for_each_record_in(
            text_, starts_[p], end_of(p),
            [&](const std::vector<table::Cell>& record) {
                ++here.records;
                here.cells += record.size();
                for (const std::unique_ptr<scoring::ClassReading>& reading : readings) {
                    reading->record(record);
                }
            },
            subjects_.front().choices.limits);
        for (const std::unique_ptr<scoring::ClassReading>& reading : readings) {
            reading->sort_scores();
        }
        counts_[p] = here;
        outcome_[p] = std::move(read_to_end);
    }

    void read_later(std::size_t p);

    void tell(bool ok)
    {
        if (!told_) {
            told_ = true;
            chosen_.set_value(ok);
        }
    }

    const encoding::Text& text_;
    const std::vector<table::RecordStart> starts_;
    std::span<const scoring::Subject> subjects_;
    const numbers::NumberFormat& fmt_;
    std::vector<Readings> readings_;  // by part, then by subject; empty for a part not read
    std::vector<std::optional<std::variant<table::Format, table::ParseError>>> outcome_;
    std::vector<Counts> counts_;
    std::promise<bool> chosen_;
    std::shared_future<bool> columns_;
    bool told_ = false;
    std::size_t chosen_count_ = 0;  // the first part's readings that have chosen, on its thread
    unsigned threads_;
};

void Parts::read_later(std::size_t p)
{
    try {
        if (!columns_.get()) {
            return;
        }
        Readings readings = make_readings();
        const std::string_view part = text_.utf8().substr(starts_[p].offset, end_of(p) - starts_[p].offset);
        for (std::size_t s = 0; s < readings.size(); ++s) {
            readings[s]->reserve(table::most_records(part), part.size());
            readings[s]->continue_after(*readings_[0][s]);
        }
        readings_[p] = std::move(readings);
        read_part(p);
    } catch (...) {
        // Out of memory, say: one pass meets what is really wrong.
        outcome_[p].reset();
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
    // Every record reaches the first part's readings one after another, so
    // the last to choose chooses on the same record as the others did.
    for (const std::unique_ptr<scoring::ClassReading>& reading : readings_[0]) {
        reading->on_columns([this] {
            if (++chosen_count_ == subjects_.size()) {
                tell(true);
            }
        });
    }
    try {
        const std::string_view all = text_.utf8();
        for (const std::unique_ptr<scoring::ClassReading>& reading : readings_[0]) {
            reading->reserve(table::most_records(all), all.size());
        }
        read_part(0);
    } catch (...) {
        outcome_[0].reset();
    }
    for (const std::unique_ptr<scoring::ClassReading>& reading : readings_[0]) {
        reading->on_columns({});
    }
    tell(false);
    for (std::thread& t : pool) {
        t.join();
    }
}

std::optional<std::variant<std::vector<scoring::Examinees>, scoring::SubjectFailure>> Parts::merge()
{
    Counts total;
    for (std::size_t p = 0; p < starts_.size(); ++p) {
        if (!outcome_[p] || std::holds_alternative<table::ParseError>(*outcome_[p])) {
            return std::nullopt;
        }
        if (p > 0 && std::any_of(readings_[p].begin(), readings_[p].end(),
                                 [](const auto& reading) { return reading->cells_refused(); })) {
            return std::nullopt;
        }
        total.records += counts_[p].records;
        total.cells += counts_[p].cells;
    }
    const table::Limits& limits = subjects_.front().choices.limits;
    if (std::any_of(readings_[0].begin(), readings_[0].end(),
                    [](const auto& reading) { return reading->columns_refused(); }) ||
        total.records > limits.rows || total.cells > limits.cells) {
        return std::nullopt;
    }
    const scoring::BlockLoop loop = [this](std::size_t n, const scoring::BlockBody& body) {
        parallel_for(n, 1, threads_, body);
    };
    for (std::size_t s = 0; s < subjects_.size(); ++s) {
        std::vector<scoring::ClassReading*> later;
        for (std::size_t p = 1; p < starts_.size(); ++p) {
            later.push_back(readings_[p][s].get());
        }
        readings_[0][s]->append(later, loop);
        for (std::size_t p = 1; p < starts_.size(); ++p) {
            readings_[p][s].reset();
        }
    }
    auto merged = scoring::finish_subjects(readings_[0], std::get<table::Format>(*outcome_[0]));
    if (const auto* failure = std::get_if<scoring::SubjectFailure>(&merged);
        failure != nullptr && failure->ids_needed) {
        return std::nullopt;  // read again in one pass, with every subject's ids
    }
    return merged;
}

}  // namespace

std::optional<std::variant<std::vector<scoring::Examinees>, scoring::SubjectFailure>> read_subjects_in_parts(
    const encoding::Text& text, std::span<const scoring::Subject> subjects, const numbers::NumberFormat& fmt,
    unsigned threads)
{
    std::size_t parts = 8;
    for (const scoring::Subject& subject : subjects) {
        parts = std::min(parts, parts_for(text, subject.choices, threads));
    }
    std::vector<table::RecordStart> starts = part_starts(text, parts);
    if (starts.size() < 2) {
        return std::nullopt;
    }
    Parts in_parts(text, std::move(starts), subjects, fmt, threads);
    in_parts.read();
    return in_parts.merge();
}

}  // namespace bulk
