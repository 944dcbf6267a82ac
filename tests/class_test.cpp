// truescore-class in process: its run over a console on string streams, the
// class on standard input or in files of a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "class/class_run.hpp"
#include "words/class_words.hpp"
#include "console/stream_console.hpp"
#include "tests/zip_reader.hpp"
#include "number_text/reader.hpp"
#include "table/xlsx.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using numbers::NumberFormat;
using Args = std::vector<std::string>;

// Holds what one run leaves behind. The two streams stay apart because the tests make separate
// demands of them: results on standard output, reports and refusals on standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program within the test process. Each call builds its own streams and console, so one
// run's text can't leak into the next. The defaults are a default-made NumberFormat and Japanese,
// so a call that names no language expects Japanese messages.
Outcome run(const std::string& input, const Args& args, const NumberFormat& fmt = {},
            words::Lang lang = words::Lang::ja)
{
    // This text stands for the whole of standard input. Tests that name a file pass "" here.
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    console::StreamConsole con(in, out, err, fmt);
    // The run has to finish before str() is called on the streams, since str() copies what they
    // hold at that moment. Hence the status gets its own statement ahead of the return.
    const int status = truescore_class::run(con, args, lang);
    return {status, out.str(), err.str()};
}

// The decimal mark comes first, then the group mark: under this format 1.012,5 is one thousand and
// twelve and a half.
const NumberFormat german{",", ".", "\3"};

// The summary of the figures: stderr from its first line on, after the
// lines that say what was read.
std::string figures_summary(const std::string& err)
{
    // The heading that opens the figures depends on the run's language, so both are tried and the
    // text is cut at the first one found.
    for (const char* first : {"受験者数N", "Examinees N"}) {
        if (const std::size_t at = err.find(first); at != std::string::npos) {
            return err.substr(at);
        }
    }
    // Without either heading the whole text goes back, so a failed comparison shows the complete
    // message, such as the refusal that came instead of figures.
    return err;
}
const NumberFormat english{".", ",", "\3"};

// A plain split that knows nothing of quotes, meant for the figure strings below. Empty parts are
// kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string> split_commas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    // The body moves from past the comma before the loop's own step searches again, so the same
    // comma is not found twice.
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', from)) {
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    // The text after the last comma has no comma to end it and is added here. With n commas the
    // result has n + 1 parts.
    parts.push_back(text.substr(from));
    return parts;
}

// The columns after the id, and the dialogue's figures for r = 0.9 (from
// build/truescore: T, its interval, M, its interval).
const std::string columns =
    "得点,順位k（1＝最下位）,一様分布 Mean,一様分布 95%下限,一様分布 95%上限,"
    "正規分布 Mean,正規分布 95%下限,正規分布 95%上限,席次（1＝最高点）\n";
// These figures fit classes of different sizes as long as the rank is in the middle: k = 1 of 1, k
// = 2 of 3 and k = 2.5 of 4 share them.
const std::string middle = "50.0,43.8,56.2,50.0,44.1,55.9";  // p = 0.5: k = (N + 1) / 2
// The lowest and the highest rank of a class mirror each other about 50. Here 43.3 and 56.7 add up
// to 100, and the lower bound 37.1 pairs with the other's upper bound 62.9. The pairs for N = 3
// and N = 4 do the same, a quick check when a figure is changed.
const std::string n2_k1 = "43.3,37.1,49.5,43.9,38.0,49.8";
const std::string n2_k2 = "56.7,50.5,62.9,56.1,50.2,62.0";
const std::string n4_k1 = "38.5,32.3,44.7,39.5,33.6,45.5";
const std::string n4_k4 = "61.5,55.3,67.7,60.5,54.5,66.4";

// One run and the output it must give. The cases are filled in by position, so the order of the
// fields matters; fmt stands last with a default so that a case for the usual number format can
// leave it out.
struct ClassCase {
    const char* name;
    std::string input;
    Args args;
    std::string out;
    NumberFormat fmt = {};
};

TEST(ClassRun, SmallClassesOnStandardOutput)
{
    const Args r = {"--reliability", "0.9"};
    // Examinees without a score keep their row, with nine commas after the id for nine empty
    // fields, but don't count in N: of five rows with two scores, the figures are those of N = 2.
    // Three equal scores take k = (1 + 2 + 3) / 3 = 2 and place 1. In the German case the
    // console's format sets the delimiter and decimal mark of the output too, and 1.012,5 ranks
    // above 12,5 because its dot is read as a group mark.
    const ClassCase cases[] = {
        {"ties share the mid-rank", "名前,得点\nA,10\nB,20\nC,20\nD,30\n", r,
         "名前," + columns + "A,10,1," + n4_k1 + ",4\nB,20,2.5," + middle + ",2\nC,20,2.5," + middle +
             ",2\nD,30,4," + n4_k4 + ",1\n"},
        {"all scores equal, no header", "a,5\nb,5\nc,5\n", r,
         "受験者," + columns + "a,5,2," + middle + ",1\nb,5,2," + middle + ",1\nc,5,2," + middle + ",1\n"},
        {"one examinee, one column", "7\n", r, columns + "7,1," + middle + ",1\n"},
        {"missing scores keep their rows", "id,score\na,10\nb,\nc, \nd,20\ne\n", r,
         "id," + columns + "a,10,1," + n2_k1 + ",2\nb,,,,,,,,,\nc,,,,,,,,,\nd,20,2," + n2_k2 +
             ",1\ne,,,,,,,,,\n"},
        {"UTF-8 with BOM and CRLF", "\xEF\xBB\xBFid,score\r\na,1\r\nb,\"2\"\r\n", r,
         "id," + columns + "a,1,1," + n2_k1 + ",2\nb,2,2," + n2_k2 + ",1\n"},
        // 番号,得点 / ①,10 / ②,20 in CP932 (Microsoft's code page 932 chart).
        {"CP932 header and circled ids",
         "\x94\xD4\x8D\x86,\x93\xBE\x93\x5F\r\n\x87\x40,10\r\n\x87\x41,20\r\n", r,
         "番号," + columns + "①,10,1," + n2_k1 + ",2\n②,20,2," + n2_k2 + ",1\n"},
        {"quoted fields holding the delimiter and quotes", "\"Doe, J\",10\n\"Roe, \"\"R\"\"\",20\n", r,
         "受験者," + columns + "\"Doe, J\",10,1," + n2_k1 + ",2\n\"Roe, \"\"R\"\"\",20,2," + n2_k2 + ",1\n"},
        {"--score and --id by number",
         "a,b,c,d\nx,1,99,p\ny,2,98,q\n",
         {"--reliability", "0.9", "--score", "2", "--id", "4"},
         "d," + columns + "p,1,1," + n2_k1 + ",2\nq,2,2," + n2_k2 + ",1\n"},
        {"--score by name",
         "id,国語,数学\nx,80,10\ny,70,20\n",
         {"--reliability", "0.9", "--score", "国語"},
         "id," + columns + "x,80,2," + n2_k2 + ",1\ny,70,1," + n2_k1 + ",2\n"},
        {"item totals tie as written: 0.1 + 0.2 = 0.3",
         "id,a,b\nx,0.1,0.2\ny,0.3,0\n",
         {"--reliability", "0.9", "--items", "2-3"},
         "id," + columns + "x,0.3,1.5," + middle + ",1\ny,0.3,1.5," + middle + ",1\n"},
        // Decimal commas, '.' groups, ';' between fields, a quoted ';', and
        // the reliability in either form.
        {"German: ';' and decimal commas",
         "Nr;Name;Punkte\n1;\"Muster; Max\";12,5\n2;Roth;7\n3;Zahn;1.012,5\n",
         {"--reliability", "0,9", "--id", "Name"},
         "Name;得点;順位k（1＝最下位）;一様分布 Mean;一様分布 95%下限;一様分布 95%上限;正規分布 Mean;"
         "正規分布 95%下限;正規分布 95%上限;席次（1＝最高点）\n"
         "\"Muster; Max\";12,5;2;50,0;43,8;56,2;50,0;44,1;55,9;2\n"
         "Roth;7;1;40,3;34,1;46,5;41,2;35,3;47,1;3\n"
         "Zahn;1.012,5;3;59,7;53,5;65,9;58,8;52,9;64,7;1\n",
         german},
    };
    // The cases share one loop, so each check carries the case's name; without it a failure would
    // not tell which input was at fault.
    for (const ClassCase& c : cases) {
        const Outcome o = run(c.input, c.args, c.fmt);
        // Standard error is printed with a wrong status, because a refused run gives its reason
        // there.
        EXPECT_EQ(o.status, truescore_class::exit_done) << c.name << "\n" << o.err;
        // The whole text is compared, which pins the header, the order of the rows and the line
        // ends. An input with a byte order mark and CRLF still gives plain LF lines without a mark
        // here, unlike the CSV file checked further down.
        EXPECT_EQ(o.out, c.out) << c.name;
    }
}

// Figures for N = 3 at k = 1 and k = 3 (the German case above).
const std::string n3_k1 = "40.3,34.1,46.5,41.2,35.3,47.1";
// This is the k = 1 row reflected about 50: 100 - 40.3 = 59.7, and the bounds swap roles, 100 -
// 46.5 = 53.5 becoming the lower one.
const std::string n3_k3 = "59.7,53.5,65.9,58.8,52.9,64.7";

