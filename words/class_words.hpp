#pragma once

// What truescore-class says: its help, its refusals of options and files,
// its progress, the reasons a class cannot be scored and the summary of a
// scored one.  The page shows the scoring messages and the summary too.

#include "common_words.hpp"
#include "language.hpp"

namespace words {

struct ClassWords {
    Text help{
        "使い方: truescore-class [オプション] [ファイル]\n"
        "\n"
        "表計算ソフトが保存したCSVファイルかExcelのブック（.xlsx）からクラス全員の得点を\n"
        "読み、各受験者の順位をT得点に換算して、真の得点の推定値と95%区間を一様分布と\n"
        "正規分布の2通りで求めます。同点の受験者は平均順位（例：100.5）を分け合います。\n"
        "ファイルを「-」とすると標準入力から読みます。ファイルを省略したときも標準入力から\n"
        "読みますが、端末から起動したとき（ダブルクリックを含む）はこの説明を表示します。\n"
        "\n"
        "オプション:\n"
        "  --reliability R    テストの信頼性係数（0以上1以下。小数点は「.」か地域設定の記号）\n"
        "  --items 列         項目得点の列（例：3-22、問1,問2）。信頼性係数をα係数（0/1の\n"
        "                     項目ならKR-20）とFeldtの95%区間で求め、--score がなければ\n"
        "                     項目の合計を得点とします\n"
        "  --score 列         得点の列（見出しの名前か、1から数えた番号。既定：最後の列）\n"
        "  --id 列            受験者を示す列（既定：2列以上あって得点の列でなければ1列目）\n"
        "  --sheet シート     ブック（.xlsx）のシート（名前か、1から数えた番号。既定：最初）\n"
        "  --output ファイル  結果を .csv（UTF-8、BOM付き）か .xlsx に書きます（既定：標準出力）\n"
        "  --svg ファイル     クラスの図をSVGで書きます（{svg_max}人まで）\n"
        "  --lang ja|en       表示の言語（既定：環境の言語。日本語以外なら英語）\n"
        "  -h, --help         この説明を表示します\n"
        "  --version          版を表示します\n"
        "\n"
        "終了ステータス：0 完了、1 入力の誤り（何も書きません）、2 オプションの誤り、\n"
        "3 書き込みの失敗\n",
        "Usage: truescore-class [options] [file]\n"
        "\n"
        "Reads a whole class's scores from the CSV file a spreadsheet saves, or from an\n"
        "Excel workbook (.xlsx), turns each examinee's rank into a T score and estimates\n"
        "the true score with a 95% interval twice: under a uniform and under a normal\n"
        "distribution of true scores.  Tied examinees share their mid-rank (100.5, say).\n"
        "The file \"-\" is standard input.  Without a file it reads standard input too,\n"
        "but started at a terminal (or double-clicked) it shows this help.\n"
        "\n"
        "Options:\n"
        "  --reliability R    the test's reliability coefficient (0 to 1; decimal point\n"
        "                     \".\" or your locale's)\n"
        "  --items COLUMNS    the item score columns (3-22, Q1,Q2, say): the reliability is\n"
        "                     Cronbach's alpha (KR-20 for 0/1 items) with Feldt's 95%\n"
        "                     interval, and without --score the score is the items' total\n"
        "  --score COLUMN     the score column (a header name or a number from 1;\n"
        "                     default: the last column)\n"
        "  --id COLUMN        the column naming the examinee (default: the first, when\n"
        "                     there are two or more and it is not the score)\n"
        "  --sheet SHEET      the workbook's (.xlsx) sheet: a name or a number from 1\n"
        "                     (default: the first)\n"
        "  --output FILE      writes the results to .csv (UTF-8 with BOM) or .xlsx\n"
        "                     (default: standard output)\n"
        "  --svg FILE         draws the class as an SVG picture (up to {svg_max} examinees)\n"
        "  --lang ja|en       the language (default: your environment's; English unless\n"
        "                     Japanese)\n"
        "  -h, --help         shows this help\n"
        "  --version          shows the version\n"
        "\n"
        "Exit status: 0 done, 1 bad input (nothing written), 2 bad options,\n"
        "3 an output could not be written\n"};

