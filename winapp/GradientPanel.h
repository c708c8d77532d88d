// GradientPanel: a plain child window painted with a top-to-bottom gradient
// through three colours, the look of the program's Draw3D panels.
//
// The controls on it see the gradient through their transparent backgrounds;
// a control may be given its own text and background colours. The panel
// hands its children's commands on to its own parent, so the window that owns
// the panel handles them as if the controls were its own.
#pragma once

#include <windows.h>

#include <optional>

namespace win {

// Registers the window class once; call before the first CreateGradientPanel.
void RegisterGradientPanelClass(HINSTANCE instance);

HWND CreateGradientPanel(HWND parent, int id, COLORREF top, COLORREF middle, COLORREF bottom);

// Colours of one control on the panel (a combo box's edit and drop-down list
// included). Without a background colour the control shows the gradient.
void SetControlColors(HWND panel, HWND control, COLORREF text,
                      std::optional<COLORREF> background = std::nullopt);

}  // namespace win