// These cases concern how a table is understood before it is scored: where it ends, whether its
// first line is a header, what counts as blank or absent, and which decimal mark applies. A wrong
// reading shows up as other ranks or another N, so comparing the output is enough to catch it.
TEST(ClassRun, TablesReadAsTheSpreadsheetMeantThem)
{
    const Args r = {"--reliability", "0.9"};
    // One examinee has a single blank item and another has nothing but blanks. With blanks counted
    // as 0 the totals are 2, 3 and 1 and the last examinee is absent, so N = 3. With --blank-items
    // missing the first examinee drops out too, which leaves totals 3 and 1 and N = 2.
    const std::string items = "氏名,問1,問2,問3\n山田,1,,1\n田中,1,1,1\n佐藤,0,0,1\n鈴木,,,\n";
    // The pair about headers shows the choice being made: "a," over scored rows is an examinee,
    // but "番号,100" over numbered rows is a header. Scores are printed as the file wrote them,
    // while the figures follow the console: with --decimal . on a German console 12.250 stays as
    // it is beside 43,3. Its rank proves how it was read: as 12.25 it lies below 13 and takes k =
    // 1, whereas twelve thousand would take k = 2.
    const ClassCase cases[] = {
        {"trailing empty columns and rows of commas left out",
         "氏名,合計,,\r\n山田,60,,\r\n田中,70,,\r\n,,,\r\n鈴木,80,,\r\n", r,
         "氏名," + columns + "山田,60,1," + n3_k1 + ",3\n田中,70,2," + middle + ",2\n鈴木,80,3," + n3_k3 +
             ",1\n"},
        {"CR-only line ends", "Name,Score\rAnn,60\rBob,70\rCid,80\r", r,
         "Name," + columns + "Ann,60,1," + n3_k1 + ",3\nBob,70,2," + middle + ",2\nCid,80,3," + n3_k3 +
             ",1\n"},
        {"a first examinee without a score is no header", "a,\nb,5\nc,6\n", r,
         "受験者," + columns + "a,,,,,,,,,\nb,5,1," + n2_k1 + ",2\nc,6,2," + n2_k2 + ",1\n"},
        {"a numeric score title over numbered rows is a header", "番号,100\n1,80\n2,90\n", r,
         "番号," + columns + "1,80,1," + n2_k1 + ",2\n2,90,2," + n2_k2 + ",1\n"},
        {"--header for a numeric score title over names",
         "氏名,100\n山田,80\n田中,90\n",
         {"--reliability", "0.9", "--header"},
         "氏名," + columns + "山田,80,1," + n2_k1 + ",2\n田中,90,2," + n2_k2 + ",1\n"},
        {"--no-header",
         "x,1\ny,2\n",
         {"--reliability", "0.9", "--no-header"},
         "受験者," + columns + "x,1,1," + n2_k1 + ",2\ny,2,2," + n2_k2 + ",1\n"},
        {"--header-row skips a title and a date",
         "期末テスト,,\n2024/7/1,,\n番号,氏名,得点\n1,A,10\n2,B,20\n",
         {"--reliability", "0.9", "--header-row", "3", "--id", "氏名"},
         "氏名," + columns + "A,10,1," + n2_k1 + ",2\nB,20,2," + n2_k2 + ",1\n"},
        {"a blank item counts 0; every item blank is absent",
         items,
         {"--reliability", "0.9", "--items", "2-4"},
         "氏名," + columns + "山田,2,2," + middle + ",2\n田中,3,3," + n3_k3 + ",1\n佐藤,1,1," + n3_k1 +
             ",3\n鈴木,,,,,,,,,\n"},
        {"an absence mark of digits among items, item scores with leading zeros",
         "氏名,問1,問2,問3\n山田,1,99,1\n田中,01,1,001\n佐藤,0,0,1\n鈴木,99,99,99\n",
         {"--reliability", "0.9", "--items", "2-4", "--absent", "99"},
         "氏名," + columns + "山田,2,2," + middle + ",2\n田中,3,3," + n3_k3 + ",1\n佐藤,1,1," + n3_k1 +
             ",3\n鈴木,,,,,,,,,\n"},
        {"--blank-items missing",
         items,
         {"--reliability", "0.9", "--items", "2-4", "--blank-items", "missing"},
         "氏名," + columns + "山田,,,,,,,,,\n田中,3,2," + n2_k2 + ",1\n佐藤,1,1," + n2_k1 +
             ",2\n鈴木,,,,,,,,,\n"},
        {"names match in full-width and without spaces",
         "氏　名,得点１\nA,10\nB,20\n",
         {"--reliability", "0.9", "--score", "得点1", "--id", "氏名"},
         "氏　名," + columns + "A,10,1," + n2_k1 + ",2\nB,20,2," + n2_k2 + ",1\n"},
        {"ideographic and no-break spaces are blank", "id,score\na,\u3000\nb,10\u00A0\nc,20\n", r,
         "id," + columns + "a,,,,,,,,,\nb,10,1," + n2_k1 + ",2\nc,20,2," + n2_k2 + ",1\n"},
        {"absence marks",
         "id,score\na,欠\nb,10\nc,－\nd,20\n",
         {"--reliability", "0.9", "--absent", "欠, －"},
         "id," + columns + "a,,,,,,,,,\nb,10,1," + n2_k1 + ",2\nc,,,,,,,,,\nd,20,2," + n2_k2 + ",1\n"},
        {"--decimal , on an English machine",
         "Name;Punkte\nA;12,5\nB;7\n",
         {"--reliability", "0.9", "--decimal", ","},
         "Name," + columns + "A,\"12,5\",2," + n2_k2 + ",1\nB,7,1," + n2_k1 + ",2\n"},
        {"--decimal . on a German machine",
         "Name,Points\nA,12.250\nB,13\n",
         {"--reliability", "0.9", "--decimal", "."},
         "Name;得点;順位k（1＝最下位）;一様分布 Mean;一様分布 95%下限;一様分布 95%上限;正規分布 Mean;"
         "正規分布 95%下限;正規分布 95%上限;席次（1＝最高点）\n"
         "A;12.250;1;43,3;37,1;49,5;43,9;38,0;49,8;2\nB;13;2;56,7;50,5;62,9;56,1;50,2;62,0;1\n",
         german},
        {"a last column named but empty below the header", "id,score,note\na,10,\nb,20,\n", r,
         "id," + columns + "a,10,1," + n2_k1 + ",2\nb,20,2," + n2_k2 + ",1\n"},
        {"the first examinee absent below a header", "氏名,得点\n山田,\n田中,10\n鈴木,20\n", r,
         "氏名," + columns + "山田,,,,,,,,,\n田中,10,1," + n2_k1 + ",2\n鈴木,20,2," + n2_k2 + ",1\n"},
        {"scores tie to 15 significant digits", "id,score\na,3.3000000000000003\nb,3.3\n", r,
         "id," + columns + "a,3.3000000000000003,1.5," + middle + ",1\nb,3.3,1.5," + middle + ",1\n"},
    };
    // Same checks as for the small classes. The number format travels with the case, as --decimal
    // only shows its effect when the file's decimal mark differs from the console's.
    for (const ClassCase& c : cases) {
        const Outcome o = run(c.input, c.args, c.fmt);
        EXPECT_EQ(o.status, truescore_class::exit_done) << c.name << "\n" << o.err;
        EXPECT_EQ(o.out, c.out) << c.name;
    }
}

// A class as a school keeps it: two id columns and two more columns carried
// through in the order given, after the place; 90, 80, 80, 70 and a missing
// score take places 1, 2, 2, 4 and none (ties share the best place).
const std::string school_class =
    "出席番号,氏名,組,得点,備考\n1,山田,A,90,\n2,田中,B,80,遅刻\n3,佐藤,A,80,\n4,鈴木,B,70,\n5,高橋,A,,"
    "欠席\n";

// Checks the layout of a row: the ids in the order asked for, the score, the rank, the six
// figures, the place, then the kept columns. Since the same class is used with different choices,
// a column that lands in the wrong position shows up at once.
TEST(ClassRun, SeveralIdsAndColumnsKeptAfterThePlace)
{
    // The same titles as the shared header text, but without a line end, because kept columns may
    // follow the place.
    const std::string figures_header =
        "得点,順位k（1＝最下位）,一様分布 Mean,一様分布 95%下限,一様分布 95%上限,"
        "正規分布 Mean,正規分布 95%下限,正規分布 95%上限,席次（1＝最高点）";
    // Eight commas part nine empty fields. The score is the empty field before the first comma, so
    // a row reads id, comma, these eight, and then a comma before the first kept value.
    const std::string unscored = std::string(8, ',');  // the rank, the six figures and the place
    // The checks after the loop reuse the arguments of the first and the last case by index, so a
    // new case must not shift those two. The missing score leaves N = 4: 90 gets k = 4, the two
    // 80s share 2.5 and 70 gets k = 1.
    const ClassCase cases[] = {
        {"two ids, two columns kept",
         school_class,
         {"--reliability", "0.9", "--score", "得点", "--id", "出席番号,氏名", "--keep", "組,備考"},
         "出席番号,氏名," + figures_header + ",組,備考\n" + "1,山田,90,4," + n4_k4 + ",1,A,\n" +
             "2,田中,80,2.5," + middle + ",2,B,遅刻\n" + "3,佐藤,80,2.5," + middle + ",2,A,\n" +
             "4,鈴木,70,1," + n4_k1 + ",4,B,\n" + "5,高橋," + unscored + ",A,欠席\n"},
        {"ids in the order given, by number",
         school_class,
         {"--reliability", "0.9", "--score", "4", "--id", "2,1"},
         "氏名,出席番号," + figures_header + "\n" + "山田,1,90,4," + n4_k4 + ",1\n" + "田中,2,80,2.5," +
             middle + ",2\n" + "佐藤,3,80,2.5," + middle + ",2\n" + "鈴木,4,70,1," + n4_k1 + ",4\n" +
             "高橋,5," + unscored + "\n"},
        {"--keep all: every column but the score and the id, in file order",
         school_class,
         {"--reliability", "0.9", "--score", "得点", "--keep", "all"},
         "出席番号," + figures_header + ",氏名,組,備考\n" + "1,90,4," + n4_k4 + ",1,山田,A,\n" + "2,80,2.5," +
             middle + ",2,田中,B,遅刻\n" + "3,80,2.5," + middle + ",2,佐藤,A,\n" + "4,70,1," + n4_k1 +
             ",4,鈴木,B,\n" + "5," + unscored + ",高橋,A,欠席\n"},
        {"a kept column without a header named by its number",
         "1,山田,90\n2,田中,80\n",
         {"--reliability", "0.9", "--keep", "2"},
         "受験者," + figures_header + ",2列目\n" + "1,90,2," + n2_k2 + ",1,山田\n2,80,1," + n2_k1 +
             ",2,田中\n"},
    };
    // The loop runs in Japanese; the English titles are checked separately below.
    for (const ClassCase& c : cases) {
        const Outcome o = run(c.input, c.args, c.fmt);
        EXPECT_EQ(o.status, truescore_class::exit_done) << c.name << "\n" << o.err;
        EXPECT_EQ(o.out, c.out) << c.name;
    }
    // What was read names every id column, in order.
    const Outcome ja = run(school_class, cases[0].args);
    // Column numbers count from 1 in the file, not in the output: the score is column 4 although
    // it is printed third, after the two ids.
    EXPECT_NE(ja.err.find("得点の列：4「得点」　受験者の列：1「出席番号」、2「氏名」\n"), std::string::npos)
        << ja.err;
    // In English, the headers the file gives stay as they are.
    const Outcome en = run(school_class, cases[0].args, {}, words::Lang::en);
    EXPECT_NE(en.err.find("; examinee column: 1 \"出席番号\", 2 \"氏名\"\n"), std::string::npos) << en.err;
    // The first line alone is compared. Titles taken from the file stay in Japanese while the
    // program's own titles turn English; the score's title belongs to the second kind, so 得点
    // becomes Score.
    EXPECT_EQ(en.out.substr(0, en.out.find('\n')),
              "出席番号,氏名,Score,rank k (1 = lowest),Uniform Mean,Uniform 95% lower,Uniform 95% upper,"
              "Normal Mean,Normal 95% lower,Normal 95% upper,place (1 = highest),組,備考");
    // A table without a header leaves the id and the kept column without names, so the program has
    // to supply both in the run's language.
    const Outcome headless = run("1,山田,90\n2,田中,80\n", cases[3].args, {}, words::Lang::en);
    EXPECT_TRUE(headless.out.starts_with("Examinee,Score,")) << headless.out;
    // The search starts at the place's title, so the cut covers the end of the header and both
    // rows. If the title were missing, find would give npos and substr would throw, which fails
    // the test as well.
    EXPECT_EQ(headless.out.substr(headless.out.find(",place (1 = highest),")),
              ",place (1 = highest),Column 2\n1,90,2," + n2_k2 + ",1,山田\n2,80,1," + n2_k1 + ",2,田中\n");
}

