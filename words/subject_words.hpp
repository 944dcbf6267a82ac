#pragma once

// What truescore-class says of a class scored in several subjects (--score
// with several columns): the refusals of the subjects' options, the heading
// of each subject's block and the subject's form of a results column.

#include "words/language.hpp"

namespace words {

struct SubjectWords {
    // {subject} names a subject as --score names it, {option} the option,
    // {value} the text refused.
    Text score_twice{"--score に科目「{subject}」が2回あります。",
                     "--score names the subject {subject} twice."};
    Text named_twice{"{option} に科目「{subject}」が2回あります。",
                     "{option} names the subject {subject} twice."};
    Text not_a_score{"{option} の「{subject}」は --score の科目（{value}）にありません。",
                     "{option} names {subject}, which is not one of the subjects of --score ({value})."};
    Text no_reliability{
        "科目「{subject}」の信頼性係数がありません：--reliability に {subject}=0.85 のように指定するか、"
        "--items に {subject}=3-12 のように項目を指定してください。",
        "The subject {subject} has no reliability: give it in --reliability (as {subject}=0.85) or its "
        "items in --items (as {subject}=3-12)."};
    Text not_a_pair{"{option} の「{value}」は「科目=値」の形ではありません（例：国語=0.85;数学=0.9）。",
                    "{option}: {value} is not a subject and its value (as Japanese=0.85;Maths=0.9)."};
    Text bad_reliability{"{option} の科目「{subject}」の値「{value}」は0から1までの数値ではありません。",
                         "{option}: the value {value} of the subject {subject} is not a number from 0 to 1."};
    Text items_for_all{
        "--score に科目が複数あるときは、--items に科目ごとの項目を"
        "国語=3-12;数学=13-22 のように指定してください（「{value}」）。",
        "With several subjects in --score, --items gives each subject's items, as "
        "Japanese=3-12;Maths=13-22 ({value})."};
    // The web page's refusals of its fields, {field} the field's short name
    // (reliability_field, items_field).
    Text reliability_field{"信頼性係数", "The reliability"};
    Text items_field{"項目得点の列", "The item score columns"};
    Text score_twice_field{"得点の列に科目「{subject}」が2回あります。",
                           "The score columns name the subject {subject} twice."};
    Text named_twice_field{"{field}に科目「{subject}」が2回あります。",
                           "{field}: the subject {subject} is named twice."};
    Text not_a_score_field{"{field}の「{subject}」は得点の列の科目（{value}）にありません。",
                           "{field}: {subject} is not one of the score columns ({value})."};
    Text no_reliability_field{
        "科目「{subject}」の信頼性係数がありません：信頼性係数に {subject}=0.85 のように指定するか、"
        "項目得点の列に {subject}=3-12 のように項目を指定してください。",
        "The subject {subject} has no reliability: give it in the reliability (as {subject}=0.85) or its "
        "items in the item score columns (as {subject}=3-12)."};
    Text not_a_pair_field{"{field}の「{value}」は「科目=値」の形ではありません（例：国語=0.85;数学=0.9）。",
                          "{field}: {value} is not a subject and its value (as Japanese=0.85;Maths=0.9)."};
    Text bad_reliability_field{
        "{field}の科目「{subject}」の値「{value}」は0から1までの数値ではありません。",
        "{field}: the value {value} of the subject {subject} is not a number from 0 to 1."};
    Text items_for_all_field{
        "得点の列に科目が複数あるときは、項目得点の列に科目ごとの項目を"
        "国語=3-12;数学=13-22 のように指定してください（「{value}」）。",
        "With several score columns, the item score columns give each subject's items, as "
        "Japanese=3-12;Maths=13-22 ({value})."};
    Text groups_one_subject_field{
        "組の列（{value}）は科目が1つのときだけ使えます。得点の列を1つにしてください。",
        "The group column ({value}) takes one subject: give one score column."};
    Text sheets_one_subject_field{
        "すべてのシート（{value}）は科目が1つのときだけ使えます。得点の列を1つにしてください。",
        "Every sheet ({value}) takes one subject: give one score column."};
    // The records read as pupils differ between two subjects: a row left out
    // for one (a summary, the items' points) and read for the other.
    Text rows_differ{
        "{file}: 科目「{subject}」は{n}人、科目「{other}」は{m}人を受験者として読みました。"
        "同じ行を受験者とするよう、--all-rows や列の指定を見直してください。",
        "{file}: the subject {subject} reads {n} examinees and {other} reads {m}: the "
        "subjects must read the same rows as examinees (see --all-rows and the columns "
        "given)."};
    Text ids_differ{
        "{file}: {row}人目の受験者が、科目「{subject}」では「{id}」、科目「{other}」では"
        "「{other_id}」です。同じ行を受験者とするよう、列の指定を見直してください。",
        "{file}: examinee {row} is {id} in the subject {subject} and {other_id} in {other}: "
        "the subjects must read the same rows as examinees (see the columns given)."};
    // A subject's errors, each line after its file.
    Text in_subject{"科目「{subject}」: ", "subject {subject}: "};
    // The heading of a subject's block of what was read and of its summary.
    Text heading{"【{subject}】", "[{subject}]"};
    // A results column of one subject: its name, then the column's header
    // as a one-subject run writes it.
    Text column{"{subject} {column}", "{subject} {column}"};
};

inline constexpr SubjectWords subject_words{};

}  // namespace words
