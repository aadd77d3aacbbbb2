#include "e2e/ssh_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kListenTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(10);
// Where sshd, started by root, runs its unprivileged part; Debian's service
// makes it at its start, and so the tests do where it is missing.
constexpr const char* kPrivilegeSeparationDirectory = "/run/sshd";
// Logins that may be under way at once: the benchmark's hundred, and more.
constexpr int kMostStartups = 200;

// Starts a program with its output in `log`; throws when it cannot.
pid_t spawn(const std::vector<std::string>& arguments, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failed));
  }
  return pid;
}

// Runs a program to its end; throws when it fails.
void run(const std::vector<std::string>& arguments, const fs::path& log) {
  const pid_t pid = spawn(arguments, log);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " failed");
  }
}

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port nothing listens on now, as the system hands one out.
int free_port() {
  const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  const bool bound = bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(socket_fd);
  if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
  return ntohs(address.sin_port);
}

bool accepts_connections(int port) {
  const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(port);
  const bool connected =
      connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket_fd);
  return connected;
}

std::string user_name() {
  const passwd* entry = getpwuid(geteuid());
  if (entry == nullptr) throw std::runtime_error("the current user has no name");
  return entry->pw_name;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every process's parent, from /proc.
std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> parent_of;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = file_text(entry.path() / "stat");
    // After the program's name in parentheses: the state, then the parent.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && state != "Z") parent_of[std::stoi(name)] = parent;
  }
  return parent_of;
}

std::vector<pid_t> descendants(pid_t root) {
  const std::map<pid_t, pid_t> parent_of = parents();
  std::vector<pid_t> found;
  for (const auto& [pid, parent] : parent_of) {
    for (pid_t above = parent; above > 1;) {
      if (above == root) {
        found.push_back(pid);
        break;
      }
      const auto next = parent_of.find(above);
      if (next == parent_of.end()) break;
      above = next->second;
    }
  }
  return found;
}

}  // namespace

SshServer::SshServer(SshPrograms programs, const std::string& command)
    : programs_(std::move(programs)) {
  const fs::path dir = scratch_.path();
  const fs::path log = dir / "sshd.log";
  for (const char* key : {"host_key", "user_key"}) {
    run({programs_.ssh_keygen.string(), "-q", "-t", "ed25519", "-N", "", "-f",
         (dir / key).string()},
        log);
  }
  fs::copy_file(dir / "user_key.pub", dir / "authorized_keys");
  if (geteuid() == 0 && !fs::exists(kPrivilegeSeparationDirectory)) {
    fs::create_directories(kPrivilegeSeparationDirectory);
    fs::permissions(kPrivilegeSeparationDirectory,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
  }
  port_ = free_port();
  std::ofstream(dir / "sshd_config")
      << "ListenAddress 127.0.0.1\n"
      << "Port " << port_ << "\n"
      << "HostKey " << (dir / "host_key").string() << "\n"
      << "PidFile none\n"
      << "AuthorizedKeysFile " << (dir / "authorized_keys").string() << "\n"
      << "StrictModes no\n"
      << "UsePAM no\n"
      << "PubkeyAuthentication yes\n"
      << "PasswordAuthentication no\n"
      << "KbdInteractiveAuthentication no\n"
      << "PermitRootLogin prohibit-password\n"
      << "AcceptEnv LANG LC_* COLORTERM\n"
      << "PrintMotd no\n"
      << "PrintLastLog no\n"
      << "MaxStartups " << kMostStartups << "\n"
      << "Match User " << user_name() << "\n"
      << "  ForceCommand " << command << "\n"
      << "  PermitTTY yes\n"
      << "  AllowTcpForwarding no\n"
      << "  AllowStreamLocalForwarding no\n"
      << "  AllowAgentForwarding no\n"
      << "  X11Forwarding no\n"
      << "  PermitTunnel no\n";
  std::ofstream(dir / "known_hosts")
      << "[127.0.0.1]:" << port_ << " " << file_text(dir / "host_key.pub");

  pid_ = spawn({programs_.sshd.string(), "-D", "-e", "-f", (dir / "sshd_config").string()}, log);
  for (const auto deadline = Clock::now() + kListenTimeout; !accepts_connections(port_);) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_ || Clock::now() > deadline) {
      pid_ = -1;
      throw std::runtime_error("sshd does not listen:\n" + this->log());
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

// The listener first, then whatever of its sessions is left.
SshServer::~SshServer() {
  if (pid_ < 0) return;
  const std::vector<pid_t> left = sessions_processes();
  kill(pid_, SIGTERM);
  for (const auto deadline = Clock::now() + kStopTimeout;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  for (pid_t pid : left) kill(pid, SIGKILL);
}

PtyOptions SshServer::client(std::vector<std::pair<std::string, std::string>> environment) const {
  const fs::path dir = scratch_.path();
  PtyOptions options;
  options.program = programs_.ssh;
  options.arguments = {"-tt",
                       "-F",
                       "/dev/null",
                       "-o",
                       "BatchMode=yes",
                       "-o",
                       "IdentitiesOnly=yes",
                       "-o",
                       "IdentityAgent=none",
                       "-o",
                       "IdentityFile=" + (dir / "user_key").string(),
                       "-o",
                       "UserKnownHostsFile=" + (dir / "known_hosts").string(),
                       "-o",
                       "GlobalKnownHostsFile=/dev/null",
                       "-o",
                       "StrictHostKeyChecking=yes",
                       "-o",
                       "SendEnv=LANG LC_* COLORTERM",
                       "-o",
                       "LogLevel=ERROR",
                       "-p",
                       std::to_string(port_),
                       user_name() + "@127.0.0.1"};
  options.environment = std::move(environment);
  return options;
}

std::vector<pid_t> SshServer::processes_of(const fs::path& program) const {
  std::error_code error;
  const fs::path wanted = fs::canonical(program, error);
  std::vector<pid_t> found;
  for (pid_t pid : sessions_processes()) {
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (!error && exe == wanted) found.push_back(pid);
  }
  return found;
}

std::vector<pid_t> SshServer::sessions_processes() const {
  return pid_ < 0 ? std::vector<pid_t>{} : descendants(pid_);
}

std::string SshServer::log() const {
  return file_text(scratch_.path() / "sshd.log");
}

}  // namespace e2e