// Blank items scored 0 are counted in the summary, and alpha is taken over
// them: items (1,0,1), (1,1,1), (0,0,1) give item variances 1/3, 1/3, 0 and
// a total variance of 1, so KR-20 = 3/2 (1 - 2/3) = 0.5; with the blank
// missing, (1,1,1) and (0,0,1) alone give 3/2 (1 - 1/2) = 0.75.
TEST(ClassRun, BlankItemsInTheSummary)
{
    // The blank in the first row is the one cell that counts as a blank item. The last row has no
    // item at all, so it is an absence and its three blanks stay out of the count.
    const std::string items = "氏名,問1,問2,問3\n山田,1,,1\n田中,1,1,1\n佐藤,0,0,1\n鈴木,,,\n";
    const Args args = {"--reliability", "0.9", "--items", "2-4"};
    Outcome o = run(items, args);
    // The count of 3 examinees shows that the absent one takes no part in the coefficient, while
    // the one with a blank does.
    EXPECT_NE(o.err.find("KR-20（3項目、3人） = 0.500"), std::string::npos) << o.err;
    // One cell in one row, not four cells in two rows: the empty row is not scored 0.
    EXPECT_NE(o.err.find("\n空欄の項目 1個を0点としました（1人）\n"), std::string::npos) << o.err;
    o = run(items, args, {}, words::Lang::en);
    EXPECT_NE(o.err.find("\nBlank item cells scored 0: 1 (rows holding them: 1)\n"), std::string::npos)
        << o.err;
    // A copy is extended, so the arguments of the runs above stay as they were.
    Args missing = args;
    missing.insert(missing.end(), {"--blank-items", "missing"});
    o = run(items, missing);
    // The row with the blank now leaves the calculation, so the count falls from 3 to 2 and the
    // coefficient changes with it.
    EXPECT_NE(o.err.find("KR-20（3項目、2人） = 0.750"), std::string::npos) << o.err;
    // No blank was scored 0 in this run, so the line about them has to be absent altogether, not
    // present with a count of 0.
    EXPECT_EQ(o.err.find("空欄の項目"), std::string::npos) << o.err;
}

// Columns chosen that do not fit the file are refused as options are
// (status 2); cells that are not sure numbers as bad input (status 1).
TEST(ClassRun, ColumnsAndCellsRefusedInEitherLanguage)
{
    // The messages are kept without the name of the input and without a line end; the loop adds
    // both. A case lists its Japanese text before its English one.
    struct Case {
        const char* name;
        std::string input;
        Args args;
        int status;
        std::string ja, en;
        NumberFormat fmt = {};
    };
    // Shared by the cases about clashing columns. The total stands in column 4, right after the
    // items, so the range 2-4 runs into it.
    const std::string test = "氏名,問1,問2,合計\n山田,1,1,2\n田中,0,1,1\n";
    // 12.250 is refused because both readings are numbers, 12.25 or 12250, and choosing one
    // silently would rank the examinee by a guess. 12,5 under the English format is different: a
    // group needs three digits, so it is no number there and the message points to --decimal.
    // Full-width 問１ matches 問1, which makes that item a duplicate. Two scores of 1e308 are each
    // valid, but their sum 2e308 lies beyond the largest double, about 1.8e308.
    const Case cases[] = {
        {"an item twice",
         test,
         {"--items", "問1,問１,問2"},
         2,
         "--items に2列目（問1）が2回含まれています。",
         "--items takes in column 2 (\"問1\") twice."},
        {"an item range over the score",
         test,
         {"--items", "2-4", "--score", "4"},
         2,
         "--items が得点の列、4列目（合計）を含んでいます。",
         "--items takes in the score column, column 4 (\"合計\")."},
        {"an item range over the id",
         "id,q1,q2\na,1,2\nb,2,1\n",
         {"--items", "1-3", "--id", "id"},
         2,
         "--items が受験者を示す列、1列目（id）を含んでいます。",
         "--items takes in the id column, column 1 (\"id\")."},
        {"a name two columns bear",
         "得点,氏名,得点\n1,a,2\n",
         {"--reliability", "0.9", "--score", "得点"},
         2,
         "列「得点」が複数あります（1, 3列目）。番号で指定してください。",
         "Several columns are named \"得点\" (columns 1, 3): give the one you mean by its number."},
        {"12.250 in German",
         "Name;Punkte\nA;12.250\nB;7\n",
         {"--reliability", "0.9"},
         1,
         "2行目2列目: 「12.250」は小数点を「.」と「,」のどちらとするかで違う数値になります。--decimal . か "
         "--decimal , でファイルの小数点を指定してください。",
         "line 2, column 2: \"12.250\" reads as different numbers with \".\" or \",\" as the decimal "
         "separator: give the file's with --decimal . or --decimal ,.",
         german},
        {"12,250 in English",
         "Name;Points\nA;\"12,250\"\nB;7\n",
         {"--reliability", "0.9"},
         1,
         "2行目2列目: 「12,250」は小数点を「.」と「,」のどちらとするかで違う数値になります。--decimal . か "
         "--decimal , でファイルの小数点を指定してください。",
         "line 2, column 2: \"12,250\" reads as different numbers with \".\" or \",\" as the decimal "
         "separator: give the file's with --decimal . or --decimal ,.",
         english},
        {"a decimal comma in English",
         "Name;Points\nA;12,5\nB;7\n",
         {"--reliability", "0.9"},
         1,
         "2行目2列目: 「12,5」は数値ではありません。ファイルの小数点が「,」なら --decimal , "
         "を指定してください。",
         "line 2, column 2: \"12,5\" is not a number.  If the file's decimal separator is \",\", give "
         "--decimal ,.",
         english},
        {"a percent sign",
         "id,score\na,85%\nb,70\n",
         {"--reliability", "0.9"},
         1,
         "2行目2列目: 「85%」は数値ではありません。「%」を取り除いてください。",
         "line 2, column 2: \"85%\" is not a number: remove the \"%\"."},
        {"a full-width percent sign",
         "id,score\na,７０％\nb,70\n",
         {"--reliability", "0.9"},
         1,
         "2行目2列目: 「７０％」は数値ではありません。「%」を取り除いてください。",
         "line 2, column 2: \"７０％\" is not a number: remove the \"%\"."},
        {"a mark not given",
         "id,score\na,欠\nb,5\n",
         {"--reliability", "0.9", "--absent", "欠席"},
         1,
         "2行目2列目: 「欠」は数値ではありません。欠席の受験者ならセルを空にするか、--absent "
         "でこの印を指定してください。",
         "line 2, column 2: \"欠\" is not a number.  For an absent examinee, leave the cell empty or give "
         "the mark with --absent."},
        {"item scores whose total a double cannot hold",
         "id,q1,q2\na,1e308,1e308\nb,1,2\nc,3,1\n",
         {"--items", "2-3", "--reliability", "0.9"},
         1,
         "2行目2列目: この行の項目得点は合計が大きすぎて計算できません。",
         "line 2, column 2: the item scores of this row add up to more than a number can hold."},
        {"--decimal",
         "a,1\n",
         {"--reliability", "0.9", "--decimal", ";"},
         2,
         "--decimal には . か , を指定してください：;",
         "--decimal takes . or ,: ;"},
        {"--blank-items",
         "a,1\n",
         {"--blank-items", "none"},
         2,
         "--blank-items には zero か missing を指定してください：none",
         "--blank-items takes zero or missing: none"},
        {"--header-row",
         "a,1\n",
         {"--header-row", "0"},
         2,
         "--header-row には1から数えた行の番号を指定してください：0",
         "--header-row takes a line number counted from 1: 0"},
        {"--header and --no-header",
         "a,1\n",
         {"--header", "--no-header"},
         2,
         "--header、--no-header、--header-row は1つだけ指定してください：--no-header",
         "Give only one of --header, --no-header and --header-row: --no-header"},
        {"--absent with an empty mark",
         "a,1\n",
         {"--absent", "欠,,-"},
         2,
         "--absent には欠席の印を「,」で区切って指定してください：欠,,-",
         "--absent takes marks separated by commas: 欠,,-"},
        {"a kept column that is the score",
         test,
         {"--reliability", "0.9", "--keep", "問1,合計"},
         2,
         "--keep が4列目（合計）を含んでいます。この列は得点・項目得点・受験者を示す列として読んでいます。",
         "--keep takes in column 4 (\"合計\"), which is already read as the score, an item or an id."},
        {"a kept column that is the second id",
         test,
         {"--reliability", "0.9", "--id", "1,問1", "--keep", "2"},
         2,
         "--keep が2列目（問1）を含んでいます。この列は得点・項目得点・受験者を示す列として読んでいます。",
         "--keep takes in column 2 (\"問1\"), which is already read as the score, an item or an id."},
        {"--keep with a blank column",
         "a,1\n",
         {"--keep", "組, "},
         2,
         "列は見出しの名前か、1から数えた番号で指定してください：--keep 組, ",
         "A column is a header name or a number counted from 1: --keep 組, "},
        {"--id with a column 0",
         "a,1\n",
         {"--id", "1,0"},
         2,
         "列は見出しの名前か、1から数えた番号で指定してください：--id 1,0",
         "A column is a header name or a number counted from 1: --id 1,0"},
    };
    // Each case runs once in each language, so a message that exists or is worded correctly in
    // just one of them fails.
    for (const Case& c : cases) {
        for (const words::Lang lang : {words::Lang::ja, words::Lang::en}) {
            const Outcome o = run(c.input, c.args, c.fmt, lang);
            const bool ja = lang == words::Lang::ja;
            // The case's name takes part in the check. With status 2, a name beginning with '-'
            // marks an option refused on its own, whose message carries no input name. Other cases
            // with status 2 need the table's columns to be judged, so their message starts with
            // the input, as those with status 1 do. Renaming a case can therefore change the text
            // expected.
            const std::string file = c.status == 2 && c.name[0] == '-' ? ""
                                     : ja                              ? "（標準入力）: "
                                                                       : "(standard input): ";
            EXPECT_EQ(o.status, c.status) << c.name;
            // Even where one cell alone is bad, no part of the table may have been printed.
            EXPECT_EQ(o.out, "") << c.name;
            // The complete error text is compared, so neither a report of what was read nor a
            // second message may accompany the refusal.
            EXPECT_EQ(o.err, file + (ja ? c.ja : c.en) + "\n") << c.name;
        }
    }
}

