#include "platform/operation_count.h"

namespace platform {
namespace {
std::uint64_t g_operations = 0;
}  // namespace

std::uint64_t console_operations() {
  return g_operations;
}

void count_console_operation() {
  ++g_operations;
}

}  // namespace platform
