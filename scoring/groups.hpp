#pragma once

// A class within its year group: the examinees read, each with the name of
// her group (a class's 組, a sheet of a workbook), scored in the whole and
// in her group side by side.  Pure, on one thread: what the class program
// and a reading of several subjects share; bulk/ reads the sheets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/examinees.hpp"
#include "scoring/scored_class.hpp"
#include "scoring/scoring.hpp"

namespace scoring {

// The whole and its groups, each scored as a class of its own.  groups[g]
// holds the examinees whose group is g, in input order; examinee i of the
// whole is examinee index_in_group[i] of groups[group_of[i]].  Every group
// holds at least one examinee with a score.
//
// The figures of every group take the whole's reliability (the one given,
// else the whole's alpha): a reliability belongs to the test in the
// population it is given to, and a class's own alpha, from a few dozen
// pupils whose spread of ability is narrower than the year's, is an
// estimate that errs more and lies lower.  Each group's summary holds its
// own alpha (and Feldt's interval) for a look at how the test did there,
// its item analysis (where items were given) with the SEM in points as its
// totals' SD times sqrt(1 - r), r the whole's.
struct GroupedClass {
    ScoredClass whole;
    std::vector<std::string> names;  // each group's name: its first cell as read, trimmed; "" for blank cells
    std::vector<ScoredClass> groups;
    std::vector<std::uint32_t> group_of, index_in_group;
};

// The groups of labels, in the order their first examinees come: each
// label trimmed and compared as the names a teacher gives are
// (encoding::fold_name_any_case), so a label typed with full-width digits
// and the same label with ASCII digits are one group,
// named as its first label reads.  Blank labels make one group, named "".
struct GroupLabels {
    std::vector<std::string> names;
    std::vector<std::uint32_t> group_of;
};
GroupLabels group_labels(const TextColumn& labels);

// The group column that choices.group asked for, taken out of examinees
// (the last of its kept columns, Columns::group); nothing where no group
// column was read.
std::optional<CarriedColumn> take_group_column(Examinees& examinees);

// examinees (one entry per row, in input order) and each row's group label,
// scored in the whole and in each group (see GroupedClass), the quantiles'
// blocks run by loop.  Assumes labels holds one label per examinee.
// Refuses what rank_examinees refuses of the whole, and a group without a
// score (Problem::empty_group, naming it).
std::variant<GroupedClass, Errors> group_examinees(Examinees examinees, const GroupLabels& labels,
                                                   const Choices& choices, const BlockLoop& loop = one_block);

// Appends the examinees of more (a sheet read as the first one was, its
// columns in the same places) after those of to: their texts, scores, item
// scores and carried columns, their counts added; the sorted runs dropped
// (the whole is sorted again where it is ranked).  The layout stays to's,
// but for the records left out, which are counted together.
void append_examinees(Examinees& to, Examinees&& more);

}  // namespace scoring
