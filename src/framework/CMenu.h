#pragma once

#include <windows.h>

#include "framework/GdiHandles.h"

// A menu that owns its HMENU (destroyed with the object or by DestroyMenu). Submenus belong
// to the menu and are handed out as plain HMENUs, valid while the menu is loaded.
//   CMenu menu; if (menu.LoadMenu(IDR_TRAY_MENU)) { HMENU popup = menu.GetSubMenu(0); ... }
class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    bool CreateMenu();
    // Loads a menu resource of the language module (CWinApp::ResourceHandle()).
    bool LoadMenu(UINT id);
    void DestroyMenu() { m_menu.Reset(); }
    HMENU GetSafeHmenu() const { return m_menu.Get(); }

    HMENU GetSubMenu(int position) const;
    // Changes only the text of the item with this command, searched in every submenu; its
    // other attributes (such as right-to-left order) stay.
    bool SetItemText(UINT command, const wchar_t* text) const;

private:
    MenuHandle m_menu;
};
