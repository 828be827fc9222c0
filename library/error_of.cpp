/*
 * Rethrows a captured exception and lets the first matching catch clause choose its errno value.
 */
#include "library/error_of.hpp"

#include <cerrno>
#include <new>
#include <stdexcept>

namespace unmarkify {

int errorOf(const std::exception_ptr& exception) noexcept {
  try {
    // The pointer must hold an exception.
    std::rethrow_exception(exception);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  } catch (const std::invalid_argument&) {
    return EINVAL;
  } catch (...) {
    return ENOTRECOVERABLE;
  }
}

}  // namespace unmarkify