    // Options.
    Text usage_hint{"使い方は truescore-class --help で表示します。",
                    "truescore-class --help shows how to use it."};
    Text unknown_option{"知らないオプションです：{option}", "Unknown option: {option}"};
    Text needs_value{"オプション {option} には値が必要です。", "Option {option} needs a value."};
    Text given_twice{"オプション {option} が2回指定されています。", "Option {option} is given twice."};
    Text too_many_files{"読むファイルは1つだけです：{file}", "Only one file can be read: {file}"};
    Text bad_options{"オプションを読めません：{option}", "The options cannot be read: {option}"};
    Text bad_reliability{"--reliability には0以上1以下の数値を指定してください：{value}",
                         "--reliability takes a number from 0 to 1: {value}"};
    Text bad_lang{"--lang には ja か en を指定してください：{value}", "--lang takes ja or en: {value}"};
    Text bad_column{"列は見出しの名前か、1から数えた番号で指定してください：{option} {value}",
                    "A column is a header name or a number counted from 1: {option} {value}"};
    Text bad_output{"--output のファイル名は .csv か .xlsx で終わる必要があります：{file}",
                    "The --output file name must end in .csv or .xlsx: {file}"};
    Text same_file{"出力ファイルが入力ファイルと同じです：{file}",
                   "The output file is the input file: {file}"};
    Text same_outputs{"--output と --svg が同じファイルです：{file}",
                      "--output and --svg name the same file: {file}"};

    // Files and progress.
    Text standard_input{"（標準入力）", "(standard input)"};
    Text cannot_read{"{file}: ファイルを読めません（{reason}）。",
                     "{file}: cannot read the file ({reason})."};
    Text not_written{"書き込めませんでした：{file}（{reason}）", "Not written: {file} ({reason})"};
    Text too_many_for_svg{"図は{n}人までしか描けないため、書きませんでした：{file}",
                          "Not written: {file} (a picture shows at most {n} examinees)"};
    Text is_input{"入力ファイルと同じです", "it is the input file"};
    Text cannot_create{"同じフォルダーに一時ファイルを作れません",
                       "no temporary file can be made in its folder"};
    Text cannot_replace{"ファイルを置き換えられません", "the file cannot be replaced"};
    Text reading{"読み込み中…", "Reading..."};
    Text scoring{"順位と推定値を計算中…", "Computing ranks and estimates..."};
    Text writing{"書き出し中…", "Writing..."};

    // The system's reasons, in our words rather than the C library's.
    Text not_found{"見つかりません", "not found"};
    Text permission_denied{"アクセスが拒否されました", "permission denied"};
    Text is_a_folder{"フォルダーです", "it is a folder"};
    Text no_space{"ディスクの空きがありません", "no space left on the disk"};
    Text read_only{"読み取り専用です", "read-only file system"};
    Text other_reason{"システムのエラー {code}", "system error {code}"};

    // Why a class cannot be scored.  {place} is where_line or where_cell.
    Text where_line{"{line}行目: ", "line {line}: "};
    Text where_cell{"{line}行目{column}列目: ", "line {line}, column {column}: "};
    Text utf8{"UTF-8", "UTF-8"};
    Text utf16le{"UTF-16LE", "UTF-16LE"};
    Text utf16be{"UTF-16BE", "UTF-16BE"};
    Text cp932{"Shift_JIS (CP932)", "Shift_JIS (CP932)"};
    Text invalid_bytes{"{encoding}として読めない文字があります。",
                       "characters that are not valid {encoding}."};
    Text unterminated_quote{"引用符（\"）が閉じられていません。", "a quote (\") is never closed."};
    Text text_after_quote{"閉じた引用符（\"）の後に区切り文字以外の文字があります。",
                          "text after a closing quote (\") other than a delimiter."};
    Text too_many_rows{"行が多すぎます。", "too many rows."};
    Text too_many_cells{"セルが多すぎます。", "too many cells."};
    Text cell_too_long{"セルが長すぎます（1 MiB まで）。", "a cell is too long (1 MiB at most)."};
    Text empty{"ファイルにデータがありません。", "The file holds no data."};
    Text unknown_column{"列「{column}」が1行目（見出し）にありません。",
                        "The first line (the header) has no column \"{column}\"."};
    Text column_out_of_range{"列番号 {column} は1行目の列の数を超えています。",
                             "Column number {column} is beyond the columns of the first line."};
    Text no_header{"列「{column}」を名前で指定するには、1行目が見出しでなければなりません。",
                   "To choose column \"{column}\" by name, the first line must be a header."};
    Text bad_items{"項目の列の指定「{items}」を読めません（例：3-22、問1,問2）。",
                   "The item columns \"{items}\" cannot be read (3-22, Q1,Q2, say)."};
    Text not_a_number{"「{text}」は数値ではありません。", "\"{text}\" is not a number."};
    Text more_not_numbers{"ほかに{n}個のセルが数値ではありません。", "{n} more cells are not numbers."};
    Text too_many_examinees{"受験者が多すぎます（2147483647人まで）。",
                            "Too many examinees (2147483647 at most)."};
    Text no_reliability{
        "信頼性係数がありません。--reliability で指定するか、--items で項目の列を指定してください。",
        "No reliability coefficient: give it with --reliability, or the item columns with "
        "--items."};
    Text give_reliability{"--reliability で信頼性係数を指定してください。",
                          " Give the reliability coefficient with --reliability."};
    Text alpha_too_few_items{"項目が2つ未満のため、α係数を計算できません。",
                             "Alpha cannot be computed: fewer than two items."};
    Text alpha_too_few_examinees{
        "全項目に得点のある受験者が2人未満のため、α係数を計算できません。",
        "Alpha cannot be computed: fewer than two examinees have every item scored."};
    Text alpha_constant_total{"全員の合計点が同じため、α係数を計算できません。",
                              "Alpha cannot be computed: every examinee has the same total."};
    Text alpha_undefined{"α係数を計算できません。", "Alpha cannot be computed."};
    Text alpha_out_of_range{"α係数（{alpha}）が0から1の範囲にないため、信頼性係数として使えません。",
                            "Alpha ({alpha}) lies outside 0 to 1 and cannot serve as the reliability."};

