// An OpenSSH server of its own for the tests and benchmarks of serving an
// issue over SSH: on 127.0.0.1 and a free port, with host and user keys, its
// configuration and its log in a scratch folder, run as the current user,
// and every login forced into one command, as a reading room would have it.
// Nothing of the user's ~/.ssh or of the system's sshd configuration counts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace e2e {

struct SshPrograms {
  std::filesystem::path sshd;
  std::filesystem::path ssh;
  std::filesystem::path ssh_keygen;
};

class SshServer {
 public:
  // Starts sshd forcing `command` on every login; throws std::runtime_error
  // with sshd's log when it does not listen.
  SshServer(SshPrograms programs, const std::string& command);
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // A pty running ssh -tt that logs in, ready for PtyTerminal; the terminal
  // settings the client sends (TERM, the locale) from `environment`.
  PtyOptions client(std::vector<std::pair<std::string, std::string>> environment) const;

  // The running processes below the server whose program is `program`.
  std::vector<pid_t> processes_of(const std::filesystem::path& program) const;
  // The running processes below the server, the listener itself not counted.
  std::vector<pid_t> sessions_processes() const;

  std::string log() const;

 private:
  SshPrograms programs_;
  ScratchDirectory scratch_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace e2e
