/*
 * Holds each message as a pair of texts, Japanese first and English second, in one constant
 * object. Some are whole sentences; others are pieces that go into another text's braces or are
 * joined end to end, so their leading spaces, brackets and missing full stops matter. Names in
 * braces mark what the caller fills in, and nothing here fills them or picks the language. Where
 * the advice would name a command-line option, a twin ending in _fields words it for the page.
 */
#pragma once

// What truescore-class says: its help, its refusals of options and files,
// its progress, the reasons a class cannot be scored and the summary of a
// scored one.  The page shows the scoring messages and the summary too.

#include "words/common_words.hpp"
#include "words/language.hpp"

namespace words {

// The two languages of a text use the same names in braces but not always in the same order, so
// filling must go by name, never by position. A name changed in one language has to change in the
// other and in the code that fills it.
struct ClassWords {
    // The help: what comes before the list of the options (option_words),
    // and what comes after it.
    Text help{
        "使い方: truescore-class [オプション] [ファイル]\n"
        "\n"
        "表計算ソフトが保存したクラス全員の得点を読み、各受験者の順位をT得点に換算して、\n"
        "真の得点の推定値と95%区間を2通りで求めます。\n"
        "  一様分布：真の得点の分布を仮定しない推定（推定値はT得点そのもの）\n"
        "  正規分布：真の得点が平均50・標準偏差10の正規分布に従うと仮定し、50に引き寄せた推定\n"
        "同点の受験者は平均順位（例：100.5）を分け合います。\n"
        "\n"
        "必要なもの：信頼性係数を --reliability で指定するか、項目得点の列を --items で\n"
        "指定してα係数から求めます（どちらか一方が必要です）。\n"
        "\n"
        "例:\n"
        "  truescore-class --reliability 0.9 クラス.csv\n"
        "  truescore-class --items 3-22 --id 氏名 クラス.csv --output 結果.xlsx\n"
        "  truescore-class --reliability 0.85 --score 合計 クラス.csv --svg 図.svg\n"
        "\n"
        "読めるファイル：CSV（UTF-8、UTF-16、Shift_JIS、EUC-JP、Windows-1252）と\n"
        "Excelのブック（.xlsx）。ファイルを「-」とすると標準入力から読みます。ファイルを\n"
        "省略したときも標準入力から読みますが、端末から起動したとき（ダブルクリックを含む）は\n"
        "この説明を表示します。\n"
        "空のセルは欠席（得点なし）です：その受験者の行は残り、推定値の欄は空になります。\n"
        "\n"
        "オプション:\n",
        "Usage: truescore-class [options] [file]\n"
        "\n"
        "Reads a whole class's scores as a spreadsheet saves them, turns each examinee's\n"
        "rank into a T score and estimates the true score with a 95% interval twice:\n"
        "  Uniform: no assumption about how true scores are spread (the estimate is T)\n"
        "  Normal:  true scores assumed normal with mean 50 and standard deviation 10,\n"
        "           so the estimate is drawn towards 50\n"
        "Tied examinees share their mid-rank (100.5, say).\n"
        "\n"
        "What it needs: the test's reliability with --reliability, or the item score\n"
        "columns with --items, from which alpha is computed (one of the two).\n"
        "\n"
        "Examples:\n"
        "  truescore-class --reliability 0.9 class.csv\n"
        "  truescore-class --items 3-22 --id Name class.csv --output results.xlsx\n"
        "  truescore-class --reliability 0.85 --score Total class.csv --svg class.svg\n"
        "\n"
        "Files: CSV (UTF-8, UTF-16, Shift_JIS, EUC-JP, Windows-1252) and Excel\n"
        "workbooks (.xlsx).  The file \"-\" is standard input.  Without a file it reads\n"
        "standard input too, but started at a terminal (or double-clicked) it shows\n"
        "this help.\n"
        "An empty cell is an absent examinee: the row stays, its estimates are empty.\n"
        "\n"
        "Options:\n"};
    // The four statuses are a contract with scripts that call the program: a new or changed exit
    // code has to be told here in both languages.
    Text help_end{
        "\n"
        "終了ステータス：0 完了、1 入力の誤り（何も書きません）、2 オプションの誤り、\n"
        "3 書き込めなかった出力がある（ほかの出力は書きます）\n",
        "\n"
        "Exit status: 0 done, 1 bad input (nothing written), 2 bad options,\n"
        "3 an output could not be written (the others are written)\n"};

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
    // Concerns a value that cannot name a column in any file, such as the number 0, since counting
    // starts at 1. A well-formed choice that this file does not have is told by unknown_column or
    // column_out_of_range.
    Text bad_column{"列は見出しの名前か、1から数えた番号で指定してください：{option} {value}",
                    "A column is a header name or a number counted from 1: {option} {value}"};
    // The ending of the name is what tells the two formats apart, so a name with another ending,
    // or none, leaves the format open.
    Text bad_output{"--output のファイル名は .csv か .xlsx で終わる必要があります：{file}",
                    "The --output file name must end in .csv or .xlsx: {file}"};
    // Says as a whole sentence what is_input says as a reason in brackets.
    Text same_file{"出力ファイルが入力ファイルと同じです：{file}",
                   "The output file is the input file: {file}"};
    Text header_twice{"--header、--no-header、--header-row は1つだけ指定してください：{option}",
                      "Give only one of --header, --no-header and --header-row: {option}"};
    Text bad_header_row{"--header-row には1から数えた行の番号を指定してください：{value}",
                        "--header-row takes a line number counted from 1: {value}"};
    // The option is filled in, so that one text serves those that take a count, such as --max-rows
    // and --max-cells. The page's choice_words has a text for each instead.
    Text bad_count{"{option} には1以上の整数を指定してください：{value}",
                   "{option} takes a whole number from 1: {value}"};
    Text bad_max_input{"--max-input には1以上の整数（MiB）を指定してください：{value}",
                       "--max-input takes a whole number of MiB from 1: {value}"};
    Text bad_blank_items{"--blank-items には zero か missing を指定してください：{value}",
                         "--blank-items takes zero or missing: {value}"};
    Text bad_decimal{"--decimal には . か , を指定してください：{value}", "--decimal takes . or ,: {value}"};
    Text bad_absent{"--absent には欠席の印を「,」で区切って指定してください：{value}",
                    "--absent takes marks separated by commas: {value}"};
    // The encodings are spelled out here, in encoding_hint, in the help and in
    // choice_words.bad_encoding; adding one means changing all of these.
    Text bad_encoding{
        "--encoding には utf-8、utf-16、cp932（shift_jis）、euc-jp、windows-1252 のどれかを"
        "指定してください：{value}",
        "--encoding takes utf-8, utf-16, cp932 (shift_jis), euc-jp or windows-1252: {value}"};
    Text same_outputs{"--output と --svg が同じファイルです：{file}",
                      "--output and --svg name the same file: {file}"};
    Text summary_over_output{"--summary が --output か --svg と同じファイルです：{file}",
                             "--summary names the file of --output or --svg: {file}"};