// Pins the three summary lines as a whole. The missing score is left out of N and of the
// statistics and mentioned in brackets.
TEST(ClassRun, SummaryCountsTheMissing)
{
    // From 10 and 20 come the mean 15 and the standard deviation sqrt((25 + 25) / (2 - 1)) = 7.07,
    // so the divisor is N - 1. Counting the blank as 0 would give a mean of 10.
    const Outcome o = run("id,score\na,10\nb,\nc,20\n", {"--reliability", "0.9"});
    EXPECT_EQ(figures_summary(o.err),
              "受験者数N = 2（得点なし 1人）\n"
              "信頼性係数r = 0.9（指定）\n"
              "得点：平均 = 15.00    標準偏差 = 7.07\n");
}

// The 10 x 6 right/wrong matrix of tests/reference/reliability_reference.py:
// KR-20 = 0.75529411764705878, Feldt's 95% interval [0.40971932844830006,
// 0.92982119919378081] (NumPy and SciPy).
const std::string binary_class =
    "番号,氏名,q1,q2,q3,q4,q5,q6\n"
    "1,S1,1,1,1,1,1,1\n2,S2,1,1,1,1,1,0\n3,S3,1,1,1,1,0,1\n4,S4,1,1,1,0,1,0\n5,S5,1,1,0,1,0,0\n"
    "6,S6,1,0,1,0,0,0\n7,S7,1,1,0,0,0,0\n8,S8,0,1,0,0,1,0\n9,S9,1,0,0,0,0,0\n10,S10,0,0,0,0,0,0\n";

// First the coefficient found from the items serves as the reliability, then a given one takes its
// place. The table and the summary are both checked, because the same coefficient feeds the
// figures and is printed.
TEST(ClassRun, Kr20AndFeldtFromItems)
{
    // The summary rounds to three decimals, while the reference values in the comment above keep
    // full precision.
    const std::string kr20 = "KR-20（6項目、10人） = 0.755    95%区間（Feldt） = [0.410, 0.930]\n";
    // Totals 6 5 5 4 3 2 2 2 1 0: mean 3, standard deviation sqrt(34/9).
    const std::string scores = "得点：平均 = 3.00    標準偏差 = 1.94\n";
    // Three spellings of the same six columns: a range, a list of names, and a mixture with spaces
    // around the commas. They have to give the same results.
    for (const char* items : {"3-8", "q1,q2,q3,q4,q5,q6", "3-5, q4,q5 ,8"}) {
        // No --reliability is given, which makes the program use the coefficient of the items.
        const Outcome o = run(binary_class, {"--items", items, "--id", "氏名"});
        EXPECT_EQ(o.status, truescore_class::exit_done) << items << "\n" << o.err;
        // r = 0.7552941176470588 in the dialogue for the best and the worst.
        EXPECT_EQ(o.out.substr(0, o.out.find('\n', o.out.find('\n') + 1) + 1),
                  "氏名," + columns + "S1,6,10,66.4,56.8,76.1,63.2,54.5,71.9,1\n")
            << items;
        // S2 and S3 both total 5 and hold ranks 8 and 9, hence 8.5.
        EXPECT_NE(o.out.find("\nS2,5,8.5,"), std::string::npos) << items;
        // The lowest of ten gets k = 1 and place 10. Its figures mirror those of the best examinee
        // about 50: 33.6 and 66.4, 23.9 and 76.1.
        EXPECT_NE(o.out.find("\nS10,0,1,33.6,23.9,43.2,36.8,28.1,45.5,10\n"), std::string::npos) << items;
        // rfind with position 0 can match at the very start alone, so comparing with 0 is a test
        // for a prefix.
        EXPECT_EQ(figures_summary(o.err).rfind("受験者数N = 10\n信頼性係数r = 0.755（KR-20）\n", 0), 0U)
            << o.err;
        // Joining the texts checks the order as well: the source of r, then the coefficient with
        // its interval, then the statistics of the scores.
        EXPECT_NE(o.err.find("（KR-20）\n" + kr20 + scores), std::string::npos) << o.err;
    }
    // A given r is used; alpha is still reported.  The one item to look at
    // is q5, whose removal raises alpha (NumPy: proportion 0.4, item-rest r
    // 0.32664, alpha without it 0.76705); the SEM is 1.94 * sqrt(1 - 0.8),
    // the odd-even split half stepped up 0.69597.
    const std::string items =
        "見直したい項目（1）：\n"
        "項目  正答率  識別力  除くとα  空欄  注意\n"
        "q5      0.40    0.33    0.767     0  除くとα上昇\n"
        "素点：測定の標準誤差 0.87点、平均 3.00、標準偏差 1.94、最低 0、最高 6、折半 0.696\n";
    // The range names the items, and the given 0.8 replaces 0.755 as r.
    const Outcome o = run(binary_class, {"--items", "3-8", "--reliability", "0.8"});
    EXPECT_EQ(o.status, truescore_class::exit_done);
    // The summary is compared up to its end, so an additional item listed for attention would fail
    // here, not just a missing one.
    EXPECT_EQ(figures_summary(o.err), "受験者数N = 10\n信頼性係数r = 0.8（指定）\n" + kr20 + scores + items);
}

// When the items have to supply the reliability, a coefficient that can't be computed or lies
// outside 0 to 1 stops the run with advice to give r. The same value does no harm once r is given,
// as the last part shows.
TEST(ClassRun, AlphaThatCannotBeTheReliability)
{
    // The cases end in the same advice, so a change to its wording is made in one place.
    const std::string use_r = "--reliability で信頼性係数を指定してください。\n";
    struct Case {
        const char* input;
        const char* items;
        std::string err;
    };
    // The others fail for reasons of their own. With rows 1,0 and 0,1 both totals are 1, so the
    // total variance by which the formula divides is 0. A single item makes the n - 1 in n / (n -
    // 1) zero. With a blank second row just one examinee has complete items, and variance needs
    // two. The first case must stay first, since its input is used again below.
    const Case cases[] = {
        // Item variances 1/4 and 3/16, total variance 3/16: alpha = -8/3.
        {"a,1,0\nb,0,1\nc,1,1\nd,0,1\n", "2-3",
         "（標準入力）: α係数（-2.667）が0から1の範囲にないため、信頼性係数として使えません。" + use_r},
        {"a,1,0\nb,0,1\n", "2-3", "（標準入力）: 全員の合計点が同じため、α係数を計算できません。" + use_r},
        {"a,1\nb,0\n", "2", "（標準入力）: 項目が2つ未満のため、α係数を計算できません。" + use_r},
        {"a,1,0\nb,,\n", "2-3",
         "（標準入力）: 全項目に得点のある受験者が2人未満のため、α係数を計算できません。" + use_r},
    };
    // Here --items is the one option given, so the program has no other source for the
    // reliability.
    for (const Case& c : cases) {
        const Outcome o = run(c.input, {"--items", c.items});
        EXPECT_EQ(o.status, truescore_class::exit_bad_input) << c.input;
        EXPECT_EQ(o.out, "") << c.input;
        EXPECT_EQ(o.err, c.err) << c.input;
    }
    // With r given, the class is scored and the negative alpha reported.
    const Outcome o = run(cases[0].input, {"--items", "2-3", "--reliability", "0.9"});
    EXPECT_EQ(o.status, truescore_class::exit_done);
    // The match begins after the coefficient's name and stops at the bracket of the interval, so
    // neither the name nor the bounds are fixed by this check.
    EXPECT_NE(o.err.find("（2項目、4人） = -2.667    95%区間（Feldt） = ["), std::string::npos) << o.err;
}

