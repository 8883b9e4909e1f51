/*
 * Keeps one menu handle at a time and reports success by whether that handle is valid.
 */
#include "framework/CMenu.h"

#include "framework/CWinApp.h"

bool CMenu::CreateMenu()
{
    m_menu.Reset(::CreateMenu());
    return m_menu.IsValid();
}

bool CMenu::LoadMenu(UINT id)
{
    m_menu.Reset(::LoadMenuW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(id)));
    return m_menu.IsValid();
}

HMENU CMenu::GetSubMenu(int position) const
{
    return m_menu ? ::GetSubMenu(m_menu.Get(), position) : nullptr;
}

bool CMenu::SetItemText(UINT command, const wchar_t* text) const
{
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<wchar_t*>(text);
    // FALSE makes the lookup go by command id, not by position. An object without a menu fails
    // before the platform call.
    return m_menu && SetMenuItemInfoW(m_menu.Get(), command, FALSE, &item) != FALSE;
}
