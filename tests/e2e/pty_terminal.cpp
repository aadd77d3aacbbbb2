#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 65536;
constexpr int kExitStatusOfFailedExec = 127;
constexpr int kSignalStatusBase = 128;
// Without a pidfd the end of the program is noticed by asking this often.
constexpr int kReapIntervalMs = 10;
constexpr int kInheritedDescriptorsChecked = 1024;
constexpr auto kWriteTimeout = std::chrono::seconds(2);
// After the program ended, output still buffered in the pty is read this long at most.
constexpr auto kDrainTimeout = std::chrono::seconds(2);
constexpr std::uint32_t kWideCharContinuation = 0xFFFFFFFF;
constexpr int kPrivateModeAutowrap = 7;
constexpr int kPrivateModeAlternateScroll = 1007;
constexpr int kPrivateModeMouseReports = 1000;
constexpr int kPrivateModeSgrMouse = 1006;
constexpr int kPrivateModesAlternateScreen[] = {47, 1047, 1049};
constexpr char kEscape = '\x1b';
constexpr char kCancel = '\x18';
constexpr char kSubstitute = '\x1a';

int poll_timeout_ms(Clock::duration left) {
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

std::string errno_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void append_utf8(std::string& out, char32_t ch) {
  const auto code = static_cast<std::uint32_t>(ch);
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

VTermColor rgb_color(std::uint32_t rgb) {
  VTermColor color;
  vterm_color_rgb(&color, static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                  static_cast<std::uint8_t>(rgb));
  return color;
}

std::uint32_t packed_rgb(const VTermScreen* screen, VTermColor color) {
  vterm_screen_convert_color_to_rgb(screen, &color);
  return (std::uint32_t{color.rgb.red} << 16) | (std::uint32_t{color.rgb.green} << 8) |
         color.rgb.blue;
}

int decode_wait_status(int status) {
  if (WIFSIGNALED(status)) return kSignalStatusBase + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// What the child reports through the exec pipe when it cannot start the program.
struct StartFailure {
  int error;
  char step[16];
};

[[noreturn]] void fail_in_child(int report_fd, const char* step) {
  StartFailure failure{errno, {}};
  std::strncpy(failure.step, step, sizeof failure.step - 1);
  [[maybe_unused]] const ssize_t ignored = write(report_fd, &failure, sizeof failure);
  _exit(kExitStatusOfFailedExec);
}

// In the child, before the exec: a process outside the child's group, in its
// session, with a child of its own that joins the group and sleeps. Both
// end when the session's terminal hangs up the group.
void keep_group_from_orphaning() {
  const pid_t group = getpgrp();
  if (fork() != 0) return;
  const int null = open("/dev/null", O_RDWR);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(null, fd);
  close_range(STDERR_FILENO + 1, ~0U, 0);
  setpgid(0, 0);
  const pid_t keeper = fork();
  if (keeper == 0) {
    setpgid(0, group);
    for (;;) pause();
  }
  if (keeper > 0) {
    setpgid(keeper, group);
    while (waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  _exit(0);
}

void reset_signals_in_child() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

bool PtyTerminal::available(std::string* reason) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    *reason = errno_text("posix_openpt");
    return false;
  }
  bool usable = false;
  char slave_name[256];
  if (grantpt(master) != 0) {
    *reason = errno_text("grantpt");
  } else if (unlockpt(master) != 0) {
    *reason = errno_text("unlockpt");
  } else if (ptsname_r(master, slave_name, sizeof slave_name) != 0) {
    *reason = errno_text("ptsname");
  } else {
    const int slave = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
      *reason = errno_text(slave_name);
    } else {
      close(slave);
      usable = true;
    }
  }
  close(master);
  return usable;
}

PtyTerminal::PtyTerminal(PtyOptions options) : options_(std::move(options)) {
  vterm_ = vterm_new(options_.rows, options_.cols);
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, options_.utf8 ? 1 : 0);
  vterm_output_set_callback(vterm_, &PtyTerminal::on_output, this);
  VTermState* state = vterm_obtain_state(vterm_);
  const VTermColor default_fg = rgb_color(options_.default_fg_rgb);
  const VTermColor default_bg = rgb_color(options_.default_bg_rgb);
  vterm_state_set_default_colors(state, &default_fg, &default_bg);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &PtyTerminal::on_settermprop,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = &PtyTerminal::on_scrollback_push,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
  vterm_input_write(vterm_, options_.screen_before.data(), options_.screen_before.size());
  properties_set_.clear();  // what the reset set is not the program's doing
  for (const auto& [prop, value] : property_values_) properties_at_start_[prop] = value;
  try {
    start();
  } catch (...) {
    if (master_ >= 0) close(master_);
    vterm_free(vterm_);
    throw;
  }
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !exit_status_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  if (pidfd_ >= 0) close(pidfd_);
  vterm_free(vterm_);
}

void PtyTerminal::start() {
  // Everything the child needs is built before fork.
  std::vector<std::string> argument_strings = {options_.program.string()};
  argument_strings.insert(argument_strings.end(), options_.arguments.begin(),
                          options_.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argument_strings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment_strings;
  const auto overridden = [&](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    if (name == "LINES" || name == "COLUMNS") return true;
    return std::any_of(options_.environment.begin(), options_.environment.end(),
                       [&](const auto& setting) { return setting.first == name; });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry)) environment_strings.emplace_back(*entry);
  }
  for (const auto& [name, value] : options_.environment) {
    environment_strings.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const std::string directory = options_.working_directory.string();
  const std::string stdin_path = options_.stdin_file ? options_.stdin_file->string() : "";
  const std::string stdout_path = options_.stdout_file ? options_.stdout_file->string() : "";
  const std::string stderr_path = options_.stderr_file ? options_.stderr_file->string() : "";
  const std::optional<std::pair<uid_t, gid_t>> run_as = options_.run_as;
  const bool as_a_shell_job = options_.as_a_shell_job;
  const std::vector<int> closed_handles = options_.closed_handles;
  const bool controlling_terminal = options_.controlling_terminal;
  const bool terminal_for_owner_only = options_.terminal_for_owner_only;
  const std::optional<rlim_t> descriptor_limit = options_.descriptor_limit;

  int report[2];
  int gate[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error(errno_text("pipe2"));
  if (pipe2(gate, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    throw std::runtime_error(errno_text("pipe2"));
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.cols);
  termios initial = options_.initial_termios.value_or(termios{});
  pid_ = forkpty(&master_, nullptr, options_.initial_termios ? &initial : nullptr, &size);
  if (pid_ < 0) {
    const std::string failure = errno_text("forkpty");
    for (int fd : {report[0], report[1], gate[0], gate[1]}) close(fd);
    throw std::runtime_error(failure);
  }
  if (pid_ == 0) {
    close(report[0]);
    close(gate[1]);
    // Held until the parent has taken its snapshot of the fresh terminal.
    char go;
    while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
    }
    reset_signals_in_child();
    if (as_a_shell_job) keep_group_from_orphaning();
    if (chdir(directory.c_str()) != 0) fail_in_child(report[1], "chdir");
    if (!controlling_terminal) {
      // Giving the terminal up hangs up its session's foreground: this process.
      signal(SIGHUP, SIG_IGN);
      if (ioctl(STDIN_FILENO, TIOCNOTTY) != 0) fail_in_child(report[1], "TIOCNOTTY");
      signal(SIGHUP, SIG_DFL);
    }
    if (terminal_for_owner_only && fchmod(STDIN_FILENO, S_IRUSR | S_IWUSR) != 0) {
      fail_in_child(report[1], "fchmod terminal");
    }
    if (!stdin_path.empty()) {
      const int fd = open(stdin_path.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) fail_in_child(report[1], "stdin file");
      close(fd);
    }
    if (!stdout_path.empty()) {
      const int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) fail_in_child(report[1], "stdout file");
      close(fd);
    }
    if (!stderr_path.empty()) {
      const int fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) fail_in_child(report[1], "stderr file");
      close(fd);
    }
    if (run_as) {
      if (setgroups(0, nullptr) != 0 || setgid(run_as->second) != 0 || setuid(run_as->first) != 0) {
        fail_in_child(report[1], "run as user");
      }
    }
    // Nothing the test runner left open reaches the program, which may be
    // held to a few descriptors. The exec report goes at the exec itself.
    for (int fd = STDERR_FILENO + 1; fd < kInheritedDescriptorsChecked; ++fd) {
      if (fd != report[1]) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    for (int handle : closed_handles) close(handle);
    if (descriptor_limit) {
      const rlimit limit{*descriptor_limit, *descriptor_limit};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) fail_in_child(report[1], "setrlimit");
    }
    execve(argv[0], argv.data(), envp.data());
    fail_in_child(report[1], "execve");
  }

  close(report[1]);
  close(gate[0]);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  const bool have_termios = tcgetattr(master_, &termios_before_) == 0;
  const std::string termios_failure = have_termios ? "" : errno_text("tcgetattr");
  close(gate[1]);

  StartFailure failure{};
  ssize_t got;
  do {
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got > 0) {
    reap(true);
    throw std::runtime_error("cannot start " + options_.program.string() + ": " + failure.step +
                             ": " + std::strerror(failure.error));
  }
  if (!have_termios) throw std::runtime_error(termios_failure);
#ifdef SYS_pidfd_open
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
#endif
}

