// HHCtrl.ocx for the window tests: put beside the program, it is loaded in
// place of Windows' own and records each topic asked for ("page>window"), one
// a line, in HHCtrl.log beside itself. It shows nothing.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kDisplayTopic = 0x0000;

std::wstring LogPath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&LogPath), &self);
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(self, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'.')) + L".log";
}

}  // namespace

extern "C" __declspec(dllexport) HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command,
                                                       DWORD_PTR) {
  if (command != kDisplayTopic || !file) return nullptr;
  std::wstring topic(file);
  const std::size_t inside = topic.find(L"::/");
  topic = inside == std::wstring::npos ? L"" : topic.substr(inside + 3);
  if (FILE* log = _wfopen(LogPath().c_str(), L"ab")) {
    for (const wchar_t c : topic) std::fputc(c < 128 ? static_cast<char>(c) : '?', log);
    std::fputc('\n', log);
    std::fclose(log);
  }
  return caller ? caller : GetDesktopWindow();
}
