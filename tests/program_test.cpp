// The built program, run as a user runs it: stdin and stdout are pipes (files
// here), the locale comes from the environment.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs the program with the given environment settings ("LC_ALL=C", say;
// the locale variables are cleared first) and stdin: the input text, or with
// stdin_path the file or directory that stdin is opened on.  stdout_to, when
// given, replaces the redirection of stdout to a file (">/dev/full", say).
Outcome run(const std::string& env, const std::string& input, const std::string& stdin_path = "",
            const std::string& stdout_to = "")
{
    char dir_template[] = "/tmp/truescore-test-XXXXXX";
    const char* dir_name = mkdtemp(dir_template);
    if (dir_name == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {-1, {}, {}};
    }
    const std::filesystem::path dir(dir_name);
    std::ofstream(dir / "in", std::ios::binary) << input;
    const std::string in = stdin_path.empty() ? (dir / "in").string() : stdin_path;
    const std::string command = "env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_NUMERIC " + env + " '" +
                                TRUESCORE_PROGRAM + "' first second < '" + in + "' " +
                                (stdout_to.empty() ? "> '" + (dir / "out").string() + "'" : stdout_to) +
                                " 2> '" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    std::filesystem::remove_all(dir);
    return r;
}

const std::string prompts = "信頼性係数 = 受験者総数N = 順位k（1：最下位 <= k <= N：最上位）= ";
const std::string worked_example =
    "一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]\n"
    "正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]\n"
    "\n"
    "Enterキーを押して終了。";

TEST(Program, WorkedExampleThroughPipes)
{
    const Outcome r = run("LC_ALL=C", "0.9\n40\n1\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts + worked_example);
    EXPECT_EQ(r.err, "");
}

TEST(Program, FallbackRankAndNotANumber)
{
    Outcome r = run("LC_ALL=C.UTF-8", "0.7\n100000000\n1\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts +
                         "一様分布：　Mean = -7.3    95%Invl = [-18.0, 3.4]\n"
                         "正規分布：　Mean = 5.9    95%Invl = [-3.5, 15.3]\n\nEnterキーを押して終了。");
}

TEST(Program, RefusedReliabilityIsAskedAgain)
{
    // Out of range, and not a number.
    for (const char* refused : {"1.5", "abc"}) {
        const Outcome r = run("LC_ALL=C", std::string(refused) + "\n0.9\n40\n1\n\n");
        EXPECT_EQ(r.status, 0) << refused;
        EXPECT_EQ(r.out, "信頼性係数 = " + prompts + worked_example) << refused;
        EXPECT_EQ(r.err, "信頼性係数は0から1までの数値で入力してください（例：0.9）。\n") << refused;
    }
}

TEST(Program, OutputThatCannotBeWrittenIsStatusThree)
{
    const std::string failed = "出力を書き込めなかったため、終了します。\n";
    // A full disk, and stdout closed.
    for (const char* to : {"> /dev/full", ">&-"}) {
        const Outcome r = run("LC_ALL=C", "0.9\n40\n1\n\n", "", to);
        EXPECT_EQ(r.status, 3) << to;
        EXPECT_EQ(r.err, failed) << to;
    }
    // A pipe whose reader has gone: an error like the others, not a signal.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const Outcome r = run("LC_ALL=C", "0.9\n40\n1\n\n", "", ">&" + std::to_string(fds[1]));
    close(fds[1]);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, failed);
}

