// The built truescore-class, run as a user runs it: a class in a file, the
// locale from the environment, its figures compared with the dialogue
// program's for the same r, N and k.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "number_text/format.hpp"
#include "number_text/reader.hpp"
#include "table/xlsx.hpp"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs a program in dir with the environment settings (the locale variables
// cleared first), the arguments (shell words, quoted by the caller) and
// stdin from the given text.  stdout_to replaces the redirection of stdout.
Outcome run_in(const fs::path& dir, const std::string& program, const std::string& env,
               const std::string& args, const std::string& input = "", const std::string& stdout_to = "")
{
    std::ofstream(dir / ".in", std::ios::binary) << input;
    const std::string command =
        "cd '" + dir.string() +
        "' && env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_NUMERIC -u LC_MESSAGES " + env + " '" +
        program + "' " + args + " < .in " + (stdout_to.empty() ? "> .out" : stdout_to) + " 2> .err";
    const int raw = std::system(command.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / ".out"), slurp(dir / ".err")};
    for (const char* name : {".in", ".out", ".err"}) {
        fs::remove(dir / name);
    }
    return r;
}

// The numbers with one decimal in a text, in order ("27.6", "-7.3").
std::vector<std::string> f1_numbers(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto digit = [&](std::size_t j) { return j < text.size() && text[j] >= '0' && text[j] <= '9'; };
        if (!digit(i) || (i > 0 && digit(i - 1))) {
            continue;
        }
        std::size_t j = i;
        while (digit(j)) {
            ++j;
        }
        if (j + 1 < text.size() && text[j] == '.' && digit(j + 1) && !digit(j + 2)) {
            found.push_back((i > 0 && text[i - 1] == '-' ? "-" : "") + text.substr(i, j + 2 - i));
        }
    }
    return found;
}

std::vector<std::string> split(const std::string& line, char delimiter)
{
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, delimiter);) {
        cells.push_back(cell);
    }
    if (!line.empty() && line.back() == delimiter) {
        cells.emplace_back();
    }
    return cells;
}

class ClassProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir_template[] = "/tmp/truescore-class-test-XXXXXX";
        const char* name = mkdtemp(dir_template);
        ASSERT_NE(name, nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::string& env, const std::string& args, const std::string& stdout_to = "") const
    {
        return run_in(dir_, TRUESCORE_CLASS_PROGRAM, env, args, "", stdout_to);
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

// Every row of a 40-examinee class with ties prints the six figures that the
// dialogue prints for r = 0.9, N = 40 and the row's k.
TEST_F(ClassProgram, EveryRowIsTheDialogues)
{
    std::string csv = "番号,得点\n";
    std::vector<int> scores;
    for (int i = 1; i <= 40; ++i) {
        scores.push_back(i == 1 ? 3 : 10 + (i * 37) % 23);
        csv += "S" + std::to_string(i) + "," + std::to_string(scores.back()) + "\n";
    }
    put("class.csv", csv);
    const Outcome o = run("LC_ALL=C.UTF-8", "--reliability 0.9 class.csv");
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("番号,得点,順位k（1＝最下位）,", 0), 0U);
    EXPECT_EQ(line.substr(line.rfind(',')), ",席次（1＝最高点）");
    std::map<std::string, std::vector<std::string>> dialogue;  // by k
    int rows = 0;
    bool tied = false;
    while (std::getline(lines, line)) {
        ++rows;
        const std::vector<std::string> cells = split(line, ',');
        ASSERT_EQ(cells.size(), 10U) << line;
        EXPECT_EQ(cells[0], "S" + std::to_string(rows));
        const std::string& k = cells[2];
        tied = tied || k.find('.') != std::string::npos;
        if (dialogue.count(k) == 0) {
            const Outcome d = run_in(dir_, TRUESCORE_PROGRAM, "LC_ALL=C.UTF-8", "", "0.9\n40\n" + k + "\n\n");
            ASSERT_EQ(d.status, 0) << k;
            dialogue[k] = f1_numbers(d.out.substr(d.out.find("一様分布")));
            ASSERT_EQ(dialogue[k].size(), 6U) << d.out;
        }
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 3, cells.begin() + 9), dialogue[k]) << line;
        // The place: 1 + the scores above this one.
        const int score = scores[static_cast<std::size_t>(rows - 1)];
        EXPECT_EQ(cells[9], std::to_string(1 + std::count_if(scores.begin(), scores.end(),
                                                             [score](int s) { return s > score; })))
            << line;
    }
    EXPECT_EQ(rows, 40);
    EXPECT_TRUE(tied);
    // The lowest alone, as in the README's worked example.
    EXPECT_NE(o.out.find("\nS1,3,1,27.6,21.4,33.8,29.6,23.7,35.5,40\n"), std::string::npos);
    EXPECT_NE(o.err.find("\n受験者数N = 40\n信頼性係数r = 0.9（指定）\n"), std::string::npos) << o.err;
}

// A German user reads English, with German numbers.
TEST_F(ClassProgram, GermanLocale)
{
    put("klasse.csv", "Nr;Punkte\n1;12,5\n2;7\n3;1.012,5\n");
    const std::string rows =
        "1;12,5;2;50,0;43,8;56,2;50,0;44,1;55,9;2\r\n"
        "2;7;1;40,3;34,1;46,5;41,2;35,3;47,1;3\r\n"
        "3;1.012,5;3;59,7;53,5;65,9;58,8;52,9;64,7;1\r\n";
    for (const char* r : {"0,9", "0.9"}) {
        const Outcome o =
            run("LC_ALL=de_DE.UTF-8", std::string("--reliability ") + r + " --output aus.csv klasse.csv");
        EXPECT_EQ(o.status, 0) << r << "\n" << o.err;
        const std::string written = slurp(dir_ / "aus.csv");
        EXPECT_EQ(written.rfind("\xEF\xBB\xBFNr;Score;rank k (1 = lowest);", 0), 0U) << r;
        EXPECT_EQ(written.substr(written.find('\n') + 1), rows) << r;
        EXPECT_NE(o.err.find("Reliability r = 0,9 (given)\nScores: mean = 344,00"), std::string::npos)
            << o.err;
    }
}

