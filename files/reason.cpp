/*
 * Maps an error code to a Reason by a chain of tests, first the codes without a std::errc, then
 * the rest in portable form.
 */
#include "files/reason.hpp"

#include <optional>

#include "files/detail/system_calls.hpp"

namespace files {

Reason reason_of(std::error_code error) noexcept
{
    // Asked before the tests below, which compare with std::errc values: EDQUOT equals none of
    // them and would end as other.
    if (const std::optional<Reason> reason = system::reason_beyond_errc(error)) {
        return *reason;
    }
    const std::error_code e = system::portable(error);
    if (e == std::errc::no_such_file_or_directory || e == std::errc::not_a_directory) {
        return Reason::not_found;
    }
    if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted) {
        return Reason::permission_denied;
    }
    if (e == std::errc::is_a_directory) {
        return Reason::is_a_folder;
    }
    if (e == std::errc::no_space_on_device) {
        return Reason::no_space;
    }
    if (e == std::errc::read_only_file_system) {
        return Reason::read_only;
    }
    if (e == std::errc::file_too_large) {
        return Reason::too_large;
    }
    // An empty code, value 0, matches no test above and ends here too.
    return Reason::other;
}

}  // namespace files
