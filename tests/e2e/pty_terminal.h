// Runs a program in a pseudo-terminal and keeps a screen of what it wrote, as
// a terminal emulator (libvterm) shows it, for end-to-end tests.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

struct PtyOptions {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path working_directory = ".";
  int rows = 25;
  int cols = 80;
  // Set on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment = {
      {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LC_ALL", "C.UTF-8"}};
  std::optional<std::filesystem::path> stdin_file;
  std::optional<std::filesystem::path> stdout_file;
  std::optional<std::filesystem::path> stderr_file;
  // Standard handles the program starts with closed.
  std::vector<int> closed_handles;
  // False: the standard handles are on the pty, but it is not the program's
  // controlling terminal (there is none).
  bool controlling_terminal = true;
  // The pty's device may be opened by its owner alone (mode 0600): when the
  // tests run as root and the program as another user, the user's program
  // has the terminal only through the handles it was given, as after su
  // from root's terminal.
  bool terminal_for_owner_only = false;
  // A limit on the descriptors the program may have open.
  std::optional<rlim_t> descriptor_limit;
  // False: the emulator takes bytes as an 8-bit terminal does, with
  // 0x80-0x9F as controls and character sets chosen by escapes.
  bool utf8 = true;
  // What the terminal shows before the program starts, as a shell left it.
  std::string screen_before;
  // Terminal settings of the fresh pty; the kernel's defaults when empty.
  std::optional<termios> initial_termios;
  // What the emulator shows where the program set no colour. Deliberately
  // none of the VGA colours, so relying on them cannot pass for black or grey.
  std::uint32_t default_fg_rgb = 0xD3D7CF;
  std::uint32_t default_bg_rgb = 0x2E3436;
  // When the tests run as root: the program runs as this user and group, for
  // whom file permissions count.
  std::optional<std::pair<uid_t, gid_t>> run_as;
  // The program runs as a job of an interactive shell does: a process of its
  // session outside its process group has a child inside it, so the group is
  // not orphaned and a stop signal stops the program.
  bool as_a_shell_job = false;
  // What the terminal's answers to the program's questions become before
  // the program reads them (by default they go as the emulator made them):
  // for terminals that answer otherwise, late or not at all.
  std::function<std::string(const std::string&)> answers;
};

struct TerminalCell {
  char32_t ch = U' ';
  std::uint32_t fg_rgb = 0;  // as seen, i.e. after reverse video
  std::uint32_t bg_rgb = 0;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
  bool fg_default = false;
  bool bg_default = false;
  // The palette entries the colours were chosen by; -1 for direct colours
  // and the defaults.
  int fg_index = -1;
  int bg_index = -1;
};

struct CursorPosition {
  int row;  // 1-based
  int col;
  bool operator==(const CursorPosition&) const = default;
};

class PtyTerminal {
 public:
  using Duration = std::chrono::milliseconds;

  // Whether pseudo-terminals can be had here; why not in *reason otherwise.
  static bool available(std::string* reason);

  // Starts the program; throws std::runtime_error when it cannot be started.
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Input, as typed. send_key encodes as the terminal would in its current modes.
  bool send(std::string_view bytes);
  bool send_key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  bool send_char(char32_t ch, VTermModifier modifiers = VTERM_MOD_NONE);
  // A turn of the mouse wheel, as xterm takes it: the mouse's report where
  // the program asked for reports; else on the alternate screen in
  // alternate-scroll mode the cursor key; otherwise it scrolls the
  // terminal's history and the program gets nothing.
  bool send_wheel(bool up);
  // A press and release of the first button on the cell (1-based), reported
  // as the program asked (libvterm's SGR form with mode 1006); nothing
  // reaches the program that asked for no reports.
  bool send_click(int row, int col);

  // Reads output for the whole given time.
  void pump(Duration time);
  // Reads output until done() holds (true) or the time is up or the program
  // can write nothing more (false).
  bool wait_until(const std::function<bool()>& done, Duration timeout);

  int rows() const { return options_.rows; }
  int cols() const { return options_.cols; }
  TerminalCell cell(int row, int col) const;  // 1-based
  std::string row_text(int row) const;        // UTF-8, full width
  std::string row_text_trimmed(int row) const;
  std::string text(int row, int col, int length) const;
  std::string screen_dump() const;  // every row, for failure messages
  // The rows the normal screen scrolled out at its top, oldest first, as
  // text without the blanks at their ends.
  const std::vector<std::string>& scrollback() const { return scrollback_; }

  CursorPosition cursor() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool autowrap() const { return autowrap_; }
  bool used_alternate_screen() const { return used_alternate_screen_; }
  // Which screen is shown now; the cells read are those of that screen.
  bool on_alternate_screen() const { return on_alternate_screen_; }
  bool alternate_scroll() const { return alternate_scroll_; }
  // The mouse's presses reported (mode 1000), in the SGR form (mode 1006).
  bool mouse_reports() const { return mouse_reports_; }
  bool sgr_mouse_reports() const { return sgr_mouse_reports_; }
  // Whether the alternate screen was taken while the pen had the terminal's
  // own background: terminals that clear it in the current colours then
  // show that background before the first picture.
  bool took_alternate_screen_in_default_colours() const {
    return took_alternate_screen_in_default_colours_;
  }
  // Terminal properties the program set, the cursor's visibility and the
  // alternate screen aside (window title, icon name, reverse screen, cursor
  // shape, mouse, ...).
  const std::set<VTermProp>& properties_set() const { return properties_set_; }
  // Whether text written now would have the default colours and no attributes.
  bool pen_is_default() const;
  std::size_t bytes_received() const { return output_.size(); }
  const std::string& output() const { return output_; }

