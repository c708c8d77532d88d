// winapp_driver: plays ZarboWin and the user for TransZarboWinITACA.exe under
// Wine. Each command starts the program, works its windows through their
// messages, prints what it saw and exits 0 only when every check held.
//
//   winapp_driver host EXE JOB                 its own window as ZarboWin's; the
//                                              program inside it; closed by "Salir"
//   winapp_driver hostunwritable EXE JOB TEXT...
//                                              as host, holding the Zarbowin.ini beside
//                                              EXE without sharing: "Salir" shows the
//                                              message (holding every TEXT), then the
//                                              program ends
//   winapp_driver badhandle EXE PARAM TEXT     a host handle that is no window:
//                                              the message (holding TEXT), then a
//                                              window of its own
//   winapp_driver help EXE                     "F1 Ayuda" and F1 open the help viewer
//                                              (ITACA.chm beside the program), whole
//                                              on an 800x600 screen
//   winapp_driver f1 EXE XMLFILE TOPICLOG      F1 asks for one topic, the focused
//                                              control's or the contents, in the main
//                                              window and the template dialog (a
//                                              recording HHCtrl.ocx beside the program
//                                              writes TOPICLOG)
//   winapp_driver dpi EXE DPI [SHOT.bmp]       standalone at the screen's DPI: sizes
//                                              scaled, the window inside the work area
//   winapp_driver installer SETUP FOUND OTHER  the installer's folder page proposes FOUND;
//                                              OTHER, which holds no ZarboWin, is
//                                              warned of and can be refused; then
//                                              the installer is cancelled
//   winapp_driver run EXE XMLFILE [SHOTDIR]    a whole ITACA to ZarboWin run
//   winapp_driver typed EXE XMLFILE CODE LANGUAGE NAME SHIFT
//                                              the same, with a template code and a
//                                              language typed in the template dialog
//                                              (whose labels must then show NAME and
//                                              SHIFT), closed by its close box, which
//                                              first refuses a code of no template
//   winapp_driver report EXE XMLFILE SAVEFILE LINESFILE [SHOTDIR]
//                                              the run, then "Ver informe…": the
//                                              report window, its groups' lines
//                                              written to LINESFILE, "Guardar…"
//                                              into SAVEFILE, "Cerrar"
//   winapp_driver hostreport EXE XMLFILE       inside its host, "exportar" run and
//                                              "Ver informe…": the report is seen
//                                              before the program closes itself
// Every run checks that each line of the questions is seen whole.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "help/HelpTopics.h"
#include "winapp/ControlIds.h"

namespace {

namespace ids = win::ids;
using Clock = std::chrono::steady_clock;

// Counts every failed Check across the whole run. Each command returns 0 only while this is still
// zero, and 1 otherwise.
int failures = 0;

// With a length of -1, WideCharToMultiByte counts the terminating null in `size`, so the write
// leaves out the last byte. The flush makes each line appear at once, even when stdout is a pipe.
void Print(const std::wstring& line) {
  const std::wstring withEnd = line + L"\n";
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size() - 1, stdout);
  std::fflush(stdout);
}

// Prints one result line prefixed "ok" or "FALLO" and counts the failures. It never stops the run,
// so later checks still report.
void Check(bool ok, const std::wstring& what) {
  Print((ok ? L"ok      " : L"FALLO   ") + what);
  if (!ok) ++failures;
}

// Lets this program's own windows (the host) answer while it waits.
void Pump(DWORD milliseconds) {
  // Drains every queued message first, then sleeps until new input arrives or the deadline passes.
  // It always drains at least once, even for 0 milliseconds, which is what lets the host window
  // repaint and answer while the driver waits.
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
  }
}

// Calls `find` at least once, even with a zero timeout, and pumps 50 ms between tries. Callers
// that wait for a window to go away return some other non-null HWND as a "done" flag, since only
// null versus non-null matters here.
HWND WaitFor(const std::function<HWND()>& find, DWORD milliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (HWND found = find()) return found;
    if (Clock::now() >= end) return nullptr;
    Pump(50);
  }
}

// Uses a timeout with SMTO_ABORTIFHUNG so a hung window gives an empty string after at most 5 s
// instead of blocking the driver. `copied` is the character count returned by WM_GETTEXT, and text
// beyond 4095 characters is cut off.
std::wstring Text(HWND window) {
  wchar_t buffer[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 5000, &copied))
    return L"";
  return std::wstring(buffer, copied);
}

// The enumeration callbacks are CALLBACK (stdcall): on 32-bit Windows a plain
// lambda would not convert to WNDENUMPROC.
HWND FindTopLevel(DWORD processId, const std::wstring& title) {
  // Matches only visible windows of the given process whose caption equals `title` exactly, taking
  // the first one in EnumWindows order. Captions are read into 256 characters, so a longer title
  // never matches.
  struct Search {
    DWORD processId;
    const std::wstring* title;
    HWND found;
  } search{processId, &title, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || !IsWindowVisible(window)) return TRUE;
        wchar_t caption[256] = {};
        GetWindowTextW(window, caption, 256);
        if (*s->title != caption) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// EnumChildWindows visits all descendants, not only direct children, so this returns the first
// window with that id at any depth. It returns null when none has it.
HWND FindControl(HWND root, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      root,
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(window) != s->id) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The combo box's edit field, where typed keys go.
HWND EditOf(HWND combo) { return FindWindowExW(combo, nullptr, L"Edit", nullptr); }

void PressKey(HWND target, WPARAM key) {
  // Posted straight into the target's queue, so the target handles it as its own input whether or
  // not it holds the focus. Because it is posted, the call returns before the key is handled.
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

// A key pressed on the keyboard, as the system delivers it to the focused
// window (a posted WM_KEYDOWN skips what the system does for a real key: F1's
// help request, for one).
void PressRealKey(WORD key) {
  // SendInput goes to whichever window holds the keyboard focus, so callers first give the focus
  // with FocusControl. It sends two events, key down and then key up.
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// Brings `control`'s window to the front and gives `control` the focus, from
// this process: its input is joined to the program's thread meanwhile. Again
// while the window, just shown or activated, still places its own focus.
bool FocusControl(HWND control) {
  // SetFocus only reaches windows whose thread input is joined to the caller's, hence the attach
  // around it. The driver detaches before pumping so its own host window keeps its own input.
  const DWORD thread = GetWindowThreadProcessId(control, nullptr);
  const DWORD self = GetCurrentThreadId();
  const auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Reads the focus as the program's thread sees it, not as this process sees it.
    return GetGUIThreadInfo(thread, &info) && info.hwndFocus == control;
  };
  // Makes at most 20 tries, 250 ms apart, so this gives up after roughly 5 s and returns false.
  for (int attempt = 0; attempt < 20; ++attempt) {
    AttachThreadInput(self, thread, TRUE);
    SetForegroundWindow(GetAncestor(control, GA_ROOT));
    SetFocus(control);
    AttachThreadInput(self, thread, FALSE);
    Pump(250);
    if (focused()) return true;
  }
  return false;
}

// `at` is taken just before CreateProcessW, so the printed "arranque_ms" includes the process
// creation.
struct Started {
  PROCESS_INFORMATION process{};
  Clock::time_point at;
};

Started Start(const std::wstring& exe, const std::wstring& parameters) {
  Started started;
  // The exe is quoted as the first argument. A space is added only when there are parameters, so
  // "host" gives `"EXE" importar 1A2B`.
  std::wstring commandLine = L"\"" + exe + L"\"" + (parameters.empty() ? L"" : L" " + parameters);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  started.at = Clock::now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started.process)) {
    Print(L"FALLO   no se pudo iniciar " + exe);
    // Exits with 2, the same code as a usage error, so a launch failure is not confused with a
    // failed check (1).
    std::exit(2);
  }
  return started;
}