// Answers as editors and shells save them.
TEST(Program, InputFilesAsEditorsSaveThem)
{
    using namespace std::string_literals;
    std::string utf16le = "\xFF\xFE"s;
    for (const char c : "0.9\r\n40\r\n1\r\n\r\n"s) {
        utf16le += c;
        utf16le += '\0';
    }
    struct Case {
        const char* name;
        const char* env;
        std::string input;
    };
    const Case cases[] = {
        {"UTF-8 with BOM (Notepad)", "LC_ALL=C.UTF-8",
         "\xEF\xBB\xBF"
         "0.9\r\n40\r\n1\r\n\r\n"},
        {"UTF-16LE with BOM (PowerShell 5.1)", "LC_ALL=C.UTF-8", utf16le},
        {"full stop typed in kana mode", "LC_ALL=ja_JP.UTF-8", "０。９\n40\n1\n\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.env, c.input);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, prompts + worked_example) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

TEST(Program, EndOfInputBeforeTheThirdAnswerIsStatusOne)
{
    const Outcome r = run("LC_ALL=C", "0.9\n40\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, prompts);
    EXPECT_EQ(r.err, "入力が終わったため、計算せずに終了します。\n");
}

TEST(Program, ReadErrorIsTheEndOfInput)
{
    // Reading a directory fails with EISDIR, as a hung-up terminal fails
    // with EIO.
    const Outcome r = run("LC_ALL=C", "", "/");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "信頼性係数 = ");
    EXPECT_EQ(r.err, "入力が終わったため、計算せずに終了します。\n");
}

TEST(Program, GermanDecimalComma)
{
    for (const char* env : {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "LANG=C LC_NUMERIC=de_DE.UTF-8"}) {
        const Outcome r = run(env, "0,9\n40\n1\n\n");
        EXPECT_EQ(r.status, 0) << env;
        EXPECT_NE(r.out.find("一様分布：　Mean = 27,6    95%Invl = [21,4, 33,8]\n"), std::string::npos)
            << env;
        EXPECT_EQ(r.err, "") << env;
    }
    // "0.9" is not nine in German: it is refused.
    const Outcome r = run("LC_ALL=de_DE.UTF-8", "0.9\n0,9\n40\n1\n\n");
    EXPECT_EQ(r.err, "信頼性係数は0から1までの数値で入力してください（例：0,9）。\n");
    EXPECT_NE(r.out.find("27,6"), std::string::npos);
}

TEST(Program, LcAllOverridesLang)
{
    const Outcome r = run("LANG=de_DE.UTF-8 LC_ALL=C", "0.9\n40\n1\n\n");
    EXPECT_EQ(r.out, prompts + worked_example);
}

TEST(Program, FrenchGroupSeparatorIsAnySpace)
{
    // The locale's separator is U+202F, which no keyboard types.
    for (const char* k : {"1\u202f000,5", "1 000,5", "1\u00a0000,5"}) {
        const Outcome r = run("LC_ALL=fr_FR.UTF-8", "0,9\n2000\n" + std::string(k) + "\n\n");
        EXPECT_EQ(r.status, 0) << k;
        EXPECT_NE(r.out.find("一様分布：　Mean = 50,0    95%Invl = [43,8, 56,2]\n"), std::string::npos) << k;
        EXPECT_EQ(r.err, "") << k;
    }
}

TEST(Program, MixedLocalesShowEverythingInOneEncoding)
{
    // An EUC-JP console cannot show the French group separator U+202F, so
    // the whole run is in UTF-8, refusals included.
    const Outcome r = run("LC_CTYPE=ja_JP.EUC-JP LC_NUMERIC=fr_FR.UTF-8", "0.9\n0,9\n40\n1\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "信頼性係数 = " + prompts +
                         "一様分布：　Mean = 27,6    95%Invl = [21,4, 33,8]\n"
                         "正規分布：　Mean = 29,6    95%Invl = [23,7, 35,5]\n\nEnterキーを押して終了。");
    EXPECT_EQ(r.err, "信頼性係数は0から1までの数値で入力してください（例：0,9）。\n");
    // A Latin-1 LC_NUMERIC under a UTF-8 console: its no-break space (0xA0)
    // is the group separator, and a plain space does for it.
    const Outcome latin1 = run("LC_CTYPE=ja_JP.UTF-8 LC_NUMERIC=fr_FR.ISO-8859-1", "0,9\n2000\n1 000,5\n\n");
    EXPECT_EQ(latin1.status, 0);
    EXPECT_NE(latin1.out.find("Mean = 50,0    95%Invl = [43,8, 56,2]"), std::string::npos);
    EXPECT_EQ(latin1.err, "");
}

TEST(Program, UnknownLocaleRunsWithTheCLocale)
{
    const Outcome r = run("LC_ALL=xx_YY.UTF-8", "0.9\n40\n1\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts + worked_example);
    EXPECT_EQ(r.err, "");
}

// EUC-JP bytes of the worked example's transcript, written down by hand from
// the JIS X 0208 table (0xA1A1 is the ideographic space, 0xA1A7 the
// full-width colon).
std::string euc_jp(const std::string& utf8)
{
    std::string out;
    const std::pair<const char*, const char*> table[] = {
        {"信", "\xBF\xAE"}, {"頼", "\xCD\xEA"}, {"性", "\xC0\xAD"}, {"係", "\xB7\xB8"}, {"数", "\xBF\xF4"},
        {"受", "\xBC\xF5"}, {"験", "\xB8\xB3"}, {"者", "\xBC\xD4"}, {"総", "\xC1\xED"}, {"順", "\xBD\xE7"},
        {"位", "\xB0\xCC"}, {"（", "\xA1\xCA"}, {"）", "\xA1\xCB"}, {"：", "\xA1\xA7"}, {"最", "\xBA\xC7"},
        {"下", "\xB2\xBC"}, {"上", "\xBE\xE5"}, {"一", "\xB0\xEC"}, {"様", "\xCD\xCD"}, {"分", "\xCA\xAC"},
        {"布", "\xC9\xDB"}, {"正", "\xC0\xB5"}, {"規", "\xB5\xAC"}, {"　", "\xA1\xA1"}, {"キ", "\xA5\xAD"},
        {"ー", "\xA1\xBC"}, {"を", "\xA4\xF2"}, {"押", "\xB2\xA1"}, {"し", "\xA4\xB7"}, {"て", "\xA4\xC6"},
        {"終", "\xBD\xAA"}, {"了", "\xCE\xBB"}, {"。", "\xA1\xA3"}, {"．", "\xA1\xA5"}, {"０", "\xA3\xB0"},
        {"９", "\xA3\xB9"}, {"は", "\xA4\xCF"}, {"か", "\xA4\xAB"}, {"ら", "\xA4\xE9"}, {"ま", "\xA4\xDE"},
        {"で", "\xA4\xC7"}, {"の", "\xA4\xCE"}, {"値", "\xC3\xCD"}, {"入", "\xC6\xFE"}, {"力", "\xCE\xCF"},
        {"く", "\xA4\xAF"}, {"だ", "\xA4\xC0"}, {"さ", "\xA4\xB5"}, {"い", "\xA4\xA4"}, {"例", "\xCE\xE3"},
    };
    for (std::size_t i = 0; i < utf8.size();) {
        bool found = false;
        for (const auto& [from, to] : table) {
            if (utf8.compare(i, std::char_traits<char>::length(from), from) == 0) {
                out += to;
                i += std::char_traits<char>::length(from);
                found = true;
                break;
            }
        }
        if (!found) {
            EXPECT_LT(static_cast<unsigned char>(utf8[i]), 0x80) << "no EUC-JP for byte " << i;
            out += utf8[i++];
        }
    }
    return out;
}

TEST(Program, EucJpConsoleGetsEucJpBytesBothWays)
{
    const Outcome r = run("LC_ALL=ja_JP.EUC-JP", euc_jp("０．９\n40\n1\n\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, euc_jp(prompts + worked_example));
    EXPECT_EQ(r.err, "");
    // The full-width minus of JIS X 0208 (A1DD) is a minus sign: r = ９Ｅ－１.
    const Outcome minus = run("LC_ALL=ja_JP.EUC-JP", "\xA3\xB9\xA3\xC5\xA1\xDD\xA3\xB1\n40\n1\n\n");
    EXPECT_EQ(minus.status, 0);
    EXPECT_EQ(minus.err, "");
    EXPECT_EQ(minus.out, euc_jp(prompts + worked_example));
    // A file saved in UTF-8 reads as UTF-8 there too.
    const Outcome utf8 = run("LC_ALL=ja_JP.EUC-JP", "０．９\n40\n1\n\n");
    EXPECT_EQ(utf8.status, 0);
    EXPECT_EQ(utf8.out, euc_jp(prompts + worked_example));
    EXPECT_EQ(utf8.err, "");
    // Bytes that are neither EUC-JP nor UTF-8 are refused, in EUC-JP.
    const Outcome bad = run("LC_ALL=ja_JP.EUC-JP", "\xA3\n0.9\n40\n1\n\n");
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.out.substr(0, 2 * euc_jp("信頼性係数 = ").size()), euc_jp("信頼性係数 = 信頼性係数 = "));
    EXPECT_EQ(bad.err, euc_jp("信頼性係数は0から1までの数値で入力してください（例：0.9）。\n"));
}

}  // namespace
