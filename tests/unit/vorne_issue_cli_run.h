// Running vorne-issue's command line in a test: its exit status and what it
// wrote to standard output and standard error.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vorne_issue/command_line.h"

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

inline CliRun vorne_issue_run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = vorne_issue::run_command_line(arguments, out, err);
  return {status, out.str(), err.str()};
}

// The status of a child that could not set itself up as asked.
inline constexpr int kChildNotPrepared = 125;

// The same in a child process that first sets itself up (a lower limit,
// another user); what that changes stays in the child. The child's output
// comes back through a pipe, which no limit on files holds back.
inline CliRun vorne_issue_run_in_child(const std::vector<std::string>& arguments,
                                       const std::function<bool()>& prepare) {
  int ends[2];
  if (pipe(ends) != 0) return {-1, "", "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const CliRun run = prepare() ? vorne_issue_run(arguments) : CliRun{kChildNotPrepared, "", ""};
    const std::string message = std::to_string(run.out.size()) + "\n" + run.out + run.err;
    for (std::size_t put = 0; put < message.size();) {
      const ssize_t count = write(ends[1], message.data() + put, message.size() - put);
      if (count <= 0) break;
      put += static_cast<std::size_t>(count);
    }
    _exit(run.status);
  }
  close(ends[1]);
  std::string message;
  char chunk[4096];
  for (ssize_t count; (count = read(ends[0], chunk, sizeof chunk)) > 0;)
    message.append(chunk, count);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const std::size_t line_end = message.find('\n');
  if (line_end == std::string::npos) return {-1, "", "the child said nothing"};
  const std::size_t out_size = std::stoul(message.substr(0, line_end));
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, message.substr(line_end + 1, out_size),
          message.substr(line_end + 1 + out_size)};
}

// Root passes every permission check: the child becomes nobody instead.
// False when it cannot.
inline bool without_privileges() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
         setuid(nobody->pw_uid) == 0 && geteuid() != 0;
}

// A run as a user that permissions hold; nothing where the tests cannot be one.
inline std::optional<CliRun> vorne_issue_run_unprivileged(
    const std::vector<std::string>& arguments) {
  const CliRun run = vorne_issue_run_in_child(arguments, without_privileges);
  if (run.status == kChildNotPrepared) return std::nullopt;
  return run;
}