long long MillisecondsSince(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at).count();
}

bool WaitForExit(const Started& started, DWORD milliseconds, DWORD* exitCode) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  // Polls with a zero wait so the pumping between polls keeps this process's windows alive. On
  // timeout, `exitCode` is left untouched.
  while (WaitForSingleObject(started.process.hProcess, 0) == WAIT_TIMEOUT) {
    if (Clock::now() >= end) return false;
    Pump(50);
  }
  GetExitCodeProcess(started.process.hProcess, exitCode);
  return true;
}

void Finish(Started& started, const std::wstring& what) {
  // Starts at 1 so that a program that has not ended also fails the check, since WaitForExit does
  // not set it on timeout.
  DWORD exitCode = 1;
  const bool ended = WaitForExit(started, 20000, &exitCode);
  Check(ended && exitCode == 0, what);
  // Kills a program that is still running so the driver can exit. Both handles are closed, so
  // `started` must not be used afterwards.
  if (!ended) TerminateProcess(started.process.hProcess, 1);
  CloseHandle(started.process.hThread);
  CloseHandle(started.process.hProcess);
}

// The window's picture as the screen shows it, as a 24-bit BMP.
void Screenshot(HWND window, const std::wstring& file) {
  // Gives the window time to finish painting. The copy is taken from the screen, so anything
  // covering the window appears in the picture.
  Pump(700);
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A positive height makes the section bottom-up, which is the row order of a BMP file, so `bits`
  // can be written out as they are.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  // Each BMP row is padded to a multiple of 4 bytes. For a width of 5: 5*3 = 15, plus 3 is 18, and
  // masking gives 16.
  const DWORD rowSize = static_cast<DWORD>((width * 3 + 3) & ~3);
  const DWORD imageSize = rowSize * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  // The pixels start right after the two headers, because a 24-bit image has no colour table.
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + imageSize;
  info.bmiHeader.biSizeImage = imageSize;
  if (FILE* out = _wfopen(file.c_str(), L"wb")) {
    std::fwrite(&header, sizeof header, 1, out);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    std::fwrite(bits, 1, imageSize, out);
    std::fclose(out);
    Print(L"imagen  " + file);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

RECT RectIn(HWND window, HWND reference) {
  RECT rect;
  GetWindowRect(window, &rect);
  // Converts from screen coordinates into the reference's client coordinates, so 0,0 means the
  // top-left of the reference's client area.
  MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// The class is registered again on each call, and the window is shown and pumped before any
// program is started, so the program finds a painted parent.
HWND MakeHostWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = HostProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
  windowClass.lpszClassName = L"TzTestHost";
  RegisterClassExW(&windowClass);
  // The caption is only for people watching. The program finds this window through the handle
  // passed on its command line.
  HWND host = CreateWindowExW(0, L"TzTestHost", L"ZarboWin (anfitri\u00f3n de prueba)",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 760, 420, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(host, SW_SHOW);
  UpdateWindow(host);
  Pump(200);
  return host;
}

int Host(const std::wstring& exe, const std::wstring& job) {
  HWND host = MakeHostWindow();
  wchar_t hex[32];
  // The handle is printed as upper-case hex with no prefix, for example 1A2B. It follows the job
  // word as the program's second parameter.
  std::swprintf(hex, 32, L"%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(host)));
  Started started = Start(exe, job + L" " + hex);

  HWND form = WaitFor(
      [&] {
        // FindWindowExW looks only at direct children of the host, so the program's window counts
        // only when it was parented right under it.
        HWND child = FindWindowExW(host, nullptr, ids::kMainWindowClass, nullptr);
        return child && IsWindowVisible(child) ? child : nullptr;
      },
      60000);
  Check(form != nullptr,
        L"la ventana del programa aparece dentro del anfitri\u00f3n " + std::wstring(hex));
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  Print(L"arranque_ms " + std::to_wstring(MillisecondsSince(started.at)));

  const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
  const RECT placed = RectIn(form, host);
  Check(GetAncestor(form, GA_PARENT) == host, L"su padre es la ventana anfitriona");
  Check(placed.left == 0 && placed.top == 0, L"est\u00e1 en 0,0 del \u00e1rea cliente (" +
                                                 std::to_wstring(placed.left) + L"," +
                                                 std::to_wstring(placed.top) + L")");
  // WS_CAPTION is two style bits, so testing for both rejects a title bar while still allowing a
  // plain border.
  Check((style & WS_CHILD) && (style & WS_CAPTION) != WS_CAPTION && !(style & WS_THICKFRAME),
        L"sin t\u00edtulo ni borde");

  // "importar" keeps only the ZarboWin to ITACA panel, "exportar" only the other.
  HWND left = FindControl(form, ids::Draw3D2), right = FindControl(form, ids::Draw3D3);
  // Any job other than "importar" is treated as the export job: the left panel is kept and the
  // right one is expected hidden.
  HWND kept = job == L"importar" ? right : left, hidden = job == L"importar" ? left : right;
  const RECT keptRect = RectIn(kept, form);
  Check(
      !IsWindowVisible(hidden) && IsWindowVisible(kept) && keptRect.left == 0 && keptRect.top == 0,
      L"solo el panel del trabajo pedido, que llena la ventana");
  Check(IsWindowVisible(FindControl(form, ids::BClose)), L"\"Salir\" sigue a la vista");

  // Posted rather than sent, so the driver is not blocked while the program closes itself.
  PostMessageW(FindControl(form, ids::BClose), BM_CLICK, 0, 0);
  Finish(started, L"\"Salir\" cierra el programa");
  Check(!IsWindow(form), L"la ventana ya no est\u00e1 en el anfitri\u00f3n");
  DestroyWindow(host);
  return failures == 0 ? 0 : 1;
}

int HostUnwritable(const std::wstring& exe, const std::wstring& job,
                   const std::vector<std::wstring>& expected) {
  // Held as ZarboWin may hold it, with no sharing at all: read-only attributes do
  // not stop Wine running as root.
  const std::wstring ini = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"Zarbowin.ini";
  // A share mode of 0 keeps every other open of the file failing while `held` is open. OPEN_ALWAYS
  // creates the file when it is missing.
  HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(held != INVALID_HANDLE_VALUE, L"Zarbowin.ini retenido sin compartir");
  HWND host = MakeHostWindow();
  wchar_t hex[32];
  std::swprintf(hex, 32, L"%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(host)));
  Started started = Start(exe, job + L" " + hex);
  const DWORD pid = started.process.dwProcessId;
  HWND form = WaitFor(
      [&] {
        HWND child = FindWindowExW(host, nullptr, ids::kMainWindowClass, nullptr);
        return child && IsWindowVisible(child) ? child : nullptr;
      },
      60000);
  Check(form != nullptr, L"la ventana del programa aparece dentro del anfitri\u00f3n");
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  PostMessageW(FindControl(form, ids::BClose), BM_CLICK, 0, 0);
  // Waits for a top-level window of the program with exactly this caption; the same caption is
  // used for the program's other messages below.
  HWND box = WaitFor([&] { return FindTopLevel(pid, L"DozadEravevUvadu"); }, 30000);
  Check(box != nullptr, L"al salir sin poder guardar Zarbowin.ini aparece un mensaje");
  if (!box) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  // The message text is read from the box's text control, the one with id 0xFFFF.
  const std::wstring text = Text(GetDlgItem(box, 0xFFFF));
  Print(L"mensaje \"" + text + L"\"");
  // Each expected piece is checked on its own, so their order in the message does not matter.
  for (const std::wstring& part : expected)
    Check(text.find(part) != std::wstring::npos, L"el mensaje dice \"" + part + L"\"");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  Finish(started, L"\"Aceptar\" termina el programa");
  DestroyWindow(host);
  // The file is released only after the program has ended, so it stays unwritable for the whole
  // run.
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return failures == 0 ? 0 : 1;
}

int BadHandle(const std::wstring& exe, const std::wstring& parameter,
              const std::wstring& expected) {
  // `parameter` takes the place where a host handle is expected, after the job word.
  Started started = Start(exe, L"importar " + parameter);
  const DWORD pid = started.process.dwProcessId;
  HWND box = WaitFor([&] { return FindTopLevel(pid, L"DozadEravevUvadu"); }, 60000);
  Check(box != nullptr, L"con el par\u00e1metro " + parameter + L" aparece un mensaje");
  if (!box) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  const std::wstring text = Text(GetDlgItem(box, 0xFFFF));
  Print(L"mensaje \"" + text + L"\"");
  Check(text.find(expected) != std::wstring::npos, L"el mensaje dice \"" + expected + L"\"");
  Check(Text(GetDlgItem(box, IDOK)) == L"Aceptar", L"su bot\u00f3n dice \"Aceptar\"");
  PostMessageW(box, WM_COMMAND, IDOK, 0);

  // After "Aceptar", the program is expected to fall back to a top-level window with its
  // standalone caption.
  HWND form = WaitFor([&] { return FindTopLevel(pid, ids::kMainWindowCaption); }, 30000);
  Check(form != nullptr, L"despu\u00e9s se abre la ventana propia");
  if (form) {
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    // For a top-level window, GA_PARENT returns the desktop window.
    Check(GetAncestor(form, GA_PARENT) == GetDesktopWindow() && (style & WS_CAPTION) == WS_CAPTION,
          L"es una ventana independiente con t\u00edtulo");
    PostMessageW(form, WM_CLOSE, 0, 0);
  }
  Finish(started, L"cerrar la ventana termina el programa");
  return failures == 0 ? 0 : 1;
}

int Dpi(const std::wstring& exe, int dpi, const std::wstring& shot) {
  Started started = Start(exe, L"");
  HWND form = WaitFor(
      [&] { return FindTopLevel(started.process.dwProcessId, ids::kMainWindowCaption); }, 60000);
  Check(form != nullptr, L"se abre la ventana principal a " + std::to_wstring(dpi) + L" ppp");
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  // MulDiv rounds to the nearest pixel. At 144 DPI, the 632x266 client area becomes 948x399, and
  // the button's left edge at 412 becomes 618.
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  RECT client;
  GetClientRect(form, &client);
  Check(client.right == scaled(632) && client.bottom == scaled(266),
        L"\u00e1rea cliente " + std::to_wstring(client.right) + L"x" +
            std::to_wstring(client.bottom));
  const RECT button = RectIn(FindControl(form, ids::BImportar), form);
  Check(button.left == scaled(316 + 96) && button.top == scaled(120) &&
            button.right - button.left == scaled(89),
        L"\"Aceptar\" de la derecha en su sitio escalado");
  RECT outer, area;
  GetWindowRect(form, &outer);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // The whole outer frame, caption included, must lie inside the work area.
  Check(outer.left >= area.left && outer.top >= area.top && outer.right <= area.right &&
            outer.bottom <= area.bottom,
        L"la ventana cabe en el \u00e1rea de trabajo");
  if (!shot.empty()) Screenshot(form, shot);
  PostMessageW(form, WM_CLOSE, 0, 0);
  Finish(started, L"cerrar la ventana termina el programa");
  return failures == 0 ? 0 : 1;
}

// A visible top-level window of the process that is neither of the given ones.
HWND FindOtherWindow(DWORD processId, HWND known) {
  // With `known` null, any visible window of the process matches. The first one in EnumWindows
  // order is returned.
  struct Search {
    DWORD processId;
    HWND known;
    HWND found;
  } search{processId, known, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || window == s->known || !IsWindowVisible(window)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int Help(const std::wstring& exe) {
  Started started = Start(exe, L"");
  const DWORD pid = started.process.dwProcessId;
  HWND form = WaitFor([&] { return FindTopLevel(pid, ids::kMainWindowCaption); }, 60000);
  Check(form != nullptr, L"se abre la ventana principal");
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  // "F1 Ayuda" opens the contents, F1 the focused control's page, in the help viewer.
  const struct {
    const wchar_t* what;
    std::function<void()> press;
  } requests[] = {
      {L"\"F1 Ayuda\" abre la ayuda",
       [&] { PostMessageW(FindControl(form, ids::Button1), BM_CLICK, 0, 0); }},
      {L"F1 sobre \"Aceptar\" abre la ayuda",
       [&] {
         // F1 must arrive as a real key on the focused button; a posted WM_KEYDOWN would not raise
         // the help request.
         FocusControl(FindControl(form, ids::BExportar));
         PressRealKey(VK_F1);
       }},
  };
  for (const auto& request : requests) {
    request.press();
    // Any other visible window of the process counts as the viewer, so a message box would be
    // taken for it too.
    HWND viewer = WaitFor([&] { return FindOtherWindow(pid, form); }, 20000);
    Check(viewer != nullptr,
          std::wstring(request.what) + (viewer ? L" (\"" + Text(viewer) + L"\")" : L""));
    if (!viewer) continue;
    // Its close box in reach on an 800x600 screen with a taskbar at its foot.
    RECT placed;
    GetWindowRect(viewer, &placed);
    // The 560 limit leaves 40 pixels of the 600 for the taskbar.
    Check(placed.left >= 0 && placed.top >= 0 && placed.right <= 800 && placed.bottom <= 560,
          L"el visor cabe en una pantalla de 800x600 (" + std::to_wstring(placed.left) + L"," +
              std::to_wstring(placed.top) + L" " + std::to_wstring(placed.right - placed.left) +
              L"x" + std::to_wstring(placed.bottom - placed.top) + L")");
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    // Waits until the viewer is gone so the next request's search does not find the old one.
    WaitFor([&] { return IsWindow(viewer) ? nullptr : form; }, 10000);
  }
  PostMessageW(form, WM_CLOSE, 0, 0);
  Finish(started, L"cerrar la ventana termina el programa");
  return failures == 0 ? 0 : 1;
}

// The NSIS installer's own windows: its frame, the buttons on it and the page inside.
namespace setup {
// Control ids on the installer's frame and on its page, used with GetDlgItem and FindControl.
constexpr int kNext = 1, kCancel = 2, kFolderField = 1019, kPageText = 1006;
}

void PressButton(HWND dialog, int id) {
  // Sends the same WM_COMMAND a real click sends to the parent, with the button's handle. If the
  // button does not exist, lParam is null.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

int Installer(const std::wstring& exe, const std::wstring& found, const std::wstring& other) {
  Started started = Start(exe, L"");
  const DWORD pid = started.process.dwProcessId;
  // The installer's first visible window is taken as its frame.
  HWND frame = WaitFor([&] { return FindOtherWindow(pid, nullptr); }, 60000);
  Check(frame != nullptr, L"se abre el instalador");
  if (!frame) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  const auto folderField = [&]() -> HWND {
    HWND field = FindControl(frame, setup::kFolderField);
    return field && IsWindowVisible(field) ? field : nullptr;
  };
  // The first Next goes past the welcome page; the folder field only counts once it is visible.
  PressButton(frame, setup::kNext);  // past the welcome page
  HWND field = WaitFor(folderField, 20000);
  Check(field != nullptr, L"la p\u00e1gina de la carpeta");
  if (!field) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  Print(L"instalador \"" + Text(frame) + L"\"");
  // FOUND must match the proposed folder text exactly.
  Check(Text(field) == found, L"propone la carpeta de ZarboWin (\"" + Text(field) + L"\")");
  const std::wstring note = Text(FindControl(frame, setup::kPageText));
  Check(note.find(L"ZarboWin est\u00e1 instalado en " + found) != std::wstring::npos,
        L"dice d\u00f3nde ha encontrado ZarboWin (\"" + note + L"\")");

  // Sent, not posted, so the field already holds OTHER when the posted Next is handled.
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
  PressButton(frame, setup::kNext);
  // The next window of the installer other than the frame is taken as the warning.
  HWND box = WaitFor([&] { return FindOtherWindow(pid, frame); }, 20000);
  const std::wstring warning = box ? Text(GetDlgItem(box, 0xFFFF)) : L"";
  Print(L"aviso \"" + warning + L"\"");
  Check(warning.find(L"En la carpeta " + other + L" no est\u00e1 ZarboWin") != std::wstring::npos,
        L"avisa de que en " + other + L" no est\u00e1 ZarboWin");
  if (box) {
    // "No" must leave the installer on the folder page with OTHER still typed.
    PressButton(box, IDNO);
    WaitFor([&] { return IsWindow(box) ? nullptr : frame; }, 10000);
  }
  Pump(500);
  // The field is searched for again, so a page that changed underneath is caught.
  Check(folderField() != nullptr && Text(folderField()) == other,
        L"con \"No\" sigue en la p\u00e1gina de la carpeta");

  // Cancel asks for confirmation; "Yes" is pressed only if that box appears.
  PressButton(frame, setup::kCancel);
  HWND confirm = WaitFor([&] { return FindOtherWindow(pid, frame); }, 20000);
  if (confirm) PressButton(confirm, IDYES);
  DWORD exitCode = 0;
  // Only the installer's ending is checked, not its exit code.
  const bool ended = WaitForExit(started, 20000, &exitCode);
  Check(ended, L"cancelado, el instalador termina");
  if (!ended) TerminateProcess(started.process.hProcess, 1);
  CloseHandle(started.process.hThread);
  CloseHandle(started.process.hProcess);
  return failures == 0 ? 0 : 1;
}

// Splits on '\n' and drops one '\r' before it, and always returns at least one line. "a\r\nb\n"
// gives {"a", "b", ""}, and empty text gives {""}.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L'\n', start);
    // With npos, substr takes the rest of the text.
    std::wstring line = text.substr(start, end == std::wstring::npos ? end : end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line);
    if (end == std::wstring::npos) return lines;
    start = end + 1;
  }
}

// Each line of a question's text fits its text control in the message font
// (the system's box wraps what it finds too long; "!!! I M P O R T A N T"
// would end one line and "E !!!" begin the next).
void CheckWholeLines(HWND question) {
  // Measures with the system message font rather than the label's own font. Each line's width is
  // compared with the label's client width, and the line count times the font height with its
  // client height.
  HWND label = GetDlgItem(question, 0xFFFF);
  const std::vector<std::wstring> lines = Lines(Text(label));
  RECT client;
  GetClientRect(label, &client);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW textMetrics{};
  GetTextMetricsW(dc, &textMetrics);
  int widest = 0;
  for (const std::wstring& line : lines) {
    RECT need{0, 0, 0, 0};
    // Given an empty rectangle, DT_CALCRECT only measures, setting `right` to the width of the
    // single line as drawn.
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &need,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    widest = std::max<int>(widest, need.right);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  // For example, 3 lines at a height of 16 need 48 pixels of client height.
  const int tall = static_cast<int>(lines.size()) * textMetrics.tmHeight;
  Check(widest <= client.right && tall <= client.bottom,
        L"cada l\u00ednea de la pregunta se ve entera (" + std::to_wstring(lines.size()) +
            L" l\u00edneas: hace falta " + std::to_wstring(widest) + L"x" + std::to_wstring(tall) +
            L", el texto tiene " + std::to_wstring(client.right) + L"x" +
            std::to_wstring(client.bottom) + L")");
}

// Answers the questions as the batch tool does (only the chosen template, idle
// groups and teachers removed) until the final box, which it closes, with
// "Ver informe…" when `openReport`. The final box's text, or nothing. Every
// question's lines must be whole; the first one's picture goes to `shot`, when given.
std::wstring AnswerToTheEnd(DWORD pid, bool openReport, std::vector<std::wstring>& questions,
                            const std::wstring& shot = L"") {
  // The whole loop gives up after 120 s and then returns an empty string.
  const auto end = Clock::now() + std::chrono::seconds(120);
  while (Clock::now() < end) {
    if (HWND question = FindTopLevel(pid, L"Confirmaci\u00f3n")) {
      const std::wstring text = Text(GetDlgItem(question, 0xFFFF));
      questions.push_back(text);
      Check(
          Text(GetDlgItem(question, IDYES)) == L"&Si" && Text(GetDlgItem(question, IDNO)) == L"&No",
          L"la pregunta tiene los botones \"&Si\" y \"&No\"");
      CheckWholeLines(question);
      if (questions.size() == 1 && !shot.empty()) Screenshot(question, shot);
      // Every question is answered "Si" except the one about several templates, which is answered
      // "No" so only the chosen template is kept.
      const bool yes = text.find(L"varias Plantillas") == std::wstring::npos;
      Print(std::wstring(L"pregunta ") + (yes ? L"(S\u00ed) " : L"(No) ") +
            text.substr(text.find_last_of(L'\n') + 1));
      const int button = yes ? IDYES : IDNO;
      PostMessageW(question, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(question, button)));
      // Waits for the box to close so the same question is not found and answered twice.
      WaitFor([&] { return IsWindow(question) ? nullptr : question; }, 10000);
      continue;
    }
    if (HWND message = FindTopLevel(pid, L"DozadEravevUvadu")) {
      const std::wstring text = Text(GetDlgItem(message, 0xFFFF));
      // After a run that left something out: "Aceptar" and "Ver informe…".
      const bool offered = Text(GetDlgItem(message, IDYES)) == L"Aceptar" &&
                           Text(GetDlgItem(message, IDNO)) == L"Ver informe\u2026";
      if (openReport)
        Check(offered, L"el mensaje final ofrece \"Ver informe\u2026\" junto a \"Aceptar\"");
      // A box without both labels gets IDOK. When both are offered, the button labelled "Ver
      // informe…" (IDNO) is pressed only with `openReport`, and "Aceptar" (IDYES) otherwise.
      PostMessageW(message, WM_COMMAND, !offered ? IDOK : openReport ? IDNO : IDYES, 0);
      return text;
    }
    Pump(100);
  }
  return L"";
}

// Replaces the text of an edit field as typed keys would, one character at a time.
void Type(HWND edit, const std::wstring& text) {
  // Everything is posted in order, so the select-all and clear run before the characters. The text
  // is not in the field yet when this returns; callers wait on its effects.
  PostMessageW(edit, EM_SETSEL, 0, -1);
  PostMessageW(edit, WM_CLEAR, 0, 0);
  // One WM_CHAR per character, so the field sends its change notifications as it would for typing.
  for (const wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
}

struct Typed {
  std::wstring templateCode, language;  // what is typed into the template dialog
  std::wstring name, shift;             // what its labels must then show
};

// The topics the recording HHCtrl.ocx was asked for, one a line.
std::vector<std::string> Topics(const std::wstring& log) {
  // Reads raw bytes. Only lines ended by '\n' are returned, so a last line without one is left
  // out. A missing file gives no topics.
  std::vector<std::string> topics;
  if (FILE* in = _wfopen(log.c_str(), L"rb")) {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
      } else {
        topics.push_back(line);
        line.clear();
      }
    }
    std::fclose(in);
  }
  return topics;
}

std::wstring Joined(const std::vector<std::string>& topics) {
  std::wstring joined;
  for (const std::string& topic : topics)
    joined += (joined.empty() ? L"" : L", ") + std::wstring(topic.begin(), topic.end());
  return L"[" + joined + L"]";
}

// F1 on `control` asks for `expected` alone: the topics asked for from the
// key until the program has been quiet a while.
void CheckF1(HWND control, const char* expected, const std::wstring& log, const std::wstring& what) {
  // Counts the topics already logged so that only those caused by this key press are compared.
  const std::size_t before = Topics(log).size();
  Check(FocusControl(control), what + L" tiene el foco");
  PressRealKey(VK_F1);
  // Waits up to 10 s for the first new topic, then another second so that any second request is
  // caught as well.
  WaitFor([&] { return Topics(log).size() > before ? control : nullptr; }, 10000);
  Pump(1000);
  std::vector<std::string> topics = Topics(log);
  topics.erase(topics.begin(), topics.begin() + static_cast<std::ptrdiff_t>(before));
  const std::string wanted = std::string(expected) + ">" + help::kViewerWindow;
  // Exactly one request is expected, formed as the page, '>' and help::kViewerWindow.
  Check(topics == std::vector<std::string>{wanted},
        L"F1 en " + what + L" pide solo " + std::wstring(wanted.begin(), wanted.end()) +
            L" (pide " + Joined(topics) + L")");
}

int F1(const std::wstring& exe, const std::wstring& xmlFile, const std::wstring& log) {
  // Clears topics left from earlier runs so the log holds only this run's requests.
  DeleteFileW(log.c_str());
  Started started = Start(exe, L"");
  const DWORD pid = started.process.dwProcessId;
  HWND form = WaitFor([&] { return FindTopLevel(pid, ids::kMainWindowCaption); }, 60000);
  Check(form != nullptr, L"se abre la ventana principal");
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  SetForegroundWindow(form);
  const struct {
    HWND control;
    const char* page;
    const wchar_t* what;
  } cases[] = {
      {FindControl(form, ids::BExportar), "paneles-y-botones.html", L"\"Aceptar\" (izquierda)"},
      {FindControl(form, ids::BImportar), "paneles-y-botones.html", L"\"Aceptar\" (derecha)"},
      {FindControl(form, ids::BClose), "paneles-y-botones.html", L"\"Salir\""},
      {FindControl(form, ids::Button1), "ventana-principal.html", L"\"F1 Ayuda\""},
      {EditOf(FindControl(form, ids::MainComboBoxValCast)), "ventana-principal.html",
       L"\"Recoger Textos en\""},
  };
  for (const auto& c : cases) CheckF1(c.control, c.page, log, c.what);

  // The template dialog's controls have no page of their own: the contents.
  HWND bExportar = FindControl(form, ids::BExportar);
  // Enter posted to the left "Aceptar" starts the job, which asks for the XML file first.
  PressKey(bExportar, VK_RETURN);
  HWND fileDialog = WaitFor([&] { return FindTopLevel(pid, L"Archivo XML"); }, 30000);
  Check(fileDialog != nullptr, L"se abre el di\u00e1logo \"Archivo XML\"");
  if (!fileDialog) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  HWND nameField = GetDlgItem(fileDialog, 0x47C);             // cmb13
  // Falls back to the second id when the dialog has no control with the first one.
  if (!nameField) nameField = GetDlgItem(fileDialog, 0x480);  // edt1
  SendMessageW(nameField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(xmlFile.c_str()));
  PostMessageW(fileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(fileDialog, IDOK)));
  HWND dialog = WaitFor([&] { return FindTopLevel(pid, ids::kTemplateDialogCaption); }, 30000);
  Check(dialog != nullptr, L"se abre \"Plantillas Horarias\"");
  if (!dialog) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  HWND templates = FindControl(dialog, ids::ComboBoxPlantilla);
  // Waits until the template combo has been filled before pressing F1 in it.
  WaitFor([&] { return Text(templates).empty() ? nullptr : templates; }, 10000);
  CheckF1(EditOf(templates), "index.html", log, L"la plantilla del di\u00e1logo");
  // Enter in the template field continues the job.
  PressKey(EditOf(templates), VK_RETURN);

  std::vector<std::wstring> questions;
  // With false, an offered report is declined with "Aceptar".
  const std::wstring finalText = AnswerToTheEnd(pid, false, questions);
  Check(finalText == L"Proceso finalizado", L"el mensaje final \"" + finalText + L"\"");
  PostMessageW(form, WM_CLOSE, 0, 0);
  Finish(started, L"cerrar la ventana termina el programa");
  return failures == 0 ? 0 : 1;
}

// Types `file` into an open or save dialog's name field and presses its OK button.
void ChooseInFileDialog(HWND dialog, const std::wstring& file) {
  HWND nameField = GetDlgItem(dialog, 0x47C);             // cmb13
  if (!nameField) nameField = GetDlgItem(dialog, 0x480);  // edt1
  SendMessageW(nameField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

HWND FindReportWindow(DWORD pid) {
  HWND found = nullptr;
  // A null parent walks the top-level windows of that class, each search starting after the last
  // one found, until one is visible and belongs to `pid`.
  while ((found = FindWindowExW(nullptr, found, ids::kReportWindowClass, nullptr))) {
    DWORD owner = 0;
    GetWindowThreadProcessId(found, &owner);
    if (owner == pid && IsWindowVisible(found)) return found;
  }
  return nullptr;
}

struct ReportFiles {
  // `save` is typed into the save dialog; `lines` receives one kind or group line per text line.
  std::wstring save;   // typed into "Guardar…"'s dialog
  std::wstring lines;  // where the groups' lines go, UTF-8
};

// A TreeView answers TVM_GETITEM only with memory of its own process: the item
// is read through a block lent by the program.
class RemoteTree {
 public:
  // The block, a TVITEMW followed by room for 512 characters, lives in the program's address
  // space. It is null if the allocation fails, and then Text returns empty strings.
  RemoteTree(HANDLE process, HWND tree) : process_(process), tree_(tree) {
    block_ = VirtualAllocEx(process_, nullptr, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t),
                            MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteTree() {
    if (block_) VirtualFreeEx(process_, block_, 0, MEM_RELEASE);
  }
  // Not copyable, because the destructor frees the block and a copy would free it twice.
  RemoteTree(const RemoteTree&) = delete;
  RemoteTree& operator=(const RemoteTree&) = delete;

  HTREEITEM Next(HTREEITEM item, UINT relation) const {
    // TVGN_ROOT ignores `item`. A null result ends a walk.
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }
  std::wstring Text(HTREEITEM item) const {
    if (!block_) return L"";
    // pszText points inside the same block, so the tree writes the text where this process can
    // read it back.
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(block_) + sizeof(TVITEMW));
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = remoteText;
    request.cchTextMax = kTextChars;
    wchar_t text[kTextChars] = {};
    // If any of the three steps fails, the result is an empty string.
    if (!WriteProcessMemory(process_, block_, &request, sizeof request, nullptr) ||
        !SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block_)) ||
        !ReadProcessMemory(process_, remoteText, text, sizeof text, nullptr))
      return L"";
    // Forces an end, so text longer than 511 characters is cut.
    text[kTextChars - 1] = L'\0';
    return text;
  }

 private:
  static constexpr int kTextChars = 512;
  HANDLE process_;
  HWND tree_;
  void* block_ = nullptr;
};

void WriteUtf8Lines(const std::wstring& file, const std::vector<std::wstring>& lines) {
  FILE* out = _wfopen(file.c_str(), L"wb");
  if (!out) {
    Check(false, L"no se puede escribir " + file);
    return;
  }
  for (const std::wstring& line : lines) {
    const std::wstring withEnd = line + L"\n";
    // The length is given explicitly, so no terminating null is counted and the whole buffer is
    // written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(),
                                         static_cast<int>(withEnd.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.c_str(), static_cast<int>(withEnd.size()),
                        utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), out);
  }
  std::fclose(out);
}

// The count a group's line ends with: "de otra plantilla (300)" gives 300.
long CountOf(const std::wstring& line) {
  // Uses the last '(' on the line. A line without one gives -1, and "(abc)" gives 0 through
  // wcstol.
  const std::size_t open = line.find_last_of(L'(');
  return open == std::wstring::npos ? -1 : std::wcstol(line.c_str() + open + 1, nullptr, 10);
}

// The report window after "Ver informe…": modal, resizable, its groups read,
// one opened to its items, saved through "Guardar…" and closed by "Cerrar".
void CheckReportWindow(const Started& started, HWND form, const ReportFiles& files,
                       const std::wstring& shotDir) {
  const DWORD pid = started.process.dwProcessId;
  // The report window is expected within 30 s. Without it the remaining report checks are skipped.
  HWND window = WaitFor([&] { return FindReportWindow(pid); }, 30000);
  Check(window != nullptr, L"\"Ver informe\u2026\" abre la ventana del informe");
  if (!window) return;
  Check(Text(window) == L"Informe de la transformaci\u00f3n de ITACA a ZarboWin",
        L"su t\u00edtulo \"" + Text(window) + L"\"");
  // A disabled main window is what shows that the report window is modal.
  Check(!IsWindowEnabled(form), L"la ventana principal espera a que se cierre");
  const std::wstring facts = Text(FindControl(window, ids::ReportFacts));
  Check(facts.find(L"Tablas escritas en: ") != std::wstring::npos &&
            facts.find(L"Plantilla horaria: ") != std::wstring::npos,
        L"los datos de la conversi\u00f3n");
  HWND rows = FindControl(window, ids::ReportRows);
  const LRESULT tables = SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0);
  // The list is expected to hold one row for each of exactly 7 tables.
  Check(tables == 7, L"filas escritas de " + std::to_wstring(tables) + L" tablas");

  // Resizable: a larger window gives the tree the room.
  HWND tree = FindControl(window, ids::ReportTree);
  RECT before, after, outer;
  GetWindowRect(tree, &before);
  GetWindowRect(window, &outer);
  Check((GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0, L"tiene borde para cambiar su tama\u00f1o");
  // The window grows by 200x100 from its current size, and the tree must grow by exactly the same
  // amount.
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 200, outer.bottom - outer.top + 100,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump(300);
  GetWindowRect(tree, &after);
  Check(after.right - after.left == before.right - before.left + 200 &&
            after.bottom - after.top == before.bottom - before.top + 100,
        L"al agrandarla, el \u00e1rbol crece con ella");

  // Uses the process handle returned by CreateProcessW to allocate, write and read in the program.
  RemoteTree remote(started.process.hProcess, tree);
  std::vector<std::wstring> lines;
  HTREEITEM firstGroup = nullptr;
  // Two levels are read: kinds at the root and groups under them. Each kind's line comes before
  // its groups' lines, and `firstGroup` is the first group under any kind.
  for (HTREEITEM kind = remote.Next(nullptr, TVGN_ROOT); kind; kind = remote.Next(kind, TVGN_NEXT)) {
    lines.push_back(remote.Text(kind));
    for (HTREEITEM group = remote.Next(kind, TVGN_CHILD); group;
         group = remote.Next(group, TVGN_NEXT)) {
      lines.push_back(remote.Text(group));
      if (!firstGroup) firstGroup = group;
    }
  }
  WriteUtf8Lines(files.lines, lines);
  Print(L"informe " + std::to_wstring(lines.size()) + L" l\u00edneas de grupos");
  Check(firstGroup != nullptr, L"hay grupos de lo dejado fuera");
  if (firstGroup) {
    // The count is read from the group's line before expanding it, so it is compared with the
    // children actually listed.
    const long expected = CountOf(remote.Text(firstGroup));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(firstGroup));
    long items = 0;
    for (HTREEITEM item = remote.Next(firstGroup, TVGN_CHILD); item; item = remote.Next(item, TVGN_NEXT))
      ++items;
    // At least one item is required, so a group without a count (-1) or with a count of 0 fails.
    Check(items == expected && items > 0, L"el grupo \"" + remote.Text(firstGroup) + L"\" se abre a " +
                                               std::to_wstring(items) + L" elementos");
  }
  if (!shotDir.empty()) {
    // Goes back to the original size so the picture shows the window as it opened.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The picture shows the tree from its top, the opened group under its heading.
    const LPARAM root = reinterpret_cast<LPARAM>(remote.Next(nullptr, TVGN_ROOT));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, root);
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, root);
    // TVGN_FIRSTVISIBLE scrolls the root to the top, and SB_LEFT undoes any horizontal scrolling.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, root);
    SendMessageW(tree, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
    Pump(300);
    Screenshot(window, shotDir + L"\\informe-windows.bmp");
  }

  PostMessageW(FindControl(window, ids::ReportSave), BM_CLICK, 0, 0);
  HWND saveDialog = WaitFor([&] { return FindTopLevel(pid, L"Guardar el informe"); }, 30000);
  Check(saveDialog != nullptr, L"\"Guardar\u2026\" abre el di\u00e1logo \"Guardar el informe\"");
  if (saveDialog) {
    ChooseInFileDialog(saveDialog, files.save);
    // Written once the dialog has closed.
    const auto written = [&] {
      // Returns `window` only as a non-null flag once the file exists.
      return GetFileAttributesW(files.save.c_str()) != INVALID_FILE_ATTRIBUTES ? window : nullptr;
    };
    Check(WaitFor(written, 10000) != nullptr,
          L"el informe se guarda en " + files.save);
  }

  PostMessageW(FindControl(window, ids::ReportClose), BM_CLICK, 0, 0);
  // Waits until the report window is gone, then for the main window to be enabled again.
  WaitFor([&] { return IsWindow(window) ? nullptr : form; }, 10000);
  Check(!IsWindow(window), L"\"Cerrar\" cierra el informe");
  WaitFor([&] { return IsWindowEnabled(form) ? form : nullptr; }, 5000);
  Check(IsWindowEnabled(form), L"la ventana principal vuelve a responder");
}

int Run(const std::wstring& exe, const std::wstring& xmlFile, const std::wstring& shotDir,
        const Typed* typed, const ReportFiles* report = nullptr) {
  // Drives the same sequence for "run", "typed" and "report": focus checks, then the XML file, the
  // template dialog, the questions, the final message and the disabled buttons.
  Started started = Start(exe, L"");
  const DWORD pid = started.process.dwProcessId;
  HWND form = WaitFor([&] { return FindTopLevel(pid, ids::kMainWindowCaption); }, 60000);
  Check(form != nullptr, L"se abre la ventana principal");
  if (!form) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  Print(L"arranque_ms " + std::to_wstring(MillisecondsSince(started.at)));
  RECT client;
  GetClientRect(form, &client);
  Print(L"cliente " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
  // With a report, only the report picture is taken.
  if (!shotDir.empty() && !report) Screenshot(form, shotDir + L"\\ventana-principal-windows.bmp");

  // F1 without ITACA.chm beside the program: nothing happens, nothing breaks.
  FocusControl(EditOf(FindControl(form, ids::MainComboBoxValCast)));
  PressRealKey(VK_F1);
  Pump(500);
  // The program must still be running, and its main window enabled, half a second after F1.
  Check(WaitForSingleObject(started.process.hProcess, 0) == WAIT_TIMEOUT && IsWindowEnabled(form),
        L"F1 sin archivo de ayuda no hace nada");

  // Tab walks the controls in the design's order and comes back round.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  const auto focused = [&]() -> HWND {
    // dwThreadId is the thread CreateProcessW started, which is taken to own the main window.
    return GetGUIThreadInfo(started.process.dwThreadId, &thread) ? thread.hwndFocus : nullptr;
  };
  SetForegroundWindow(form);
  const auto focusedIn = [&]() -> HWND {
    HWND now = focused();
    return now && IsChild(form, now) ? now : nullptr;
  };
  // Waits until the program's focus is on one of its own controls before walking with Tab.
  WaitFor(focusedIn, 5000);
  const int order[] = {ids::BExportar, ids::BImportar, ids::Button1, ids::BClose,
                       ids::MainComboBoxValCast};
  std::wstring walked;
  bool inOrder = true;
  for (const int id : order) {
    HWND before = focusedIn();
    // If no control holds the focus, Tab is posted to the window itself.
    PressKey(before ? before : form, VK_TAB);
    HWND now = WaitFor(
        [&] {
          HWND f = focusedIn();
          return f != before ? f : nullptr;
        },
        3000);
    walked += std::to_wstring(now ? GetDlgCtrlID(now) : 0) + L" ";
    // A focused child of the expected control, such as the combo's edit field, also counts as that
    // control.
    if (!now || (now != FindControl(form, id) && GetParent(now) != FindControl(form, id)))
      inOrder = false;
  }
  Check(inOrder, L"orden de tabulaci\u00f3n (" + walked + L")");

  // Enter on the focused "Aceptar" of the ITACA to ZarboWin panel starts the job.
  HWND bExportar = FindControl(form, ids::BExportar);
  PressKey(bExportar, VK_RETURN);

  HWND fileDialog = WaitFor([&] { return FindTopLevel(pid, L"Archivo XML"); }, 30000);
  Check(fileDialog != nullptr, L"se abre el di\u00e1logo \"Archivo XML\"");
  if (!fileDialog) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  ChooseInFileDialog(fileDialog, xmlFile);

  HWND dialog = WaitFor([&] { return FindTopLevel(pid, ids::kTemplateDialogCaption); }, 30000);
  Check(dialog != nullptr, L"se abre \"Plantillas Horarias\"");
  if (!dialog) {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  }
  HWND templates = FindControl(dialog, ids::ComboBoxPlantilla);
  WaitFor([&] { return Text(templates).empty() ? nullptr : templates; }, 10000);
  // The first template, its timetable name, shift and session count are printed, and then checked
  // as filled.
  const std::wstring code = Text(templates);
  const std::wstring name = Text(FindControl(dialog, ids::LabelNombre));
  const std::wstring shift = Text(FindControl(dialog, ids::LabelTurno));
  HWND sessions = FindControl(dialog, ids::ListBox1);
  const LRESULT lines = SendMessageW(sessions, LB_GETCOUNT, 0, 0);
  Print(L"plantilla \"" + code + L"\" horario \"" + name + L"\" turno \"" + shift +
        L"\" sesiones " + std::to_wstring(lines));
  Check(Text(FindControl(dialog, ids::Label9)) == L"Recoger Textos en: -------------->",
        L"el r\u00f3tulo del modo ITACA a ZarboWin");
  Check(Text(FindControl(dialog, ids::DialogComboBoxValCast)) == L"VALENCI\u00c1",
        L"el idioma de la ventana principal");
  Check(!code.empty() && name != L"-" && lines > 0,
        L"la primera plantilla, su horario y sus sesiones");
  if (!shotDir.empty() && !report) Screenshot(dialog, shotDir + L"\\plantillas-windows.bmp");

  HWND typing = EditOf(templates);
  // Escape goes to the template field; the dialog must stay open.
  PressKey(typing, VK_ESCAPE);
  Pump(500);
  Check(IsWindow(dialog) && IsWindowVisible(dialog), L"Escape no cierra el di\u00e1logo");
  if (!typed) {
    PressKey(typing, VK_RETURN);  // Enter presses "Continuar"
  } else {
    // The close box is "Continuar": a code of no template is refused, the dialog stays.
    Type(typing, L"NOEXISTE");
    // SC_CLOSE comes from the close box, which here acts as "Continuar" and first checks the typed
    // code.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND refusal = WaitFor([&] { return FindTopLevel(pid, L"DozadEravevUvadu"); }, 10000);
    const std::wstring said = refusal ? Text(GetDlgItem(refusal, 0xFFFF)) : L"";
    Check(said.find(L"'NOEXISTE'") != std::wstring::npos,
          L"el aspa con un c\u00f3digo que no es de ninguna plantilla lo dice (\"" +
              said.substr(0, said.find(L'\n')) + L"\")");
    if (refusal) {
      PostMessageW(refusal, WM_COMMAND, IDOK, 0);
      WaitFor([&] { return IsWindow(refusal) ? nullptr : dialog; }, 10000);
    }
    Pump(300);
    Check(IsWindow(dialog) && IsWindowVisible(dialog), L"y el di\u00e1logo sigue abierto");
    // Typing runs the update; the close box then takes the selection as "Continuar" would.
    Type(typing, typed->templateCode);
    Type(EditOf(FindControl(dialog, ids::DialogComboBoxValCast)), typed->language);
    HWND nameLabel = FindControl(dialog, ids::LabelNombre);
    // The labels update after the posted typing is handled, so this waits for the expected name
    // for up to 10 s.
    WaitFor([&] { return Text(nameLabel) == typed->name ? nameLabel : nullptr; }, 10000);
    const std::wstring name = Text(nameLabel), shift = Text(FindControl(dialog, ids::LabelTurno));
    Check(name == typed->name && shift == typed->shift,
          L"lo escrito cambia horario y turno (\"" + name + L"\", \"" + shift + L"\")");
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  std::vector<std::wstring> questions;
  const std::wstring finalText =
      AnswerToTheEnd(pid, report != nullptr, questions,
                     shotDir.empty() ? L"" : shotDir + L"\\pregunta-windows.bmp");
  // Only the default template run is expected to ask exactly two questions.
  if (!typed)
    Check(questions.size() == 2,
          L"se hacen las dos preguntas (" + std::to_wstring(questions.size()) + L")");
  Check(finalText == L"Proceso finalizado", L"el mensaje final \"" + finalText + L"\"");
  if (report) CheckReportWindow(started, form, *report, shotDir);
  HWND bImportar = FindControl(form, ids::BImportar);
  // Waits until both job buttons are disabled, then checks them once more.
  WaitFor([&] { return IsWindowEnabled(bExportar) || IsWindowEnabled(bImportar) ? nullptr : form; },
          10000);
  Check(!IsWindowEnabled(bExportar) && !IsWindowEnabled(bImportar),
        L"los dos botones de trabajo quedan desactivados");
  if (!shotDir.empty()) Screenshot(form, shotDir + L"\\ventana-terminada-windows.bmp");
  PostMessageW(form, WM_CLOSE, 0, 0);
  Finish(started, L"cerrar la ventana termina el programa");
  return failures == 0 ? 0 : 1;
}

// Inside the host, "exportar": the report is seen while the window is still
// there, and the program ends by itself once it is closed.
int HostReport(const std::wstring& exe, const std::wstring& xmlFile) {
  HWND host = MakeHostWindow();
  wchar_t hex[32];
  std::swprintf(hex, 32, L"%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(host)));
  // "exportar" and the host handle, as in `host`.
  Started started = Start(exe, std::wstring(L"exportar ") + hex);
  const DWORD pid = started.process.dwProcessId;
  // Kills the program and returns 1, for every early exit below.
  const auto stop = [&] {
    TerminateProcess(started.process.hProcess, 1);
    return 1;
  };

  HWND form = WaitFor(
      [&] {
        HWND child = FindWindowExW(host, nullptr, ids::kMainWindowClass, nullptr);
        return child && IsWindowVisible(child) ? child : nullptr;
      },
      60000);
  Check(form != nullptr, L"la ventana del programa aparece dentro del anfitri\u00f3n");
  if (!form) return stop();
  PostMessageW(FindControl(form, ids::BExportar), BM_CLICK, 0, 0);
  HWND fileDialog = WaitFor([&] { return FindTopLevel(pid, L"Archivo XML"); }, 30000);
  Check(fileDialog != nullptr, L"se abre el di\u00e1logo \"Archivo XML\"");
  if (!fileDialog) return stop();
  ChooseInFileDialog(fileDialog, xmlFile);
  HWND dialog = WaitFor([&] { return FindTopLevel(pid, ids::kTemplateDialogCaption); }, 30000);
  Check(dialog != nullptr, L"se abre \"Plantillas Horarias\"");
  if (!dialog) return stop();
  HWND templates = FindControl(dialog, ids::ComboBoxPlantilla);
  WaitFor([&] { return Text(templates).empty() ? nullptr : templates; }, 10000);
  // IDOK is posted to the dialog instead of pressing Enter in its field.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));

  std::vector<std::wstring> questions;
  const std::wstring finalText = AnswerToTheEnd(pid, true, questions);
  Check(finalText == L"Proceso finalizado", L"el mensaje final \"" + finalText + L"\"");
  HWND window = WaitFor([&] { return FindReportWindow(pid); }, 30000);
  Check(window != nullptr, L"\"Ver informe\u2026\" abre la ventana del informe");
  if (!window) return stop();
  Pump(500);
  // The program's window must still be under the host while the report is shown.
  Check(IsWindow(form) && IsWindowVisible(form) && GetAncestor(form, GA_PARENT) == host,
        L"mientras se ve el informe, el programa sigue dentro del anfitri\u00f3n");
  PostMessageW(FindControl(window, ids::ReportClose), BM_CLICK, 0, 0);
  // Closing the report must end the program by itself, with no "Salir" or WM_CLOSE.
  Finish(started, L"cerrado el informe, el programa termina solo");
  Check(!IsWindow(form), L"la ventana ya no est\u00e1 en el anfitri\u00f3n");
  DestroyWindow(host);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Each command needs its exact argument count, or a minimum where trailing arguments are
  // optional or repeated. Anything else prints the usage and returns 2.
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == L"host") return Host(args[1], args[2]);
  if (args.size() >= 4 && args[0] == L"hostunwritable")
    return HostUnwritable(args[1], args[2], {args.begin() + 3, args.end()});
  if (args.size() == 4 && args[0] == L"badhandle") return BadHandle(args[1], args[2], args[3]);
  if (args.size() == 2 && args[0] == L"help") return Help(args[1]);
  if (args.size() == 4 && args[0] == L"f1") return F1(args[1], args[2], args[3]);
  if (args.size() >= 3 && args[0] == L"dpi")
    return Dpi(args[1], std::stoi(args[2]), args.size() > 3 ? args[3] : L"");
  if (args.size() == 4 && args[0] == L"installer") return Installer(args[1], args[2], args[3]);
  if (args.size() >= 3 && args[0] == L"run")
    return Run(args[1], args[2], args.size() > 3 ? args[3] : L"", nullptr);
  if (args.size() == 3 && args[0] == L"hostreport") return HostReport(args[1], args[2]);
  if (args.size() >= 5 && args[0] == L"report") {
    const ReportFiles files{args[3], args[4]};
    return Run(args[1], args[2], args.size() > 5 ? args[5] : L"", nullptr, &files);
  }
  if (args.size() == 7 && args[0] == L"typed") {
    const Typed typed{args[3], args[4], args[5], args[6]};
    return Run(args[1], args[2], L"", &typed);
  }
  Print(
      L"uso: winapp_driver host EXE JOB | hostunwritable EXE JOB TEXTO... |"
      L" badhandle EXE PARAM TEXTO | help EXE | f1 EXE XML REGISTRO | dpi EXE PPP "
      L"[IMAGEN.bmp] | installer INSTALADOR CARPETA OTRA | run EXE XML [CARPETA] |"
      L" typed EXE XML PLANTILLA IDIOMA HORARIO TURNO | report EXE XML INFORME LINEAS [CARPETA] |"
      L" hostreport EXE XML");
  return 2;
}
