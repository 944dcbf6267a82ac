#pragma once

// The texts that more than one program says.

#include "words/language.hpp"

namespace words {

// What the dialogue and the class program both say.
struct CommonWords {
    Text press_enter{"Enterキーを押して終了。", "Press Enter to finish."};
    Text output_failed{"出力を書き込めなかったため、終了します。",
                       "The output could not be written; the program stops."};
    Text no_scores{"得点のある受験者がいません。", "No examinee has a score."};
};

inline constexpr CommonWords common_words{};

}  // namespace words
