// headless_run.cpp - starting program binaries from tests.
#include "support/headless_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr int EXEC_FAILED = 127;  // the child could not start the program
constexpr uid_t NOBODY = 65534;   // the unprivileged user (and group) of RunOptions::unprivileged

std::string program_path(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  return std::string(GUIDE_BIN_DIR) + "/" + program;
}

std::string shell_quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos) return word;
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace

std::string copy_demo_data(const std::vector<std::string>& leave_out) {
  const std::string dir = make_temp_dir("data");
  const std::set<std::string> skipped(leave_out.begin(), leave_out.end());
  for (const fs::directory_entry& entry : fs::directory_iterator(GUIDE_DEMO_DATA_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (skipped.count(name) != 0) continue;
    fs::copy_file(entry.path(), fs::path(dir) / name, fs::copy_options::overwrite_existing);
  }
  return dir;
}

ProgramRun run_binary(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  ProgramRun run;
  const std::string path = program_path(program);
  run.command = shell_quoted(path);
  for (const std::string& argument : arguments) run.command += " " + shell_quoted(argument);
  for (auto change = options.environment.rbegin(); change != options.environment.rend(); ++change) {
    run.command = (change->find('=') == std::string::npos ? "env -u " + shell_quoted(*change) : shell_quoted(*change)) +
                  " " + run.command;
  }
  if (!options.working_dir.empty())
    run.command = "(cd " + shell_quoted(options.working_dir) + " && " + run.command + ")";

  const int serial = next_serial();
  const std::string out_path = output_path("run-" + std::to_string(serial) + ".stdout");
  const std::string err_path = output_path("run-" + std::to_string(serial) + ".stderr");

  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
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
      environment.emplace_back(change.substr(0, equals), change.c_str() + equals + 1);
    }
  }

  const bool drop_root = options.unprivileged && geteuid() == 0;
  const pid_t child = fork();
  if (child < 0) {
    run.err = std::string("fork failed: ") + std::strerror(errno);
    return run;
  }
  if (child == 0) {
    // In the child only async-signal-safe calls until exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(EXEC_FAILED);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(EXEC_FAILED);
    if (drop_root && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(EXEC_FAILED);
    for (const auto& [name, value] : environment) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value, 1);
      }
    }
    execv(argv[0], argv.data());
    _exit(EXEC_FAILED);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  int wait_status = 0;
  bool timed_out = false;
  for (;;) {
    const pid_t done = waitpid(child, &wait_status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  if (timed_out) {
    run.status = -1;
    run.err += "\n[killed after " + std::to_string(options.timeout_seconds) + " s of real time]\n";
  } else if (WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    run.status = 128 + WTERMSIG(wait_status);
  }
  return run;
}

ProgramRun run_headless(const std::string& program, const std::string& script,
                        const std::vector<std::string>& arguments, const RunOptions& options) {
  const std::string script_path = output_path("script-" + std::to_string(next_serial()) + ".txt");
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
