// What the benchmarks share: a stopwatch, a scratch folder, the process's
// peak memory, the command line (--factor, --seed, --keep) and the generated
// school. Figures go to standard output as plain lines.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "data/CodePage.h"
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
  double factor = 10.0;
  std::uint64_t seed = 2024;
  bool keep = false;  // leave the scratch folder for a look
};

inline BenchOptions ParseBenchOptions(int argc, char** argv) {
  BenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--factor" && i + 1 < argc) {
      options.factor = std::atof(argv[++i]);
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

inline void Line(const std::string& text) { std::cout << Cp1252ToUtf8(text) << std::endl; }

inline std::string Figure(double value, int decimals = 3) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Writes the school of the options to folder/centro.xml and reports its size.
inline std::filesystem::path GenerateBenchSchool(const std::filesystem::path& folder, const BenchOptions& options) {
  const std::filesystem::path file = folder / "centro.xml";
  Stopwatch watch;
  const tools::School school = tools::WriteSchool(file, {options.factor, options.seed, tools::XmlEncoding::Latin1});
  Line("documento: factor " + Figure(options.factor, 1) + ", " + std::to_string(school.teachers.size()) +
       " docentes, " + std::to_string(school.groups.size()) + " grupos, " +
       std::to_string(school.contents.size()) + " contenidos, " + std::to_string(school.groupSessions.size()) +
       " sesiones de grupo, " + std::to_string(school.occupationSessions.size()) + " sesiones de ocupación, " +
       Figure(static_cast<double>(std::filesystem::file_size(file)) / 1e6, 1) + " MB (generado en " +
       Figure(watch.Seconds()) + " s)");
  return file;
}

}  // namespace tz::bench
