// What every fuzz target shares.
#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Where the fuzzer was started: it writes its crash reports there.
const std::string start_dir = [] {
  std::vector<char> dir(4096);
  return getcwd(dir.data(), dir.size()) != nullptr ? std::string(dir.data()) : std::string(".");
}();

}  // namespace

void fuzz_fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  if (chdir(start_dir.c_str()) != 0) std::perror("chdir");
  std::abort();
}

std::string shown(std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127 && u != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::uint8_t ByteReader::byte() {
  return pos_ < size_ ? data_[pos_++] : 0;
}

std::uint16_t ByteReader::word() {
  std::uint16_t low = byte();
  return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::string ByteReader::take(std::size_t count) {
  std::size_t n = pos_ < size_ ? std::min(count, size_ - pos_) : 0;
  std::string out(reinterpret_cast<const char*>(data_) + pos_, n);
  pos_ += n;
  return out;
}

std::string ByteReader::rest() {
  return take(size_);
}

namespace {

std::string make_fuzz_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzzXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return name.data();
}

void remove_fuzz_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(fuzz_dir(), ignored);
}

}  // namespace

const std::string& fuzz_dir() {
  static const std::string dir = make_fuzz_dir();
  // Registered after dir is made, so it runs before dir is destroyed.
  static const bool removed_at_exit = std::atexit(remove_fuzz_dir) == 0;
  (void)removed_at_exit;
  return dir;
}

void fresh_dir(const std::string& path) {
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fuzz_fail(__FILE__, __LINE__, "could not write " + path);
}

std::string read_file(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  if (exists != nullptr) *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FuzzerHandlers::FuzzerHandlers()
    : new_handler_(std::get_new_handler()), terminate_(std::get_terminate()) {
  for (int signo = 1; signo < NSIG; ++signo) sigaction(signo, nullptr, &saved_[signo]);
  // Ignored while the run lasts, so that the run leaves them so (as a program started with them
  // ignored does): the fuzzer's timer comes to any of its threads, and would end the run.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  for (int signo : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
                    SIGSTKFLT}) {
    sigaction(signo, &ignore, nullptr);
  }
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaction(signo, &ignore, nullptr);
}

FuzzerHandlers::~FuzzerHandlers() {
  for (int signo = 1; signo < NSIG; ++signo) sigaction(signo, &saved_[signo], nullptr);
  std::set_new_handler(new_handler_);
  std::set_terminate(terminate_);
}

InDirectory::InDirectory(const std::string& path) {
  std::vector<char> old(4096);
  if (getcwd(old.data(), old.size()) == nullptr || chdir(path.c_str()) != 0) {
    fuzz_fail(__FILE__, __LINE__, "could not change to " + path);
  }
  old_ = old.data();
}

InDirectory::~InDirectory() {
  if (chdir(old_.c_str()) != 0) fuzz_fail(__FILE__, __LINE__, "could not change back to " + old_);
}

std::set<int> open_descriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    int fd = std::atoi(e->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

void close_descriptors_opened_since(const std::set<int>& before) {
  for (int fd : open_descriptors()) {
    if (before.count(fd) == 0) close(fd);
  }
}