    // Files and progress.
    Text standard_input{"（標準入力）", "(standard input)"};
    // {reason} takes one of the system's reasons below, which is why those have no capital or
    // closing full stop in English: "class.csv: cannot read the file (not found)."
    Text cannot_read{"{file}: ファイルを読めません（{reason}）。",
                     "{file}: cannot read the file ({reason})."};
    Text not_written{"書き込めませんでした：{file}（{reason}）", "Not written: {file} ({reason})"};
    // Here {n} is the limit, not the size of the class. In the two workbook texts that follow,
    // {max} is the limit and {n} what the results need, so the values must not be carried over by
    // name.
    Text too_many_for_svg{"図は{n}人までしか描けないため、書きませんでした：{file}",
                          "Not written: {file} (a picture shows at most {n} examinees)"};
    Text too_many_rows_for_xlsx{
        "書き込めませんでした：{file}（ワークブックの1枚のシートは{max}行までです。この結果には{n}"
        "行が要ります。"
        "CSV ファイルなら書けます）",
        "Not written: {file} (a workbook's sheet holds at most {max} rows; these results need {n}. A CSV "
        "file "
        "holds them)"};
    // {max} and {n} count characters, and {cell} says which cell is too long; the limit is that of
    // the workbook format.
    Text text_too_long_for_xlsx{
        "書き込めませんでした：{file}（ワークブックのセルは{max}文字までです。{cell} には{n}文字が要ります）",
        "Not written: {file} (a workbook cell holds at most {max} characters; {cell} would need {n})"};
    Text is_input{"入力ファイルと同じです", "it is the input file"};
    Text cannot_create{"同じフォルダーに一時ファイルを作れません",
                       "no temporary file can be made in its folder"};
    Text cannot_replace{"ファイルを置き換えられません", "the file cannot be replaced"};
    // A piece of a name and not a sentence, hence the hyphen in front. It differs by language, so
    // the name made with it does too.
    Text dropped_suffix{"-結果", "-results"};
    Text written{"結果を書きました：{file}", "The results are in {file}"};
    Text reading{"読み込み中…", "Reading..."};
    Text scoring{"順位を計算中…", "Computing ranks..."};
    // The estimates are computed as the rows are written.
    Text writing{"推定値を計算して書き出し中…", "Computing estimates and writing..."};

