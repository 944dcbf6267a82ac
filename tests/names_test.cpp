// Blanks and column names as spreadsheets hold them.  The folded forms are
// Python's unicodedata.normalize("NFKC", ...) with the white space taken out
// (checked once over every BMP code point: where fold_name changes a text,
// it gives what NFKC gives).

#include <gtest/gtest.h>

#include <string_view>

#include "encoding/names.hpp"

namespace {

TEST(Names, TrimsEveryKindOfSpace)
{
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {"  ", ""},
        {"\u3000", ""},
        {"\u3000\u00A0 \t\u202F", ""},
        {" 60 ", "60"},
        {"\u300060\u3000", "60"},
        {"\u2003山田\u2009太郎\u205F", "山田\u2009太郎"},
        {"\r\n欠\u0085", "欠"},
        {"\u200B", "\u200B"},      // zero width, not a space
        {"\xE3\x80", "\xE3\x80"},  // a broken character is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding::trim_spaces(c.text), c.trimmed) << c.text;
    }
}

TEST(Names, FoldsWhatNfkcFoldsInNames)
{
    struct Case {
        std::string_view name, folded;
    };
    const Case cases[] = {
        {"問１", "問1"},
        {"氏　名", "氏名"},
        {" Ｓｃｏｒｅ　Total ", "ScoreTotal"},
        {"ﾃｽﾄ", "テスト"},
        {"ｶﾞｸｾｷﾊﾞﾝｺﾞｳ", "ガクセキバンゴウ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｳﾞｧ", "ヴァ"},
        {"ﾜﾞｦﾞ", "ヷヺ"},
        {"か\u3099は\u309A", "がぱ"},
        {"ﾝﾞ", "ン\u3099"},  // no composed form
        {"ﾞｱ", "\u3099ア"},
        {"問①", "問1"},
        {"⑳㉑㊿", "202150"},
        {"⑴⒈", "(1)1."},
        {"Ⅻⅳ", "XIIiv"},
        {"x²₃⁰", "x230"},
        {"Ⓐⓩ⓪", "Az0"},
        {"合計", "合計"},
        {"ＡＢＣ\xFF", "ABC\xFF"},  // a broken byte is kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding::fold_name(c.name), c.folded) << c.name;
    }
}

}  // namespace
