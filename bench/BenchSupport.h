// What the benchmarks share: a stopwatch, a scratch folder, the process's
// peak memory, the command line (--factor, --seed, --keep), the generated
// school, and timing a whole child process (the batch tool, or this program
// parsing a document and nothing else). Figures go to standard output as plain lines.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "text/CodePage.h"
#include "text/Cp1252Literal.h"
#include "tools/lib/SchoolGenerator.h"

namespace tz::bench {

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

inline double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct BenchOptions {
  std::vector<double> factors = {1.0, 10.0, 100.0};  // --factor F: that one only
  std::uint64_t seed = 7;
  bool keep = false;     // leave the scratch folder for a look
  double factor = 10.0;  // the one being measured
};

// `bench_x --parse-only FILE`: the yardstick, pugixml parsing the document and
// nothing else, run as a process of its own. Exits with 0 when it parsed.
inline void RunParseOnlyIfAsked(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--parse-only") return;
  pugi::xml_document doc;
  std::exit(doc.load_file(argv[2]) ? 0 : 1);
}

inline void MeasureIfAsked(int argc, char** argv);

inline BenchOptions ParseBenchOptions(int argc, char** argv) {
  RunParseOnlyIfAsked(argc, argv);
  MeasureIfAsked(argc, argv);
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--factor" && i + 1 < argc) {
      options.factors = {std::atof(argv[++i])};
    } else if (arg == "--seed" && i + 1 < argc) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--keep") {
      options.keep = true;
    } else {
      std::cerr << "Uso: " << argv[0] << " [--factor F] [--seed S] [--keep]\n";
      std::exit(2);
    }
  }
  return options;
}

// A fresh folder under the system's temporary folder, removed at the end unless kept.
class ScratchFolder {
 public:
  explicit ScratchFolder(bool keep) : keep_(keep) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tzbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    if (keep_) {
      std::cout << "carpeta conservada: " << path_.string() << "\n";
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool keep_;
};

// One run of a child process: wall time and its own peak memory.
struct ProcessRun {
  double seconds = 0;
  double peakMegabytes = 0;
  double cpuSeconds = 0;  // user + system: steadier than the clock on a busy machine
  bool succeeded = false;
};

// `bench_x --measure RESULT PROGRAM ARGS...`: runs the program as a child of
// this small, fresh process and writes "seconds peak-kilobytes status" to
// RESULT, then its processor seconds. The hop matters: a child started straight from the benchmark
// would inherit the benchmark's own peak memory in its figures.
inline void MeasureIfAsked(int argc, char** argv) {
  if (argc < 4 || std::string(argv[1]) != "--measure") return;
  Stopwatch watch;
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) std::exit(1);
  const double seconds = watch.Seconds();
  FILE* out = std::fopen(argv[2], "w");
  if (!out) std::exit(1);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::fprintf(out, "%.6f %ld %d %.6f\n", seconds, usage.ru_maxrss,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128, cpu);
  std::fclose(out);
  std::exit(0);
}

inline std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs the program with these arguments, its output going to `log`.
inline ProcessRun RunProcess(const std::vector<std::string>& args,
                             const std::filesystem::path& log) {
  const std::filesystem::path result = log.parent_path() / "medida.txt";
  std::vector<std::string> hop = {SelfPath(), "--measure", result.string()};
  hop.insert(hop.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (const std::string& arg : hop) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ProcessRun run;
  pid_t child = 0;
  const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return run;
  FILE* in = std::fopen(result.c_str(), "r");
  if (!in) return run;
  double seconds = 0;
  long kilobytes = 0;
  int exitStatus = 1;
  double cpu = 0;
  if (std::fscanf(in, "%lf %ld %d %lf", &seconds, &kilobytes, &exitStatus, &cpu) == 4) {
    run.seconds = seconds;
    run.cpuSeconds = cpu;
    run.peakMegabytes = static_cast<double>(kilobytes) / 1024.0;
    run.succeeded = exitStatus == 0;
  }
  std::fclose(in);
  return run;
}

// The fastest of `times` runs (the machine may be busy with other work);
// `prepare` runs before each. Exits when a run fails, pointing at the log.
template <typename Prepare>
ProcessRun BestOf(int times, const std::vector<std::string>& args, const std::filesystem::path& log,
                  Prepare prepare) {
  ProcessRun best;
  for (int i = 0; i < times; ++i) {
    prepare();
    const ProcessRun run = RunProcess(args, log);
    if (!run.succeeded) {
      std::cout << "falló: "_cp1252 << args[0] << " (véase "_cp1252 << log.string() << ")"
                << std::endl;
      std::exit(1);
    }
    if (i == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
    if (i == 0 || run.cpuSeconds < best.cpuSeconds) best.cpuSeconds = run.cpuSeconds;
    if (i == 0 || run.peakMegabytes < best.peakMegabytes) best.peakMegabytes = run.peakMegabytes;
    best.succeeded = true;
  }
  return best;
}

inline void Line(const std::string& text) { std::cout << Cp1252ToUtf8(text) << std::endl; }

inline std::string Figure(double value, int decimals = 3) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Writes the school of the options to folder/centro.xml and reports its size.
inline std::filesystem::path GenerateBenchSchool(const std::filesystem::path& folder,
                                                 const BenchOptions& options) {
  const std::filesystem::path file = folder / "centro.xml";
  Stopwatch watch;
  const tools::School school =
      tools::WriteSchool(file, {options.factor, options.seed, tools::XmlEncoding::Latin1});
  Line("documento: factor " + Figure(options.factor, 1) + ", " +
       std::to_string(school.teachers.size()) + " docentes, " +
       std::to_string(school.groups.size()) + " grupos, " + std::to_string(school.contents.size()) +
       " contenidos, " + std::to_string(school.groupSessions.size()) + " sesiones de grupo, " +
       std::to_string(school.occupationSessions.size()) + " sesiones de ocupación, "_cp1252 +
       Figure(static_cast<double>(std::filesystem::file_size(file)) / 1e6, 1) +
       " MB (generado en " + Figure(watch.Seconds()) + " s)");
  return file;
}

// The side-by-side figures of one factor: the job against the parse alone.
inline void ReportAgainstParse(const char* job, const ProcessRun& parse, const ProcessRun& whole,
                               const std::filesystem::path& document) {
  const double documentMb =
      static_cast<double>(std::filesystem::file_size(document)) / (1024.0 * 1024.0);
  Line("  solo análisis con pugixml (proceso, el mejor de 3): "_cp1252 + Figure(parse.seconds) +
       " s (CPU " + Figure(parse.cpuSeconds) + " s), " + Figure(parse.peakMegabytes, 1) + " MB");
  Line(std::string("  ") + job +
       " (transzarbo, proceso entero, el mejor de 3): " + Figure(whole.seconds) + " s (CPU " +
       Figure(whole.cpuSeconds) + " s), " + Figure(whole.peakMegabytes, 1) + " MB");
  Line("  proporción tiempo / análisis: "_cp1252 + Figure(whole.seconds / parse.seconds, 2) +
       " (CPU " + Figure(whole.cpuSeconds / parse.cpuSeconds, 2) +
       "); memoria máxima / documento: "_cp1252 + Figure(whole.peakMegabytes / documentMb, 2));
}

}  // namespace tz::bench
