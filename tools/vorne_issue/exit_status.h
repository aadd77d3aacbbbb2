// The exit statuses of vorne-issue, the same for every command.
#pragma once

namespace vorne_issue {

inline constexpr int kDone = 0;
inline constexpr int kInputError = 1;  // an input missing, unreadable or not what was asked
inline constexpr int kUsageError = 2;  // a wrong command line

}  // namespace vorne_issue