// The language follows LC_MESSAGES (through LC_ALL or LANG); C keeps
// Japanese; --lang overrides.
TEST_F(ClassProgram, SpeaksTheUsersLanguage)
{
    struct Case {
        const char* env;
        const char* args;
        const char* err;
    };
    const Case cases[] = {
        {"LC_ALL=en_US.UTF-8", "--bogus",
         "Unknown option: --bogus\ntruescore-class --help shows how to use it.\n"},
        {"LC_ALL=ja_JP.UTF-8", "--bogus",
         "知らないオプションです：--bogus\n使い方は truescore-class --help で表示します。\n"},
        {"LC_ALL=C", "--bogus",
         "知らないオプションです：--bogus\n使い方は truescore-class --help で表示します。\n"},
        {"LANG=de_DE.UTF-8", "--reliability 2", "--reliability takes a number from 0 to 1: 2\n"},
        {"LANG=de_DE.UTF-8 LC_MESSAGES=ja_JP.UTF-8", "--reliability 2",
         "--reliability には0以上1以下の数値を指定してください：2\n"},
        {"LC_ALL=ja_JP.UTF-8", "--lang en --reliability 2", "--reliability takes a number from 0 to 1: 2\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.env, c.args);
        EXPECT_EQ(o.status, 2) << c.env << " " << c.args;
        EXPECT_EQ(o.err, c.err) << c.env << " " << c.args;
    }
}

// A file that is not there and one that may not be read give their reasons.
// As root every file is readable: the program then runs as an unused uid.
TEST_F(ClassProgram, UnreadableInputSaysWhy)
{
    put("class.csv", "id,score\nA,10\n");
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "class.csv", fs::perms::owner_write);
    std::string as = "";
    if (geteuid() == 0) {
        if (std::system("command -v setpriv > /dev/null") != 0) {
            GTEST_SKIP() << "setpriv (util-linux) is needed to run as another user";
        }
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const Outcome denied =
        run_in(dir_, "/usr/bin/env", "", as + "'" TRUESCORE_CLASS_PROGRAM "' --reliability 0.9 class.csv");
    EXPECT_EQ(denied.status, 1) << denied.err;
    EXPECT_EQ(denied.err, "class.csv: ファイルを読めません（アクセスが拒否されました）。\n");
    const Outcome missing = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 none.csv");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "none.csv: cannot read the file (not found).\n");
}

// 番号,得点 in CP932 and in EUC-JP; the console shows them in EUC-JP.  A file
// that is not Unicode is read in the locale's own codeset, EUC-JP, unless
// --encoding says otherwise.
TEST_F(ClassProgram, JapaneseFilesOnAnEucJpConsole)
{
    put("sjis.csv", "\x94\xD4\x8D\x86,\x93\xBE\x93\x5F\r\nA,10\r\nB,20\r\n");
    put("euc.csv", "\xC8\xD6\xB9\xE6,\xC6\xC0\xC5\xC0\r\nA,10\r\nB,20\r\n");
    for (const char* args : {"--encoding cp932 sjis.csv", "euc.csv", "--encoding euc-jp euc.csv"}) {
        const Outcome o = run("LC_ALL=ja_JP.EUC-JP", std::string("--reliability 0.9 ") + args);
        EXPECT_EQ(o.status, 0) << args << "\n" << o.err;
        EXPECT_EQ(o.out.rfind("\xC8\xD6\xB9\xE6,\xC6\xC0\xC5\xC0,", 0), 0U) << args;
        EXPECT_NE(o.out.find("\nA,10,1,43.3,37.1,49.5,43.9,38.0,49.8,2\nB,20,2,"), std::string::npos)
            << o.out;
    }
    // The CP932 file in EUC-JP: 0x94 begins no character there.
    const Outcome o = run("LC_ALL=ja_JP.EUC-JP", "--reliability 0.9 sjis.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("sjis.csv: 1\xB9\xD4\xCC\xDC"
                          "1\xCE\xF3\xCC\xDC: EUC-JP",
                          0),
              0U)
        << o.err;
}

// A Western European user's Excel writes Windows-1252; a Japanese user's
// program reads the same bytes so too, by their content (and here stops at
// the decimal commas, which Japanese numbers do not have).  A UTF-8 file
// with a stray byte is refused at it, and read as the user says.
TEST_F(ClassProgram, EncodingOfTheUsersLanguage)
{
    put("klasse.csv",
        "Name;Punkte\r\nSch\xE4"
        "fer;17,5\r\nWei\xDF;12\r\nJ\xE4ger;9,5\r\n");
    Outcome o = run("LC_ALL=de_DE.UTF-8", "--reliability 0.9 klasse.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\nSchäfer;17,5;3;"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nWeiß;12;2;"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nJäger;9,5;1;"), std::string::npos) << o.out;
    o = run("LC_ALL=ja_JP.UTF-8", "--reliability 0.9 klasse.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "klasse.csv: 2列目（Punkte）: 2個のセルが数値ではありません（2行目「17,5」、4行目「9,5」）。"
              "ファイルの小数点が「,」なら --decimal , を指定してください。\n");

    put("class.csv",
        "Name,Score\nJos\xC3\xA9,10\nRen\xE9"
        "e,12\nAndr\xC3\xA9,9\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 class.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "class.csv: line 3, column 1: characters that are not valid UTF-8.\n"
              "Give the file's encoding with --encoding (utf-8, utf-16, cp932, euc-jp, windows-1252).\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 --encoding windows-1252 class.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\nJosÃ©,10,2,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nRenée,12,3,"), std::string::npos) << o.out;
}

// A file that is not Unicode read in the code page its content says in
// any language, and the reading line says so; one whose few characters
// lean away from the user's code page refused, naming --encoding.  The
// bytes: CP932 of サトウ and スズキ, of 山田, Windows-1252 of Schäfer and Weiß
// (Python's codecs).
TEST_F(ClassProgram, EncodingByTheFilesContent)
{
    put("names.csv",
        "ID,Score\r\n\x83T\x83g\x83"
        "E,17\r\n\x83X\x83Y\x83L,12\r\n");
    Outcome o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 names.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\nサトウ,17,2,"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.rfind("Read: names.csv (Shift_JIS (CP932) by its content (kana and kanji), delimiter "
                          "\",\", header on line 1)\n",
                          0),
              0U)
        << o.err;

    put("klasse.csv",
        "Name;Punkte\r\nSch\xE4"
        "fer;17\r\nWei\xDF;12\r\n");
    o = run("LC_ALL=ja_JP.UTF-8", "--reliability 0.9 klasse.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\nSchäfer,17,2,"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.rfind("読み込み：klasse.csv（Windows-1252、内容から判断（アクセント付きのラテン文字）、"
                          "区切り「;」、1行目は見出し）\n",
                          0),
              0U)
        << o.err;

    put("yamada.csv", "ID,Score\r\n\x8E\x52\x93\x63,17\r\nB,12\r\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 yamada.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(
        o.err,
        "yamada.csv: The file's encoding cannot be told from its content: it is not Unicode, and its few "
        "characters beyond ASCII read both as Windows-1252 (your language's code page) and as Shift_JIS "
        "(CP932), which they look more like. Name it with --encoding cp932 (Shift_JIS) or --encoding "
        "windows-1252.\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 --encoding cp932 yamada.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\n山田,17,2,"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.rfind("Read: yamada.csv (Shift_JIS (CP932), delimiter", 0), 0U) << o.err;
    o = run("LC_ALL=ja_JP.UTF-8", "--reliability 0.9 yamada.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.rfind("読み込み：yamada.csv（Shift_JIS (CP932)、お使いの言語の文字コード、", 0), 0U)
        << o.err;
}