// The refusals here differ in cause and status, but share one demand: standard output stays empty,
// so a caller who redirects it doesn't get half a table.
TEST(ClassRun, RefusalsWriteNothing)
{
    // Refusals that concern the input begin with its name; those about an option's value do not.
    const std::string in = "（標準入力）: ";
    // A cell without a digit may be an absence mark.
    const std::string mark = "欠席の受験者ならセルを空にするか、--absent でこの印を指定してください。";
    std::string many = "id,score\n";
    for (int i = 1; i <= 25; ++i) {
        many += "r" + std::to_string(i) + ",x\n";
    }
    struct Case {
        const char* name;
        std::string input;
        Args args;
        int status;
        std::string err;  // the start of stderr
    };
    const Args r = {"--reliability", "0.9"};
    const Case cases[] = {
        {"cells that are not numbers, one line for their column (a quoted line break counts)",
         "id,score\na,1\nb,x\nc,\"multi\nline\"\nd,？\n", r, 1,
         in +
             "2列目（score）: 3個のセルが数値ではありません（3行目「x」、4行目「multi "
             "line」、6行目「？」）。" +
             "欠席の受験者ならセルを空にするか、--absent でその印を指定してください。\n"},
        {"one cell alone, by line and column", "id,score\na,1\nb,x\n", r, 1,
         in + "3行目2列目: 「x」は数値ではありません。" + mark + "\n"},
        {"every cell of the column, perhaps not the score's", many, r, 1,
         in +
             "2列目（score）: "
             "25個のセルすべてが数値ではありません（2行目「x」、3行目「x」、4行目「x」、…）。" +
             "得点の列でなければ、得点の列を --score で指定してください。\n"},
        {"an item cell",
         "id,a,b\nx,1,one\n",
         {"--items", "a,b"},
         1,
         in + "2行目3列目: 「one」は数値ではありません。" + mark + "\n"},
        {"a file that cannot be read says so alone", "id,score\na,x\nb,\"2\"x\n", r, 1,
         in + "3行目2列目: 閉じた引用符（\"）の後に区切り文字以外の文字があります。\n"},
        {"an unknown column name",
         "id,score\na,1\n",
         {"--reliability", "0.9", "--score", "英語"},
         1,
         in + "列「英語」が1行目（見出し）にありません。\n"},
        {"a column number beyond the first record",
         "id,score\na,1\n",
         {"--reliability", "0.9", "--id", "3"},
         1,
         in + "列番号 3 は1行目の列の数を超えています。\n"},
        {"no reliability", "a,1\n", {}, 1, in + "信頼性係数がありません。"},
        {"only a header", "id,score\n", r, 1, in + "得点のある受験者がいません。\n"},
        {"reliability above 1",
         "a,1\n",
         {"--reliability", "1.5"},
         2,
         "--reliability には0以上1以下の数値を指定してください：1.5\n"},
        {"reliability not a number", "a,1\n", {"--reliability", "high"}, 2, "--reliability には"},
        {"unknown option",
         "a,1\n",
         {"--reliability", "0.9", "--bogus"},
         2,
         "知らないオプションです：--bogus\n"},
        {"output neither .csv nor .xlsx",
         "a,1\n",
         {"--reliability", "0.9", "--output", "out.txt"},
         2,
         "--output のファイル名は .csv か .xlsx で終わる必要があります：out.txt\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.input, c.args);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.out, "") << c.name;
        // Only the start is compared, so a case may give just the beginning of a long message. If
        // the actual text is shorter, substr returns what there is and the comparison fails.
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err) << c.name;
    }
}

// Refused options in both languages, in our words: no sentence of the
// option parser's own reaches the user.
TEST(ClassRun, OptionsRefusedInEitherLanguage)
{
    // The expected texts include their line end, so what remains after them can be judged
    // separately.
    struct Case {
        Args args;
        std::string ja;
        std::string en;
    };
    // The input is a valid one-row table, so a refusal can't come from the data. Two options
    // naming x.csv and ./x.csv count as the same file although the texts differ. A repeated option
    // is refused and not settled by taking the last value.
    const Case cases[] = {
        {{"--bogus"}, "知らないオプションです：--bogus\n", "Unknown option: --bogus\n"},
        {{"--reliability"},
         "オプション --reliability には値が必要です。\n",
         "Option --reliability needs a value.\n"},
        {{"--reliability", "0.9", "--output"},
         "オプション --output には値が必要です。\n",
         "Option --output needs a value.\n"},
        {{"--score", "2", "--score", "3"},
         "オプション --score が2回指定されています。\n",
         "Option --score is given twice.\n"},
        {{"a.csv", "b.csv"}, "読むファイルは1つだけです：b.csv\n", "Only one file can be read: b.csv\n"},
        {{"--score", "0"},
         "列は見出しの名前か、1から数えた番号で指定してください：--score 0\n",
         "A column is a header name or a number counted from 1: --score 0\n"},
        {{"--lang", "fr"}, "--lang には ja か en を指定してください：fr\n", "--lang takes ja or en: fr\n"},
        {{"--reliability", "1.5"},
         "--reliability には0以上1以下の数値を指定してください：1.5\n",
         "--reliability takes a number from 0 to 1: 1.5\n"},
        {{"--output", "out.txt"},
         "--output のファイル名は .csv か .xlsx で終わる必要があります：out.txt\n",
         "The --output file name must end in .csv or .xlsx: out.txt\n"},
        {{"--output", "x.csv", "--svg", "./x.csv"},
         "--output と --svg が同じファイルです：./x.csv\n",
         "--output and --svg name the same file: ./x.csv\n"},
        {{"--encoding", "koi8-r"},
         "--encoding には utf-8、utf-16、cp932（shift_jis）、euc-jp、windows-1252 "
         "のどれかを指定してください：koi8-r\n",
         "--encoding takes utf-8, utf-16, cp932 (shift_jis), euc-jp or windows-1252: koi8-r\n"},
    };
    for (const Case& c : cases) {
        // Pairs each language with its text so that both go through the same checks.
        for (const auto& [lang, expected] :
             {std::pair(words::Lang::ja, c.ja), std::pair(words::Lang::en, c.en)}) {
            const Outcome o = run("a,1\n", c.args, {}, lang);
            // The symbolic status is used here, where the cases above write 2 for refusals of the
            // same kind.
            EXPECT_EQ(o.status, truescore_class::exit_usage) << expected;
            EXPECT_EQ(o.out, "") << expected;
            EXPECT_EQ(o.err.substr(0, expected.size()), expected);
            // Nothing after the message but our own hint.
            const std::string rest = o.err.substr(std::min(expected.size(), o.err.size()));
            // Either nothing follows or exactly the usage hint in the run's language, so text
            // added by the option parser would be caught.
            EXPECT_TRUE(rest.empty() || rest == std::string(words::class_words.usage_hint(lang)) + "\n")
                << rest;
        }
    }
    // --lang in the arguments wins over the user's language.
    EXPECT_EQ(run("a,1\n", {"--lang", "en", "--bogus"}).err.rfind("Unknown option: --bogus\n", 0), 0U);
    // The unknown option stands before --lang this time, so the language must be found even though
    // an earlier argument is refused. The form with = counts too.
    EXPECT_EQ(run("a,1\n", {"--bogus", "--lang=ja"}, {}, words::Lang::en).err.rfind("知らないオプション", 0),
              0U);
}

// Compares the help with the program's own list of options, so an option on that list without a
// word in the help fails in the language where it is lacking.
TEST(ClassRun, HelpNamesEveryOption)
{
    for (const words::Lang lang : {words::Lang::ja, words::Lang::en}) {
        // Help goes to standard output, so that is the stream searched.
        const std::string help = run("", {"--help"}, {}, lang).out;
        for (const std::string& option : truescore_class::option_names()) {
            EXPECT_NE(help.find(option), std::string::npos) << option;
        }
        // The help must also state the largest class a picture is drawn for. The number is the one
        // in the message for 2001 examinees further down, so both have to change together.
        EXPECT_NE(help.find("2000"), std::string::npos) << "the picture's limit";
    }
}

// Separates the language derived from a locale name from the language chosen by the arguments. The
// first part takes a name alone; the second shows which of the two wins.
TEST(ClassRun, LanguageOfTheUser)
{
    using words::Lang;
    // Names that state no language, such as C, POSIX and the empty one, give Japanese; a name that
    // states another language gives English. jv_ID and ca_ES guard against a comparison of the
    // first letter alone, which would take them for ja and C.
    const std::pair<const char*, Lang> cases[] = {
        {"ja_JP.UTF-8", Lang::ja}, {"ja", Lang::ja},         {"ja-JP", Lang::ja}, {"C", Lang::ja},
        {"POSIX", Lang::ja},       {"C.UTF-8", Lang::ja},    {"", Lang::ja},      {"de_DE.UTF-8", Lang::en},
        {"en-US", Lang::en},       {"fr_FR@euro", Lang::en}, {"jv_ID", Lang::en}, {"ca_ES", Lang::en},
    };
    for (const auto& [name, lang] : cases) {
        EXPECT_EQ(words::language_of(name), lang) << name;
    }
    // The value is accepted in capitals and wins over the language passed in.
    EXPECT_EQ(truescore_class::language({"--lang", "EN"}, Lang::ja), Lang::en);
    EXPECT_EQ(truescore_class::language({"--lang=ja"}, Lang::en), Lang::ja);
    // After -- the arguments are file names, so this --lang=en is no option and the language
    // passed in stays.
    EXPECT_EQ(truescore_class::language({"--", "--lang=en"}, Lang::ja), Lang::ja);
}

