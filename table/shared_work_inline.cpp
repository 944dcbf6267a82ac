#include "table/shared_work.hpp"

namespace table {

// No threads here: each job runs as it is given.
void share_work(const std::function<void(const GiveJob&)>& make)
{
    make([](const Job& job) { job(); });
}

}  // namespace table
