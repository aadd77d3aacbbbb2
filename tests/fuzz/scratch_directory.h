// The working directory of a fuzz target: a fresh directory made the current
// one for the whole run, where each input's files are written.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Memory-backed when the machine has it: inputs are written thousands of times a second.
inline std::filesystem::path scratch_parent() {
  const std::filesystem::path shared_memory = "/dev/shm";
  std::error_code ignored;
  if (std::filesystem::is_directory(shared_memory, ignored) && access("/dev/shm", W_OK) == 0) {
    return shared_memory;
  }
  return std::filesystem::temp_directory_path();
}

// libFuzzer takes its paths after the initialisation: they are made absolute
// here, and crash files go to the directory the fuzzer was started in.
inline void make_paths_absolute(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  constexpr std::string_view kPathFlags[] = {
      "-dict=", "-artifact_prefix=", "-exact_artifact_path="};
  constexpr std::string_view kArtifactFlag = "-artifact_prefix=";
  bool artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    if (i > 0 && !argument.empty() && argument.front() != '-') {
      argument = std::filesystem::absolute(argument).string();
    }
    for (const std::string_view flag : kPathFlags) {
      if (argument.starts_with(flag) && argument.size() > flag.size()) {
        argument =
            std::string(flag) + std::filesystem::absolute(argument.substr(flag.size())).string();
      }
    }
    artifact_prefix = artifact_prefix || argument.starts_with(kArtifactFlag);
    arguments.push_back(std::move(argument));
  }
  if (!artifact_prefix) {
    arguments.push_back(std::string(kArtifactFlag) + std::filesystem::current_path().string() +
                        "/");
  }
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
}

// Makes a fresh directory the current one; it is removed when the process ends.
inline void enter_scratch_directory(int* argc, char*** argv) {
  make_paths_absolute(argc, argv);
  static std::filesystem::path made;
  std::string pattern = (scratch_parent() / "vorne-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  made = pattern;
  std::filesystem::current_path(made);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
}

inline void write_file(const std::string& name, std::string_view bytes) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(name.c_str());
    std::abort();
  }
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) {
      std::perror(name.c_str());
      std::abort();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  close(fd);
}

// The lowest free descriptor number: it changes when a run leaves a file open.
inline int lowest_free_descriptor() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) close(fd);
  return fd;
}

// Ends the run with a message, as a sanitizer finding would.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace fuzz
