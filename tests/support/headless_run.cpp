// headless_run.cpp - starting program binaries from tests.
#include "support/headless_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs program binaries as child processes and returns their exit status and captured output.
// run_headless writes a script file and passes it to run_binary, which prepares arguments and
// environment changes, forks, points the child's output at two files, and reads these back once
// wait_for_child has reaped it. When a root test asks for an unprivileged run, the script and the
// default starting folder lie under one shared root, made on first use and removed at normal
// process exit, and the child gives up root shortly before exec.
constexpr int EXEC_FAILED = 127;  // the child could not start the program
constexpr uid_t NOBODY = 65534;   // the unprivileged user (and group) of RunOptions::unprivileged
// The shared folders: every user may enter them, read and run what is in
// them; only their owner writes (never every user: root writes there).
constexpr mode_t SHARED_MODE = 0755;

std::string program_path(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  return std::string(GUIDE_BIN_DIR) + "/" + program;
}

std::string shell_quoted(const std::string& word) {
  // An empty word is quoted as well, or it would vanish from the printed command.
  if (!word.empty() && word.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos) return word;
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting reopened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Whether every user may go through folder and each folder above it, and
// run programs that lie in it.
bool open_to_everyone(const fs::path& folder) {
  struct statvfs mount {};
  if (::statvfs(folder.c_str(), &mount) != 0 || (mount.f_flag & ST_NOEXEC) != 0) return false;
  // Path lookup needs the execute bit on each folder along the way, so the walk goes up to the
  // root: for /var/tmp it checks /var/tmp, /var and /.
  for (fs::path at = fs::absolute(folder);; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    if (at == at.root_path()) return true;
  }
}

// This process's folder under the system's temporary folder, made on first
// use and removed when the process ends.
class SharedRoot {
 public:
  SharedRoot() = default;
  SharedRoot(const SharedRoot&) = delete;
  SharedRoot& operator=(const SharedRoot&) = delete;
  ~SharedRoot() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }

  const std::string& path() {
    if (path_.empty()) make();
    return path_;
  }

 private:
  void make() {
    std::vector<fs::path> bases;
    std::error_code error;
    const fs::path system_temp = fs::temp_directory_path(error);
    if (!error) bases.push_back(system_temp);
    bases.insert(bases.end(), {"/tmp", "/var/tmp"});
    for (const fs::path& base : bases) {
      if (!open_to_everyone(base)) continue;
      std::string name = (base / "guide-tests-XXXXXX").string();
      // mkdtemp fills in the X's in place and makes the folder with mode 0700, so without the
      // chmod other users could not enter it.
      if (::mkdtemp(name.data()) == nullptr || ::chmod(name.c_str(), SHARED_MODE) != 0) continue;
      path_ = name;
      return;
    }
    ADD_FAILURE() << "no temporary folder that every user can reach and run programs in "
                     "($TMPDIR, /tmp, /var/tmp): the runs as the user nobody will fail";
    path_ = make_temp_dir("shared");
  }

  std::string path_;
};

SharedRoot& shared_root() {
  static SharedRoot root;
  return root;
}

// The program itself where every user can run it, else its copy in the
// shared folder (made once a process).
std::string reachable_program(const std::string& path) {
  if (open_to_everyone(fs::path(path).parent_path())) return path;
  static std::map<std::string, std::string> copies;
  // An empty entry means "not copied yet". It is filled in only after copy and chmod have
  // succeeded, so a failed attempt is tried again on the next call.
  std::string& copy = copies[path];
  if (copy.empty()) {
    const fs::path target = fs::path(make_shared_temp_dir("program")) / fs::path(path).filename();
    std::error_code error;
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, error);
    if (error || ::chmod(target.c_str(), 0755) != 0) {
      ADD_FAILURE() << "cannot copy " << path << " to " << target << ": " << error.message();
      return path;
    }
    copy = target.string();
  }
  return copy;
}

