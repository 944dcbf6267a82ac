/*
 * Ties a list of command-line options to a compile-time table of their bilingual texts, so that
 * finding the texts of one option is a plain array index. The enumerator's value is the row
 * number, and everything else rests on that agreement: in_option_order() walks the rows and a
 * static_assert stops the build when one is out of place. A reader can walk option_texts from
 * front to back, or ask option_text() for a single row, as page_texts does for the hints of the
 * web page. All of it is constexpr data viewing string literals, so nothing here is allocated or
 * changed at run time. A second, small table holds the wording of the options' document.
 */
#pragma once

// truescore-class's options: their names, what their values are called and
// what each does, in both languages, in the order its help lists them.  The
// program builds its parser, its help and the reference list of the
// documents (docs/options.md) from this one table.  Placeholders, filled by
// the program from where each bound is held: {svg_max} (the most examinees
// a picture shows), {max_input} (MiB), {max_rows} and {max_cells} (the
// bounds of a CSV file's reading).

#include <array>
#include <cstddef>
#include <string_view>

#include "words/language.hpp"

namespace words {

// The value of each enumerator doubles as its row in option_texts. None is set by hand, so they
// run without gaps: reliability is 0, items 1, version 25. Adding, removing or moving one shifts
// those after it, and the same change has to be made in the table for the build to pass.
enum class Option : unsigned char {
    reliability,
    items,
    // The help of key, keep, group, header_row, all_rows, blank_items, decimal, absent, encoding
    // and bins is also shown as a hint by page_texts, so a change of its wording reaches the web
    // page as well as the command line. Those ten texts hold no placeholders, and page_texts takes
    // them as they stand.
    key,
    score,
    id,
    keep,
    group,
    // header and no_header are two options without a value, not one that takes yes or no. That
    // leaves a third state, neither given, and the help of no_header describes how the header is
    // then looked for.
    header,
    no_header,
    header_row,
    all_rows,
    blank_items,
    decimal,
    absent,
    encoding,
    sheet,
    output,
    // svg, max_input, max_rows and max_cells are the options whose help holds placeholders. Their
    // texts have to pass through fill() before a user sees them, or the names in braces would be
    // shown as they are.
    svg,
    summary,
    bins,
    max_input,
    max_rows,
    max_cells,
    lang,
    // The one option with two names, "-h,--help": code that looks for a single name has to split
    // names at the comma first.
    help,
    // Has to stay last, since in_option_order() takes it for the end of the list. A new option
    // goes somewhere above it.
    version,
};

// An aggregate, filled by position: a row gives the option, its names, the value's name and the
// help in that order, so a member added in the middle would shift the braces of all rows. The
// views own nothing; what they point to must outlive the row, as string literals do.
struct OptionText {
    // Repeats what the row's position already says. The repetition is what in_option_order()
    // compares with the index, so a misplaced row can be noticed.
    Option option;
    // Its names as the parser takes them, separated by commas: "-h,--help".
    std::string_view names;
    // What its value is called ("R", "COLUMNS"); empty for an option that
    // takes none.
    Text value;
    // What it does, in lines as the help wraps them ('\n' between, no
    // indent).
    Text help;