    // The system's reasons, in our words rather than the C library's.
    Text not_found{"見つかりません", "not found"};
    Text permission_denied{"アクセスが拒否されました", "permission denied"};
    Text is_a_folder{"フォルダーです", "it is a folder"};
    Text no_space{"ディスクの空きがありません", "no space left on the disk"};
    Text read_only{"読み取り専用です", "read-only file system"};
    // {mib} is the default limit, not the one in force, which the user may have set otherwise.
    Text too_large{"大きすぎます。読む上限は --max-input（MiB、既定 {mib}）で上げられます",
                   "too large: --max-input raises the limit read (MiB, default {mib})"};
    // For an error that has no wording above; the bare code still lets the user look it up.
    Text other_reason{"システムのエラー {code}", "system error {code}"};

    // Why a class cannot be scored.  {place} is where_line or where_cell.
    Text where_line{"{line}行目: ", "line {line}: "};
    Text where_cell{"{line}行目{column}列目: ", "line {line}, column {column}: "};
    // The encodings' names, here to windows1252, fill {encoding} in invalid_bytes and read_csv.
    // They are alike in both languages but kept as pairs, so that they are handled as any other
    // text.
    Text utf8{"UTF-8", "UTF-8"};
    Text utf16le{"UTF-16LE", "UTF-16LE"};
    Text utf16be{"UTF-16BE", "UTF-16BE"};
    Text cp932{"Shift_JIS (CP932)", "Shift_JIS (CP932)"};
    Text euc_jp{"EUC-JP", "EUC-JP"};
    Text windows1252{"Windows-1252", "Windows-1252"};
    Text invalid_bytes{"{encoding}として読めない文字があります。",
                       "characters that are not valid {encoding}."};
    Text out_of_memory{"メモリが足りないため、計算を続けられません。ファイルが大きすぎる可能性があります。",
                       "Not enough memory to go on: the file may be too large."};
    Text stopped{"計算を続けられません（{what}）。", "The run cannot go on ({what})."};
    Text encoding_hint{
        "ファイルの文字コードは --encoding で指定できます（utf-8、utf-16、cp932、euc-jp、windows-1252）。",
        "Give the file's encoding with --encoding (utf-8, utf-16, cp932, euc-jp, windows-1252)."};
    Text unterminated_quote{"引用符（\"）が閉じられていません。", "a quote (\") is never closed."};
    // In a cell written "12"x, the x comes after the closing quote, where only a delimiter or the
    // line's end can stand.
    Text text_after_quote{"閉じた引用符（\"）の後に区切り文字以外の文字があります。",
                          "text after a closing quote (\") other than a delimiter."};
    Text too_many_rows{"行が多すぎます（{max}行まで。--max-rows で上げられます）。",
                       "too many rows ({max} at most; --max-rows raises the limit)."};
    Text too_many_cells{"セルが多すぎます（{max}個まで。--max-cells で上げられます）。",
                        "too many cells ({max} at most; --max-cells raises the limit)."};
    // The limit is written into the text, not filled in, so it has to be kept equal to the
    // reader's by hand in both languages.
    Text cell_too_long{"セルが長すぎます（1 MiB まで）。", "a cell is too long (1 MiB at most)."};
    Text empty{"ファイルにデータがありません。", "The file holds no data."};
    // {lines}: the header's line or lines (layout_words' line_one, line_span).
    Text unknown_column{"列「{column}」が{lines}（見出し）にありません。",
                        "The header ({lines}) has no column \"{column}\"."};
    // Names are looked up in the header and numbers are checked against the count of columns, so
    // each way of choosing a column has its own refusal.
    Text column_out_of_range{"列番号 {column} は{lines}の列の数を超えています。",
                             "Column number {column} is beyond the columns of {lines}."};
    // A name can only be found in a header; where the line is read as data, the column has to be
    // given by number.
    Text no_header{"列「{column}」を名前で指定するには、{lines}が見出しでなければなりません。",
                   "To choose column \"{column}\" by name, {lines} must be a header."};
    // A range may run between numbers or between header names. The example names differ by
    // language, as the headers themselves would.
    Text bad_items{"項目の列の指定「{items}」を読めません（例：3-22、問1-問20）。",
                   "The item columns \"{items}\" cannot be read (3-22, Q1-Q20, say)."};
    Text not_a_number{"「{text}」は数値ではありません。", "\"{text}\" is not a number."};
    // Used instead of the plain refusal where the text might be a mark for an absent examinee,
    // since it also says what to do about one.
    Text not_a_mark{
        "「{text}」は数値ではありません。欠席の受験者ならセルを空にするか、--absent "
        "でこの印を指定してください。",
        "\"{text}\" is not a number.  For an absent examinee, leave the cell empty or "
        "give the mark with --absent."};
    Text percent{"「{text}」は数値ではありません。「%」を取り除いてください。",
                 "\"{text}\" is not a number: remove the \"%\"."};
    // {decimal} occurs twice in each language, once as the mark and once as the option's value, so
    // filling must replace every occurrence and not just the first.
    Text other_decimal{
        "「{text}」は数値ではありません。ファイルの小数点が「{decimal}」なら --decimal {decimal} "
        "を指定してください。",
        "\"{text}\" is not a number.  If the file's decimal separator is \"{decimal}\", "
        "give --decimal {decimal}."};
    // For example, 1,234 is 1234 where "." is the decimal separator and 1.234 where it is ",".
    // Either could be a score, so the user is asked.
    Text ambiguous_decimal{
        "「{text}」は小数点を「.」と「,」のどちらとするかで違う数値になります。--decimal . か --decimal , "
        "でファイルの小数点を指定してください。",
        "\"{text}\" reads as different numbers with \".\" or \",\" as the decimal separator: give "
        "the file's with --decimal . or --decimal ,."};
    // This and column_numbered fill {column} in the texts about item columns: "--items takes in
    // column 3 ("Total") twice." They bring their own quotes, so those texts add none.
    Text column_named{"{number}列目（{name}）", "column {number} (\"{name}\")"};
    Text column_numbered{"{number}列目", "column {number}"};
    // A column counted twice would add its score twice to the items' total and raise alpha, as a
    // copy agrees perfectly with itself.
    Text duplicate_items{"--items に{column}が2回含まれています。", "--items takes in {column} twice."};
    // If the score column holds the items' total, taking it in as an item would count every point
    // twice and inflate alpha.
    Text items_take_score{"--items が得点の列、{column}を含んでいます。",
                          "--items takes in the score column, {column}."};
    Text items_take_id{"--items が受験者を示す列、{column}を含んでいます。",
                       "--items takes in the id column, {column}."};
    // {columns} is a list of bare numbers, as the words around it already say that they are
    // columns. A number is the one way left to choose between equal names.
    Text ambiguous_column{"列「{column}」が複数あります（{columns}列目）。番号で指定してください。",
                          "Several columns are named \"{column}\" (columns {columns}): give the one "
                          "you mean by its number."};
    // {n} leaves out the cells already named: with five bad cells of which three are listed, it is
    // 2.
    Text more_not_numbers{"ほかに{n}個のセルが数値ではありません。", "{n} more cells are not numbers."};
    // The limit is the largest signed 32-bit integer, and quantile_loop uses the same number for
    // its costliest rank. It stands in the text itself, so a change of limit means editing both
    // languages.
    Text too_many_examinees{"受験者が多すぎます（2147483647人まで）。",
                            "Too many examinees (2147483647 at most)."};
    Text no_reliability{
        "信頼性係数がありません。--reliability で指定するか、--items で項目の列を指定してください。",
        "No reliability coefficient: give it with --reliability, or the item columns with "
        "--items."};
    // Follows one of the alpha refusals as a second sentence. The English starts with a space for
    // that reason; Japanese puts none between sentences.
    Text give_reliability{"--reliability で信頼性係数を指定してください。",
                          " Give the reliability coefficient with --reliability."};
    // The same said on the web page, which has fields where the program has
    // options, and none for the file's decimal separator, absence marks or
    // bounds: it names its fields, or says how to save the file.
    Text too_many_rows_fields{"行が多すぎます（{max}行まで）。", "too many rows ({max} at most)."};
    Text too_many_cells_fields{"セルが多すぎます（{max}個まで）。", "too many cells ({max} at most)."};
    Text not_a_mark_fields{"「{text}」は数値ではありません。欠席の受験者ならセルを空にしてください。",
                           "\"{text}\" is not a number.  For an absent examinee, leave the cell empty."};
    // Takes {ours} besides what other_decimal takes: the separator to save with, "." where
    // {decimal} is ",". The other _fields texts take the same names as their twins.
    Text other_decimal_fields{
        "「{text}」は数値ではありません。ファイルの小数点が「{decimal}」なら、小数点を「{ours}」にして"
        "保存し直してください。",
        "\"{text}\" is not a number.  If the file's decimal separator is \"{decimal}\", save it again with "
        "\"{ours}\"."};
    Text ambiguous_decimal_fields{
        "「{text}」は小数点を「.」と「,」のどちらとするかで違う数値になります。桁区切りなしで保存し直して"
        "ください。",
        "\"{text}\" reads as different numbers with \".\" or \",\" as the decimal separator: save the file "
        "again without digit grouping."};
    // The Japanese quotes the label of the page's field, so a label changed there has to be
    // changed in these texts too.
    Text duplicate_items_fields{"「項目得点の列」に{column}が2回含まれています。",
                                "The item score columns take in {column} twice."};
    Text items_take_score_fields{"「項目得点の列」が得点の列、{column}を含んでいます。",
                                 "The item score columns take in the score column, {column}."};
    Text items_take_id_fields{"「項目得点の列」が受験者を示す列、{column}を含んでいます。",
                              "The item score columns take in the id column, {column}."};
    Text no_reliability_fields{
        "信頼性係数がありません。「テストの信頼性係数」に入力するか、「項目得点の列」を指定してください。",
        "No reliability coefficient: enter the test's reliability coefficient, or give the item score "
        "columns."};
    Text give_reliability_fields{"「テストの信頼性係数」に入力してください。",
                                 " Enter the test's reliability coefficient."};
    // Alpha has the factor k / (k - 1) for k items, which for a single item would divide by zero.
    Text alpha_too_few_items{"項目が2つ未満のため、α係数を計算できません。",
                             "Alpha cannot be computed: fewer than two items."};
    // A variance needs at least two examinees, and only those with every item scored count, so a
    // large class with scattered blanks can still end here.
    Text alpha_too_few_examinees{
        "全項目に得点のある受験者が2人未満のため、α係数を計算できません。",
        "Alpha cannot be computed: fewer than two examinees have every item scored."};
    // The variance of the totals is alpha's divisor, and equal totals make it zero.
    Text alpha_constant_total{"全員の合計点が同じため、α係数を計算できません。",
                              "Alpha cannot be computed: every examinee has the same total."};
    Text alpha_undefined{"α係数を計算できません。", "Alpha cannot be computed."};
    // Alpha falls below 0 when items tend to run against each other. With r = -0.2 the standard
    // error 10 sqrt(1 - r) would be about 10.95, more than the T scale's whole standard deviation
    // of 10.
    Text alpha_out_of_range{"α係数（{alpha}）が0から1の範囲にないため、信頼性係数として使えません。",
                            "Alpha ({alpha}) lies outside 0 to 1 and cannot serve as the reliability."};

