#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dialogue/dialogue.hpp"

namespace {

const std::string prompts = "信頼性係数 = 受験者総数N = 順位k（1：最下位 <= k <= N：最上位）= ";
const std::string end_prompt = "\nEnterキーを押して終了。";

struct Transcript {
    int status;
    std::string out;
    std::string err;
};

Transcript run(const std::string& input, const numbers::NumberFormat& numbers = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = truescore::run_dialogue(in, out, err, numbers);
    return {status, out.str(), err.str()};
}

std::string results(const std::string& uniform, const std::string& normal)
{
    return "一様分布：　Mean = " + uniform + "\n正規分布：　Mean = " + normal + "\n";
}

struct EstimateCase {
    const char* input;
    const char* uniform;
    const char* normal;
};

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, WholeDialogueByteForByte)
{
    const Transcript t = run(GetParam().input);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, prompts + results(GetParam().uniform, GetParam().normal) + end_prompt);
    EXPECT_EQ(t.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Estimate,
    ::testing::Values(
        EstimateCase{"0.9\n40\n1\n\n", "27.6    95%Invl = [21.4, 33.8]", "29.6    95%Invl = [23.7, 35.5]"},
        // The middle rank: p = 0.5 and z = 0 exactly.
        EstimateCase{"0.5\n1\n1\n\n", "50.0    95%Invl = [36.1, 63.9]", "50.0    95%Invl = [38.7, 61.3]"},
        EstimateCase{"0.5\n200\n100.5\n\n", "50.0    95%Invl = [36.1, 63.9]",
                     "50.0    95%Invl = [38.7, 61.3]"},
        // The mirror rank of the worked example.
        EstimateCase{"0.9\n40\n40\n\n", "72.4    95%Invl = [66.2, 78.6]", "70.4    95%Invl = [64.5, 76.3]"},
        // r = 1: no error of measurement, both intervals collapse.
        EstimateCase{"1\n40\n1\n\n", "27.6    95%Invl = [27.6, 27.6]", "27.6    95%Invl = [27.6, 27.6]"},
        // r = 0: SE = 10, M = (T + 50) / 2, S = sqrt(50).
        EstimateCase{"0\n40\n1\n\n", "27.6    95%Invl = [8.0, 47.2]", "38.8    95%Invl = [24.9, 52.7]"},
        // Negative figures; the quantile needs Newton's fallback here.
        EstimateCase{"0.7\n100000000\n1\n\n", "-7.3    95%Invl = [-18.0, 3.4]",
                     "5.9    95%Invl = [-3.5, 15.3]"},
        // The costliest rank there is.
        EstimateCase{"0.9\n2147483647\n1\n\n", "-12.3    95%Invl = [-18.5, -6.1]",
                     "-6.6    95%Invl = [-12.5, -0.7]"}));

TEST(Dialogue, EndPromptTakesAnyLineOrNone)
{
    for (const char* input : {"0.9\n40\n1\nanything at all\n", "0.9\n40\n1\n", "0.9\n40\n1"}) {
        const Transcript t = run(input);
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.out, prompts +
                             results("27.6    95%Invl = [21.4, 33.8]", "29.6    95%Invl = [23.7, 35.5]") +
                             end_prompt);
    }
}

TEST(Dialogue, CrLfLinesReadLikeLf)
{
    EXPECT_EQ(run("0.9\r\n40\r\n1\r\n\r\n").out, run("0.9\n40\n1\n\n").out);
}

TEST(Dialogue, OutputThatCannotBeWrittenStopsWithItsOwnStatus)
{
    // A stream with no buffer fails every write, as a full disk or a closed
    // pipe does.
    std::istringstream in("0.9\n40\n1\n\n");
    std::ostream out(nullptr);
    std::ostringstream err;
    EXPECT_EQ(truescore::run_dialogue(in, out, err), truescore::exit_output_failed);
    EXPECT_EQ(err.str(), "出力を書き込めなかったため、終了します。\n");
    // Nothing was read after the prompt that could not be shown.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "0.9");
}

// Answers refused and asked again until one is accepted: the whole
// transcript, each question asked once more for every refusal, and the
// message once for each.
struct RefusalCase {
    const char* name;
    std::string input;
    int r_asked, n_asked, k_asked;  // how often each question is asked
    std::string message;            // written for each refusal
    std::string results;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

std::string times(int n, const std::string& s)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

TEST_P(Refusal, AskedAgainUntilAccepted)
{
    const RefusalCase& c = GetParam();
    const Transcript t = run(c.input);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.out, times(c.r_asked, "信頼性係数 = ") + times(c.n_asked, "受験者総数N = ") +
                         times(c.k_asked, "順位k（1：最下位 <= k <= N：最上位）= ") + c.results + end_prompt);
    EXPECT_EQ(t.err, times(c.r_asked + c.n_asked + c.k_asked - 3, c.message));
}