// Goes once through the table, the summary, the item statistics and two refusals in English, with
// inputs much like those checked in Japanese elsewhere.
TEST(ClassRun, EnglishReportsAndMessages)
{
    const Outcome o = run("id,score\na,10\nb,\nc,20\n", {"--reliability", "0.9"}, {}, words::Lang::en);
    EXPECT_EQ(o.status, truescore_class::exit_done);
    // The id keeps the title of the file, but the score column gets the program's own title: the
    // file says score and the output says Score.
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')),
              "id,Score,rank k (1 = lowest),Uniform Mean,Uniform 95% lower,Uniform 95% upper,Normal Mean,"
              "Normal 95% lower,Normal 95% upper,place (1 = highest)");
    // The language changes the words and leaves the numbers alone: the row is the same as in
    // Japanese.
    EXPECT_NE(o.out.find("\na,10,1," + n2_k1 + ",2\n"), std::string::npos);
    EXPECT_EQ(figures_summary(o.err),
              "Examinees N = 2 (1 without a score)\n"
              "Reliability r = 0.9 (given)\n"
              "Scores: mean = 15.00    standard deviation = 7.07\n");
    const Outcome kr20 = run(binary_class, {"--items", "3-8", "--reliability", "0.8"}, {}, words::Lang::en);
    EXPECT_NE(
        kr20.err.find("KR-20 (6 items, 10 examinees) = 0.755    95% interval (Feldt) = [0.410, 0.930]\n"),
        std::string::npos)
        << kr20.err;
    // The message is compared in full, including the advice about absence marks that belongs to a
    // cell without a digit.
    const Outcome bad = run("id,score\na,1\nb,x\n", {"--reliability", "0.9"}, {}, words::Lang::en);
    EXPECT_EQ(bad.status, truescore_class::exit_bad_input);
    EXPECT_EQ(
        bad.err,
        "(standard input): line 3, column 2: \"x\" is not a number.  For an absent examinee, leave the cell "
        "empty or give the mark with --absent.\n");
    // A header alone is a readable table, so the refusal is about the lack of scores and not about
    // the file.
    const Outcome none = run("id,score\n", {"--reliability", "0.9"}, {}, words::Lang::en);
    EXPECT_EQ(none.err, "(standard input): No examinee has a score.\n");
}

// Before the figures, what was read: the encoding, the delimiter, the
// header, the columns by number and name, the examinees without a score.
TEST(ClassRun, SaysWhatWasRead)
{
    // Each line ends in two empty columns, as a spreadsheet may leave them. They must not be taken
    // for the score: with no --score given, the report has to name column 5.
    const std::string file = "氏名,問1,問2,問3,合計,,\r\n山田,1,,1,2,,\r\n佐藤,1,1,1,3,,\r\n鈴木,,,,,,\r\n";
    Outcome o = run(file, {"--reliability", "0.8"});
    EXPECT_EQ(o.status, truescore_class::exit_done) << o.err;
    // Cuts off the figures, since only the part before them is under test. The examinee without a
    // score is named, not just counted.
    EXPECT_EQ(o.err.substr(0, o.err.find("受験者数N")),
              "読み込み：（標準入力）（UTF-8、区切り「,」、1行目は見出し）\n"
              "得点の列：5「合計」　受験者の列：1「氏名」\n"
              "得点なし：1人（鈴木）\n");
    // The byte order mark must not become part of the first name, or column 1 could not be
    // reported as "id". With --items there is no score column to name, so the report says the
    // score is the items' total.
    o = run("\xEF\xBB\xBFid;a;b\nx;1;2\ny;2;1\nz;;\n", {"--items", "a,b", "--reliability", "0.5"}, {},
            words::Lang::en);
    EXPECT_EQ(o.status, truescore_class::exit_done) << o.err;
    EXPECT_EQ(o.err.substr(0, o.err.find("Examinees N")),
              "Read: (standard input) (UTF-8, delimiter \";\", header on line 1)\n"
              "Score: the items' total; examinee column: 1 \"id\"\n"
              "Item columns (2): 2 \"a\", 3 \"b\"\n"
              "Without a score: 1 (z)\n");
}