    // What was read.
    Text read_file{"読み込み：{file}（{layout}、{header}）", "Read: {file} ({layout}, {header})"};
    Text read_csv{"{encoding}、区切り「{delimiter}」", "{encoding}, delimiter \"{delimiter}\""};
    Text read_sheet{"シート「{sheet}」", "sheet \"{sheet}\""};
    // Stands for the delimiter in read_csv, where the character itself would show as blank space.
    Text tab{"タブ", "tab"};
    Text with_header{"{lines}は見出し", "header on {lines}"};
    Text without_header{"見出しなし", "no header"};
    Text score_column{"得点の列：{column}", "Score column: {column}"};
    Text score_is_total{"得点：項目の合計", "Score: the items' total"};
    // Continues the line begun by score_column or score_is_total, hence the semicolon in English
    // and the wide space in Japanese.
    Text id_column{"　受験者の列：{column}", "; examinee column: {column}"};
    Text item_columns{"項目の列（{n}列）：{columns}", "Item columns ({n}): {columns}"};
    Text quoted{"「{text}」", " \"{text}\""};
    Text absent{"得点なし：{n}人（{ids}）", "Without a score: {n} ({ids})"};
    // Names an examinee by position where there is no id to show.
    Text row_number{"{n}人目", "examinee {n}"};
    Text list_separator{"、", ", "};
    // Brings its own separator, so none goes before it: two ids and this give "A, B, ...".
    Text and_more{"、…", ", ..."};