    // The summary of a scored class.
    Text examinees{"受験者数N = {n}", "Examinees N = {n}"};
    Text missing{"（得点なし {n}人）", " ({n} without a score)"};
    Text reliability{"信頼性係数r = {r}", "Reliability r = {r}"};
    Text given{"（指定）", " (given)"};
    Text source{"（{name}）", " ({name})"};
    Text alpha_name{"α係数", "alpha"};
    Text alpha_items{"{name}（{items}項目、{n}人）", "{name} ({items} items, {n} examinees)"};
    Text alpha_value{" = {alpha}    95%区間（Feldt） = [{lower}, {upper}]",
                     " = {alpha}    95% interval (Feldt) = [{lower}, {upper}]"};
    Text alpha_none{"：計算できません", ": cannot be computed"};
    // Workbooks, and files that are not text.
    Text where_sheet_cell{"{line}行目{column}列目（{cell}）: ", "line {line}, column {column} ({cell}): "};
    Text xls{
        "Excelの古い形式（.xls）のファイルは読めません。Excelで .xlsx 形式かCSV形式で保存し直してください。",
        "An old Excel file (.xls) cannot be read: save it from Excel as .xlsx or CSV."};
    Text encrypted{
        "パスワードで保護されたブックは読めません。パスワードを解除するか、CSV形式で保存してください。",
        "A workbook protected by a password cannot be read: remove the password, or save it as "
        "CSV."};
    Text ods{"OpenDocumentのスプレッドシート（.ods）は読めません。CSV形式か .xlsx 形式で保存してください。",
             "An OpenDocument spreadsheet (.ods) cannot be read: save it as CSV or .xlsx."};
    Text not_a_workbook{
        "Excelのブック（.xlsx）ではないZIPファイルです。表をCSV形式か .xlsx 形式で保存してください。",
        "A zip file that is not an Excel workbook (.xlsx): save the table as CSV or .xlsx."};
    Text binary{"テキストのファイルではありません。表をCSV形式か .xlsx 形式で保存してください。",
                "Not a text file: save the table as CSV or .xlsx."};
    Text damaged{"ブックが壊れていて読めません（{part}）。",
                 "The workbook is damaged and cannot be read ({part})."};
    Text part_too_large{"ブックの一部（{part}）が大きすぎます（展開して{mib} MiBまで）。",
                        "A part of the workbook ({part}) is too large ({mib} MiB at most, unpacked)."};
    Text strings_too_large{"ブックの文字列が多すぎます（{mib} MiBまで）。",
                           "The workbook's strings are too large ({mib} MiB at most)."};
    Text no_sheet{"シート{sheet}がありません。ブックのシート：{sheets}",
                  "No sheet {sheet}. The workbook's sheets: {sheets}"};
    Text sheet_name{"「{name}」", "\"{name}\""};
    Text sheet_separator{"、", ", "};
    Text no_cached_value{"数式の計算結果が保存されていません。表計算ソフトで開いて保存し直してください。",
                         "a formula whose result is not saved: open the file in a spreadsheet and save it "
                         "again."};
    Text too_many_sheet_cells{"シートのセルが多すぎます。", "The sheet has too many cells."};
    Text date_cell{"日付や時刻は得点として読めません。", "a date or time is not a score."};
    Text boolean_cell{"「{text}」（真偽値）は得点として読めません。",
                      "\"{text}\" (TRUE or FALSE) is not a score."};

    Text mean{"得点：平均 = {mean}", "Scores: mean = {mean}"};
    Text sd{"    標準偏差 = {sd}", "    standard deviation = {sd}"};
};

inline constexpr ClassWords class_words{};

}  // namespace words