// A summary row under the class: left out and named, or with --all-rows an
// examinee like the others.
TEST(ClassRun, SummaryRowsLeftOutUnlessAllRows)
{
    // The last row has no number, 平均 (mean) as its name and 70 as its score, the mean of 60 and
    // 80. Taken for an examinee, it would raise N to 3 and change the ranks of the others.
    const std::string file = "番号,氏名,得点\n1,山田,60\n2,佐藤,80\n,平均,70\n";
    Outcome o = run(file, {"--reliability", "0.8"});
    EXPECT_EQ(o.status, truescore_class::exit_done) << o.err;
    EXPECT_EQ(o.out.find("\n,70,"), std::string::npos) << o.out;
    // The report gives the line and the word that marked the row, so a reader can tell when a real
    // examinee was left out. The count right after it shows that the row is gone from N.
    EXPECT_NE(o.err.find("4行目「平均」は集計行として除きました\n受験者数N = 2\n"), std::string::npos)
        << o.err;
    o = run(file, {"--reliability", "0.8", "--all-rows"});
    EXPECT_EQ(o.status, truescore_class::exit_done) << o.err;
    // The id is empty, so the row starts with a comma. As an examinee, 70 lies between 60 and 80
    // and takes k = 2.
    EXPECT_NE(o.out.find("\n,70,2,"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("受験者数N = 3\n"), std::string::npos) << o.err;
}

// Both options end the run with success on an empty input, so neither waits for a table.
TEST(ClassRun, HelpAndVersion)
{
    Outcome o = run("", {"--help"});
    EXPECT_EQ(o.status, truescore_class::exit_done);
    EXPECT_EQ(o.out.rfind("使い方: truescore-class [オプション] [ファイル]\n", 0), 0U);
    o = run("", {"--version"});
    EXPECT_EQ(o.status, truescore_class::exit_done);
    // The version number itself is not checked, so a new release does not break the test.
    EXPECT_EQ(o.out.rfind("truescore-class ", 0), 0U);
}

// Compares a run with no argument at all to one that asks for standard input by "-". Both get the
// same terminal and the same waiting input, so the arguments make the difference.
TEST(ClassRun, NoFileAtATerminalShowsHowToUseIt)
{
    // Typed input with no file named (a double-clicked .exe, say): the help
    // and a prompt that keeps a new window open, not a silent wait for CSV.
    // With "-" the terminal is read as asked.
    struct Case {
        // An empty list means that the program was started with no file and no option.
        Args args;
        int status;
    };
    for (const Case& c : {Case{{}, truescore_class::exit_usage}, Case{{"--reliability", "0.9", "-"}, 0}}) {
        std::istringstream in("id,score\nA,1\n");
        std::ostringstream out;
        std::ostringstream err;
        // The console is built by hand because the helper above offers no way to say that the
        // streams are terminals.
        console::StreamConsole con(in, out, err, {}, std::make_unique<console::Utf8Codec>(), false,
                                   console::Terminals{true, true, false});
        // No language is passed, and the checks below look for the Japanese help and prompt.
        EXPECT_EQ(truescore_class::run(con, c.args), c.status);
        const bool helped = out.str().rfind("使い方: truescore-class", 0) == 0;
        // The help has to appear in exactly one of the two runs: seeing it with "-" would be as
        // wrong as not seeing it without arguments.
        EXPECT_EQ(helped, c.args.empty());
        if (helped) {
            EXPECT_NE(out.str().find("Enterキーを押して終了。"), std::string::npos);
        }
    }
}

// A class in a file of its own folder, with its outputs beside it.
class ClassFiles : public ::testing::Test {
protected:
    // Gives the test a fresh folder with one small class in it. Examinee E has no score, so
    // outputs can be checked for a row that stays in the table but out of the figures.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name of the test and the process id go into the folder's name, so tests running at
        // the same time in separate processes don't disturb each other.
        dir_ = fs::temp_directory_path() / ("truescore-class-" + std::string(info->name()) + "-" + pid());
        // A folder left by an earlier run with the same name would add files to the listings that
        // the tests compare, so it is removed first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        put("class.csv", "id,score\nA,10\nB,20\nC,20\nD,30\nE,\n");
    }
    void TearDown() override
    {
        // With an error code passed, remove_all reports a failure there instead of throwing, so
        // trouble in clearing up does not fail a test whose checks have passed.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static std::string pid()
    {
#ifdef _WIN32
        // A constant here: on this platform the folder's name differs by test alone, not by
        // process.
        return "0";
#else
        return std::to_string(getpid());
#endif
    }
    // Gives the full path as text, the form in which arguments and expected messages need it.
    std::string at(const std::string& name) const
    {
        return (dir_ / name).string();
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps the bytes as given, without a translation of line ends. The stream is
        // a temporary, so it is flushed and closed at the end of the statement, before a run opens
        // the file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Returns the bytes unchanged, so CRLF and the byte order mark can be checked. A file that
    // can't be opened gives an empty string and then fails the comparison.
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lists the names directly inside the folder, with subfolders by name but not by content.
    // Comparing the full list shows files that should not be there, which a check for single files
    // would miss.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // The order of a directory_iterator is unspecified, so the names are sorted before they
        // are compared. Expected lists have to be in the same order, in which '-' comes before
        // '.', so class-results.xlsx precedes class.csv.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Set anew for each test, since GoogleTest makes a new fixture object for every one.
    fs::path dir_;
};

// Both outputs come from one run. The table leaves standard output and goes to the file, in a form
// that differs from the printed one.
TEST_F(ClassFiles, CsvFileAndPicture)
{
    const Outcome o = run(
        "", {"--reliability", "0.9", at("class.csv"), "--output", at("out.csv"), "--svg", at("class.svg")});
    EXPECT_EQ(o.status, truescore_class::exit_done) << o.err;
    EXPECT_EQ(o.out, "");
    // The input and the two outputs and nothing else: a temporary file left beside them would show
    // here.
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv", "class.svg", "out.csv"}));
    std::string crlf_columns = columns;
    // The shared header text ends in a line feed. Inserting at size() - 1 puts the carriage return
    // just before it.
    crlf_columns.insert(crlf_columns.size() - 1, "\r");
    // The file starts with a UTF-8 byte order mark and ends its lines with CRLF, while the numbers
    // are the same as on standard output.
    EXPECT_EQ(read("out.csv"), "\xEF\xBB\xBFid," + crlf_columns + "A,10,1," + n4_k1 + ",4\r\nB,20,2.5," +
                                   middle + ",2\r\nC,20,2.5," + middle + ",2\r\nD,30,4," + n4_k4 +
                                   ",1\r\nE,,,,,,,,,\r\n");
    // One row group for each examinee with a score.
    const std::string svg = read("class.svg");
    std::size_t groups = 0;
    // Each search starts one character after the last match, so no group is counted twice and the
    // loop ends when find gives npos.
    for (std::size_t i = svg.find("<g class=\"examinee\""); i != std::string::npos;
         i = svg.find("<g class=\"examinee\"", i + 1)) {
        ++groups;
    }
    // Five rows were read, but E has no score and therefore gets no group.
    EXPECT_EQ(groups, 4U);
    EXPECT_EQ(svg.rfind("<svg", 0) == 0 || svg.rfind("<?xml", 0) == 0, true);
}

// Reads the sheet's XML inside the workbook and compares numbers instead of text, because one
// double can be written in several ways.
TEST_F(ClassFiles, WorkbookHoldsThePrintedFigures)
{
    const Outcome o = run("", {"--reliability", "0.9", at("class.csv"), "--output", at("out.xlsx")});
    ASSERT_EQ(o.status, truescore_class::exit_done) << o.err;
    // If the member is missing, an empty text takes its place and the comparisons below fail in
    // the normal way.
    const std::string sheet = ziptest::read_member(read("out.xlsx"), "xl/worksheets/sheet1.xml").value_or("");
    // The numbers of each examinee's row after the id (a shared string):
    // score, k and the six figures, each the double nearest the printed
    // text (libxlsxwriter may write 66.4 as 66.40000000000001, which reads
    // back as the same double).
    const auto values = [&](int row) {
        // The closing quote belongs to the search text: without it, row 2 would also match row 20.
        const std::size_t at = sheet.find("<row r=\"" + std::to_string(row) + "\"");
        const std::string cells =
            at == std::string::npos ? "" : sheet.substr(at, sheet.find("</row>", at) - at);
        std::vector<double> found;
        for (std::size_t i = cells.find("<v>"); i != std::string::npos; i = cells.find("<v>", i + 1)) {
            // The number starts three characters after the match, past "<v>", and runs to the next
            // "</v>". A value that can't be read becomes -1.
            found.push_back(
                numbers::parse_decimal(cells.substr(i + 3, cells.find("</v>", i) - i - 3), {}).value_or(-1));
        }
        // The first value is the index of the id's shared string and no figure, so it is dropped.
        // The guard keeps the range valid for a row in which nothing was found.
        return std::vector<double>(found.begin() + (found.empty() ? 0 : 1), found.end());
    };
    const auto printed = [](const std::string& texts) {
        std::vector<double> v;
        for (const std::string& t : split_commas(texts)) {
            // The fallback is -2 here and -1 above, so two values that both fail to parse can't
            // pass for equal.
            v.push_back(numbers::parse_decimal(t, {}).value_or(-2));
        }
        return v;
    };
    // Then the place: 4, 2, 2, 1 for 10, 20, 20, 30.
    EXPECT_EQ(values(2), printed("10,1," + n4_k1 + ",4"));
    EXPECT_EQ(values(3), printed("20,2.5," + middle + ",2"));
    EXPECT_EQ(values(4), printed("20,2.5," + middle + ",2"));
    EXPECT_EQ(values(5), printed("30,4," + n4_k4 + ",1"));
    // The row holds the id alone; once that is dropped nothing remains. A 0 written for the
    // missing score would show up here.
    EXPECT_EQ(values(6), std::vector<double>{});  // E has no score
}

// The workbook's results carry the ids in the order given and the columns
// kept after the place, as the CSV does; read back as a sheet is read.
TEST_F(ClassFiles, WorkbookCarriesSeveralIdsAndKeptColumns)
{
    put("school.csv", school_class);
    // The choice of columns is the same as in the first case for the CSV table, so both forms of
    // output can be held against each other.
    const Outcome o = run("", {"--reliability", "0.9", "--score", "得点", "--id", "出席番号,氏名", "--keep",
                               "組,備考", at("school.csv"), "--output", at("out.xlsx")});
    // An assertion that stops the test, because the rest would work on a workbook that was not
    // written.
    ASSERT_EQ(o.status, truescore_class::exit_done) << o.err;
    std::vector<std::vector<std::string>> rows;
    const std::string book = read("out.xlsx");
    // The project's own reader goes through the sheet and hands over one record at a time. The
    // texts are copied out so that they can be used after the reading is done.
    const auto sheet = table::for_each_sheet_row(book, table::SheetChoice{}, english,
                                                 [&](const std::vector<table::Cell>& record) {
                                                     std::vector<std::string> texts;
                                                     texts.reserve(record.size());
                                                     for (const table::Cell& cell : record) {
                                                         texts.push_back(cell.text);
                                                     }
                                                     rows.push_back(texts);
                                                 });
    // The result holds a Format when the reading succeeded; otherwise the rows gathered so far
    // could be incomplete.
    ASSERT_TRUE(std::holds_alternative<table::Format>(sheet));
    // One header and five examinees. The test stops on another count, since rows are then picked
    // by number.
    ASSERT_EQ(rows.size(), 6U);
    const std::vector<std::string> header(rows[0].begin(), rows[0].end());
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 4),
              (std::vector<std::string>{"出席番号", "氏名", "得点", "順位k（1＝最下位）"}));
    // Two ids, the score, the rank and six figures fill the positions 0 to 9, so the place stands
    // at 10 and the kept columns follow it.
    EXPECT_EQ(std::vector<std::string>(header.begin() + 10, header.end()),
              (std::vector<std::string>{"席次（1＝最高点）", "組", "備考"}));
    const auto cells = [&](std::size_t r, std::initializer_list<std::size_t> wanted) {
        std::vector<std::string> picked;
        for (const std::size_t c : wanted) {
            // A record may be shorter than the header when its last cells are empty. A position
            // beyond its end counts as an empty text instead of being read.
            picked.push_back(c < rows[r].size() ? rows[r][c] : "");
        }
        return picked;
    };
    // The ids, the score, k, the place and the kept texts of each row.
    const std::initializer_list<std::size_t> carried = {0, 1, 2, 3, 10, 11, 12};
    EXPECT_EQ(cells(1, carried), (std::vector<std::string>{"1", "山田", "90", "4", "1", "A", ""}));
    EXPECT_EQ(cells(2, carried), (std::vector<std::string>{"2", "田中", "80", "2.5", "2", "B", "遅刻"}));
    EXPECT_EQ(cells(4, carried), (std::vector<std::string>{"4", "鈴木", "70", "1", "4", "B", ""}));
    // The examinee without a score keeps both ids and both kept texts, with the rank and the place
    // left empty.
    EXPECT_EQ(cells(5, carried), (std::vector<std::string>{"5", "高橋", "", "", "", "A", "欠席"}));
}

// The message has to give the path as it was typed and the reason for the failure, first for
// inputs and then for an output.
TEST_F(ClassFiles, FilesThatCannotBeReadOrWrittenSayWhy)
{
    // A folder whose name ends like that of a table: the name alone would pass, so the reason has
    // to come from what is found at the path.
    fs::create_directories(dir_ / "folder.csv");
    struct Case {
        std::string file;
        std::string ja;
        std::string en;
    };
    const Case cases[] = {
        {at("none.csv"), at("none.csv") + ": ファイルを読めません（見つかりません）。\n",
         at("none.csv") + ": cannot read the file (not found).\n"},
        {at("folder.csv"), at("folder.csv") + ": ファイルを読めません（フォルダーです）。\n",
         at("folder.csv") + ": cannot read the file (it is a folder).\n"},
    };
    for (const Case& c : cases) {
        for (const auto& [lang, expected] :
             {std::pair(words::Lang::ja, c.ja), std::pair(words::Lang::en, c.en)}) {
            // An output is asked for as well, so the listing at the end can show that an
            // unreadable input doesn't create one.
            const Outcome o = run("", {"--reliability", "0.9", c.file, "--output", at("out.csv")}, {}, lang);
            EXPECT_EQ(o.status, truescore_class::exit_bad_input) << c.file;
            EXPECT_EQ(o.err, expected);
        }
    }
    // An output in a folder that does not exist.
    const std::string out = at("missing/out.csv");
    // The input is good this time, so the failure comes at the writing and has a status of its
    // own.
    for (const auto& [lang, expected] :
         {std::pair(words::Lang::ja, "書き込めませんでした：" + out + "（見つかりません）\n"),
          std::pair(words::Lang::en, "Not written: " + out + " (not found)\n")}) {
        const Outcome o = run("", {"--reliability", "0.9", at("class.csv"), "--output", out}, {}, lang);
        EXPECT_EQ(o.status, truescore_class::exit_output_failed);
        // Only the end is compared, because the reports on the class come before the message about
        // the file.
        EXPECT_TRUE(o.err.ends_with(expected)) << o.err;
    }
    // Six runs later the folder is as it was: no out.csv has appeared, and the missing folder has
    // not been created to hold one.
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv", "folder.csv"}));
}

// The failures come at different stages: in the cells, in the choice of files, at the opening of
// the input and at the writing of the output. In each case the folder must look as it did before.
TEST_F(ClassFiles, FailuresLeaveNoFileBehind)
{
    // The bytes are taken before the first run, so that the input can be compared with them after
    // each case.
    const std::string input = read("class.csv");
    put("bad.csv", "id,score\nA,10\nB,ten\n");
    struct Case {
        const char* name;
        Args args;
        int status;
    };
    // Status 1 stands for bad input, 2 for options that can't be carried out and 3 for an output
    // that could not be written. Naming the input as the output, or as the picture, is refused as
    // a matter of options.
    const Case cases[] = {
        {"a cell that is not a number",
         {"--reliability", "0.9", at("bad.csv"), "--output", at("out.csv"), "--svg", at("x.svg")},
         1},
        {"the output is the input",
         {"--reliability", "0.9", at("class.csv"), "--output", at("class.csv")},
         2},
        {"the picture is the input", {"--reliability", "0.9", at("class.csv"), "--svg", at("class.csv")}, 2},
        {"a folder that does not exist",
         {"--reliability", "0.9", at("class.csv"), "--output", at("missing/out.csv")},
         3},
        {"a workbook in a folder that does not exist",
         {"--reliability", "0.9", at("class.csv"), "--output", at("missing/out.xlsx")},
         3},
        {"no such input", {"--reliability", "0.9", at("none.csv"), "--output", at("out.csv")}, 1},
    };
    for (const Case& c : cases) {
        const Outcome o = run("", c.args);
        EXPECT_EQ(o.status, c.status) << c.name << "\n" << o.err;
        EXPECT_EQ(o.out, "") << c.name;
        // The wording is left to other tests; here it is enough that the run does not fail
        // silently.
        EXPECT_NE(o.err, "") << c.name;
        EXPECT_EQ(listing(), (std::vector<std::string>{"bad.csv", "class.csv"})) << c.name;
        // Matters most where the output is the input: had the program opened it for writing before
        // refusing, the class would be lost.
        EXPECT_EQ(read("class.csv"), input) << c.name;
    }
}

