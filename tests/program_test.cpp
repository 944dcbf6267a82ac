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
// stdin_path the file or directory that stdin is opened on.
Outcome run(const std::string& env, const std::string& input, const std::string& stdin_path = "")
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
                                TRUESCORE_PROGRAM + "' first second < '" + in + "' > '" +
                                (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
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
    r = run("", "1.2\n40\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts +
                         "一様分布：　Mean = 27.6    95%Invl = [NaN, NaN]\n"
                         "正規分布：　Mean = NaN    95%Invl = [NaN, NaN]\n\nEnterキーを押して終了。");
}

TEST(Program, RefusedAnswerIsAskedAgain)
{
    const Outcome r = run("LC_ALL=C", "abc\n0.9\n40\n1\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "信頼性係数 = " + prompts + worked_example);
    EXPECT_EQ(r.err, "信頼性係数は数値で入力してください（例：0.9）。\n");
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
    EXPECT_EQ(r.err, "信頼性係数は数値で入力してください（例：0,9）。\n");
    EXPECT_NE(r.out.find("27,6"), std::string::npos);
}

TEST(Program, LcAllOverridesLang)
{
    const Outcome r = run("LANG=de_DE.UTF-8 LC_ALL=C", "0.9\n40\n1\n\n");
    EXPECT_EQ(r.out, prompts + worked_example);
}

TEST(Program, FrenchGroupSeparatorIsNarrowNoBreakSpace)
{
    const Outcome r = run("LC_ALL=fr_FR.UTF-8", "0,9\n2000\n1\u202f000,5\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("一様分布：　Mean = 50,0    95%Invl = [43,8, 56,2]\n"), std::string::npos);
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
        {"９", "\xA3\xB9"},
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
    // The full-width minus of JIS X 0208 (A1DD) is a minus sign: r = -0.5.
    const Outcome minus = run("LC_ALL=ja_JP.EUC-JP", "\xA1\xDD\xA3\xB0\xA1\xA5\xA3\xB5\n40\n1\n\n");
    EXPECT_EQ(minus.status, 0);
    EXPECT_EQ(minus.err, "");
    EXPECT_NE(minus.out.find("Mean = 27.6    95%Invl = [3.6, 51.6]"), std::string::npos);
    // UTF-8 typed at an EUC-JP console is not text there.
    const Outcome bad = run("LC_ALL=ja_JP.EUC-JP", "０．９\n0.9\n40\n1\n\n");
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.out.substr(0, 2 * euc_jp("信頼性係数 = ").size()), euc_jp("信頼性係数 = 信頼性係数 = "));
    EXPECT_NE(bad.err, "");
}

}  // namespace
