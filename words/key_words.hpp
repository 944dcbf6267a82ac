#pragma once

// What truescore-class and the page say of items scored against a key: the
// key's row in what was read, the key refused, and the distractor table.

#include "words/language.hpp"

namespace words {

struct KeyWords {
    // What was read.
    Text key_row{"{line}行目「{label}」を正答の行として除き、各項目の答えを正答と照らして採点しました",
                 "line {line} ({label}) left out as the key; each item's answers scored against it"};
    // Why a class cannot be scored.
    Text no_key_row{
        "正答の行「{label}」が見つかりません。--key には行の見出し（正答など）か、"
        "項目ごとの正答をコンマ区切りで指定してください。",
        "no row is labelled \"{label}\": --key takes the key row's label (Key, say) or the "
        "answers, one per item separated by commas."},
        key_length{"正答の数（{n}）が項目の数（{items}）と合いません。",
                   "the key has {n} answers, but there are {items} items."},
        key_blank{"正答の行「{text}」のこの項目が空です。",
                  "the key row (\"{text}\") is blank for this item."},
        too_many_answers{"「{text}」: この項目には254を超える種類の答えがあります。",
                         "\"{text}\": this item holds more than 254 different answers."};
    // A key refused: truescore-class names the option ({option}), the page
    // its field ({field}).
    Text bad_key{
        "--key には正答の行の見出しか、項目ごとの正答を「,」で区切って指定してください"
        "（複数の正答は「/」で区切ります。例：A,C,B/D）：{value}",
        "--key takes the key row's label, or the answers separated by commas, several right\n"
        "answers of an item by '/' (A,C,B/D): {value}"},
        key_no_items{"--key には --items で項目の列を指定してください：{value}",
                     "--key needs the item columns (--items): {value}"},
        key_and_score{"--key では得点は正答数の合計です。--score は指定できません：{value}",
                      "With --key the score is the items' total: --score cannot be given: {value}"},
        bad_key_field{
            "「{field}」には正答の行の見出しか、項目ごとの正答を「,」で区切って指定してください"
            "（例：A,C,B/D）：{value}",
            "{field} is the key row's label, or the answers separated by commas (A,C,B/D): {value}"},
        key_no_items_field{"「{field}」には項目の列の指定が必要です：{value}",
                           "{field} needs the item columns: {value}"},
        key_and_score_field{
            "「{field}」を指定すると得点は正答数の合計です。得点の列は空にしてください：{value}",
            "With {field} the score is the items' total: leave the score column empty: {value}"};
    // The flag in the item table, and the distractor table's headings.
    Text miskeyed{"正答の誤り？", "miskeyed?"};
    Text options_title{"選択肢の分析", "Options"};
    Text item{"項目", "Item"}, answer{"選択肢", "Answer"}, is_key{"正答", "Key"}, count{"人数", "Count"},
        share{"割合", "Share"}, mean_total{"平均得点", "Mean total"}, upper{"上位群", "Upper"},
        lower{"下位群", "Lower"}, omitted{"（無回答）", "(omitted)"};
};

inline constexpr KeyWords key_words{};

}  // namespace words
