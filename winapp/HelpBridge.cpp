#include "winapp/HelpBridge.h"

#include <system_error>

namespace win {
namespace {

// From htmlhelp.h, which the program does not need to link against.
constexpr UINT kDisplayToc = 0x0001;
constexpr UINT kHelpContext = 0x000F;
constexpr UINT kCloseAll = 0x0012;

}  // namespace

HelpBridge::~HelpBridge() {
  if (htmlHelp_) htmlHelp_(nullptr, nullptr, kCloseAll, 0);
  if (library_) FreeLibrary(library_);
}

bool HelpBridge::Ready() {
  if (!tried_) {
    tried_ = true;
    library_ = LoadLibraryW(L"HHCtrl.ocx");
    if (library_)
      htmlHelp_ = reinterpret_cast<HtmlHelpFn>(
          reinterpret_cast<void*>(GetProcAddress(library_, "HtmlHelpW")));
  }
  std::error_code ec;
  return htmlHelp_ && std::filesystem::is_regular_file(helpFile_, ec);
}

bool HelpBridge::ShowContents(HWND caller) {
  if (!Ready()) return false;
  return htmlHelp_(caller, helpFile_.c_str(), kDisplayToc, 0) != nullptr;
}

bool HelpBridge::ShowContext(HWND caller, DWORD context) {
  if (!Ready()) return false;
  return htmlHelp_(caller, helpFile_.c_str(), kHelpContext, context) != nullptr;
}

}  // namespace win
