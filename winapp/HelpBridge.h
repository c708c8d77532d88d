// HelpBridge: the help file shown through HtmlHelpW of "HHCtrl.ocx", loaded
// the first time help is asked for. Without the library or the file, asking
// for help does nothing.
#pragma once

#include <windows.h>

#include <filesystem>

namespace win {

class HelpBridge {
 public:
  explicit HelpBridge(std::filesystem::path helpFile) : helpFile_(std::move(helpFile)) {}
  HelpBridge(const HelpBridge&) = delete;
  HelpBridge& operator=(const HelpBridge&) = delete;
  ~HelpBridge();  // closes the help windows it opened

  const std::filesystem::path& HelpFile() const { return helpFile_; }

  // The file's contents page, with its table of contents beside it.
  bool ShowContents(HWND caller);
  // The page of a help context number (help/HelpTopics.h: the file has no
  // context map, so the page is opened by its name).
  bool ShowContext(HWND caller, DWORD context);

 private:
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  bool Ready();
  bool ShowPage(HWND caller, const char* page);

  std::filesystem::path helpFile_;
  HMODULE library_ = nullptr;
  HtmlHelpFn htmlHelp_ = nullptr;
  bool tried_ = false;
};

}  // namespace win