  const termios& termios_before() const { return termios_before_; }
  // Taken when the program is seen to have ended, while the pty still exists.
  const std::optional<termios>& termios_after() const { return termios_after_; }
  std::optional<termios> termios_now() const;

  pid_t pid() const { return pid_; }
  bool running();
  // Exit status, 128 + signal number if killed by a signal; empty on timeout.
  // Reads the output that is left.
  std::optional<int> wait_exit(Duration timeout);
  // The same without reading any output, as a terminal that has stopped
  // reading; whatever the program wrote stays in the pty.
  std::optional<int> wait_exit_without_reading(Duration timeout);
  // Bytes the program wrote that have not been read yet.
  std::size_t unread_output_bytes() const;
  void send_signal(int signal_number);
  // The terminal goes away: the program gets a hangup.
  void close_master();

  // From now on the program's output comes over a serial link of this many
  // bits a second (ten bits a byte): the emulator gets each byte no sooner
  // than the link carries it, and the program's writes wait once the pty is
  // full. None: as fast as it comes.
  void set_link_bits_per_second(std::optional<int> bits_per_second) {
    link_bits_per_second_ = bits_per_second;
  }

  // The terminal takes a new size: the program gets SIGWINCH.
  void resize(int rows, int cols);
  // Reads output until none has come for the quiet time (true), or the
  // timeout passes or the program can write nothing more (false).
  bool wait_until_quiet(Duration quiet, Duration timeout);
  // The first row whose text starts with prefix.
  std::optional<int> find_row(std::string_view prefix) const;
  // Processor time (user and system) the program has used so far, also once
  // it ended; empty when that cannot be read.
  std::optional<std::chrono::microseconds> cpu_time() const;
  // Context switches of the program so far, voluntary and not: each is a
  // wake-up. Empty when that cannot be read.
  std::optional<long long> context_switches() const;
  // Whether the program is stopped now (by a stop signal).
  bool stopped() const;
  // Puts bytes on the screen as if something else had written them to the
  // terminal (the shell, while the program is stopped).
  void show_written_by_others(std::string_view bytes);

 private:
  void start();
  bool read_available();
  void feed(const char* bytes, std::size_t length);
  bool reap(bool block);
  void drain_until(std::chrono::steady_clock::time_point deadline);
  bool write_all(std::string_view bytes);
  bool flush_replies();
  // With a link: the bytes to read at a time (asked with 0), or the wait
  // until the link has carried the bytes just read.
  std::size_t carry_over_link(std::size_t bytes);

  static void on_output(const char* bytes, std::size_t length, void* self);
  static int on_settermprop(VTermProp prop, VTermValue* value, void* self);
  static int on_scrollback_push(int cols, const VTermScreenCell* cells, void* self);

  // Follows the DEC private modes that libvterm keeps to itself.
  class ModeTracker {
   public:
    void feed(char byte, PtyTerminal& terminal);

   private:
    void finish_csi(char final_byte, PtyTerminal& terminal);
    enum class State { kGround, kEscape, kCsi };
    State state_ = State::kGround;
    std::string parameters_;
    bool has_intermediates_ = false;
  };

  PtyOptions options_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  ModeTracker modes_;
  int master_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool end_of_output_ = false;
  std::optional<int> exit_status_;
  std::optional<rusage> usage_;  // once reaped
  std::string output_;
  // The start of a UTF-8 sequence cut off at the end of a read: libvterm
  // shows a split sequence as U+FFFD, so it waits for the rest.
  std::string utf8_tail_;
  std::string replies_;
  std::optional<int> link_bits_per_second_;
  // When the link has carried every byte read so far.
  std::chrono::steady_clock::time_point link_free_at_{};
  bool cursor_visible_ = true;
  bool autowrap_ = true;
  bool used_alternate_screen_ = false;
  bool on_alternate_screen_ = false;
  bool alternate_scroll_ = false;
  bool mouse_reports_ = false;
  bool sgr_mouse_reports_ = false;
  bool took_alternate_screen_in_default_colours_ = false;
  std::vector<std::string> scrollback_;
  std::set<VTermProp> properties_set_;
  std::map<VTermProp, int> property_values_;
  std::map<VTermProp, int> properties_at_start_;
  termios termios_before_{};
  std::optional<termios> termios_after_;
};

// Empty when the two agree on c_iflag, c_oflag, c_cflag, c_lflag and c_cc;
// otherwise names the fields that differ.
std::string termios_difference(const termios& expected, const termios& actual);

// A fresh directory, removed with its contents at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Copies every regular file of source into this directory.
  void copy_files_from(const std::filesystem::path& source) const;

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