    // Looks at the English form alone, so the two forms of value must both be filled or both be
    // empty. The {"R", "R"} of --reliability gives true, the {"", ""} of --header false.
    constexpr bool takes_value() const { return !value.en.empty(); }
};

// The array's size is deduced from the rows, so there is no count to keep in step. Neighbouring
// literals are joined by the language with nothing between them: a help line ends only where '\n'
// is written, and an English line without it needs its own space before the next piece, as in the
// svg row's "a " and "panel each".
inline constexpr std::array option_texts{
    OptionText{Option::reliability,
               "--reliability",
               {"R", "R"},
               {"テストの信頼性係数（0以上1以下。小数点は「.」か地域設定の記号）。\n"
                "科目ごとには 国語=0.85;数学=0.9",
                "the test's reliability coefficient (0 to 1; decimal point\n"
                "\".\" or your locale's); per subject, Japanese=0.85;Maths=0.9"}},
    OptionText{Option::items,
               "--items",
               {"列", "COLUMNS"},
               {"項目得点の列（例：3-22、問1-問20）。信頼性係数をα係数（0/1の\n"
                "項目ならKR-20）とFeldtの95%区間で求め、--score がなければ\n"
                "項目の合計を得点とします。科目ごとには 国語=3-12;数学=13-22",
                "the item score columns (3-22, Q1-Q20, say): the reliability is\n"
                "Cronbach's alpha (KR-20 for 0/1 items) with Feldt's 95%\n"
                "interval, and without --score the score is the items' total\n"
                "(per subject: Japanese=3-12;Maths=13-22)"}},
    OptionText{Option::key,
               "--key",
               {"正答", "KEY"},
               {"項目は答え（A-E、ア-オ、1-5）で、正答と照らして1/0で採点します。\n"
                "正答は、その行の見出し（例：正答）か、項目順に「,」で区切った正答\n"
                "（例：A,C,B/D,D。複数の正答は「/」で区切り、1項目なら B,）。答えは\n"
                "全角・半角と大文字・小文字を問わず照合し、空欄は無回答（誤答）です。\n"
                "選択肢ごとの分析と正答の誤りの疑いも示します",
                "the items hold answers (A-E, 1-5...) scored 1/0 against the\n"
                "key: the label of the row that holds it (Key, say), or the\n"
                "answers in item order separated by commas (A,C,B/D,D: an\n"
                "item's several right answers separated by '/'; one item: B,).\n"
                "Answers match whether full-width or half-width, in either\n"
                "case; a blank is an omission (wrong).  Adds each option's\n"
                "figures and flags a likely miskeyed item"}},
    OptionText{Option::score,
               "--score",
               {"列", "COLUMN"},
               {"得点の列（見出しの名前か、1から数えた番号。\n"
                "既定：見出しが合計などの列、なければデータのある最後の列。\n"
                "日付・文字・評定の列は選びません）。\n"
                "名前は全角・半角と空白の違いを問わず照合します。\n"
                "国語,数学,英語 のように複数指定すると、科目ごとに採点します",
                "the score column (a header name or a number from 1;\n"
                "default: a total's column, else the last with data;\n"
                "never one of dates, text or grades); names match\n"
                "whether full-width or half-width, with or without spaces;\n"
                "several (Japanese,Maths,English) are scored each on its own"}},
    OptionText{Option::id,
               "--id",
               {"列", "COLUMNS"},
               {"受験者を示す列（既定：得点の列でなければ1列目）。「出席番号,氏名」の\n"
                "ように複数の列を指定すると、その順にすべて結果に載せます",
                "the column naming the examinee (default: the first, when\n"
                "it is not the score); several, such as No,Name, are all\n"
                "carried into the results in that order"}},
    OptionText{Option::keep,
               "--keep",
               {"列", "COLUMNS"},
               {"結果の最後にそのまま載せる列（例：組,備考）。all なら得点・項目\n"
                "得点・受験者を示す列のほかのすべての列",
                "columns carried into the results as they are, after the\n"
                "figures (Class,Notes, say); all: every column that is\n"
                "not the score, an item or an id"}},
    OptionText{Option::group,
               "--group",
               {"列", "COLUMN"},
               {"受験者の組を示す列（例：組）。各受験者の組の中での順位・推定と席次を、\n"
                "全体のものの後に載せ、組ごとの集計も示します",
                "the column naming each examinee's group (Class, say): her\n"
                "rank, figures and place within her group follow the\n"
                "whole's, and each group is summarised"}},
    OptionText{Option::header, "--header", {"", ""}, {"1行目は見出しです", "the first row is the header"}},
    OptionText{Option::no_header,
               "--no-header",
               {"", ""},
               {"1行目から受験者です。どちらもなければ、見出しは、下の行の数値の上に\n"
                "文字のある最初の行（「番号」の下に「1」）か、指定した列の名前の\n"
                "ある最初の行で、その上のテスト名や日付の行は読みません。その下の\n"
                "行が受験者の数値の上に文字を持つなら、2行で1つの見出しです。\n"
                "見つからなければ、1行目の得点のセルが数値でない文字のときに\n"
                "見出しとします。得点のセルが空なら得点のない受験者です（見出しの\n"
                "得点の名前が「100」のような数値で、受験者が名前だけのときは\n"
                "--header を指定してください）",
                "the first row is an examinee.  Without either, the header\n"
                "is the first row that holds text over a number of the row\n"
                "below (\"No\" over \"1\"), or that names the columns given;\n"
                "the lines above it (a test's title, a date) are skipped,\n"
                "and a row under it with text over the examinees' numbers\n"
                "makes one header of the two.  Failing that, the first row\n"
                "is the header when its score cell holds text that is not\n"
                "a number; with its score cell empty it is an examinee\n"
                "without a score.  (A header whose score title is a number\n"
                "such as \"100\", over rows named only by names, needs\n"
                "--header.)"}},
    OptionText{Option::header_row,
               "--header-row",
               {"N", "N"},
               {"見出しはN行目です。その上の行（テスト名や日付）は読みません",
                "the header is on line N; the lines above it (a test's\n"
                "title and date) are skipped"}},
    OptionText{Option::all_rows,
               "--all-rows",
               {"", ""},
               {"集計の行（「平均」「最高点」などの行）と配点の行も受験者として数えます\n"
                "（既定：除いて、読んだ内容にその行を示します）",
                "scores the summary rows (Average, Max...) and the points row\n"
                "as examinees too (default: they are left out, and named in\n"
                "what was read)"}},
    OptionText{Option::blank_items,
               "--blank-items",
               {"zero|missing", "zero|missing"},
               {"--items の空欄のセル：zero は0点（無答）とし（既定）、missing は\n"
                "その受験者を得点なしとしてα係数からも除きます。全項目が空欄の\n"
                "受験者はどちらでも欠席です",
                "a blank --items cell: zero scores it 0, an omitted answer\n"
                "(default); missing leaves the examinee without a score\n"
                "and out of alpha.  With every item blank the examinee is\n"
                "absent either way"}},
    OptionText{Option::decimal,
               "--decimal",
               {".|,", ".|,"},
               {"ファイルの小数点（既定：地域設定の記号）。指定がなく、「12.250」の\n"
                "ように小数点と桁区切りのどちらとも読めるセルは誤りとします",
                "the file's decimal separator (default: your locale's).\n"
                "Without it, a cell such as \"12.250\" that reads as\n"
                "different numbers with either separator is refused"}},
    OptionText{Option::absent,
               "--absent",
               {"印", "MARKS"},
               {"欠席の印を「,」で区切って指定し（例：欠,欠席,-）、空のセルと同じに\n"
                "読みます（既定：なし）",
                "marks of an absent examinee, separated by commas (such as\n"
                "abs,-), read as empty cells (default: none)"}},
    OptionText{Option::encoding,
               "--encoding",
               {"名前", "NAME"},
               {"ファイルの文字コード：utf-8、utf-16、cp932（shift_jis）、euc-jp、\n"
                "windows-1252（既定：BOMがあればそれに従い、UTF-8として読めれば\n"
                "UTF-8、読めなければShift_JISかWindows-1252かを内容から判断し、\n"
                "決め手が少なければ環境の言語の文字コード。日本語ならShift_JIS、\n"
                "英語と西欧の言語ならWindows-1252）",
                "the file's encoding: utf-8, utf-16, cp932 (shift_jis), euc-jp\n"
                "or windows-1252 (default: as its byte order mark says, else\n"
                "UTF-8 when it reads as UTF-8, else Shift_JIS or Windows-1252\n"
                "as its content says, and where it says little your language's\n"
                "code page: Shift_JIS for Japanese, Windows-1252 for English\n"
                "and the Western European languages)"}},
    OptionText{Option::sheet,
               "--sheet",
               {"シート", "SHEET"},
               {"ブック（.xlsx）のシート（名前か、1から数えた番号。既定：最初）。all\n"
                "なら全シートを読み、各シートをシート名の組とします（列は見出しの\n"
                "名前で対応させます）",
                "the workbook's (.xlsx) sheet: a name or a number from 1\n"
                "(default: the first); all: every sheet, each a group named\n"
                "by the sheet, their columns matched by their headers"}},
    OptionText{Option::output,
               "--output",
               {"ファイル", "FILE"},
               {"結果を .csv（UTF-8、BOM付き）か .xlsx に書きます（既定：標準出力）",
                "writes the results to .csv (UTF-8 with BOM) or .xlsx\n"
                "(default: standard output)"}},
    OptionText{Option::svg,
               "--svg",
               {"ファイル", "FILE"},
               {"クラスの図をSVGで書きます（{svg_max}人まで。科目が複数なら科目ごとの図を1つのファイルに）",
                "draws the class as an SVG picture (up to {svg_max} examinees; with several subjects, a "
                "panel each in one file)"}},
    OptionText{Option::summary,
               "--summary",
               {"ファイル", "FILE"},
               {"集計と項目分析の数値を全桁でJSONに書きます（docs/class.md）",
                "writes the summary and the item analysis, every digit, as JSON\n"
                "(docs/class.md)"}},
    OptionText{Option::bins,
               "--bins",
               {"点数", "POINTS"},
               {"度数分布の階級の幅（0より大きい数値。既定：20点までのテストは1点、\n"
                "それより広ければ階級が10前後になる1、2、5、10、20…点。100点満点なら\n"
                "10点で、0-9、10-19、…、90-100）。ブックの「度数分布」シート、図、\n"
                "--summary に載せます",
                "the class width of the scores' frequency table in points\n"
                "(a number above 0; default: 1 for a test of up to 20\n"
                "points, else the one of 1, 2, 5, 10, 20... that makes\n"
                "about 10 classes: 10 on a 100-point test, 0-9, 10-19,\n"
                "..., 90-100), in the workbook's Distribution sheet, the\n"
                "picture and --summary"}},
    OptionText{Option::max_input,
               "--max-input",
               {"MiB", "MIB"},
               {"読む入力の上限（既定：{max_input} MiB）。終わりのない入力や大きすぎる\n"
                "ファイルはメモリを使い尽くす前に誤りとします",
                "the most input read (default: {max_input} MiB): an input without\n"
                "end or far too large is refused before it fills the memory"}},
    OptionText{Option::max_rows,
               "--max-rows",
               {"行数", "N"},
               {"CSVファイルから読む行の上限（既定：{max_rows}）",
                "the most rows read from a CSV file (default: {max_rows})"}},
    OptionText{Option::max_cells,
               "--max-cells",
               {"個数", "N"},
               {"CSVファイルから読むセルの上限（既定：{max_cells}）",
                "the most cells read from a CSV file (default: {max_cells})"}},
    OptionText{Option::lang,
               "--lang",
               {"ja|en", "ja|en"},
               {"表示の言語（既定：環境の言語。日本語以外なら英語）",
                "the language (default: your environment's; English unless\n"
                "Japanese)"}},
    OptionText{Option::help, "-h,--help", {"", ""}, {"この説明を表示します", "shows this help"}},
    OptionText{Option::version, "--version", {"", ""}, {"版を表示します", "shows the version"}},
};

// Whether the table is in Option's order, option_texts[i].option being
// Option(i), and holds every Option.
constexpr bool in_option_order()
{
    // The value the next row's option must have; it starts at 0 because the first enumerator does.
    std::size_t i = 0;
    for (const OptionText& text : option_texts) {
        // The cast is needed because a scoped enum does not convert to a number by itself. Were
        // the row of keep (5) missing, group (6) would stand at i = 5 and the check would fail
        // there; a swapped or repeated row fails in the same way.
        if (static_cast<std::size_t>(text.option) != i) {
            return false;
        }
        ++i;
    }
    // The loop alone would accept a table cut short at the end: without the version row, rows 0 to
    // 24 still match their indexes. Asking for version in the last row closes that gap, and with
    // the loop it means the table has exactly 26 rows.
    return option_texts.back().option == Option::version;
}
// Evaluated while compiling, so a table out of step with Option never becomes a program.
// option_text() relies on this and does no search or comparison of its own.
static_assert(in_option_order(), "option_texts is in Option's order");

// The reference is to a row of a constant with static storage, so it stays valid for the whole run
// and can be kept. Being constexpr, the function can be used to build other compile-time tables,
// as page_texts does.
constexpr const OptionText& option_text(Option option)
{
    // Option::bins is 19, so it reads option_texts[19], the --bins row. The index is not checked:
    // option must be one of the named enumerators, since a number cast to Option beyond version
    // has no row.
    return option_texts[static_cast<std::size_t>(option)];
}

// The documents' list of the options (docs/options.md): its title, then for
// each language a heading in that language, what the list is, and the
// heads of its two columns.
struct OptionDocumentWords {
    // Every member here has to remain a Text, because entries() and all_of() view such a table as
    // an array of Text.
    Text title{"truescore-class のオプション", "truescore-class options"};
    // Each form is the language's name in that language, so language(lang) heads its own section.
    // The page's other_language is the reverse: its Japanese form reads "English".
    Text language{"日本語", "English"};
    // The English command adds --lang en because the help otherwise follows the language of the
    // environment; the Japanese one leaves the option out.
    Text lead{"`truescore-class --help` が示すオプションです。",
              "The options as `truescore-class --lang en --help` shows them."};
    // This and meaning head the two columns, so they belong together: names on one side, help on
    // the other.
    Text option{"オプション", "Option"};
    Text meaning{"説明", "What it does"};
};

// Read by calling a member with a language: option_document_words.option(Lang::en) gives "Option".
// As an inline constant it is one object shared by all the sources that include it.
inline constexpr OptionDocumentWords option_document_words{};

}  // namespace words