bool PtyTerminal::write_all(std::string_view bytes) {
  const auto deadline = Clock::now() + kWriteTimeout;
  while (!bytes.empty()) {
    if (master_ < 0) return false;
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return false;
    pollfd writable{master_, POLLOUT, 0};
    if (poll(&writable, 1, poll_timeout_ms(deadline - Clock::now())) <= 0) return false;
  }
  return true;
}

bool PtyTerminal::send(std::string_view bytes) {
  return write_all(bytes);
}

// libvterm hands over what the terminal sends back (keys, replies) through
// on_output while one of its calls runs; it is written once the call returned.
void PtyTerminal::on_output(const char* bytes, std::size_t length, void* self) {
  static_cast<PtyTerminal*>(self)->replies_.append(bytes, length);
}

bool PtyTerminal::flush_replies() {
  std::string pending;
  pending.swap(replies_);
  return write_all(pending);
}

bool PtyTerminal::send_key(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vterm_, key, modifiers);
  return flush_replies();
}

bool PtyTerminal::send_char(char32_t ch, VTermModifier modifiers) {
  vterm_keyboard_unichar(vterm_, static_cast<std::uint32_t>(ch), modifiers);
  return flush_replies();
}

bool PtyTerminal::send_wheel(bool up) {
  if (mouse_reports_) {
    constexpr int kWheelUpButton = 4;
    constexpr int kWheelDownButton = 5;
    vterm_mouse_button(vterm_, up ? kWheelUpButton : kWheelDownButton, true, VTERM_MOD_NONE);
    return flush_replies();
  }
  if (!on_alternate_screen_ || !alternate_scroll_) return true;
  return send_key(up ? VTERM_KEY_UP : VTERM_KEY_DOWN);
}

