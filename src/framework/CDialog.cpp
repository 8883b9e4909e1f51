#include "framework/CDialog.h"

#include "framework/CWinApp.h"
#include "framework/Dpi.h"
#include "framework/UniqueResource.h"

namespace {

struct HookTraits {
    static HHOOK Invalid() { return nullptr; }
    static void Close(HHOOK h) { UnhookWindowsHookEx(h); }
};
using HookHandle = UniqueResource<HHOOK, HookTraits>;

// The dialog being created on this thread and the module its template comes from: the
// creation hook binds the first top-level window made from that module to the object.
thread_local CDialog* t_pCreating = nullptr;
thread_local HINSTANCE t_creatingModule = nullptr;
// The dialog whose modal loop runs innermost on this thread: a dialog opened over another runs
// its loop inside the lower one's, so only the upper loop looks at its end flag.
thread_local CDialog* t_pInnermostModal = nullptr;

}  // namespace

const WndMessageEntry CDialog::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_INITDIALOG, CDialog, OnInitDialogMessage),
    ON_WND_COMMAND(IDOK, CDialog, OnOKCommand),
    ON_WND_COMMAND(IDCANCEL, CDialog, OnCancelCommand),
    ON_WND_MESSAGE(WM_DPICHANGED, CDialog, OnDpiChangedMessage),
    ON_WND_MESSAGE(WM_SYSCOLORCHANGE, CDialog, OnSysColorChange),
    ON_WND_MESSAGE(WM_SETTINGCHANGE, CDialog, OnSettingChange),
};
IMPLEMENT_WND_MESSAGE_MAP(CDialog, CWnd)

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd == nullptr) {
        control.SubclassDlgItem(static_cast<UINT>(id), dx->dialog);
    }
}

INT_PTR CALLBACK CDialog::NoDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // Every message reaches the object through its window procedure first; what comes here
    // is what the object left to the dialog manager's default handling.
    return FALSE;
}

LRESULT CALLBACK CDialog::BindOnCreate(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pCreating != nullptr) {
        const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        if ((create->style & WS_CHILD) == 0 && create->hInstance == t_creatingModule) {
            CDialog* dialog = t_pCreating;
            t_pCreating = nullptr;
            dialog->SubclassAtCreation(reinterpret_cast<HWND>(wParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

HWND CDialog::CreateFromTemplate(HWND owner)
{
    if (m_hWnd != nullptr) {
        return nullptr;
    }
    HINSTANCE module = CWinApp::ResourceHandle();
    t_pCreating = this;
    t_creatingModule = module;
    HWND hWnd = nullptr;
    {
        HookHandle hook(SetWindowsHookExW(WH_CBT, &CDialog::BindOnCreate, nullptr,
                                          GetCurrentThreadId()));
        if (hook) {
            hWnd = CreateDialogParamW(module, MAKEINTRESOURCEW(m_templateId), owner,
                                      &CDialog::NoDialogProc, 0);
        }
    }
    t_pCreating = nullptr;
    if (hWnd != nullptr && m_hWnd != hWnd) {
        // Not bound (should not happen): a dialog that no object answers for is useless.
        ::DestroyWindow(hWnd);
        return nullptr;
    }
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    HWND owner = m_hParent != nullptr ? m_hParent : CWinApp::MainWindow();
    m_bModal = true;
    m_bEndModal = false;
    m_nModalResult = -1;
    if (CreateFromTemplate(owner) == nullptr) {
        m_bModal = false;
        return -1;
    }
    const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    if (m_bShowWhenRun && !m_bEndModal) {
        ShowWindow(m_nShowCommand);
    }
    CDialog* const enclosing = t_pInnermostModal;
    t_pInnermostModal = this;
    MSG msg;
    while (!m_bEndModal && m_hWnd != nullptr) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT belongs to the outer loop: leave it in the queue for that loop.
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));
            }
            break;
        }
        if (!PreTranslateTree(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    t_pInnermostModal = enclosing;
    if (disableOwner) {
        // Before the dialog goes, so that activation returns to the owner.
        EnableWindow(owner, TRUE);
    }
    if (m_hWnd != nullptr) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        DestroyWindow();
    }
    m_bModal = false;
    return m_nModalResult;
}

bool CDialog::Create(HWND parent)
{
    m_hParent = parent;
    m_bModal = false;
    return CreateFromTemplate(parent != nullptr ? parent : CWinApp::MainWindow()) != nullptr;
}

void CDialog::EndDialog(int result)
{
    if (m_hWnd == nullptr) {
        return;
    }
    if (m_bModal) {
        m_nModalResult = result;
        m_bEndModal = true;
        // Wakes the modal loop if it is waiting for a message. Posted to the thread, not the
        // window: a window destroyed in the same handler (a session end) would drop it, and
        // the loop would wait on.
        PostThreadMessageW(GetWindowThreadProcessId(m_hWnd, nullptr), WM_NULL, 0, 0);
        // A dialog with another one's loop running inside its own returns only after that
        // one ends; to the user it ends now. Its window is destroyed when its loop returns.
        if (t_pInnermostModal != this) {
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else {
        ShowWindow(SW_HIDE);
    }
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx = {this, saveAndValidate};
    DoDataExchange(&dx);
    return true;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // The dialog keys: Tab between controls, Enter and Escape as IDOK and IDCANCEL.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        return IsDialogMessageW(m_hWnd, msg);
    }
    return FALSE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK()
{
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

UINT CDialog::DpiOf(HWND hWnd)
{
    const auto* dialog = dynamic_cast<const CDialog*>(FromHandle(GetAncestor(hWnd, GA_ROOT)));
    return dialog != nullptr && dialog->Dpi() != 0 ? dialog->Dpi() : SystemDpiForWindow(hWnd);
}

bool CDialog::OnInitDialogMessage(WPARAM, LPARAM, LRESULT& result)
{
    // Before the class moves or resizes anything: the template's own layout.
    m_dpiLayout.Record(m_hWnd);
    result = OnInitDialog();
    return true;
}

bool CDialog::OnOKCommand(WPARAM, LPARAM, LRESULT&)
{
    OnOK();
    return true;
}

bool CDialog::OnCancelCommand(WPARAM, LPARAM, LRESULT&)
{
    OnCancel();
    return true;
}

bool CDialog::OnDpiChangedMessage(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both halves carry the same value for a window; the vertical one is the font's.
    m_dpiLayout.Apply(m_hWnd, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
    OnDpiChanged();
    result = 0;
    return true;
}

bool CDialog::OnSysColorChange(WPARAM, LPARAM, LRESULT&)
{
    ColoursChanged();
    return false;
}

bool CDialog::OnSettingChange(WPARAM wParam, LPARAM, LRESULT&)
{
    if (wParam == SPI_SETHIGHCONTRAST) {
        ColoursChanged();
    }
    return false;
}

void CDialog::ColoursChanged()
{
    // Only top-level windows hear of it from the system; controls learn it from their parent.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
    }
    OnColoursChanged();
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CDialog::SetTabOrder(std::initializer_list<int> controls) const
{
    HWND previous = HWND_TOP;
    for (int id : controls) {
        HWND control = GetDlgItem(id);
        ::SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}
