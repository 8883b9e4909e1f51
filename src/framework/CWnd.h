#pragma once

#include <windows.h>

#include <cstddef>

// A C++ object bound to one window.
//
// Binding: a window of our own class (CreateEx) is bound at WM_NCCREATE; an existing window,
// such as a dialog's control, is bound by SubclassWindow / SubclassDlgItem; a dialog is
// bound when it is created (CDialog). The object is unbound at WM_NCDESTROY, and FromHandle
// then gives null. Objects cannot be copied; an object that goes while its window lives
// destroys the window it created, or gives a subclassed control back its own procedure.
//
// Messages: WindowProc (virtual) looks the message up in the class's message table and
// its bases' tables; without a handler that takes it, DefWindowProc runs (the platform's
// default, or the subclassed control's own procedure). A handler has one shape,
//     bool OnSomething(WPARAM wParam, LPARAM lParam, LRESULT& result);
// returns true when it handled the message (result is the message's result, 0 unless set)
// and false to let the search go on. Each class with handlers declares
//
//     static const WndMessageMap kMessageMap;                  // public: derived maps chain to it
//     const WndMessageMap* GetMessageMap() const override;     // returns &kMessageMap
//     static const WndMessageEntry kMessageEntries[];          // private, beside the handlers
//
// and defines the entries in its .cpp (as class members they may name private handlers):
//
//     const WndMessageEntry CMyWnd::kMessageEntries[] = {
//         ON_WND_MESSAGE(WM_TIMER, CMyWnd, OnTimer),
//         ON_WND_COMMAND(IDC_HIDE_BUTTON, CMyWnd, OnHide),        // menu, accelerator, click
//         ON_WND_NOTIFY(HDN_ITEMCLICKW, 0, CMyWnd, OnHeaderClick),  // WM_NOTIFY code + id
//         ON_WND_REGISTERED(g_uTaskbarCreated, CMyWnd, OnTaskbarCreated),  // a UINT variable
//     };
//     IMPLEMENT_WND_MESSAGE_MAP(CMyWnd, CBase)   // kMessageMap, chained to CBase's, and
//                                                // GetMessageMap
//
// Owner draw: WM_DRAWITEM and WM_MEASUREITEM that a parent receives for a control bound to
// an object are reflected to that object's OnChildNotify (CButton, CListCtrl: DrawItem,
// MeasureItem) before the parent's own table is asked.
//
// Queued messages: a message loop of the framework (CDialog's modal run, CWinApp::Run) calls
// PreTranslateTree, which offers the message to PreTranslateMessage of the target window's
// object and then of each parent's object up to the top-level window; true consumes it.
//
// Names: SendMessage, PostMessage, SetWindowText, SetDlgItemText and DefWindowProc are also
// the platform's macros; inside a member function, call the platform's own with :: and the
// W suffix (::SendMessageW(hWnd, ...)), since the unqualified name finds the member.
class CWnd;

using WndHandler = bool (CWnd::*)(WPARAM, LPARAM, LRESULT&);

enum class WndEntryKind { Message, Command, Notify, Registered };

struct WndMessageEntry {
    WndEntryKind kind;
    UINT message;              // Message: the number
    UINT id;                   // Command, Notify: the command or control id
    UINT code;                 // Notify: the notification code
    const UINT* registered;    // Registered: where the registered number is kept
    WndHandler handler;
};

struct WndMessageMap {
    const WndMessageMap* base;
    const WndMessageEntry* entries;
    size_t count;
};

#define WND_HANDLER(cls, fn) static_cast<WndHandler>(&cls::fn)
#define ON_WND_MESSAGE(msg, cls, fn) \
    {WndEntryKind::Message, (msg), 0, 0, nullptr, WND_HANDLER(cls, fn)}
#define ON_WND_COMMAND(id, cls, fn) \
    {WndEntryKind::Command, WM_COMMAND, static_cast<UINT>(id), 0, nullptr, WND_HANDLER(cls, fn)}
#define ON_WND_NOTIFY(code, id, cls, fn)                                                   \
    {WndEntryKind::Notify, WM_NOTIFY, static_cast<UINT>(id), static_cast<UINT>(code), nullptr, \
     WND_HANDLER(cls, fn)}
#define ON_WND_REGISTERED(variable, cls, fn) \
    {WndEntryKind::Registered, 0, 0, 0, &(variable), WND_HANDLER(cls, fn)}
#define WND_MESSAGE_MAP(baseClass, entries) \
    {&baseClass::kMessageMap, (entries), sizeof(entries) / sizeof((entries)[0])}
#define IMPLEMENT_WND_MESSAGE_MAP(cls, baseClass)                                          \
    const WndMessageMap cls::kMessageMap = WND_MESSAGE_MAP(baseClass, cls::kMessageEntries); \
    const WndMessageMap* cls::GetMessageMap() const { return &kMessageMap; }

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object bound to a window, or null.
    static CWnd* FromHandle(HWND hWnd);
    // Offers a queued message to the objects of its window and that window's parents.
    static bool PreTranslateTree(MSG* msg);

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Creates a window of the framework's own class (default attributes) bound to this
    // object from WM_NCCREATE on.
    bool CreateEx(DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId);
    bool DestroyWindow();

    // Binds this object to an existing window and routes the window's messages through it;
    // PreSubclassWindow runs first, with the object already bound.
    bool SubclassWindow(HWND hWnd);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window its own procedure back and unbinds the object.
    HWND UnsubclassWindow();

    virtual BOOL PreTranslateMessage(MSG* msg);

    // Thin helpers over the platform calls for the bound window.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetDlgItemText(int id, const wchar_t* text) const { ::SetDlgItemTextW(m_hWnd, id, text); }
    void SetWindowText(const wchar_t* text) const { ::SetWindowTextW(m_hWnd, text); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void Invalidate(BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL ShowWindow(int show) const { return ::ShowWindow(m_hWnd, show); }
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) const
    {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }
    HWND SetFocus() const { return ::SetFocus(m_hWnd); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    DWORD GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    void ModifyStyle(DWORD remove, DWORD add) const;
    void ModifyStyleEx(DWORD remove, DWORD add) const;

    HWND m_hWnd = nullptr;

    static const WndMessageMap kMessageMap;

protected:
    virtual const WndMessageMap* GetMessageMap() const;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The table lookup of WindowProc, with owner-draw reflection first.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A message that the parent reflects to this control's object (WM_DRAWITEM,
    // WM_MEASUREITEM); true when handled, with result set.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void PreSubclassWindow() {}

    // Binds a window that the platform is creating on this object's behalf (a dialog), so
    // that the object destroys it when it goes.
    bool SubclassAtCreation(HWND hWnd);

private:
    static LRESULT CALLBACK StandardProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static const wchar_t* RegisteredClassName();
    void Bind(HWND hWnd);
    void Unbind();
    bool ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    WNDPROC m_pfnSuper = nullptr;  // the subclassed window's own procedure
    bool m_bCreated = false;       // this object created the window and destroys it
};
