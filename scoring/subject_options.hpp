#pragma once

// The subjects of a run that scores several score columns: --score's
// columns, and each one's reliability (--reliability) and items (--items),
// read into one Subject each.
//
// --score lists the columns as --items does: names or numbers from 1
// separated by ',' or ';', a range of numbers such as 3-5 standing for each
// number in it.  --reliability is one number for every subject, or pairs
// subject=value; --items is a list of columns as for one subject, or (with
// several subjects, it must be) pairs subject=columns.  Pairs are separated
// by ';' always, and by ',' too where the decimal separator is not ','
// (国語=0.85,数学=0.9, or 国語=0,85;数学=0,9); in --items a ',' is followed
// either by the next column of the same subject or by the next pair.  Each
// subject needs a reliability, as its pair or the one for all, or items, of
// which alpha is the reliability; with both, as with one subject, the
// reliability given is used and alpha is reported.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "number_text/format.hpp"
#include "scoring/subjects.hpp"

namespace scoring {

struct SubjectTexts {
    std::optional<std::string_view> score, items, reliability;
};

// A subject's option refused: what, the option (its name, as "--items"),
// the subject concerned and the text refused.
struct SubjectRefusal {
    enum class Kind {
        score_twice,      // --score names a subject twice
        named_twice,      // --reliability or --items names a subject twice
        not_a_score,      // a pair names a subject --score does not (value: --score's text)
        not_a_pair,       // a pair without '=', or one with its name or value empty
        bad_reliability,  // a subject's reliability is not a number from 0 to 1
        items_for_all,    // --items without pairs, several subjects given
        no_reliability,   // a subject with neither a reliability nor items
    } kind = Kind::score_twice;
    std::string option;
    std::string subject;
    std::string value;

    friend bool operator==(const SubjectRefusal&, const SubjectRefusal&) = default;
};

// Whether texts state subjects: --score names several columns, or names one
// and --reliability or --items gives pairs (a '=').  Where they do not, the
// run is today's one-subject run.
bool states_subjects(const SubjectTexts& texts);

// The subjects texts state, in --score's order, each with run's choices but
// for its score column, items and reliability; or the first refusal.
// Assumes states_subjects(texts); run's reliability, where it has one,
// is the one for every subject (--reliability without pairs).
std::variant<std::vector<Subject>, SubjectRefusal> read_subject_choices(const SubjectTexts& texts,
                                                                        const Choices& run,
                                                                        const numbers::NumberFormat& fmt);

// Whether --reliability's text is one value for every subject (no '=').
bool one_reliability(std::string_view text);

}  // namespace scoring