bool PtyTerminal::send_click(int row, int col) {
  vterm_mouse_move(vterm_, row - 1, col - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vterm_, 1, true, VTERM_MOD_NONE);
  vterm_mouse_button(vterm_, 1, false, VTERM_MOD_NONE);
  return flush_replies();
}

int PtyTerminal::on_settermprop(VTermProp prop, VTermValue* value, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  if (prop == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible_ = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) {
    terminal->on_alternate_screen_ = value->boolean != 0;
    if (value->boolean) {
      terminal->used_alternate_screen_ = true;
      VTermValue background{};
      vterm_state_get_penattr(vterm_obtain_state(terminal->vterm_), VTERM_ATTR_BACKGROUND,
                              &background);
      if (VTERM_COLOR_IS_DEFAULT_BG(&background.color)) {
        terminal->took_alternate_screen_in_default_colours_ = true;
      }
    }
  }
  // The cursor's blink and shape come back as they were with the cursor
  // the normal screen restores: that is no property set.
  const bool numeric = prop == VTERM_PROP_CURSORBLINK || prop == VTERM_PROP_CURSORSHAPE;
  const int number = prop == VTERM_PROP_CURSORBLINK ? value->boolean : value->number;
  if (numeric) terminal->property_values_[prop] = number;
  const auto at_start = terminal->properties_at_start_.find(prop);
  const bool as_at_start =
      numeric && at_start != terminal->properties_at_start_.end() && at_start->second == number;
  if (prop != VTERM_PROP_CURSORVISIBLE && prop != VTERM_PROP_ALTSCREEN && !as_at_start) {
    terminal->properties_set_.insert(prop);
  }
  return 1;
}

