// bench_launch: runs one program for the runner and says how long it ran and how much memory it
// took at its peak. A child's peak as the host counts it includes the memory of the process that
// forked it, up to the exec; this launcher is small and linked statically, so that its own
// memory stays below that of any program it runs.
//
//   bench_launch INPUT PROGRAM [ARGS...]
//
// The program gets INPUT as standard input and the launcher's standard output and error. Then
// the launcher writes one line to standard error: "bench_launch SECONDS PEAK_KIB EXIT_CODE".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_launch INPUT PROGRAM [ARGS...]\n");
    return 2;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    int in = open(argv[1], O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
    close(in);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                   static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  std::fprintf(stderr, "bench_launch %.9f %ld %d\n", seconds, usage.ru_maxrss,
               WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
