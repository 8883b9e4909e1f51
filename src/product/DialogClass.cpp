/*
 * Copies the registration of the system dialog class, changes its name, owner and style, and
 * registers the result; if the lookup fails, nothing is registered.
 */
#include "product/DialogClass.h"

#include <windows.h>

void RegisterDialogClass(const wchar_t* className)
{
    WNDCLASSEXW dialogClass = {};
    dialogClass.cbSize = sizeof dialogClass;
    if (GetClassInfoExW(nullptr, L"#32770", &dialogClass)) {
        dialogClass.lpszClassName = className;
        dialogClass.hInstance = GetModuleHandleW(nullptr);
        dialogClass.style |= CS_GLOBALCLASS;
        RegisterClassExW(&dialogClass);
    }
}
