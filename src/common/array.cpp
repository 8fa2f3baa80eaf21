/*
 * Reports a failed index check; kv_printf_err must not return, since this function is declared
 * noreturn.
 */
#include "common/array.h"

#include "common/messages.h"

namespace kv {

void array_bound_error(const char* name, int dim, long index, long lo, long hi) {
  kv_printf_err(70, "Index %ld out of bounds (%ld:%ld) in dimension %d of array %s.", index, lo,
                hi, dim, name);
}

}  // namespace kv