// Waits for the child to end, killing it once it has run timeout_seconds
// (a hang guard: the wait wakes when the child ends, through a pidfd, and
// never on a timer). Without pidfds (Linux before 5.3) it waits unguarded
// and ctest's TIMEOUT stops a hang. False when the child was killed.
bool wait_for_child(pid_t child, int timeout_seconds, int* wait_status) {
  bool killed = false;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    // Clamped before the multiplication so that the milliseconds fit an int: 120 s gives 120000, a
    // negative timeout gives 0, and huge ones stop at 2147483 s.
    const int timeout_ms = std::clamp(timeout_seconds, 0, INT_MAX / 1000) * 1000;
    int polled = 0;
    do {
      polled = ::poll(&ended, 1, timeout_ms);
    } while (polled < 0 && errno == EINTR);
    // Zero means the time ran out with the child not yet seen to end. The child has not been
    // reaped here, so its pid cannot have passed to another process when the kill is sent.
    if (polled == 0) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    ::close(pidfd);
  }
  // Runs after a kill too: it reaps the child, which would otherwise stay a zombie, and fills in
  // wait_status.
  while (::waitpid(child, wait_status, 0) < 0 && errno == EINTR) {
  }
  return !killed;
}

}  // namespace

bool runs_unprivileged(const RunOptions& options) { return options.unprivileged && geteuid() == 0; }

std::string make_shared_temp_dir(const std::string& label, bool program_writes) {
  std::string name;
  // Characters other than letters, digits and '-' become '_', so a label cannot add path
  // separators: "a/b" gives "a_b-" and the serial number. The cast matters because isalnum is
  // undefined for negative char values.
  for (const char c : label) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  const fs::path dir = fs::path(shared_root().path()) / (name + "-" + std::to_string(next_serial()));
  fs::create_directories(dir);
  // The umask may have narrowed the mode at creation, so it is set explicitly.
  if (::chmod(dir.c_str(), SHARED_MODE) != 0) ADD_FAILURE() << "cannot open " << dir << " to every user";
  if (program_writes && geteuid() == 0 && ::chown(dir.c_str(), NOBODY, NOBODY) != 0)
    ADD_FAILURE() << "cannot give " << dir << " to the user nobody: " << std::strerror(errno);
  return dir.string();
}

std::string copy_out_of_shared(const std::string& path, const std::string& file_name) {
  const std::string copy = output_path(file_name);
  std::error_code error;
  // symlink_status does not follow links, so a symbolic link left at path gives "" instead of a
  // copy of its target.
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return "";
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
  return error ? "" : copy;
}

std::string copy_demo_data(const std::vector<std::string>& leave_out, const std::string& into) {
  const std::string dir = into.empty() ? make_temp_dir("data") : into;
  const std::set<std::string> skipped(leave_out.begin(), leave_out.end());
  for (const fs::directory_entry& entry : fs::directory_iterator(GUIDE_DEMO_DATA_DIR)) {
    // Subfolders are left out: the copy is flat.
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (skipped.count(name) != 0) continue;
    // This overload throws on failure, unlike the copies above. It does not create dir, so a
    // folder given as into must already exist.
    fs::copy_file(entry.path(), fs::path(dir) / name, fs::copy_options::overwrite_existing);
  }
  return dir;
}