const std::string worked_results =
    results("27.6    95%Invl = [21.4, 33.8]", "29.6    95%Invl = [23.7, 35.5]");
const std::string reliability_refused = "信頼性係数は0から1までの数値で入力してください（例：0.9）。\n";

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Refusal,
    ::testing::Values(
        RefusalCase{"NotANumber", "abc\n0.9\n40\n1\n\n", 2, 1, 1, reliability_refused, worked_results},
        // Above 1 the error of measurement would not be a number; below 0 the
        // interval would be wider than the scale.  0 and 1 themselves are fine.
        RefusalCase{"ReliabilityOutsideZeroToOne", "1.5\n-3\n1.0000001\n-1e-9\n1\n40\n1\n\n", 5, 1, 1,
                    reliability_refused,
                    results("27.6    95%Invl = [27.6, 27.6]", "27.6    95%Invl = [27.6, 27.6]")},
        RefusalCase{"NMustBeAPositive32BitInteger", "0.9\n0\n-3\n2147483648\n4e1\n40.0\n40\n1\n\n", 1, 6, 1,
                    "受験者総数Nは1から2147483647までの整数で入力してください。\n", worked_results},
        RefusalCase{"KMustLieStrictlyBetweenHalfAndNPlusHalf", "0.9\n40\n0.5\n40.5\n-1\nx\n1\n\n", 1, 1, 5,
                    "順位kは0.5より大きく40.5より小さい数値で入力してください。\n", worked_results},
        // A line too long, one that is not UTF-8, one with a NUL.
        RefusalCase{"LinesThatAreNotTextOrTooLong",
                    std::string(10000, '1') + "\n\xff\xfe\n" + std::string("0.9\0", 4) + "\n0.9\n40\n1\n\n",
                    4, 1, 1, reliability_refused, worked_results}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST(Dialogue, RankTooCloseToTheEndsForTheQuantileIsRefused)
{
    // 0.5 < k < N + 0.5 holds, but p is too near 0 or 1 to be resolved: at
    // p = 1.3262e-12 the printed T would be -19.9 where the exact one is
    // -19.95014 (-20.0); from p = 2e-10 on the error in T is below 1.6e-6.
    const std::string edge = "順位kが0.5または1.5に近すぎるため計算できません。\n";
    const Transcript t = run("0.9\n1\n0.5000000000013262\n0.50000000019\n1.49999999981\n0.50000000021\n\n");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.err, edge + edge + edge);
    // p = 2.1000001738e-10: T = -12.46408 in 30-digit arithmetic.
    EXPECT_NE(t.out.find("Mean = -12.5"), std::string::npos);
}

TEST(Dialogue, EndOfInputBeforeTheThirdAnswerStopsWithStatusOne)
{
    const std::string ended = "入力が終わったため、計算せずに終了します。\n";
    struct Case {
        const char* input;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"", "信頼性係数 = ", ""},
        {"0.9\n", "信頼性係数 = 受験者総数N = ", ""},
        {"0.9\n40\n", "信頼性係数 = 受験者総数N = 順位k（1：最下位 <= k <= N：最上位）= ", ""},
        {"0.9\n40\n0\n",
         "信頼性係数 = 受験者総数N = 順位k（1：最下位 <= k <= N：最上位）= 順位k（1：最下位 <= k <= "
         "N：最上位）= ",
         "順位kは0.5より大きく40.5より小さい数値で入力してください。\n"},
    };
    for (const Case& c : cases) {
        const Transcript t = run(c.input);
        EXPECT_EQ(t.status, 1) << c.input;
        EXPECT_EQ(t.out, c.out) << c.input;
        EXPECT_EQ(t.err, std::string(c.err) + ended) << c.input;
    }
}

TEST(Dialogue, NumbersFollowTheGivenFormat)
{
    const numbers::NumberFormat german{",", ".", "\3\3"};
    const Transcript t = run("0.9\n0,9\n40\n0,5\n1\n\n", german);
    EXPECT_EQ(t.status, 0);
    EXPECT_NE(t.out.find(results("27,6    95%Invl = [21,4, 33,8]", "29,6    95%Invl = [23,7, 35,5]")),
              std::string::npos);
    EXPECT_EQ(t.err,
              "信頼性係数は0から1までの数値で入力してください（例：0,9）。\n"
              "順位kは0,5より大きく40,5より小さい数値で入力してください。\n");
}

}  // namespace
