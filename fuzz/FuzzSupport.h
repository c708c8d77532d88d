// What the fuzz targets share: a scratch folder, a user that answers from the
// input's bytes, and a way to stop loudly when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/MainState.h"
#include "frontend/UserInterface.h"

namespace tz::fuzz {

// A folder of this process (in /dev/shm when it exists: the jobs write files on
// every input), emptied by Reset and removed when the process exits.
class Scratch {
 public:
  static Scratch& Get();
  const std::filesystem::path& Path() const { return path_; }
  // Empties the folder and makes the subfolder `name` in it.
  std::filesystem::path Reset(const std::string& name);

 private:
  Scratch();
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir);

// Aborts (a crash libFuzzer keeps) when `ok` is false.
void Require(bool ok, const char* what, const std::string& detail = "");

// Confirm answers with the bits of `answers` in turn (bit set: "Sí"); the
// template dialog runs unattended, optionally with a typed language.
class FuzzUi : public UserInterface {
 public:
  FuzzUi(std::filesystem::path file, std::uint8_t answers,
         std::optional<std::string> language = std::nullopt)
      : file_(std::move(file)), answers_(answers), language_(std::move(language)) {}

  std::optional<std::filesystem::path> ChooseXmlFile() override { return file_; }
  void ShowMessage(const std::string& text) override { lastMessage = text; }
  void ShowError(const std::string& text) override {
    ++errors;
    lastError = text;
  }
  bool Confirm(Question question, const std::string& text) override;
  TemplateChoice RunTemplateDialog(TemplateDialogMode mode, const MainState& state,
                                   const XmlDocument& doc) override;
  void SetWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }

  int errors = 0;
  int waitDepth = 0;
  std::string lastError;
  std::string lastMessage;

 private:
  std::filesystem::path file_;
  std::uint8_t answers_;
  int asked_ = 0;
  std::optional<std::string> language_;
};

}  // namespace tz::fuzz