int PtyTerminal::on_scrollback_push(int cols, const VTermScreenCell* cells, void* self) {
  std::string line;
  for (int col = 0; col < cols; ++col) {
    if (cells[col].chars[0] == kWideCharContinuation) continue;
    if (cells[col].chars[0] == 0) {
      line += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cells[col].chars[i] != 0; ++i) {
      append_utf8(line, static_cast<char32_t>(cells[col].chars[i]));
    }
  }
  line.erase(line.find_last_not_of(' ') + 1);
  static_cast<PtyTerminal*>(self)->scrollback_.push_back(std::move(line));
  return 1;
}

void PtyTerminal::ModeTracker::feed(char byte, PtyTerminal& terminal) {
  if (byte == kEscape) {
    state_ = State::kEscape;
    return;
  }
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        parameters_.clear();
        has_intermediates_ = false;
        return;
      }
      if (byte == 'c') terminal.autowrap_ = true;  // full reset
      state_ = State::kGround;
      return;
    case State::kCsi:
      if (byte == kCancel || byte == kSubstitute) {
        state_ = State::kGround;
      } else if (byte >= 0x30 && byte <= 0x3F) {
        parameters_ += byte;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        has_intermediates_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_csi(byte, terminal);
        state_ = State::kGround;
      }
      return;
  }
}

void PtyTerminal::ModeTracker::finish_csi(char final_byte, PtyTerminal& terminal) {
  if (has_intermediates_ || (final_byte != 'h' && final_byte != 'l')) return;
  if (parameters_.empty() || parameters_.front() != '?') return;
  const bool set = final_byte == 'h';
  std::istringstream modes(parameters_.substr(1));
  std::string mode_text;
  while (std::getline(modes, mode_text, ';')) {
    if (mode_text.empty() || mode_text.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const int mode = std::stoi(mode_text);
    if (mode == kPrivateModeAutowrap) terminal.autowrap_ = set;
    if (mode == kPrivateModeAlternateScroll) terminal.alternate_scroll_ = set;
    if (mode == kPrivateModeMouseReports) terminal.mouse_reports_ = set;
    if (mode == kPrivateModeSgrMouse) terminal.sgr_mouse_reports_ = set;
    for (int alternate : kPrivateModesAlternateScreen) {
      if (mode == alternate && set) terminal.used_alternate_screen_ = true;
    }
  }
}

namespace {

// Bytes at the end of text that begin a UTF-8 sequence not yet complete.
std::size_t incomplete_utf8_suffix(const std::string& text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t needed = 1;
    if ((byte & 0xE0) == 0xC0) needed = 2;
    if ((byte & 0xF0) == 0xE0) needed = 3;
    if ((byte & 0xF8) == 0xF0) needed = 4;
    return needed > back ? back : 0;
  }
  return 0;
}

}  // namespace

