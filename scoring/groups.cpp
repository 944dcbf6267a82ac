/*
 * Splits a class into groups by a label per examinee and ranks the whole and each group, or joins
 * several readings into one class. Labels become group numbers first, and those numbers then pick
 * the rows copied into each group's own set of examinees. The whole is ranked before the groups
 * because they take its reliability. A group column is taken out of the kept columns beforehand,
 * so that it supplies labels and is not carried along as well.
 */
#include "scoring/groups.hpp"

#include <algorithm>
#include <iterator>
#include <functional>
#include <map>
#include <utility>

#include "encoding/names.hpp"
#include "scoring/ranking.hpp"

namespace scoring {

namespace {

// The result is a view into s, so it lives no longer than s does. A text of blanks alone returns
// early, since substr would throw at npos.
std::string_view trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The examinees of rows (ascending) of all: a class of their own, its
// columns as all's.
Examinees subset(const Examinees& all, const std::vector<std::size_t>& rows)
{
    Examinees sub;
    sub.has_id = all.has_id;
    sub.id_header = all.id_header;
    sub.columns = all.columns;
    sub.column_names = all.column_names;
    sub.format = all.format;
    sub.score_source = all.score_source;
    sub.total_columns = all.total_columns;
    sub.layout = all.layout;
    const std::size_t items = all.columns.items.size();
    sub.scores.reserve(rows.size());
    sub.item_cells.reserve(rows.size() * items);
    for (const std::size_t i : rows) {
        sub.ids.push_back(all.ids[i]);
        sub.score_texts.push_back(all.score_texts[i]);
        sub.scores.push_back(all.scores[i]);
        if (items == 0) {
            continue;
        }
        // Cells lie row by row, so examinee i's start at i * items: with 3 items, examinee 2 has
        // cells 6 to 8. Coded cells are copied as codes, others value by value.
        if (all.item_cells.coded()) {
            sub.item_cells.push_codes(all.item_cells.codes().subspan(i * items, items));
        } else {
            for (const std::optional<double>& cell : all.item_cells.values().subspan(i * items, items)) {
                sub.item_cells.push_back(cell);
            }
        }
        sub.item_cells.count_last_row(items);
    }
    for (const auto& [from, to] :
         {std::pair(&all.more_ids, &sub.more_ids), std::pair(&all.kept, &sub.kept)}) {
        for (const CarriedColumn& column : *from) {
            // Header and number are copied but the texts start empty, so that only the chosen
            // rows' texts follow, in the same order as the ids.
            CarriedColumn carried{column.header, column.number, {}};
            for (const std::size_t i : rows) {
                carried.texts.push_back(column.texts[i]);
            }
            to->push_back(std::move(carried));
        }
    }
    return sub;
}

Errors empty_group(const std::string& name)
{
    Error e;
    e.problem = Problem::empty_group;
    e.text = name;
    return Errors{{std::move(e)}, 0};
}

}  // namespace

// Groups are numbered in the order their labels are first met, and the first spelling, trimmed,
// becomes the name. Where folding makes "7a" and "7A" alike, the labels "7a", "7B", "7A" give the
// numbers 0, 1, 0 and the names "7a", "7B". Blank labels share a group whose name is empty.
GroupLabels group_labels(const TextColumn& labels)
{
    GroupLabels groups;
    groups.group_of.reserve(labels.size());
    // Each label as typed, then as folded, to its group: a label seen before
    // is not folded again.  Ordered maps, found by the label's view: a class
    // has few groups, and the page carries no hash table for them.
    std::map<std::string, std::uint32_t, std::less<>> typed, folded;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string_view label = trimmed(labels[i]);
        auto at = typed.find(label);
        if (at == typed.end()) {
            // The number is used only if the folded label is new: try_emplace leaves an earlier
            // entry alone, and names grows only when one is added, so a number is always its
            // name's index.
            const auto next = static_cast<std::uint32_t>(groups.names.size());
            const auto [in, added] = folded.try_emplace(encoding::fold_name_any_case(label), next);
            if (added) {
                groups.names.emplace_back(label);
            }
            at = typed.emplace(std::string(label), in->second).first;
        }
        groups.group_of.push_back(at->second);
    }
    return groups;
}

