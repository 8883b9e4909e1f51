/*
 * Fills the shared bitmap dialog with the about texts. The base class paints the surface, runs the
 * buttons and calls SetTexts while the dialog initialises; the table here sends both button
 * commands to the base's OnPictureButton.
 */
#include "controls/CAboutDlg.h"

#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {
constexpr int kTextCapacity = 256;
}

const WndMessageEntry CAboutDlg::kMessageEntries[] = {
    ON_WND_COMMAND(IDC_ABOUT_OK, CAboutDlg, OnPictureButton),
    ON_WND_COMMAND(IDC_ABOUT_CLOSE, CAboutDlg, OnPictureButton),
    ON_WND_MESSAGE(WM_HELP, CAboutDlg, OnHelp),
};
IMPLEMENT_WND_MESSAGE_MAP(CAboutDlg, CBitmapDialog)

CAboutDlg::CAboutDlg()
    : CBitmapDialog(IDD_ABOUT,
                    {IDC_ABOUT_OK, IDB_OK_BUTTON_NORMAL, IDB_OK_BUTTON_PRESSED, IDB_OK_BUTTON_HOVER},
                    {IDC_ABOUT_CLOSE, IDB_CLOSE_BUTTON_NORMAL, IDB_CLOSE_BUTTON_PRESSED_HOVER,
                     IDB_CLOSE_BUTTON_PRESSED_HOVER})
{
}

void CAboutDlg::SetTexts()
{
    // One buffer serves three strings in turn, so each must reach its control before the next load
    // overwrites it.
    wchar_t text[kTextCapacity];
    LoadModuleString(IDS_ABOUT_TEXT_1, text, kTextCapacity);
    SetDlgItemText(IDC_ABOUT_TEXT_1, text);
    SetDlgItemText(IDC_ABOUT_VERSION, kVersion);
    LoadModuleString(IDS_ABOUT_TEXT_2, text, kTextCapacity);
    SetDlgItemText(IDC_ABOUT_TEXT_3, text);
    LoadModuleString(IDS_ABOUT_TITLE, text, kTextCapacity);
    SetWindowText(text);
}

bool CAboutDlg::OnHelp(WPARAM, LPARAM, LRESULT& result)
{
    // Answered as handled, so a press of F1 goes no further.
    result = TRUE;
    return true;
}