    // The summary of a scored class.
    Text examinees{"受験者数N = {n}", "Examinees N = {n}"};
    // Joined to the line before: "Examinees N = 40 (2 without a score)".
    Text missing{"（得点なし {n}人）", " ({n} without a score)"};
    Text reliability{"信頼性係数r = {r}", "Reliability r = {r}"};
    // Follows the reliability's figure where the user gave it; source takes its place to name
    // where the figure came from.
    Text given{"（指定）", " (given)"};
    Text source{"（{name}）", " ({name})"};
    Text alpha_name{"α係数", "alpha"};
    Text alpha_items{"{name}（{items}項目、{n}人）", "{name} ({items} items, {n} examinees)"};
    // Starts with the equals sign because alpha_name or alpha_items comes before it; alpha_none
    // takes its place where there is no value.
    Text alpha_value{" = {alpha}    95%区間（Feldt） = [{lower}, {upper}]",
                     " = {alpha}    95% interval (Feldt) = [{lower}, {upper}]"};
    Text alpha_none{"：計算できません", ": cannot be computed"};
    // {n} counts cells and {rows} the examinees' rows they lie in: two rows with three blanks each
    // give 6 and 2.
    Text blanks_zeroed{"空欄の項目 {n}個を0点としました（{rows}人）",
                       "Blank item cells scored 0: {n} (rows holding them: {rows})"};
    // Workbooks, and files that are not text.
    Text where_sheet_cell{"{line}行目{column}列目（{cell}）: ", "line {line}, column {column} ({cell}): "};
    Text xls{
        "Excelの古い形式（.xls）のファイルは読めません。Excelで .xlsx 形式かCSV形式で保存し直してください。",
        "An old Excel file (.xls) cannot be read: save it from Excel as .xlsx or CSV."};
    // Excel wraps a workbook with a password in the same container as an old .xls file, so the two
    // need telling apart to give the right advice.
    Text encrypted{
        "パスワードで保護されたブックは読めません。パスワードを解除するか、CSV形式で保存してください。",
        "A workbook protected by a password cannot be read: remove the password, or save it as "
        "CSV."};
    Text ods{"OpenDocumentのスプレッドシート（.ods）は読めません。CSV形式か .xlsx 形式で保存してください。",
             "An OpenDocument spreadsheet (.ods) cannot be read: save it as CSV or .xlsx."};
    // Both .xlsx and .ods are zip files, so being a zip file does not yet make a workbook.
    Text not_a_workbook{
        "Excelのブック（.xlsx）ではないZIPファイルです。表をCSV形式か .xlsx 形式で保存してください。",
        "A zip file that is not an Excel workbook (.xlsx): save the table as CSV or .xlsx."};
    Text binary{"テキストのファイルではありません。表をCSV形式か .xlsx 形式で保存してください。",
                "Not a text file: save the table as CSV or .xlsx."};
    Text damaged{"ブックが壊れていて読めません（{part}）。",
                 "The workbook is damaged and cannot be read ({part})."};
    // The limit is on the unpacked size, since a small zip file can unpack to a very large one.
    Text part_too_large{"ブックの一部（{part}）が大きすぎます（展開して{mib} MiBまで）。",
                        "A part of the workbook ({part}) is too large ({mib} MiB at most, unpacked)."};
    Text strings_too_large{"ブックの文字列が多すぎます（{mib} MiBまで）。",
                           "The workbook's strings are too large ({mib} MiB at most)."};
    // {sheet} has no quotes of its own here; a name brings them through sheet_name, while a number
    // can stand bare. {sheets} is such names joined by sheet_separator.
    Text no_sheet{"シート{sheet}がありません。ブックのシート：{sheets}",
                  "No sheet {sheet}. The workbook's sheets: {sheets}"};
    Text sheet_name{"「{name}」", "\"{name}\""};
    Text sheet_separator{"、", ", "};
    // A workbook stores a formula's last result beside it, and some programs write the formula
    // alone. Saving from a spreadsheet fills the result in.
    Text no_cached_value{"数式の計算結果が保存されていません。表計算ソフトで開いて保存し直してください。",
                         "a formula whose result is not saved: open the file in a spreadsheet and save it "
                         "again."};
    Text too_many_sheet_cells{"シートのセルが多すぎます。", "The sheet has too many cells."};
    // A workbook stores a date as a plain day count, which would otherwise pass for a score.
    Text date_cell{"日付や時刻は得点として読めません。", "a date or time is not a score."};
    // TRUE and FALSE are stored as 1 and 0, which would likewise look like item scores.
    Text boolean_cell{"「{text}」（真偽値）は得点として読めません。",
                      "\"{text}\" (TRUE or FALSE) is not a score."};
    // Cells that are each valid can still overflow together: 1e308 and 1e308 add up to more than a
    // double's largest value, about 1.8e308.
    Text total_too_large{"この行の項目得点は合計が大きすぎて計算できません。",
                         "the item scores of this row add up to more than a number can hold."};

    Text mean{"得点：平均 = {mean}", "Scores: mean = {mean}"};
    // The four leading spaces set it apart from the mean, which it follows on the same line.
    Text sd{"    標準偏差 = {sd}", "    standard deviation = {sd}"};
};

// Being inline, it is one object shared by all sources that include this header; being constexpr,
// it is ready before any code runs, so static initialisers may use it.
inline constexpr ClassWords class_words{};

}  // namespace words
