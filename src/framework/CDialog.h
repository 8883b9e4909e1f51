#pragma once

#include <windows.h>

#include <initializer_list>

#include "framework/CWnd.h"
#include "framework/DialogDpiLayout.h"

// Data exchange between a dialog and its member objects: DoDataExchange runs with
// saveAndValidate false during OnInitDialog and true in OnOK (UpdateData).
struct CDataExchange {
    CWnd* dialog;
    bool saveAndValidate;
};
// Binds a member object (picture button, list) to control `id` of the dialog, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A dialog made from a template of the language module (CWinApp::ResourceHandle()).
//
//   class CAboutDlg : public CDialog {
//   public:
//       CAboutDlg() : CDialog(IDD_ABOUT) {}
//   protected:
//       void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_ABOUT_OK, m_ok); }
//       BOOL OnInitDialog() override { CDialog::OnInitDialog(); ...; return TRUE; }
//       const WndMessageMap* GetMessageMap() const override;   // own handlers, if any
//   };
//   CAboutDlg dlg; INT_PTR result = dlg.DoModal();   // IDOK, IDCANCEL, or -1 without template
//
// The window is bound to the object from its creation on, so WM_CREATE, WM_INITDIALOG and
// everything after reach the tables. DoModal runs the framework's own loop: each queued
// message goes to PreTranslateTree first (CDialog::PreTranslateMessage does the dialog
// keys: Tab, Enter -> IDOK, Escape -> IDCANCEL), so a dialog or control that overrides
// PreTranslateMessage sees the keys before the dialog manager. Without a parent, the owner
// is the application's main window (CWinApp::MainWindow()), which is disabled during the run.
// A modal dialog opened over another runs its loop inside the lower one's: ending the lower
// one hides it at once, and its DoModal returns once the upper one's has. The object must
// outlive its DoModal, also when its window is destroyed from outside meanwhile.
// The dialog is shown after WM_INITDIALOG with m_nShowCommand (SW_SHOWNA shows it on top
// without taking the keyboard) unless m_bShowWhenRun was cleared (a dialog that stays hidden,
// such as a host window). Create makes the dialog modeless instead; the owner
// calls DestroyWindow (or lets the object go) to end it.
//
// Display scaling: the template lays the dialog out for the DPI of its monitor. On
// WM_DPICHANGED the dialog lays itself out again from the template for the new DPI (places,
// sizes, font) and then calls OnDpiChanged, where a derived dialog sizes what it draws itself.
//
// Colours: when the system's colours or its high-contrast theme change, the dialog passes
// the news on to its controls, calls OnColoursChanged and draws itself again.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, HWND parent = nullptr)
        : m_templateId(templateId), m_hParent(parent)
    {
    }

    INT_PTR DoModal();
    bool Create(HWND parent = nullptr);
    // Ends a modal run with this result; a modeless dialog is only hidden.
    void EndDialog(int result);
    // The modal run was ended and has not returned yet (a dialog over it still runs).
    bool ModalRunEnded() const { return m_bModal && m_bEndModal; }
    bool UpdateData(bool saveAndValidate = true);

    BOOL PreTranslateMessage(MSG* msg) override;

    // The DPI the dialog is laid out for, and its font at that DPI.
    UINT Dpi() const { return m_dpiLayout.Dpi(); }
    HFONT DialogFont() const { return m_dpiLayout.Font(); }
    // The DPI of the dialog that holds `hWnd` (or is it); for a window outside every dialog
    // of ours, the system's DPI for that window.
    static UINT DpiOf(HWND hWnd);

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    virtual void DoDataExchange(CDataExchange*) {}
    // Binds the controls (UpdateData(false)); true lets the platform focus the first control.
    virtual BOOL OnInitDialog();
    // Data exchange from the controls, then the end of the run with IDOK.
    virtual void OnOK();
    virtual void OnCancel();
    // After the dialog took a new DPI: the template's part is done, the rest is the class's.
    virtual void OnDpiChanged() {}
    // After the system's colours or the high-contrast theme changed, before the dialog draws
    // itself again.
    virtual void OnColoursChanged() {}
    // The window size the template gives at the current DPI.
    SIZE TemplateWindowSize() const { return m_dpiLayout.TemplateWindowSize(m_hWnd); }
    // Puts the controls first in the dialog's order, in the order given: Tab and the first
    // focus follow it.
    void SetTabOrder(std::initializer_list<int> controls) const;

    bool m_bShowWhenRun = true;
    int m_nShowCommand = SW_SHOWNORMAL;

private:
    static INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK BindOnCreate(int code, WPARAM wParam, LPARAM lParam);
    HWND CreateFromTemplate(HWND owner);
    bool OnInitDialogMessage(WPARAM, LPARAM, LRESULT& result);
    bool OnOKCommand(WPARAM, LPARAM, LRESULT&);
    bool OnCancelCommand(WPARAM, LPARAM, LRESULT&);
    bool OnDpiChangedMessage(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnSysColorChange(WPARAM, LPARAM, LRESULT&);
    bool OnSettingChange(WPARAM wParam, LPARAM, LRESULT&);
    void ColoursChanged();

    static const WndMessageEntry kMessageEntries[];
    UINT m_templateId;
    HWND m_hParent;
    bool m_bModal = false;
    bool m_bEndModal = false;
    int m_nModalResult = -1;
    DialogDpiLayout m_dpiLayout;
};
