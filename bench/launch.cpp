// SPDX-License-Identifier: MIT
// bench_launch: runs one program for the runner and says how long it ran or, with --memory, what
// memory it took. A child's peak as the host counts it includes the memory of the process that
// forked it, up to the exec; this launcher is small and linked statically, so that its own
// memory stays below that of any program it runs.
//
//   bench_launch [--memory] INPUT PROGRAM [ARGS...]
//
// The program gets INPUT as standard input and the launcher's standard output and error. Then
// the launcher writes one line to standard error: "bench_launch SECONDS PEAK_KIB EXIT_CODE".
// With --memory the launcher traces the program and stops it at its exit, before the host takes
// its memory back, to read its exact peak (VmHWM of /proc/PID/status), the anonymous memory it
// holds (smaps_rollup: the pages it allocated or wrote, its heap, stack and written data, and
// none of the code or data that it only reads from its files), and the shared objects it has
// mapped; the line is then "bench_launch SECONDS PEAK_KIB EXIT_CODE ANON_KIB LIBRARIES", the
// libraries' file names joined by commas. Its seconds then count the tracing and are not a time
// to measure.
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// The value in kB of the line of a /proc file that starts with key, -1 if none.
long kib_of(const std::string& file, const char* key) {
  std::FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) return -1;
  char line[512];
  long value = -1;
  std::size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::strncmp(line, key, length) == 0) {
      value = std::strtol(line + length, nullptr, 10);
      break;
    }
  }
  std::fclose(in);
  return value;
}

// The file names of the shared objects in /proc/PID/maps, joined by commas.
std::string libraries_of(pid_t pid) {
  std::FILE* in = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
  if (in == nullptr) return "-";
  std::set<std::string> names;
  char line[4096];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    const char* path = std::strchr(line, '/');
    if (path == nullptr) continue;
    std::string name = std::strrchr(path, '/') + 1;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (name.find(".so") != std::string::npos) names.insert(name);
  }
  std::fclose(in);
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined.empty() ? "-" : joined;
}

struct Memory {
  long peak_kib = -1;
  long anon_kib = -1;
  std::string libraries = "-";
};

// Waits for the traced child: lets it go on at its stops, passing on the signals it gets, and
// reads its memory at its exit stop.
int wait_traced(pid_t pid, Memory& memory, rusage& usage) {
  int status = 0;
  for (;;) {
    if (wait4(pid, &status, 0, &usage) < 0) {
      if (errno == EINTR) continue;
      std::perror("bench_launch: wait");
      return -1;
    }
    if (!WIFSTOPPED(status)) return status;
    int signo = WSTOPSIG(status);
    if (signo == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
      std::string proc = "/proc/" + std::to_string(pid);
      memory.peak_kib = kib_of(proc + "/status", "VmHWM:");
      memory.anon_kib = kib_of(proc + "/smaps_rollup", "Anonymous:");
      memory.libraries = libraries_of(pid);
      signo = 0;
    } else if (signo == SIGTRAP) {
      // The stop after the exec: from here on, stop at the exit too.
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      signo = 0;
    }
    ptrace(PTRACE_CONT, pid, nullptr, signo);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool memory_mode = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
  int first = memory_mode ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: bench_launch [--memory] INPUT PROGRAM [ARGS...]\n");
    return 2;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench_launch: fork");
    return 2;
  }
  if (pid == 0) {
    int in = open(argv[first], O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
    close(in);
    if (memory_mode && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execv(argv[first + 1], argv + first + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  Memory memory;
  if (memory_mode) {
    status = wait_traced(pid, memory, usage);
  } else {
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                   static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (memory_mode) {
    std::fprintf(stderr, "bench_launch %.9f %ld %d %ld %s\n", seconds, memory.peak_kib, exit_code,
                 memory.anon_kib, memory.libraries.c_str());
  } else {
    std::fprintf(stderr, "bench_launch %.9f %ld %d\n", seconds, usage.ru_maxrss, exit_code);
  }
  return 0;
}