void PtyTerminal::feed(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  for (std::size_t i = 0; i < length; ++i) modes_.feed(bytes[i], *this);
  utf8_tail_.append(bytes, length);
  const std::size_t keep = options_.utf8 ? incomplete_utf8_suffix(utf8_tail_) : 0;
  vterm_input_write(vterm_, utf8_tail_.data(), utf8_tail_.size() - keep);
  utf8_tail_.erase(0, utf8_tail_.size() - keep);
  if (options_.answers && !replies_.empty()) replies_ = options_.answers(replies_);
  flush_replies();
}

// A slice of what the link carries at a time, read and then held back until
// the link would have carried it.
constexpr std::chrono::microseconds kLinkSlice{2000};
constexpr int kBitsPerByte = 10;  // a start bit, eight data bits, a stop bit

std::size_t PtyTerminal::carry_over_link(std::size_t bytes) {
  const double bytes_per_second = static_cast<double>(*link_bits_per_second_) / kBitsPerByte;
  if (bytes == 0) {
    const double slice = bytes_per_second * std::chrono::duration<double>(kLinkSlice).count();
    return std::clamp<std::size_t>(static_cast<std::size_t>(slice), 1, kReadChunk);
  }
  const auto carried = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(bytes) / bytes_per_second));
  link_free_at_ = std::max(link_free_at_, Clock::now()) + carried;
  std::this_thread::sleep_until(link_free_at_);
  return bytes;
}

bool PtyTerminal::read_available() {
  bool got_any = false;
  char buffer[kReadChunk];
  const std::size_t chunk = link_bits_per_second_ ? carry_over_link(0) : kReadChunk;
  while (master_ >= 0 && !end_of_output_) {
    const ssize_t got = read(master_, buffer, chunk);
    if (got > 0) {
      if (link_bits_per_second_) carry_over_link(static_cast<std::size_t>(got));
      feed(buffer, static_cast<std::size_t>(got));
      got_any = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      break;
    } else {
      // EIO: every holder of the slave side has closed it. A program started
      // with its standard handles closed may still open its terminal.
      if (reap(false)) {
        end_of_output_ = true;
      } else {
        poll(nullptr, 0, kReapIntervalMs);
      }
      break;
    }
  }
  return got_any;
}

void PtyTerminal::pump(Duration time) {
  const auto deadline = Clock::now() + time;
  for (auto left = deadline - Clock::now(); left > Clock::duration::zero();
       left = deadline - Clock::now()) {
    if (master_ < 0 || end_of_output_) {
      poll(nullptr, 0, poll_timeout_ms(left));
      continue;
    }
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, poll_timeout_ms(left)) > 0) read_available();
  }
}

bool PtyTerminal::wait_until(const std::function<bool()>& done, Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  read_available();
  while (!done()) {
    const auto left = deadline - Clock::now();
    if (master_ < 0 || end_of_output_ || left <= Clock::duration::zero()) return false;
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, poll_timeout_ms(left)) > 0) read_available();
  }
  return true;
}

bool PtyTerminal::reap(bool block) {
  if (exit_status_) return true;
  int status = 0;
  rusage usage{};
  pid_t result;
  do {
    result = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
  } while (result < 0 && errno == EINTR);
  if (result != pid_) return false;
  exit_status_ = decode_wait_status(status);
  usage_ = usage;
  termios after{};
  if (master_ >= 0 && tcgetattr(master_, &after) == 0) termios_after_ = after;
  return true;
}

bool PtyTerminal::running() {
  return !reap(false);
}

void PtyTerminal::drain_until(Clock::time_point deadline) {
  read_available();
  while (master_ >= 0 && !end_of_output_) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return;
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, poll_timeout_ms(left)) > 0) read_available();
  }
}