// A file dropped on the Windows program (its own console window, one file
// argument): the workbook beside it, the summary, and a wait for Enter, also
// when the class cannot be scored.
TEST_F(ClassFiles, FileDroppedOnItsOwnWindow)
{
#ifdef _WIN32
    // The stream console names files in the ANSI code page there; the
    // Windows console, which the program uses, names them in UTF-16.
    GTEST_SKIP() << "file names beyond ASCII through the stream console";
#endif
    put("bad.csv", "id,score\nA,ten\n");
    struct Case {
        // A name within the test's folder, turned into a full path when the run is started.
        std::string file;
        words::Lang lang;
        int status;
        std::string written;  // empty: nothing
    };
    // The name of the workbook is that of the input with an ending in the run's language. The
    // first two cases use the same input and still give two files, so neither replaces the other.
    const Case cases[] = {
        {"class.csv", words::Lang::ja, truescore_class::exit_done, "class-結果.xlsx"},
        {"class.csv", words::Lang::en, truescore_class::exit_done, "class-results.xlsx"},
        {"bad.csv", words::Lang::ja, truescore_class::exit_bad_input, ""},
    };
    for (const Case& c : cases) {
        // One empty line: the Enter for which the window waits at the end.
        std::istringstream in("\n");
        std::ostringstream out;
        std::ostringstream err;
        console::Terminals window{true, true, true};
        window.own_window = true;
        // The window is described to the console through its last argument, and this is what sets
        // the run apart from one in an ordinary terminal.
        console::StreamConsole con(in, out, err, {}, std::make_unique<console::Utf8Codec>(), false, window);
        EXPECT_EQ(truescore_class::run(con, {"--reliability", "0.9", at(c.file)}, c.lang), c.status)
            << err.str();
        // The prompt has to be the last thing printed, also after a refusal, so that the window
        // stays open long enough to be read.
        EXPECT_TRUE(out.str().ends_with(words::common_words.press_enter(c.lang))) << out.str();
        // The reliability given: nothing asked.
        EXPECT_EQ(out.str().find(" = "), std::string::npos) << out.str();
        if (!c.written.empty()) {
            // The expected name is UTF-8. Going through u8string tells the path so, instead of
            // leaving the bytes to the platform's narrow encoding.
            EXPECT_TRUE(fs::exists(dir_ / fs::path(std::u8string(c.written.begin(), c.written.end()))))
                << c.written;
            // The user named no output, so the report has to say where the workbook went.
            EXPECT_NE(err.str().find(at(c.written) + "\n"), std::string::npos) << err.str();
        }
    }
    // The runs share one folder, so both workbooks are there at the end, and the refused class has
    // added none.
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"bad.csv", "class-results.xlsx", "class-結果.xlsx", "class.csv"}));
}

// A file dropped on the window with neither the reliability nor the items:
// the window asks for the reliability with the dialogue's question, refuses
// as the dialogue refuses (in the console's number format) and asks again,
// then scores with the answer, writes the workbook beside the file and
// waits.  An input that ends before an answer scores nothing.
TEST_F(ClassFiles, FileDroppedWithoutReliabilityAsksForIt)
{
    // One conversation with the window: what is typed, how often it is refused, and what follows
    // on each of the two streams.
    struct Case {
        const char* name;
        words::Lang lang;
        NumberFormat fmt;
        std::string typed;
        int status;
        std::string prompt;
        std::string refusal;  // each refused answer's line on the error stream
        int refused;
        std::string then;  // on the error stream after the answers
        bool written;
    };
    const std::string en_refusal = "Enter the reliability coefficient as a number from 0 to 1 (e.g. 0.9).\n";
    // In the first two cases the typed text ends with an empty line for the closing Enter. Under
    // the German format 0.9 is refused and 0,8 accepted, and the example in the refusal changes to
    // 0,9 accordingly. In the last case the input ends after -0.1, so the second question gets no
    // answer.
    const Case cases[] = {
        {"out of range and not a number, then r", words::Lang::en, english, "1.5\nabc\n0.9\n\n",
         truescore_class::exit_done, "Reliability coefficient = ", en_refusal, 2,
         "Reliability r = 0.9 (given)\n", true},
        {"a decimal comma", words::Lang::en, german, "0.9\n0,8\n\n", truescore_class::exit_done,
         "Reliability coefficient = ",
         "Enter the reliability coefficient as a number from 0 to 1 (e.g. 0,9).\n", 1,
         "Reliability r = 0,8 (given)\n", true},
        {"the input ends",
         words::Lang::ja,
         {},
         "-0.1\n",
         truescore_class::exit_bad_input,
         "信頼性係数 = ",
         "信頼性係数は0から1までの数値で入力してください（例：0.9）。\n",
         1,
         "信頼性係数がありません。",
         false},
    };
    for (const Case& c : cases) {
        // The cases share the folder, and a workbook left by the one before would hide that this
        // run wrote none. remove does nothing if the file isn't there.
        fs::remove(dir_ / "class-results.xlsx");
        std::istringstream in(c.typed);
        std::ostringstream out;
        std::ostringstream err;
        console::Terminals window{true, true, true};
        window.own_window = true;
        console::StreamConsole con(in, out, err, c.fmt, std::make_unique<console::Utf8Codec>(), false,
                                   window);
        // The file is the one argument, so neither a reliability nor items are known and the
        // window has to ask.
        EXPECT_EQ(truescore_class::run(con, {at("class.csv")}, c.lang), c.status) << c.name << "\n"
                                                                                  << err.str();
        std::string prompts;
        // One question for each refused answer and one more for the answer that is accepted or
        // fails to come. With 1.5, abc and 0.9 that makes three.
        for (int i = 0; i <= c.refused; ++i) {
            prompts += c.prompt;
        }
        // The questions follow each other directly, since the refusals go to the error stream and
        // typed text is not echoed here.
        EXPECT_TRUE(out.str().starts_with(prompts)) << c.name << "\n" << out.str();
        // Searching after the expected questions shows that none is asked again once an answer has
        // been accepted or the input has ended.
        EXPECT_EQ(out.str().find(c.prompt, prompts.size()), std::string::npos) << c.name << "\n" << out.str();
        EXPECT_TRUE(out.str().ends_with(words::common_words.press_enter(c.lang))) << c.name;
        std::string refusals;
        for (int i = 0; i < c.refused; ++i) {
            refusals += c.refusal;
        }
        EXPECT_TRUE(err.str().starts_with(refusals)) << c.name << "\n" << err.str();
        // The search starts behind the refusals, so their text can't satisfy it by accident.
        EXPECT_NE(err.str().find(c.then, refusals.size()), std::string::npos) << c.name << "\n" << err.str();
        EXPECT_EQ(fs::exists(dir_ / "class-results.xlsx"), c.written) << c.name;
    }
    // The last case ran in Japanese, whose workbook bears another name than the one checked in the
    // loop. The listing shows that this one was not written either.
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv"}));
}

// An output that cannot be written does not keep the others from being
// written: each is reported, the summary still follows, and the status is 3.
TEST_F(ClassFiles, OutputsAreWrittenEachOnItsOwn)
{
    std::string large;
    // 2001 rows are one more than a picture can hold. The remainder makes scores from 0 to 96 with
    // many ties, and a single column without a header is enough for a class.
    for (int i = 0; i < 2001; ++i) {
        large += std::to_string(i % 97) + "\n";
    }
    put("large.csv", large);
    Outcome o =
        run("", {"--reliability", "0.9", at("large.csv"), "--output", at("out.csv"), "--svg", at("x.svg")});
    // One output that was not written is enough for this status, although the table succeeded.
    EXPECT_EQ(o.status, truescore_class::exit_output_failed);
    EXPECT_NE(o.err.find("受験者数N = 2001\n"), std::string::npos) << o.err;
    // The limit concerns the picture and not the class: the summary still counts 2001 examinees
    // and the table holds them.
    EXPECT_NE(o.err.find("図は2000人までしか描けないため、書きませんでした：" + at("x.svg") + "\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv", "large.csv", "out.csv"}));
    const std::string table = read("out.csv");
    // One header line and 2001 rows.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2002);

    // A picture in a folder that does not exist, a workbook beside it: the
    // workbook is written.
    o = run(
        "",
        {"--reliability", "0.9", at("class.csv"), "--output", at("out.xlsx"), "--svg", at("missing/x.svg")},
        {}, words::Lang::en);
    EXPECT_EQ(o.status, truescore_class::exit_output_failed);
    EXPECT_NE(o.err.find("Not written: " + at("missing/x.svg") + " (not found)\n"), std::string::npos)
        << o.err;
    // The folder keeps out.csv from the first run, while out.xlsx is new. The picture that failed
    // had no influence on the workbook.
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv", "large.csv", "out.csv", "out.xlsx"}));

    // Both fail: both are named.
    o = run("",
            {"--reliability", "0.9", at("class.csv"), "--output", at("no/out.csv"), "--svg", at("no/x.svg")});
    EXPECT_EQ(o.status, truescore_class::exit_output_failed);
    EXPECT_NE(o.err.find(at("no/out.csv")), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(at("no/x.svg")), std::string::npos) << o.err;
}

}  // namespace