TEST_F(ClassProgram, FailuresAndTheirStatus)
{
    put("class.csv", "id,score\nA,10\nB,20\n");
    put("bad.csv", "id,score\nA,10\nB,ten\nC,\n");
    Outcome o = run("LC_ALL=C.UTF-8", "--reliability 0.9 bad.csv --output out.csv --svg out.svg");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "bad.csv: 3行目2列目: 「ten」は数値ではありません。欠席の受験者ならセルを空にするか、--absent "
              "でこの印を指定してください。\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.csv", "class.csv"}));

    // The results not written, the picture all the same: with the figures
    // of a run that writes everything (its quantiles are computed as the
    // results are written).
    o = run("LC_ALL=C.UTF-8", "--reliability 0.9 class.csv --output no/such/out.csv --svg failed.svg");
    EXPECT_EQ(o.status, 3);
    EXPECT_TRUE(o.err.ends_with("書き込めませんでした：no/such/out.csv（見つかりません）\n")) << o.err;
    o = run("LC_ALL=C.UTF-8", "--reliability 0.9 class.csv --output whole.csv --svg whole.svg");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(slurp(dir_ / "failed.svg"), slurp(dir_ / "whole.svg"));
    EXPECT_EQ(slurp(dir_ / "failed.svg").find("nan"), std::string::npos);
    for (const char* name : {"failed.svg", "whole.svg", "whole.csv"}) {
        std::filesystem::remove(dir_ / name);
    }

    o = run("LC_ALL=C.UTF-8", "--reliability 0.9 class.csv", "> /dev/full");
    EXPECT_EQ(o.status, 3);
    EXPECT_TRUE(o.err.ends_with("\n出力を書き込めなかったため、終了します。\n")) << o.err;

    for (const char* args :
         {"--reliability 1.5 class.csv", "--unknown class.csv", "--output ./class.csv class.csv"}) {
        o = run("LC_ALL=C.UTF-8", args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_EQ(o.out, "") << args;
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.csv", "class.csv"}));
    EXPECT_EQ(slurp(dir_ / "class.csv"), "id,score\nA,10\nB,20\n");

    // The input on standard input, an output naming the same file: refused
    // by the file's identity, whatever the name says.
    for (const char* args : {"--reliability 0.9 --output class.csv < class.csv",
                             "--reliability 0.9 --output ./class.csv - < class.csv",
                             "--reliability 0.9 --svg ../$(basename $PWD)/class.csv < class.csv"}) {
        o = run_in(dir_, "/bin/sh", "LC_ALL=C.UTF-8",
                   "-c \"'" + std::string(TRUESCORE_CLASS_PROGRAM) + "' " + args + "\"");
        EXPECT_EQ(o.status, 2) << args << o.err;
        EXPECT_TRUE(o.err.starts_with("出力ファイルが入力ファイルと同じです：")) << o.err;
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.csv", "class.csv"}));
    EXPECT_EQ(slurp(dir_ / "class.csv"), "id,score\nA,10\nB,20\n");

    // An id longer than a workbook cell holds: said before the workbook is
    // begun, the picture written all the same.
    put("long.csv", "id,score\nA,10\n" + std::string(40'000, 'x') + ",20\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 long.csv --output long.xlsx --svg long.svg");
    EXPECT_EQ(o.status, 3);
    EXPECT_TRUE(
        o.err.ends_with("Not written: long.xlsx (a workbook cell holds at most 32767 characters; "
                        "Results!A3 would need 40000)\n"))
        << o.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.csv", "class.csv", "long.csv", "long.svg"}));
}

// Whether this build runs under a sanitizer, whose own threads and memory
// a process limit would take away.
constexpr bool sanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Limits the system sets: no thread beyond the first, memory for a while.
// As root the program is run as an ordinary user (nobody), whom
// prlimit --nproc binds; elsewhere, or under a sanitizer, these are skipped.
TEST_F(ClassProgram, LimitsOfTheSystemEndInAStatus)
{
    if (sanitized || geteuid() != 0 || !fs::exists("/usr/bin/setpriv") || !fs::exists("/usr/bin/prlimit")) {
        GTEST_SKIP() << "needs root, setpriv and prlimit, and no sanitizer";
    }
    std::string csv = "id,score\n";
    for (int i = 1; i <= 5000; ++i) {
        csv += "S" + std::to_string(i) + "," + std::to_string(i * 7919 % 10007) + "." +
               std::to_string(i % 10) + "\n";
    }
    put("class.csv", csv);
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "class.csv", fs::perms::all);
    // A copy in the test's folder: nobody may not reach the build folder
    // (a checkout under a private folder, say).
    const std::string program = (dir_ / "truescore-class").string();
    fs::copy_file(TRUESCORE_CLASS_PROGRAM, program);
    fs::permissions(program, fs::perms::all);
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // One thread: the same bytes as on all of them.
    Outcome o = run("LC_ALL=C.UTF-8", "--reliability 0.9 class.csv --output all.csv");
    ASSERT_EQ(o.status, 0) << o.err;
    o = run_in(dir_, "/bin/sh", "LC_ALL=C.UTF-8",
               "-c \"" + nobody + "prlimit --nproc=1 '" + program +
                   "' --reliability 0.9 class.csv --output one.csv\"");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(slurp(dir_ / "one.csv"), slurp(dir_ / "all.csv"));
    // An input without end in a process of bounded memory: a message and
    // status 1 within seconds, not the machine's memory taken.
    o = run_in(dir_, "/bin/sh", "LC_ALL=C.UTF-8",
               "-c \"ulimit -v 1500000; '" + program + "' --reliability 0.9 /dev/zero\"");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err ==
                    "メモリが足りないため、計算を続けられません。ファイルが大きすぎる可能性があります。\n" ||
                o.err.find("大きすぎます") != std::string::npos)
        << o.err;
}

// The input read is bounded (--max-input, in MiB): an input without end,
// named or on standard input, ends in a message and status 1.
TEST_F(ClassProgram, InputBeyondTheBoundIsRefused)
{
    Outcome o = run("LC_ALL=C.UTF-8", "--max-input 1 --reliability 0.9 /dev/zero");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "/dev/zero: ファイルを読めません（大きすぎます。読む上限は --max-input（MiB、既定 "
              "1024）で上げられます）。\n");
    o = run_in(
        dir_, "/bin/sh", "LC_ALL=C.UTF-8",
        "-c \"'" + std::string(TRUESCORE_CLASS_PROGRAM) + "' --max-input 1 --reliability 0.9 < /dev/zero\"");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("大きすぎます"), std::string::npos) << o.err;
    o = run("LC_ALL=C.UTF-8", "--max-input 0 --reliability 0.9 /dev/zero");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "--max-input には1以上の整数（MiB）を指定してください：0\n");

    // Rows, cells and a cell's length are bounded too; the message names
    // the bound and the option that raises it.
    put("class.csv", "id,score\nA,1\nB,2\nC,3\n");
    o = run("LC_ALL=en_US.UTF-8", "--max-rows 3 --reliability 0.9 class.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "class.csv: line 4: too many rows (3 at most; --max-rows raises the limit).\n");
    o = run("LC_ALL=en_US.UTF-8", "--max-cells 7 --reliability 0.9 class.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "class.csv: line 4, column 2: too many cells (7 at most; --max-cells raises the limit).\n");
    EXPECT_EQ(run("LC_ALL=C.UTF-8", "--max-rows 4 --max-cells 8 --reliability 0.9 class.csv").status, 0);
    o = run("LC_ALL=en_US.UTF-8", "--max-cells -1 --reliability 0.9 class.csv");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "--max-cells takes a whole number from 1: -1\n");
    put("long.csv", "id,score\n\"" + std::string(1 << 20, 'x') + "\"\"\",1\n");
    o = run("LC_ALL=en_US.UTF-8", "--reliability 0.9 long.csv");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "long.csv: line 2, column 1: a cell is too long (1 MiB at most).\n");
}

