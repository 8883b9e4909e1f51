/*
 * Ties C++ objects to windows and routes window messages to their handlers. StandardProc finds the
 * object through a window property and calls WindowProc, which searches the message tables from
 * the most derived class to the base and falls back to DefWindowProc. Bind and Unbind keep the
 * property, m_hWnd and the saved procedure in step. Unbinding normally happens after WM_NCDESTROY,
 * so handlers can use the window until its last message.
 */
#include "framework/CWnd.h"

namespace {
// The binding of window to object lives in a window property: unlike the user-data slot it
// cannot collide with a control that keeps its own data there.
const wchar_t kObjectProperty[] = L"VqWndObject";
const wchar_t kClassName[] = L"VqFrameworkWnd";
}  // namespace

// The end of each chain that reaches CWnd: no entries and no further base.
const WndMessageMap CWnd::kMessageMap = {nullptr, nullptr, 0};

CWnd::~CWnd()
{
    if (m_hWnd == nullptr) {
        return;
    }
    if (m_bCreated) {
        DestroyWindow();
    } else {
        UnsubclassWindow();
    }
    // A successful destroy has already cleared m_hWnd through WM_NCDESTROY. If the window is still
    // bound, the property must go, or FromHandle would return a dead object.
    if (m_hWnd != nullptr) {
        Unbind();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return hWnd != nullptr ? static_cast<CWnd*>(GetPropW(hWnd, kObjectProperty)) : nullptr;
}

bool CWnd::PreTranslateTree(MSG* msg)
{
    for (HWND hWnd = msg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandle(hWnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return true;
        }
        // GetParent of a top-level window is its owner, which is another tree.
        if ((GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) == 0) {
            break;
        }
    }
    return false;
}

const wchar_t* CWnd::RegisteredClassName()
{
    // The static runs the registration once, on first use. If it fails, the name is still returned
    // and window creation fails instead.
    static const ATOM registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &CWnd::StandardProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    static_cast<void>(registered);
    return kClassName;
}

bool CWnd::CreateEx(DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId)
{
    if (m_hWnd != nullptr) {
        return false;
    }
    // The last argument carries this object to StandardProc, which binds it at WM_NCCREATE, so
    // handlers already work while the window is being created.
    HWND hWnd = CreateWindowExW(exStyle, RegisteredClassName(), title, style, x, y, width,
                                height, parent, menuOrId, GetModuleHandleW(nullptr), this);
    if (hWnd == nullptr) {
        return false;
    }
    m_bCreated = true;
    return true;
}

bool CWnd::DestroyWindow()
{
    return m_hWnd != nullptr && ::DestroyWindow(m_hWnd) != FALSE;
}

bool CWnd::SubclassWindow(HWND hWnd)
{
    // Keeps the binding one to one: an object holds one window, and a window has one object.
    if (m_hWnd != nullptr || hWnd == nullptr || FromHandle(hWnd) != nullptr) {
        return false;
    }
    // Binding must come before the procedure is switched, since StandardProc finds its object by
    // the property that Bind sets.
    Bind(hWnd);
    PreSubclassWindow();
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardProc)));
    if (m_pfnSuper == nullptr) {
        Unbind();
        return false;
    }
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent != nullptr && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

bool CWnd::SubclassAtCreation(HWND hWnd)
{
    if (!SubclassWindow(hWnd)) {
        return false;
    }
    // The destructor now destroys this window instead of just releasing it, while unhandled
    // messages still go to the saved procedure.
    m_bCreated = true;
    return true;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    // A window made by CreateEx has no saved procedure and stays bound; its handle is returned all
    // the same.
    if (hWnd != nullptr && m_pfnSuper != nullptr) {
        Unbind();
    }
    return hWnd;
}

void CWnd::Bind(HWND hWnd)
{
    m_hWnd = hWnd;
    SetPropW(hWnd, kObjectProperty, this);
}

void CWnd::Unbind()
{
    if (m_pfnSuper != nullptr) {
        // Done while m_hWnd still names the window, because the fields are cleared below.
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    RemovePropW(m_hWnd, kObjectProperty);
    m_hWnd = nullptr;
    m_bCreated = false;
}

LRESULT CALLBACK CWnd::StandardProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = FromHandle(hWnd);
    if (self == nullptr && message == WM_NCCREATE) {
        // Only windows of our own class come here unbound; CreateEx passed the object.
        self = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self != nullptr) {
            self->Bind(hWnd);
        }
    }
    if (self == nullptr) {
        // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE and get the
        // default treatment.
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    LRESULT result = self->WindowProc(message, wParam, lParam);
    // Unbinding waits until WindowProc returns, because its default path still needs m_hWnd and
    // the saved procedure.
    if (message == WM_NCDESTROY) {
        self->Unbind();
    }
    return result;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const WndMessageMap* CWnd::GetMessageMap() const
{
    return &kMessageMap;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProc(message, wParam, lParam);
}

namespace {

bool Matches(const WndMessageEntry& entry, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (entry.kind) {
    case WndEntryKind::Message:
        return entry.message == message;
    case WndEntryKind::Command:
        // Menus and accelerators (no control) and a control's click; other notifications of
        // a control (focus, double click of an owner-drawn button) are not commands.
        return message == WM_COMMAND && LOWORD(wParam) == entry.id &&
               (lParam == 0 || HIWORD(wParam) == BN_CLICKED);
    case WndEntryKind::Notify: {
        if (message != WM_NOTIFY) {
            return false;
        }
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header->idFrom == entry.id && header->code == entry.code;
    }
    case WndEntryKind::Registered:
        // The variable is read for each message, so the table can be built before the number is
        // registered. Until then it is 0, which would otherwise match WM_NULL.
        return *entry.registered != 0 && *entry.registered == message;
    }
    return false;
}

}  // namespace

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) &&
        ReflectToChild(message, wParam, lParam, result)) {
        return true;
    }
    for (const WndMessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (size_t i = 0; i < map->count; ++i) {
            const WndMessageEntry& entry = map->entries[i];
            if (Matches(entry, message, wParam, lParam)) {
                // Cleared before each handler, so a value left by one that declined does not leak
                // into the next.
                result = 0;
                if ((this->*entry.handler)(wParam, lParam, result)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND child = nullptr;
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu, hwndItem holds a menu handle, not a window.
        if (item->CtlType == ODT_MENU) {
            return false;
        }
        child = item->hwndItem;
    } else {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU) {
            return false;
        }
        // WM_MEASUREITEM carries no window handle, so the control is found by its id.
        child = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID));
    }
    CWnd* control = FromHandle(child);
    // A control with no object leaves the message to the parent's table. This can happen when a
    // control asks for its height before it is bound, which is why a list may need RemeasureRows
    // later.
    if (control == nullptr || control == this) {
        return false;
    }
    result = 0;
    return control->OnChildNotify(message, wParam, lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr) {
        // The saved value may be a special handle rather than a function address, so it must go
        // through CallWindowProcW and not be called directly.
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::ModifyStyle(DWORD remove, DWORD add) const
{
    // Bits are removed before others are added, so a bit in both ends up set: style 6 with remove
    // 2 and add 1 gives 5. Frame changes show only after SetWindowPos with SWP_FRAMECHANGED.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((GetStyle() & ~remove) | add));
}

void CWnd::ModifyStyleEx(DWORD remove, DWORD add) const
{
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>((GetExStyle() & ~remove) | add));
}
