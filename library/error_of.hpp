// The errno value the C interface returns for an exception, so that none
// leaves it: every exception maps to one of the values unmarkify.h lists.
#pragma once

#include <exception>

namespace unmarkify {

// ENOMEM for std::bad_alloc and std::length_error (no storage, or more than
// a string can hold); EINVAL for std::invalid_argument (an argument the
// function does not take); ENOTRECOVERABLE for any other (a fault inside the
// library, not something the caller did).
int errorOf(const std::exception_ptr& exception) noexcept;

}  // namespace unmarkify