std::optional<int> PtyTerminal::wait_exit(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reap(false)) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return std::nullopt;
    pollfd watched[2];
    nfds_t count = 0;
    if (master_ >= 0 && !end_of_output_) watched[count++] = {master_, POLLIN, 0};
    if (pidfd_ >= 0) watched[count++] = {pidfd_, POLLIN, 0};
    int wait_ms = poll_timeout_ms(left);
    if (pidfd_ < 0) wait_ms = std::min(wait_ms, kReapIntervalMs);
    if (poll(watched, count, wait_ms) > 0) read_available();
  }
  drain_until(Clock::now() + kDrainTimeout);
  return exit_status_;
}

std::optional<int> PtyTerminal::wait_exit_without_reading(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reap(false)) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return std::nullopt;
    if (pidfd_ >= 0) {
      pollfd ended{pidfd_, POLLIN, 0};
      poll(&ended, 1, poll_timeout_ms(left));
    } else {
      poll(nullptr, 0, std::min(poll_timeout_ms(left), kReapIntervalMs));
    }
  }
  return exit_status_;
}

std::size_t PtyTerminal::unread_output_bytes() const {
  int count = 0;
  if (master_ < 0 || ioctl(master_, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
}

void PtyTerminal::send_signal(int signal_number) {
  if (!exit_status_) kill(pid_, signal_number);
}

void PtyTerminal::close_master() {
  if (master_ < 0) return;
  close(master_);
  master_ = -1;
  end_of_output_ = true;
}

void PtyTerminal::resize(int rows, int cols) {
  options_.rows = rows;
  options_.cols = cols;
  vterm_set_size(vterm_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

bool PtyTerminal::wait_until_quiet(Duration quiet, Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  read_available();
  for (auto last_output = Clock::now(); Clock::now() - last_output < quiet;) {
    const auto left = deadline - Clock::now();
    if (master_ < 0 || end_of_output_ || left <= Clock::duration::zero()) return false;
    pollfd readable{master_, POLLIN, 0};
    const auto until_quiet = quiet - (Clock::now() - last_output);
    if (poll(&readable, 1, poll_timeout_ms(std::min<Clock::duration>(left, until_quiet))) > 0 &&
        read_available()) {
      last_output = Clock::now();
    }
  }
  return true;
}

std::optional<int> PtyTerminal::find_row(std::string_view prefix) const {
  for (int row = 1; row <= options_.rows; ++row) {
    if (row_text(row).starts_with(prefix)) return row;
  }
  return std::nullopt;
}

std::optional<std::chrono::microseconds> PtyTerminal::cpu_time() const {
  using std::chrono::microseconds;
  if (usage_) {
    const auto of = [](const timeval& time) {
      return microseconds(time.tv_sec * 1000000LL + time.tv_usec);
    };
    return of(usage_->ru_utime) + of(usage_->ru_stime);
  }
  // /proc/<pid>/stat: the fields after the name in parentheses; utime and
  // stime are the 14th and 15th of the whole line, in clock ticks.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  constexpr int kFieldsBeforeUtime = 11;
  std::string skipped;
  for (int i = 0; i < kFieldsBeforeUtime; ++i) fields >> skipped;
  long long user_ticks = 0;
  long long system_ticks = 0;
  if (!(fields >> user_ticks >> system_ticks)) return std::nullopt;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  if (ticks_per_second <= 0) return std::nullopt;
  return microseconds((user_ticks + system_ticks) * 1000000LL / ticks_per_second);
}

std::optional<long long> PtyTerminal::context_switches() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  std::optional<long long> switches;
  while (std::getline(status, line)) {
    if (line.find("ctxt_switches:") == std::string::npos) continue;
    switches = switches.value_or(0) + std::stoll(line.substr(line.find(':') + 1));
  }
  return switches;
}

bool PtyTerminal::stopped() const {
  // /proc/<pid>/stat: the state is the first field after the name in parentheses.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T';
}

void PtyTerminal::show_written_by_others(std::string_view bytes) {
  for (char byte : bytes) modes_.feed(byte, *this);
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

bool PtyTerminal::pen_is_default() const {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK,
                              VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
    value = VTermValue{};
    vterm_state_get_penattr(state, attribute, &value);
    if (value.boolean != 0) return false;
  }
  for (VTermAttr attribute : {VTERM_ATTR_UNDERLINE, VTERM_ATTR_FONT}) {
    value = VTermValue{};
    vterm_state_get_penattr(state, attribute, &value);
    if (value.number != 0) return false;
  }
  return true;
}

std::optional<termios> PtyTerminal::termios_now() const {
  termios now{};
  if (master_ < 0 || tcgetattr(master_, &now) != 0) return std::nullopt;
  return now;
}

TerminalCell PtyTerminal::cell(int row, int col) const {
  VTermScreenCell screen_cell{};
  TerminalCell result;
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &screen_cell) == 0) return result;
  if (screen_cell.chars[0] != 0) result.ch = static_cast<char32_t>(screen_cell.chars[0]);
  result.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&screen_cell.fg);
  result.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&screen_cell.bg);
  if (VTERM_COLOR_IS_INDEXED(&screen_cell.fg) && !result.fg_default) {
    result.fg_index = screen_cell.fg.indexed.idx;
  }
  if (VTERM_COLOR_IS_INDEXED(&screen_cell.bg) && !result.bg_default) {
    result.bg_index = screen_cell.bg.indexed.idx;
  }
  result.fg_rgb = packed_rgb(screen_, screen_cell.fg);
  result.bg_rgb = packed_rgb(screen_, screen_cell.bg);
  result.blink = screen_cell.attrs.blink != 0;
  result.bold = screen_cell.attrs.bold != 0;
  result.reverse = screen_cell.attrs.reverse != 0;
  if (result.reverse) std::swap(result.fg_rgb, result.bg_rgb);
  return result;
}