// A run ended by SIGTERM while it writes its output: the old file stays
// and no temporary file is left beside it.
TEST_F(ClassProgram, AnEndedRunLeavesTheOldFile)
{
    std::string csv = "id,score\n";
    csv.reserve(16'000'000);
    for (int i = 1; i <= 1'000'000; ++i) {
        csv +=
            "S" + std::to_string(i) + "," + std::to_string(static_cast<long long>(i) * 7919 % 10007) + "\n";
    }
    put("class.csv", csv);
    put("out.csv", "old");
    const std::string script = "'" + std::string(TRUESCORE_CLASS_PROGRAM) +
                               "' --reliability 0.9 class.csv --output out.csv 2>/dev/null & pid=$!; "
                               "i=0; while [ $i -lt 3000 ] && ! ls -l /proc/$pid/fd 2>/dev/null | grep -q -e "
                               "'[.]tmp' -e '/#[0-9]* (deleted)'; do "
                               "i=$((i+1)); sleep 0.002; done; "
                               "kill -TERM $pid; wait $pid; echo $? > status";
    std::ofstream(dir_ / "run.sh") << script;
    run_in(dir_, "/bin/sh", "", "run.sh");
    EXPECT_EQ(slurp(dir_ / "status"), "143\n");  // ended by SIGTERM, as the signal says
    fs::remove(dir_ / "status");
    fs::remove(dir_ / "run.sh");
    EXPECT_EQ(listing(), (std::vector<std::string>{"class.csv", "out.csv"}));
    EXPECT_EQ(slurp(dir_ / "out.csv"), "old");
}

}  // namespace

