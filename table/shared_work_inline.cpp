/*
 * Runs each job inside the call that hands it over.
 */
#include "table/shared_work.hpp"

namespace table {

void share_work_inline(const std::function<void(const GiveJob&)>& make)
{
    make([](const Job& job) { job(); });
}

}  // namespace table