ProgramRun run_binary(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  ProgramRun run;
  const bool drop_root = runs_unprivileged(options);
  const std::string path = drop_root ? reachable_program(program_path(program)) : program_path(program);
  const std::string working_dir = drop_root && options.working_dir.empty() ? shared_root().path() : options.working_dir;
  run.command = shell_quoted(path);
  for (const std::string& argument : arguments) run.command += " " + shell_quoted(argument);
  // Each change is put in front of the text so far, so walking backwards leaves them in their
  // given order: {"B", "A=1"} prints as env -u B A=1 program. This text is for messages; execv
  // gets the unquoted words.
  for (auto change = options.environment.rbegin(); change != options.environment.rend(); ++change) {
    run.command = (change->find('=') == std::string::npos ? "env -u " + shell_quoted(*change) : shell_quoted(*change)) +
                  " " + run.command;
  }
  if (drop_root) run.command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + run.command;
  if (!working_dir.empty()) run.command = "(cd " + shell_quoted(working_dir) + " && " + run.command + ")";

  const int serial = next_serial();
  const std::string out_path = output_path("run-" + std::to_string(serial) + ".stdout");
  const std::string err_path = output_path("run-" + std::to_string(serial) + ".stderr");

  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change between here and the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Environment changes as (name, value or null to remove), made before
  // the fork so that the child only calls setenv and unsetenv.
  std::vector<std::pair<std::string, const char*>> environment;
  for (const std::string& change : options.environment) {
    const size_t equals = change.find('=');
    if (equals == std::string::npos) {
      environment.emplace_back(change, nullptr);
    } else {
      // Split at the first '=', so "A=b=c" sets A to "b=c" and "A=" sets it to an empty string.
      // The value pointer refers to the caller's options, which outlive the fork.
      environment.emplace_back(change.substr(0, equals), change.c_str() + equals + 1);
    }
  }

  const pid_t child = fork();
  if (child < 0) {
    // The status keeps its initial -1 here.
    run.err = std::string("fork failed: ") + std::strerror(errno);
    return run;
  }
  if (child == 0) {
    // In the child only async-signal-safe calls until exec.
    const int in = open("/dev/null", O_RDONLY);
    // Opened before the change of folder and user: a relative path still means the test's folder,
    // and the program can write through the inherited descriptors even where nobody could not
    // create the files.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(EXEC_FAILED);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(EXEC_FAILED);
    // The user id goes last, since setgroups and setgid need the privileges that setuid gives up.
    // A failure ends the child rather than running the program as root.
    if (drop_root && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(EXEC_FAILED);
    for (const auto& [name, value] : environment) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value, 1);
      }
    }
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the destructors of static objects, so the child
    // does not remove the shared root that its parent still uses.
    _exit(EXEC_FAILED);
  }

  int wait_status = 0;
  // The output files are read after the child has been reaped, so they hold what it wrote up to
  // its end.
  const bool timed_out = !wait_for_child(child, options.timeout_seconds, &wait_status);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  // Tested first, because a killed child also counts as signalled and would otherwise report 128 +
  // 9 = 137.
  if (timed_out) {
    run.status = -1;
    run.err += "\n[killed after " + std::to_string(options.timeout_seconds) + " s of real time]\n";
  } else if (WIFEXITED(wait_status)) {
    // A child that failed before or at exec arrives here as 127, the same as a program that itself
    // exits with 127.
    run.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    // A segmentation fault, signal 11 on Linux, gives 139.
    run.status = 128 + WTERMSIG(wait_status);
  }
  return run;
}

ProgramRun run_headless(const std::string& program, const std::string& script,
                        const std::vector<std::string>& arguments, const RunOptions& options) {
  // A program run as nobody reads its script from a shared folder.
  const std::string folder = runs_unprivileged(options) ? make_shared_temp_dir("script") : test_output_dir();
  const std::string script_path = (fs::path(folder) / ("script-" + std::to_string(next_serial()) + ".txt")).string();
  // On failure nothing is run: the status stays -1 and script_path stays empty, so describe prints
  // no script line.
  if (!write_file(script_path, script)) {
    ProgramRun run;
    run.err = "cannot write the script " + script_path;
    return run;
  }
  std::vector<std::string> words{"--headless", script_path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ProgramRun run = run_binary(program, words, options);
  run.script_path = script_path;
  return run;
}

std::string describe(const ProgramRun& run) {
  std::ostringstream text;
  text << "command: " << run.command << "\nexit status: " << run.status;
  if (!run.script_path.empty()) text << "\nscript: " << run.script_path;
  text << "\nstdout:\n" << run.out << "\nstderr:\n" << run.err;
  return text.str();
}
