#include "platform/operation_count.h"

#include "platform/machine.h"

namespace platform {

std::uint64_t console_operations() {
  return machine().operations;
}

void count_console_operation() {
  ++machine().operations;
}

}  // namespace platform
