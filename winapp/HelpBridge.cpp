/*
 * Opens pages of a compiled help file through HtmlHelpW. HHCtrl.ocx is loaded on the first
 * request, and the load is tried only once. Each topic is addressed as "file::/page>window", with
 * the window name taken from kViewerWindow. The destructor closes the help windows and frees the
 * library.
 */
#include "winapp/HelpBridge.h"

#include <string>
#include <system_error>

#include "help/HelpTopics.h"

namespace win {
namespace {

// From htmlhelp.h, which the program does not need to link against.
constexpr UINT kDisplayTopic = 0x0000;
constexpr UINT kCloseAll = 0x0012;

}  // namespace

HelpBridge::~HelpBridge() {
  // The help windows are closed before FreeLibrary unloads the code they run on.
  if (htmlHelp_) htmlHelp_(nullptr, nullptr, kCloseAll, 0);
  if (library_) FreeLibrary(library_);
}

bool HelpBridge::Ready() {
  if (!tried_) {
    // Set before loading, so a missing library is not retried, while the file's existence is
    // checked on every request.
    tried_ = true;
    library_ = LoadLibraryW(L"HHCtrl.ocx");
    if (library_)
      htmlHelp_ = reinterpret_cast<HtmlHelpFn>(
          reinterpret_cast<void*>(GetProcAddress(library_, "HtmlHelpW")));
  }
  std::error_code ec;
  return htmlHelp_ && std::filesystem::is_regular_file(helpFile_, ec);
}

bool HelpBridge::ShowPage(HWND caller, const char* page) {
  if (!Ready()) return false;
  std::wstring topic = helpFile_.wstring() + L"::/";
  for (const char* c = page; *c; ++c) topic.push_back(static_cast<wchar_t>(*c));  // ASCII names
  topic.push_back(L'>');
  for (const char* c = help::kViewerWindow; *c; ++c) topic.push_back(static_cast<wchar_t>(*c));
  // HtmlHelpW returns the help window's handle, or null on failure.
  return htmlHelp_(caller, topic.c_str(), kDisplayTopic, 0) != nullptr;
}

bool HelpBridge::ShowContents(HWND caller) { return ShowPage(caller, help::kContentsPage); }

bool HelpBridge::ShowContext(HWND caller, DWORD context) {
  return ShowPage(caller, help::TopicOfContext(static_cast<int>(context)));
}

}  // namespace win
