#include "hand_over.hpp"

namespace table {

// No threads here: the pieces go straight from make to take.
void hand_over(const std::function<void(const PieceSink&)>& make, const PieceSink& take)
{
    make(take);
}

}  // namespace table