std::string PtyTerminal::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= options_.cols; ++c) {
    VTermScreenCell screen_cell{};
    if (vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &screen_cell) == 0) break;
    if (screen_cell.chars[0] == kWideCharContinuation) continue;
    if (screen_cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && screen_cell.chars[i] != 0; ++i) {
      append_utf8(out, static_cast<char32_t>(screen_cell.chars[i]));
    }
  }
  return out;
}

std::string PtyTerminal::row_text(int row) const {
  return text(row, 1, options_.cols);
}

std::string PtyTerminal::row_text_trimmed(int row) const {
  std::string out = row_text(row);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string PtyTerminal::screen_dump() const {
  std::string dump;
  for (int row = 1; row <= options_.rows; ++row) {
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + row_text(row) + "|\n";
  }
  const CursorPosition at = cursor();
  dump += "cursor " + std::to_string(at.row) + "," + std::to_string(at.col) +
          (cursor_visible_ ? " visible" : " hidden") + "\n";
  return dump;
}

CursorPosition PtyTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

std::string termios_difference(const termios& expected, const termios& actual) {
  std::ostringstream difference;
  difference << std::hex;
  const auto flags = [&](const char* name, tcflag_t want, tcflag_t got) {
    if (want != got) difference << name << " 0x" << want << " became 0x" << got << "; ";
  };
  flags("c_iflag", expected.c_iflag, actual.c_iflag);
  flags("c_oflag", expected.c_oflag, actual.c_oflag);
  flags("c_cflag", expected.c_cflag, actual.c_cflag);
  flags("c_lflag", expected.c_lflag, actual.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      difference << "c_cc[" << std::dec << i << "] 0x" << std::hex << int{expected.c_cc[i]}
                 << " became 0x" << int{actual.c_cc[i]} << "; ";
    }
  }
  return difference.str();
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorne-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(errno_text("mkdtemp"));
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::copy_files_from(const std::filesystem::path& source) const {
  for (const auto& entry : std::filesystem::directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace e2e