// Relies on the group column being the last one kept. It is removed from the texts and from the
// column list together to keep the two in step, and clearing columns.group makes a second call
// return nothing.
std::optional<CarriedColumn> take_group_column(Examinees& examinees)
{
    if (!examinees.columns.group || examinees.kept.empty()) {
        return std::nullopt;
    }
    CarriedColumn group = std::move(examinees.kept.back());
    examinees.kept.pop_back();
    examinees.columns.kept.pop_back();
    examinees.columns.group.reset();
    return group;
}

// Needs one label number per examinee, each below the count of names. Any refusal, of the whole or
// of a single group, refuses the lot.
std::variant<GroupedClass, Errors> group_examinees(Examinees examinees, const GroupLabels& labels,
                                                   const Choices& choices, const BlockLoop& loop)
{
    std::vector<std::vector<std::size_t>> rows(labels.names.size());
    std::vector<std::uint32_t> index_in_group;
    index_in_group.reserve(labels.group_of.size());
    for (std::size_t i = 0; i < labels.group_of.size(); ++i) {
        std::vector<std::size_t>& in = rows[labels.group_of[i]];
        // The group's size before the examinee is added is the examinee's place in it: group
        // numbers 0, 1, 0 give rows {0, 2} and {1}, and places 0, 0, 1.
        index_in_group.push_back(static_cast<std::uint32_t>(in.size()));
        in.push_back(i);
    }
    std::vector<Examinees> parts;
    parts.reserve(rows.size());
    std::transform(rows.begin(), rows.end(), std::back_inserter(parts),
                   [&](const std::vector<std::size_t>& group) { return subset(examinees, group); });
    // The parts must be copied out before this, because the examinees are moved away here.
    auto whole = rank_examinees(std::move(examinees), choices);
    if (Errors* refused = std::get_if<Errors>(&whole)) {
        return std::move(*refused);
    }
    const Summary& summary = std::get<RankedClass>(whole).summary;
    Choices within = choices;
    // Every group is ranked with the whole's reliability, not one worked out from its own few
    // examinees.
    within.reliability = summary.reliability;
    const ReliabilitySource source = summary.source;
    std::vector<ScoredClass> groups;
    groups.reserve(parts.size());
    for (std::size_t g = 0; g < parts.size(); ++g) {
        auto ranked = rank_examinees(std::move(parts[g]), within);
        if (std::holds_alternative<Errors>(ranked)) {
            return empty_group(labels.names[g]);
        }
        // The groups received the reliability through their choices, so the whole's source is put
        // back to tell where the value really came from.
        std::get<RankedClass>(ranked).summary.source = source;
        groups.emplace_back(std::get<RankedClass>(std::move(ranked)), loop);
    }
    // summary refers into whole, so whole is moved from only now that the groups are done.
    return GroupedClass{ScoredClass(std::get<RankedClass>(std::move(whole)), loop), labels.names,
                        std::move(groups), labels.group_of, std::move(index_in_group)};
}

void append_examinees(Examinees& to, Examinees&& more)
{
    to.ids.append(std::move(more.ids));
    to.score_texts.append(std::move(more.score_texts));
    to.scores.insert(to.scores.end(), more.scores.begin(), more.scores.end());
    // The runs cover only the scores held before the join, so they are dropped, which marks the
    // scores as not sorted yet.
    to.sorted_runs.clear();
    to.item_cells.append(more.item_cells);
    to.blank_items_zeroed += more.blank_items_zeroed;
    to.rows_with_blank_items += more.rows_with_blank_items;
    for (const auto& [into, from] :
         {std::pair(&to.more_ids, &more.more_ids), std::pair(&to.kept, &more.kept)}) {
        // Columns are matched by their place in the lists, not by header, so both sides need the
        // same columns in the same order.
        for (std::size_t c = 0; c < into->size() && c < from->size(); ++c) {
            (*into)[c].texts.append(std::move((*from)[c].texts));
        }
    }
    to.layout.left_out_count += more.layout.left_out_count;
    to.layout.absent_by_blank_items += more.layout.absent_by_blank_items;
    // Resets what the moves and copies left behind, so that more ends as an empty class.
    more = Examinees{};
}

}  // namespace scoring