namespace {

// Whether Python's json reads the file at path and the checks hold on it
// as d; a Python without json passes nothing.
bool python_accepts(const fs::path& path, const std::string& checks)
{
    const fs::path script = path.parent_path() / "check.py";
    std::ofstream(script, std::ios::binary) << "import json, statistics, sys\n"
                                               "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                            << checks;
    const std::string command = "python3 '" + script.string() + "' '" + path.string() + "'";
    const bool ok = std::system(command.c_str()) == 0;
    fs::remove(script);
    return ok;
}

// --summary writes the JSON with '.' in any locale and changes nothing else
// the run writes; it is refused over another output or the input, and one
// that cannot be written leaves the others written.
TEST_F(ClassProgram, SummaryAsJson)
{
    if (std::system("python3 -c 'import json' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3 is needed to read the JSON back";
    }
    put("klasse.csv", "Nr;Punkte\n1;12,5\n2;7\n3;1.012,5\n4;\n");
    const Outcome plain = run("LC_ALL=de_DE.UTF-8", "--reliability 0,9 klasse.csv");
    const Outcome o = run("LC_ALL=de_DE.UTF-8", "--reliability 0,9 --summary s.json klasse.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, plain.out);
    EXPECT_EQ(o.err, plain.err);
    EXPECT_TRUE(python_accepts(dir_ / "s.json", R"(
dist = d.pop('distribution')
assert d == {'examinees': 3, 'reliability': 0.9, 'alpha': None, 'alpha_lower': None, 'alpha_upper': None,
             'mean': 344.0, 'sd': statistics.stdev([12.5, 7, 1012.5]), 'test': None, 'items': []}, d
# 1005.5 points of span: classes 100 wide, 7 to 1012.5 in 0-100 ... 1000-1100.
import collections
scores = [12.5, 7, 1012.5]
counter = collections.Counter(int(s // 100) for s in scores)
assert dist['width'] == 100, dist
assert [(c['lower'], c['upper'], c['count']) for c in dist['classes']] == \
    [(100 * i, 100 * (i + 1), counter[i]) for i in range(11)], dist
assert dist['classes'][0]['label'] == '0-100' and dist['classes'][-1]['cumulative_share'] == 1, dist
)"));

    // From items: alpha as Cronbach's formula gives it.
    put("items.csv", "id,q1,q2,q3\nA,1,0,1\nB,1,1,1\nC,0,0,1\nD,1,1,0\nE,0,0,0\n");
    const Outcome items = run("LC_ALL=C.UTF-8", "--items 2-4 --summary s.json --output out.csv items.csv");
    EXPECT_EQ(items.status, 0) << items.err;
    EXPECT_TRUE(python_accepts(dir_ / "s.json", R"(
rows = [[1, 0, 1], [1, 1, 1], [0, 0, 1], [1, 1, 0], [0, 0, 0]]
var = lambda xs: statistics.variance(xs)
k = 3
alpha = k / (k - 1) * (1 - sum(var([r[j] for r in rows]) for j in range(k)) / var([sum(r) for r in rows]))
assert d['examinees'] == 5 and abs(d['alpha'] - alpha) < 1e-12 and d['reliability'] == d['alpha'], d
assert d['alpha_lower'] < d['alpha'] < d['alpha_upper'] and isinstance(d['items'], list), d
# Each item against Python's statistics: mean, SD, the item-rest correlation,
# alpha without it; the test in its own points and its odd-even split half.
def cronbach(cols):
    kk = len(cols)
    return kk / (kk - 1) * (1 - sum(var(c) for c in cols) / var([sum(t) for t in zip(*cols)]))
cols = [[r[j] for r in rows] for j in range(k)]
totals = [sum(r) for r in rows]
assert [i['column'] for i in d['items']] == ['q1', 'q2', 'q3'], d
for j, item in enumerate(d['items']):
    rest = [t - x for t, x in zip(totals, cols[j])]
    assert abs(item['mean'] - statistics.mean(cols[j])) < 1e-12, item
    assert abs(item['sd'] - statistics.stdev(cols[j])) < 1e-12, item
    assert abs(item['item_rest'] - statistics.correlation(cols[j], rest)) < 1e-12, item
    assert abs(item['alpha_if_dropped'] - cronbach(cols[:j] + cols[j + 1:])) < 1e-12, item
    assert item['dichotomous'] and item['maximum'] == 1 and item['maximum_source'] == 'highest_observed', item
    assert item['frequencies'] == [[0, cols[j].count(0)], [1, cols[j].count(1)]], item
odd, even = [r[0] + r[2] for r in rows], [r[1] for r in rows]
half = statistics.correlation(odd, even)
t = d['test']
assert abs(t['split_half'] - 2 * half / (1 + half)) < 1e-12, t
assert abs(t['sem'] - statistics.stdev(totals) * (1 - alpha) ** 0.5) < 1e-12, t
assert t['lowest'] == 0 and t['highest'] == 3, t
)"));

    const std::vector<std::string> before = listing();
    for (const char* args :
         {"--summary out.csv --output out.csv", "--summary p.svg --svg p.svg", "--summary items.csv"}) {
        const Outcome refused = run("LC_ALL=C.UTF-8", std::string("--items 2-4 items.csv ") + args);
        EXPECT_NE(refused.status, 0) << args;
        EXPECT_NE(
            refused.err.find(args[10] == 'i' ? "入力" : "--summary が --output か --svg と同じファイルです"),
            std::string::npos)
            << args << "\n"
            << refused.err;
    }
    EXPECT_EQ(listing(), before);
    const Outcome failed =
        run("LC_ALL=C.UTF-8", "--items 2-4 --summary no/such/s.json --svg p.svg items.csv");
    EXPECT_EQ(failed.status, 3);
    EXPECT_TRUE(failed.err.ends_with("書き込めませんでした：no/such/s.json（見つかりません）\n"))
        << failed.err;
    EXPECT_TRUE(fs::exists(dir_ / "p.svg"));
}

// How the scores spread, in the JSON: a 100-point test whose points row
// gives the maximum (100 in 90-100), a width given in the user's format,
// and the widths refused before anything is written.
TEST_F(ClassProgram, DistributionOfTheScores)
{
    if (std::system("python3 -c 'import json' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3 is needed to read the JSON back";
    }
    put("test.csv", "番号,問1,問2\n配点,60,40\n1,60,40\n2,0,0\n3,55,34\n4,30,20\n5,50,40\n6,,\n");
    Outcome o = run("LC_ALL=C.UTF-8", "--items 2-3 --summary s.json test.csv --output out.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(python_accepts(dir_ / "s.json", R"(
import collections
scores = [100, 0, 89, 50, 90]
counter = collections.Counter(min(s // 10, 9) for s in scores)
dist = d['distribution']
assert dist['width'] == 10, dist
assert [c['count'] for c in dist['classes']] == [counter[i] for i in range(10)], dist
assert [c['label'] for c in dist['classes']] == [f'{10 * i}-{10 * i + 9}' for i in range(9)] + ['90-100'], dist
assert [c['cumulative'] for c in dist['classes']] == [sum(counter[j] for j in range(i + 1)) for i in range(10)]
assert [c['share'] for c in dist['classes']] == [counter[i] / 5 for i in range(10)], dist
)"));

    o = run("LC_ALL=de_DE.UTF-8", "--items 2-3 --bins 12,5 --summary s.json test.csv --output out.csv");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(python_accepts(dir_ / "s.json", R"(
dist = d['distribution']
assert dist['width'] == 12.5, dist
assert [(c['label'], c['count']) for c in dist['classes']] == [
    ('0-12.5', 1), ('12.5-25', 0), ('25-37.5', 0), ('37.5-50', 0), ('50-62.5', 1), ('62.5-75', 0),
    ('75-87.5', 0), ('87.5-100', 3)], dist
)"));

    fs::remove(dir_ / "s.json");
    for (const auto& [bins, says] : std::vector<std::pair<std::string, std::string>>{
             {"0", "--bins takes a number above 0, the class width in points: 0"},
             {"-5", "--bins takes a number above 0, the class width in points: -5"},
             {"ten", "--bins takes a number above 0, the class width in points: ten"},
             {"0.01", "--bins 0.01 makes more than 1000 classes: give a wider width."}}) {
        o = run("LC_ALL=en_US.UTF-8",
                "--items 2-3 --bins " + bins + " --summary s.json test.csv --output out.xlsx");
        EXPECT_EQ(o.status, 2) << bins;
        EXPECT_TRUE(o.err.ends_with(says + "\n")) << o.err;
        EXPECT_FALSE(fs::exists(dir_ / "s.json")) << bins;
        EXPECT_FALSE(fs::exists(dir_ / "out.xlsx")) << bins;
    }
    o = run("LC_ALL=ja_JP.UTF-8", "--items 2-3 --bins 0 test.csv");
    EXPECT_EQ(o.err, "--bins には0より大きい数値（階級の幅の点数）を指定してください：0\n");
}

}  // namespace

namespace {

// Three subjects, one with items (alpha 0.75) and S2 absent from 数学.
constexpr const char* three_subjects =
    "番号,国語,q1,q2,q3,数学,英語\n"
    "S1,7,3,2,2,65,80\n"
    "S2,5,2,1,2,,71\n"
    "S3,9,3,3,3,77,66\n"
    "S4,4,1,1,2,82,59\n"
    "S5,7,2,3,2,49,90\n"
    "S6,6,2,2,2,58,75\n";

// text's lines, without their CR.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Each subject of a run over several is the run of its column alone: its
// cells in each row, its lines on stderr and its JSON object, byte for
// byte, in a locale with a decimal point and in one with a comma (where
// pairs are separated by ';').  The pupil absent from one subject keeps
// her figures in the others.
TEST_F(ClassProgram, SubjectsAreTheirOwnRuns)
{
    const bool python = std::system("python3 -c 'import json' 2>/dev/null") == 0;
    put("class.csv", three_subjects);
    struct Case {
        const char* env;
        char delimiter;
        const char* items;        // 国語's, as one subject's --items
        const char* reliability;  // 数学's and 英語's, as one subject's --reliability
        const char* subjects;     // the same for all three at once
    };
    const Case cases[] = {
        {"LC_ALL=C.UTF-8", ',', "3-5", "0.8|0.85", "--items 国語=3,4-5 --reliability '数学=0.8,英語=0.85'"},
        {"LC_ALL=de_DE.UTF-8", ';', "3-5", "0,8|0,85",
         "--items '国語=3-5' --reliability '数学=0,8;英語=0,85'"},
        {"LC_ALL=C.UTF-8", ',', "3-5", "0.8|0.8", "--reliability 0.8 --items '数学=3-5;国語=3-5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subjects);
        const Outcome all =
            run(c.env, std::string("--score 国語,数学,英語 --id 番号 --output all.csv --summary all.json ") +
                           c.subjects + " class.csv");
        // The third case gives 数学 items 3-5 too: its total is not their sum.
        if (std::string(c.subjects).find("数学=3-5") != std::string::npos) {
            EXPECT_EQ(all.status, 1) << all.err;
            EXPECT_NE(all.err.find("class.csv: 科目「数学」: "), std::string::npos) << all.err;
            continue;
        }
        ASSERT_EQ(all.status, 0) << all.err;
        const std::string reliability = c.reliability;
        const std::string one[] = {
            std::string("--items ") + c.items,
            "--reliability " + reliability.substr(0, reliability.find('|')),
            "--reliability " + reliability.substr(reliability.find('|') + 1),
        };
        const char* names[] = {"国語", "数学", "英語"};
        std::vector<std::vector<std::string>> alone;  // each subject's rows
        for (std::size_t s = 0; s < 3; ++s) {
            const std::string json = "s" + std::to_string(s) + ".json";
            const Outcome o =
                run(c.env, std::string("--score ") + names[s] + " --id 番号 --output s.csv --summary " +
                               json + " " + one[s] + " class.csv");
            ASSERT_EQ(o.status, 0) << o.err;
            alone.push_back(lines_of(slurp(dir_ / "s.csv")));
            // What was read, then the summary: each in its subject's block.
            const std::size_t summary = o.err.find(c.delimiter == ',' ? "受験者数N" : "Examinees N");
            const std::string heading = c.delimiter == ',' ? std::string("【") + names[s] + "】\n"
                                                           : std::string("[") + names[s] + "]\n";
            EXPECT_NE(all.err.find(heading + o.err.substr(0, summary)), std::string::npos) << all.err;
            EXPECT_NE(all.err.find(heading + o.err.substr(summary)), std::string::npos) << all.err;
        }
        const std::vector<std::string> rows = lines_of(slurp(dir_ / "all.csv"));
        ASSERT_EQ(rows.size(), 7U);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string joined;
            for (std::size_t s = 0; s < 3; ++s) {
                std::vector<std::string> cells = split(alone[s][i], c.delimiter);
                if (i == 0) {
                    for (std::size_t j = 1; j < cells.size(); ++j) {
                        cells[j] = std::string(names[s]) + " " + cells[j];
                    }
                }
                for (std::size_t j = s == 0 ? 0 : 1; j < cells.size(); ++j) {
                    joined += (joined.empty() ? "" : std::string(1, c.delimiter)) + cells[j];
                }
            }
            EXPECT_EQ(rows[i], joined) << i;
        }
        EXPECT_EQ(rows[2].rfind(c.delimiter == ',' ? "S2,5,2," : "S2;5;2;", 0), 0U) << rows[2];
        if (python) {
            EXPECT_TRUE(python_accepts(dir_ / "all.json", R"(
import os
alone = [json.load(open(os.path.join(os.path.dirname(sys.argv[1]), f's{s}.json'), encoding='utf-8'))
         for s in range(3)]
assert d == {'subjects': [dict(name=n, **a) for n, a in zip(['国語', '数学', '英語'], alone)]}, d
assert list(d['subjects'][0])[0] == 'name' and d['subjects'][1]['examinees'] == 5, d
q = [[3, 2, 3, 1, 2, 2], [2, 1, 3, 1, 3, 2], [2, 2, 3, 2, 2, 2]]
var = statistics.variance
alpha = 3 / 2 * (1 - sum(var(c) for c in q) / var([sum(r) for r in zip(*q)]))
assert abs(d['subjects'][0]['alpha'] - alpha) < 1e-12 and abs(alpha - 0.75) < 1e-12, d
)"));
        }
    }
    // --keep all keeps no subject's score or items a second time.
    const std::string both = "--score 国語,数学,英語 --reliability 0.8 --items 国語=3-5 class.csv";
    const Outcome kept = run("LC_ALL=C.UTF-8", "--keep all " + both);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, run("LC_ALL=C.UTF-8", both).out);
}

// A subject of few scores, whose cells after the score are written once for
// each mid-rank, beside one of distinct scores, written row by row: each
// subject's cells are those of its own run, in either delimiter, ties alike
// whatever their score's text, a missing score's cells empty.
TEST_F(ClassProgram, SubjectsOfFewScoresAreTheirOwnRuns)
{
    struct Case {
        const char* env;
        char delimiter;     // the file's, and the table's
        const char* point;  // the locale's decimal separator
    };
    for (const Case& c : {Case{"LC_ALL=C.UTF-8", ',', "."}, Case{"LC_ALL=de_DE.UTF-8", ';', ","}}) {
        SCOPED_TRACE(c.env);
        const std::string few[] = {"5", "8", "", std::string("5") + c.point + "0", "3", "8"};
        std::string csv = std::string("番号") + c.delimiter + "国語" + c.delimiter + "数学\n";
        for (int i = 1; i <= 60; ++i) {
            csv += "S" + std::to_string(i) + c.delimiter + few[i % 6] + c.delimiter +
                   std::to_string(i * 7 % 61) + c.point + "5\n";
        }
        put("class.csv", csv);
        const Outcome all = run(c.env, "--score 国語,数学 --reliability 0.8 --output all.csv class.csv");
        ASSERT_EQ(all.status, 0) << all.err;
        const std::vector<std::string> rows = lines_of(slurp(dir_ / "all.csv"));
        std::vector<std::vector<std::string>> alone;
        for (const char* name : {"国語", "数学"}) {
            const Outcome o =
                run(c.env, std::string("--score ") + name + " --reliability 0.8 --output s.csv class.csv");
            ASSERT_EQ(o.status, 0) << o.err;
            alone.push_back(lines_of(slurp(dir_ / "s.csv")));
            ASSERT_EQ(alone.back().size(), 61U);
        }
        ASSERT_EQ(rows.size(), 61U);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            std::string joined = alone[0][i];
            const std::string& second = alone[1][i];
            joined += second.substr(second.find(c.delimiter));
            EXPECT_EQ(rows[i], joined) << i;
        }
        // S3's 5.0 ties S6's 5: the same k, each its own text.
        EXPECT_EQ(split(rows[3], c.delimiter)[2], split(rows[6], c.delimiter)[2]);
        EXPECT_NE(split(rows[3], c.delimiter)[1], split(rows[6], c.delimiter)[1]);
    }
}

// A sheet of a workbook as its rows of texts (number cells in their
// shortest form).
std::vector<std::vector<std::string>> sheet_rows(const std::string& book, const char* sheet)
{
    std::vector<std::vector<std::string>> rows;
    const auto read =
        table::for_each_sheet_row(book, table::SheetChoice{sheet}, numbers::NumberFormat{".", "", ""},
                                  [&rows](const std::vector<table::Cell>& record) {
                                      std::vector<std::string> texts;
                                      for (const table::Cell& cell : record) {
                                          texts.push_back(cell.text);
                                      }
                                      rows.push_back(std::move(texts));
                                  });
    EXPECT_TRUE(std::holds_alternative<table::Format>(read));
    return rows;
}

// The subjects' workbook holds the CSV's table, cell for cell (a figure as
// the number its text shows), and each subject's summary.
TEST_F(ClassProgram, SubjectsWorkbook)
{
    put("class.csv", three_subjects);
    const std::string args =
        "--score 国語,数学,英語 --id 番号 --items 国語=3-5 --reliability '数学=0.8;英語=0.85' ";
    ASSERT_EQ(run("LC_ALL=C.UTF-8", args + "--output all.csv class.csv").status, 0);
    const Outcome o = run("LC_ALL=C.UTF-8", args + "--output all.xlsx class.csv");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string book = slurp(dir_ / "all.xlsx");
    const std::vector<std::vector<std::string>> results = sheet_rows(book, "結果");
    const std::vector<std::string> csv = lines_of(slurp(dir_ / "all.csv").substr(3));
    ASSERT_EQ(results.size(), csv.size());
    const numbers::NumberFormat point{".", "", ""};
    for (std::size_t r = 0; r < csv.size(); ++r) {
        std::vector<std::string> cells = split(csv[r], ',');
        std::vector<std::string> row = results[r];
        row.resize(cells.size());  // a row's empty cells at its end are not read
        ASSERT_EQ(row.size(), cells.size()) << csv[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::optional<double> number = numbers::parse_decimal(cells[c], point);
            if (number && r > 0) {
                EXPECT_EQ(numbers::parse_decimal(row[c], point), number) << r << ", " << c;
            } else {
                EXPECT_EQ(row[c], cells[c]) << r << ", " << c;
            }
        }
    }
    std::vector<std::vector<std::string>> summary = sheet_rows(book, "集計");
    for (std::vector<std::string>& row : summary) {
        while (!row.empty() && row.back().empty()) {
            row.pop_back();
        }
    }
    const auto has = [&summary](const std::vector<std::string>& wanted) {
        return std::find(summary.begin(), summary.end(), wanted) != summary.end();
    };
    for (const char* name : {"国語", "数学", "英語"}) {
        EXPECT_TRUE(has({name})) << name;
    }
    EXPECT_TRUE(has({"信頼性係数r", "0.75", "α係数"}));
    EXPECT_TRUE(has({"信頼性係数r", "0.85", "指定"}));
    EXPECT_TRUE(has({"受験者数N", "5"}));  // 数学, S2 absent
}

// Two classes of a year group in two subjects: 国語 by its items, 数学 a
// total, one pupil without a 数学 score.
constexpr const char* two_classes =
    "番号,組,q1,q2,q3,国語,数学\n"
    "S1,1組,3,2,2,7,65\n"
    "S2,2組,2,1,2,5,\n"
    "S3,1組,3,3,3,9,77\n"
    "S4,2組,1,1,2,4,82\n"
    "S5,1組,2,3,2,7,49\n"
    "S6,2組,2,2,2,6,58\n"
    "S7,1組,1,2,1,4,71\n"
    "S8,2組,3,3,2,8,90\n";

// Each subject within the groups is its one-subject --group run: every
// row's whole and group cells byte for byte (the group's name once, after
// the ids), its lines on stderr in its block, its JSON object with its
// groups; in both languages.  A group's alpha is checked against Cronbach's
// from its items.
TEST_F(ClassProgram, SubjectsWithinGroups)
{
    const bool python = std::system("python3 -c 'import json' 2>/dev/null") == 0;
    put("year.csv", two_classes);
    const char* names[] = {"国語", "数学"};
    const std::string one[] = {"--items 3-5", "--reliability 0.8"};
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        const std::string common = std::string("--lang ") + lang + " --group 組 --id 番号 ";
        const Outcome all =
            run("LC_ALL=C.UTF-8", common +
                                      "--score 国語,数学 --items 国語=3-5 --reliability 数学=0.8 "
                                      "--output all.csv --summary all.json year.csv");
        ASSERT_EQ(all.status, 0) << all.err;
        std::vector<std::vector<std::string>> alone;
        for (std::size_t s = 0; s < 2; ++s) {
            const std::string json = "s" + std::to_string(s) + ".json";
            const Outcome o = run("LC_ALL=C.UTF-8", common + "--score " + names[s] + " " + one[s] +
                                                        " --output s.csv --summary " + json + " year.csv");
            ASSERT_EQ(o.status, 0) << o.err;
            alone.push_back(lines_of(slurp(dir_ / "s.csv")));
            // The summary with its groups' lines, in the subject's block.
            const std::string first = std::string(lang) == "ja" ? "受験者数N" : "Examinees N";
            const std::string heading = std::string(lang) == "ja" ? std::string("【") + names[s] + "】\n"
                                                                  : std::string("[") + names[s] + "]\n";
            const std::size_t summary = o.err.find(first);
            ASSERT_NE(summary, std::string::npos) << o.err;
            EXPECT_NE(all.err.find(heading + o.err.substr(summary)), std::string::npos) << all.err;
            EXPECT_NE(o.err.find(std::string(lang) == "ja" ? "組「2組」：N = " : "Group \"2組\": N = "),
                      std::string::npos)
                << o.err;
        }
        const std::vector<std::string> rows = lines_of(slurp(dir_ / "all.csv"));
        ASSERT_EQ(rows.size(), 9U);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A one-subject row: the id, the whole's 9 cells, the group, the
            // group's 8 cells.
            std::vector<std::string> joined;
            for (std::size_t s = 0; s < 2; ++s) {
                std::vector<std::string> cells = split(alone[s][i], ',');
                ASSERT_EQ(cells.size(), 19U) << alone[s][i];
                if (s == 0) {
                    joined = {cells[0], cells[10]};
                }
                for (std::size_t j = 1; j < cells.size(); ++j) {
                    if (j != 10) {
                        joined.push_back(i == 0 ? std::string(names[s]) + " " + cells[j] : cells[j]);
                    }
                }
            }
            EXPECT_EQ(split(rows[i], ','), joined) << i;
        }
        EXPECT_EQ(rows[2].rfind("S2,2組,5,"), 0U) << rows[2];
        if (python) {
            EXPECT_TRUE(python_accepts(dir_ / "all.json", R"(
import os
alone = [json.load(open(os.path.join(os.path.dirname(sys.argv[1]), f's{s}.json'), encoding='utf-8'))
         for s in range(2)]
assert d == {'subjects': [dict(name=n, **a) for n, a in zip(['国語', '数学'], alone)]}, d
g = d['subjects'][0]['groups']
assert [x['name'] for x in g] == ['1組', '2組'] and d['subjects'][1]['groups'][1]['missing'] == 1, g
q = [[3, 3, 2, 1], [2, 3, 3, 2], [2, 3, 2, 1]]  # 1組's items
var = statistics.variance
alpha = 3 / 2 * (1 - sum(var(c) for c in q) / var([sum(r) for r in zip(*q)]))
assert abs(g[0]['alpha'] - alpha) < 1e-12, (g, alpha)
)"));
        }
    }
}

// Each subject's own sheets in the subjects' workbook are those of its
// one-subject workbook, cell for cell: its results (with its groups'
// columns), its items, its distribution, and with groups its summary with
// the groups side by side (what was read and the options are the
// workbook's summary's); in both languages.
TEST_F(ClassProgram, SubjectsWorkbookSheets)
{
    put("year.csv", two_classes);
    const char* names[] = {"国語", "数学"};
    const std::string one[] = {"--items 3-5", "--reliability 0.8"};
    struct Case {
        const char* lang;
        const char* group;
        std::vector<std::string> sheets;
    };
    const Case cases[] = {
        {"ja", "", {"結果", "集計", "国語", "国語 項目分析", "国語 度数分布", "数学", "数学 度数分布"}},
        {"en",
         "",
         {"Results", "Summary", "国語", "国語 Items", "国語 Distribution", "数学", "数学 Distribution"}},
        {"ja",
         "--group 組 ",
         {"集計", "国語", "国語 集計", "国語 項目分析", "国語 度数分布", "数学", "数学 集計",
          "数学 度数分布"}},
        {"en",
         "--group 組 ",
         {"Summary", "国語", "国語 Summary", "国語 Items", "国語 Distribution", "数学", "数学 Summary",
          "数学 Distribution"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.group);
        const std::string common = std::string("--lang ") + c.lang + " --id 番号 " + c.group;
        const Outcome all = run(
            "LC_ALL=C.UTF-8",
            common + "--score 国語,数学 --items 国語=3-5 --reliability 数学=0.8 --output all.xlsx year.csv");
        ASSERT_EQ(all.status, 0) << all.err;
        const std::string book = slurp(dir_ / "all.xlsx");
        const auto listed = table::sheet_names(book);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(listed));
        EXPECT_EQ(std::get<std::vector<std::string>>(listed), c.sheets);
        const bool ja = std::string(c.lang) == "ja";
        for (std::size_t s = 0; s < 2; ++s) {
            const Outcome o = run("LC_ALL=C.UTF-8", common + "--score " + names[s] + " " + one[s] +
                                                        " --output s.xlsx year.csv");
            ASSERT_EQ(o.status, 0) << o.err;
            const std::string alone = slurp(dir_ / "s.xlsx");
            const std::string name = names[s];
            EXPECT_EQ(sheet_rows(book, name.c_str()), sheet_rows(alone, ja ? "結果" : "Results"));
            if (s == 0) {
                EXPECT_EQ(sheet_rows(book, (name + (ja ? " 項目分析" : " Items")).c_str()),
                          sheet_rows(alone, ja ? "項目分析" : "Items"));
            }
            if (*c.group == '\0') {
                EXPECT_EQ(sheet_rows(book, (name + (ja ? " 度数分布" : " Distribution")).c_str()),
                          sheet_rows(alone, ja ? "度数分布" : "Distribution"));
                continue;
            }
            // The one-subject summary but for what was read, the program
            // and the options.
            std::vector<std::vector<std::string>> summary = sheet_rows(alone, ja ? "集計" : "Summary");
            const auto label = [&](const char* text) {
                return std::find_if(summary.begin(), summary.end(),
                                    [text](const std::vector<std::string>& row) {
                                        return !row.empty() && row.front() == text;
                                    });
            };
            const auto first = label(ja ? "読み込み" : "Read");
            const auto last = label(ja ? "オプション" : "Options");
            ASSERT_TRUE(first != summary.end() && last != summary.end());
            summary.erase(first, last + 1);
            EXPECT_EQ(sheet_rows(book, (name + (ja ? " 集計" : " Summary")).c_str()), summary);
        }
    }
}

// One picture holds a panel a subject: each the subject's one-subject
// picture (intervals and histogram), moved down past those before it and
// titled with the subject, in both languages; with groups, the whole's.
TEST_F(ClassProgram, SubjectsPicture)
{
    put("year.csv", two_classes);
    const char* names[] = {"国語", "数学"};
    const std::string one[] = {"--items 3-5", "--reliability 0.8"};
    const std::string both =
        "--score 国語,数学 --items 国語=3-5 --reliability 数学=0.8 --svg all.svg year.csv";
    for (const char* lang : {"ja", "en"}) {
        SCOPED_TRACE(lang);
        const std::string title =
            std::string(lang) == "ja" ? "真の得点の推定と95%区間" : "True score estimates with 95% intervals";
        ASSERT_EQ(run("LC_ALL=C.UTF-8", std::string("--lang ") + lang + " " + both).status, 0);
        const std::string all = slurp(dir_ / "all.svg");
        ASSERT_EQ(run("LC_ALL=C.UTF-8", std::string("--lang ") + lang + " --group 組 " + both).status, 0);
        EXPECT_EQ(slurp(dir_ / "all.svg"), all);  // the groups draw no panel of their own
        double top = 0;
        std::size_t at = 0;
        for (std::size_t s = 0; s < 2; ++s) {
            ASSERT_EQ(run("LC_ALL=C.UTF-8", std::string("--lang ") + lang + " --score " + names[s] + " " +
                                                one[s] + " --svg s.svg year.csv")
                          .status,
                      0);
            std::string alone = slurp(dir_ / "s.svg");
            // Its drawing: between the <svg> element's line and its end.
            const std::size_t begin = alone.find('\n', alone.find("<svg ")) + 1;
            std::string drawing = alone.substr(begin, alone.rfind("</svg>") - begin);
            const std::string titled = std::string(lang) == "ja" ? std::string("【") + names[s] + "】" + title
                                                                 : std::string(names[s]) + ": " + title;
            drawing.replace(drawing.find(title), title.size(), titled);
            const std::string panel = "<g class=\"subject\" transform=\"translate(0 " +
                                      std::to_string(int(top)) + ".0)\">\n" + drawing + "</g>\n";
            const std::size_t found = all.find(panel);
            ASSERT_NE(found, std::string::npos) << s << "\n" << all;
            EXPECT_GE(found, at);
            at = found + panel.size();
            // The panel's height from its white ground.
            const std::size_t h = alone.find("height=\"") + 8;
            top += std::stod(alone.substr(h, alone.find('"', h) - h)) + 24;
            EXPECT_NE(drawing.find("class=\"distribution\""), std::string::npos);
        }
        EXPECT_EQ(all.substr(at), "</svg>\n");
        EXPECT_NE(all.find("height=\"" + std::to_string(int(top - 24)) + ".0\""), std::string::npos);
    }
}

// The subjects' options refused, naming the option and the subject, in
// both languages; nothing written.
TEST_F(ClassProgram, SubjectsRefused)
{
    put("class.csv", three_subjects);
    // The row "平均" is a summary left out for 国語 and, its 数学 cell an
    // absence mark, a pupil without a score for 数学.
    put("left_out.csv", "名前,国語,数学\nA,70,60\nB,80,50\nC,60,40\n,70,平均\n");
    put("groups.csv", "名前,組,国語,数学\nA,A,70,60\nB,B,80,\nC,A,60,40\n");
    struct Case {
        const char* args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"--score 国語,国語 --reliability 0.8", 2, "--score に科目「国語」が2回あります。"},
        {"--score 国語,6,2 --reliability 0.8", 2, "--score に科目「国語」が2回あります。"},
        {"--score 国語,数学 --reliability 国語=0.8", 2, "科目「数学」の信頼性係数がありません"},
        {"--score 国語,数学 --reliability '国語=0.8;国語=0.9'", 2,
         "--reliability に科目「国語」が2回あります。"},
        {"--score 国語,数学 --items 国語=3-5,国語=3-5 --reliability 0.8", 2, "--items に科目「国語」が2回"},
        {"--score 国語,数学 --reliability '国語=0.8;理科=0.9'", 2,
         "--reliability の「理科」は --score の科目（国語,数学）にありません。"},
        {"--score 国語,数学 --reliability '国語=1.5;数学=0.9'", 2,
         "--reliability の科目「国語」の値「1.5」は0から1までの数値ではありません。"},
        {"--score 国語,数学 --reliability '国語=0.8;0.9'", 2,
         "--reliability の「0.9」は「科目=値」の形ではありません"},
        {"--score 国語,数学 --items 3-5 --reliability 0.8", 2, "--items に科目ごとの項目を"},
        // A group without a score in one subject is that subject's.
        {"--score 国語,数学 --reliability 0.8 --group 組 groups.csv", 1,
         "groups.csv: 科目「数学」: 組「B」には得点のある受験者がいません。"},
        {"--lang en --score 国語,数学 --reliability 国語=0.8", 2,
         "The subject 数学 has no reliability: give it in --reliability (as 数学=0.85)"},
        // As with one subject, a column the file does not hold is the file's.
        {"--score 国語,理科 --reliability 0.8", 1,
         "class.csv: 科目「理科」: 列「理科」が1行目（見出し）にありません。"},
        {"--score 国語,数学 --reliability 0.8 --absent 平均 left_out.csv", 1,
         "left_out.csv: 科目「国語」は3人、科目「数学」は4人を受験者として読みました。"},
    };
    const std::vector<std::string> before = listing();
    for (const Case& c : cases) {
        std::string args = c.args;
        if (args.find(".csv") == std::string::npos) {
            args += " class.csv";
        }
        const Outcome o = run("LC_ALL=C.UTF-8", args);
        EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << c.args << "\n" << o.err;
        EXPECT_EQ(o.out, "") << c.args;
        EXPECT_EQ(listing(), before) << c.args;
    }
}

}  // namespace
