// The window framework on real windows: which handler a message reaches, when an object is
// bound to its window and when it lets go, owner-draw reflection, and the dialog's modal run.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/WindowPump.h"
#include "framework/CButton.h"
#include "framework/CDialog.h"
#include "framework/CListCtrl.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "product/resource_ids.h"

namespace {

// The system assigns this number at run time, so it cannot be a constexpr like the ones below. It
// is defined ahead of the DerivedWnd table that uses it, because dynamic initialisation within one
// file follows the order of definition.
const UINT g_uTestRegistered = RegisterWindowMessageW(L"VqFrameworkTestRegistered");
constexpr UINT WM_TEST_USER = WM_USER + 1;
constexpr UINT kCommandId = 42;
constexpr UINT kNotifyId = 7;
// Common controls number their notifications downwards from zero, while NMHDR holds the code
// unsigned: -5 is stored as 0xFFFFFFFB.
constexpr UINT kNotifyCode = static_cast<UINT>(-5);

// Handlers write to one log, which DerivedWnd shares, and each answers with a number of its own. A
// test can so tell from the log and the result which class took a message, and in which order the
// handlers were asked.
class BaseWnd : public CWnd {
public:
    std::vector<std::string> calls;
    static const WndMessageMap kMessageMap;

protected:
    // For a DerivedWnd the override there wins. This table is then reached only through the base
    // class link that WND_MESSAGE_MAP puts into the derived map.
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    bool OnBaseTimer(WPARAM, LPARAM, LRESULT& result)
    {
        calls.push_back("base timer");
        result = 11;
        return true;
    }
    bool OnBaseUser(WPARAM, LPARAM, LRESULT& result)
    {
        calls.push_back("base user");
        result = 12;
        return true;
    }
};
const WndMessageEntry BaseWnd::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_TIMER, BaseWnd, OnBaseTimer),
    ON_WND_MESSAGE(WM_TEST_USER, BaseWnd, OnBaseUser),
};
const WndMessageMap BaseWnd::kMessageMap = WND_MESSAGE_MAP(CWnd, BaseWnd::kMessageEntries);

// Adds a second table in front of BaseWnd's. A handler that returns true ends the search and its
// result is the answer; one that returns false lets the search go on, as OnUser does for a wParam
// other than 1.
class DerivedWnd : public BaseWnd {
public:
    bool boundAtCreate = false;
    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    bool OnCreate(WPARAM, LPARAM, LRESULT&)
    {
        // WM_CREATE arrives while CreateEx is still running, so this can hold only if the
        // framework binds the object during creation and not after CreateEx returns.
        boundAtCreate = m_hWnd != nullptr && FromHandle(m_hWnd) == this;
        return false;  // the default creation goes on
    }
    // Takes the message without passing it on. The object must be unbound all the same, which the
    // binding test checks after DestroyWindow.
    bool OnDestroy(WPARAM, LPARAM, LRESULT&)
    {
        calls.push_back("destroy");
        return true;
    }
    // Takes wParam 1 only; anything else goes on to the base class's table.
    bool OnUser(WPARAM wParam, LPARAM, LRESULT& result)
    {
        calls.push_back("derived user");
        if (wParam != 1) {
            return false;
        }
        result = 21;
        return true;
    }
    // Leaves the result alone. The cases for command 42 expect 0, so they also check that an
    // untouched result is 0.
    bool OnCommand42(WPARAM, LPARAM, LRESULT&)
    {
        calls.push_back("command 42");
        return true;
    }
    bool OnNotify7(WPARAM, LPARAM, LRESULT& result)
    {
        calls.push_back("notify 7");
        result = 31;
        return true;
    }
    bool OnRegistered(WPARAM, LPARAM, LRESULT& result)
    {
        calls.push_back("registered");
        result = 41;
        return true;
    }
};
const WndMessageEntry DerivedWnd::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CREATE, DerivedWnd, OnCreate),
    ON_WND_MESSAGE(WM_DESTROY, DerivedWnd, OnDestroy),
    ON_WND_MESSAGE(WM_TEST_USER, DerivedWnd, OnUser),
    ON_WND_COMMAND(kCommandId, DerivedWnd, OnCommand42),
    ON_WND_NOTIFY(kNotifyCode, kNotifyId, DerivedWnd, OnNotify7),
    ON_WND_REGISTERED(g_uTestRegistered, DerivedWnd, OnRegistered),
};
const WndMessageMap DerivedWnd::kMessageMap = WND_MESSAGE_MAP(BaseWnd, DerivedWnd::kMessageEntries);

// Three notifications around one table entry: the first matches it, each of the other two differs
// in a single field (code -6, or id 8), so a lookup that compares only one of them fails. They are
// globals because their addresses travel in lParam.
NMHDR g_notify7 = {nullptr, kNotifyId, kNotifyCode};
NMHDR g_notify7OtherCode = {nullptr, kNotifyId, kNotifyCode - 1};
NMHDR g_notify8 = {nullptr, kNotifyId + 1, kNotifyCode};

// One message to send, with the handlers expected in the order they are asked and the value
// SendMessageW has to return.
struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> calls;
    LRESULT result;
};

TEST(WindowFrameworkTest, MessagesReachTheHandlerOfTheirEntryOrTheDefault)
{
    DerivedWnd wnd;
    // The three characters of the title are what the last case reads back through
    // WM_GETTEXTLENGTH.
    ASSERT_TRUE(wnd.CreateEx(0, L"abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // WM_COMMAND from a control carries the control's handle in lParam, a menu or accelerator
    // carries 0. The window's own handle serves here as a non-null one.
    const LPARAM control = reinterpret_cast<LPARAM>(wnd.m_hWnd);
    // The high word of a WM_COMMAND wParam tells the sources apart: 0 for a click or a menu, 1 for
    // an accelerator, and for other control notifications their code, 6 for BN_SETFOCUS. The entry
    // for command 42 has to take the first three and leave the focus notification to the default,
    // although its low word is 42 too.
    const DispatchCase cases[] = {
        {"base class entry", WM_TIMER, 0, 0, {"base timer"}, 11},
        {"derived entry takes it", WM_TEST_USER, 1, 0, {"derived user"}, 21},
        {"derived declines, base takes it", WM_TEST_USER, 0, 0, {"derived user", "base user"}, 12},
        {"click of control 42", WM_COMMAND, MAKEWPARAM(kCommandId, BN_CLICKED), control,
         {"command 42"}, 0},
        {"menu command 42", WM_COMMAND, MAKEWPARAM(kCommandId, 0), 0, {"command 42"}, 0},
        {"accelerator 42", WM_COMMAND, MAKEWPARAM(kCommandId, 1), 0, {"command 42"}, 0},
        {"focus notification of control 42", WM_COMMAND, MAKEWPARAM(kCommandId, BN_SETFOCUS),
         control, {}, 0},
        {"command 43", WM_COMMAND, MAKEWPARAM(kCommandId + 1, BN_CLICKED), control, {}, 0},
        {"notify id and code", WM_NOTIFY, kNotifyId, reinterpret_cast<LPARAM>(&g_notify7),
         {"notify 7"}, 31},
        {"notify other code", WM_NOTIFY, kNotifyId, reinterpret_cast<LPARAM>(&g_notify7OtherCode),
         {}, 0},
        {"notify other id", WM_NOTIFY, kNotifyId + 1, reinterpret_cast<LPARAM>(&g_notify8), {}, 0},
        {"registered message", g_uTestRegistered, 0, 0, {"registered"}, 41},
        {"no entry: the platform's default", WM_GETTEXTLENGTH, 0, 0, {}, 3},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.calls.clear();
        // Sent from the window's own thread, the message runs through the window procedure before
        // the call returns, so the log is complete without a message loop.
        EXPECT_EQ(SendMessageW(wnd.m_hWnd, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(wnd.calls, c.calls);
    }
}

TEST(WindowFrameworkTest, ObjectIsBoundFromCreationUntilTheWindowGoes)
{
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_TRUE(wnd.boundAtCreate);
    // Kept in a local because m_hWnd is null once the window has gone, and the lookup by handle
    // below still needs the value.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
    EXPECT_FALSE(wnd.CreateEx(0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
        << "one window per object";

    // The platform's function is called directly, so the object learns of the end from its
    // messages and not from a call of its own.
    ASSERT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(wnd.calls, std::vector<std::string>{"destroy"});
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);

    HWND second;
    {
        // The window's handle is copied out to a variable of the outer block, since the object's
        // destructor runs at the closing brace and the check comes after it.
        DerivedWnd scoped;
        ASSERT_TRUE(scoped.CreateEx(0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        second = scoped.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(second)) << "an object destroys the window it created";
}

// Records what the framework hands a control object.
class RecordingButton : public CButton {
public:
    bool boundBeforeSubclass = false;
    std::vector<UINT> drawnIds;
    std::vector<MSG> preTranslated;
    bool ownerEnabledAtKey = true;

    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        // Records the id so that a test can see both that the drawing came here and for which
        // control. The stock brush used below is owned by the system and needs no deletion.
        drawnIds.push_back(item->CtlID);
        FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // Notes the message and returns FALSE, so that it still goes on to the dialog: the Escape test
    // relies on the key cancelling the dialog after the button has seen it.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        preTranslated.push_back(*msg);
        // The way from the control to the window behind the dialog: the button's parent is the
        // dialog, and the dialog's owner is the window it was run over.
        HWND owner = ::GetWindow(::GetParent(m_hWnd), GW_OWNER);
        ownerEnabledAtKey = owner != nullptr && IsWindowEnabled(owner);
        return FALSE;
    }

protected:
    void PreSubclassWindow() override
    {
        // This hook must already find the object through its handle, because a control class may
        // want to use its window here. The value is stored because the check has to happen inside
        // the call.
        boundBeforeSubclass = FromHandle(m_hWnd) == this &&
                              GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) != 0;
    }
};

class RecordingList : public CListCtrl {
public:
    // The height starts at 0 in the test's structure, so a 33 there can only have come from this
    // object.
    void MeasureItem(MEASUREITEMSTRUCT* item) override { item->itemHeight = 33; }
};

// A parent window with an owner-drawn button (id 5) and a list (id 6) as children.
class ParentWnd : public CWnd {
public:
    // Counts the draw requests that reach the parent's own table. One that is reflected to a
    // control's object must not add to it.
    int ownDrawItems = 0;
    static const WndMessageMap kMessageMap;

    bool Create()
    {
        // The window has to be visible, since the redraw test needs real paint requests and a
        // hidden window gets none.
        if (!CreateEx(0, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr)) {
            return false;
        }
        // For a child window the menu argument carries the control's id. Both controls are made by
        // the platform and have no object until a test calls SubclassDlgItem.
        button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0,
                                 50, 20, m_hWnd, reinterpret_cast<HMENU>(5), nullptr, nullptr);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 30, 100, 50,
                               m_hWnd, reinterpret_cast<HMENU>(6), nullptr, nullptr);
        return button != nullptr && list != nullptr;
    }
    HWND button = nullptr;
    HWND list = nullptr;

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    bool OnDrawItem(WPARAM, LPARAM, LRESULT& result)
    {
        ++ownDrawItems;
        result = TRUE;
        return true;
    }
};
const WndMessageEntry ParentWnd::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_DRAWITEM, ParentWnd, OnDrawItem),
};
const WndMessageMap ParentWnd::kMessageMap = WND_MESSAGE_MAP(CWnd, ParentWnd::kMessageEntries);

TEST(WindowFrameworkTest, SubclassedControlIsGivenBackItsOwnProcedure)
{
    ParentWnd parent;
    ASSERT_TRUE(parent.Create());
    // Read before any object is attached, as the value that must be back in place when the object
    // goes.
    const LONG_PTR ownProc = GetWindowLongPtrW(parent.button, GWLP_WNDPROC);
    {
        // The block bounds the object's life: its destructor has to restore the procedure and
        // unbind while the control itself lives on.
        RecordingButton object;
        ASSERT_TRUE(object.SubclassDlgItem(5, &parent));
        EXPECT_TRUE(object.boundBeforeSubclass);
        EXPECT_EQ(CWnd::FromHandle(parent.button), &object);
        EXPECT_NE(GetWindowLongPtrW(parent.button, GWLP_WNDPROC), ownProc);
        // Destroyed before the first object, without ever having been bound, so its destructor
        // must leave the control and the other object's binding as they are.
        RecordingButton second;
        EXPECT_FALSE(second.SubclassDlgItem(5, &parent)) << "a window has one object";
    }
    EXPECT_TRUE(IsWindow(parent.button)) << "the control belongs to its dialog";
    EXPECT_EQ(GetWindowLongPtrW(parent.button, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(CWnd::FromHandle(parent.button), nullptr);

    RecordingButton outlived;
    // Here the window goes first and the object second, the reverse of the block above. The
    // parent's end takes the button with it, and the object must not keep a handle to it.
    ASSERT_TRUE(outlived.SubclassDlgItem(5, &parent));
    parent.DestroyWindow();
    EXPECT_EQ(outlived.m_hWnd, nullptr) << "unbound when its window went with the parent";
}

TEST(WindowFrameworkTest, ParentReflectsOwnerDrawToTheControlsObject)
{
    ParentWnd parent;
    ASSERT_TRUE(parent.Create());
    // RDW_UPDATENOW has the painting done before the call returns, and RDW_ALLCHILDREN takes in
    // the button, whose WM_DRAWITEM goes to the parent.
    RedrawWindow(parent.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GT(parent.ownDrawItems, 0) << "without an object the parent draws the button";

    RecordingButton button;
    ASSERT_TRUE(button.SubclassDlgItem(5, &parent));
    // Set back to zero because the redraw above has counted already; from here on the count must
    // stay there.
    parent.ownDrawItems = 0;
    RedrawWindow(parent.button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Braces give a vector with the one element 5, not five elements, so this also checks that the
    // button was drawn exactly once.
    EXPECT_EQ(button.drawnIds, std::vector<UINT>{5});
    EXPECT_EQ(parent.ownDrawItems, 0);

    RecordingList list;
    ASSERT_TRUE(list.SubclassDlgItem(6, &parent));
    // The list does not ask for a measurement by itself, so the test sends the request the way a
    // control would: type, id 6, and zeros for the item, its size and its data.
    MEASUREITEMSTRUCT measure = {ODT_LISTVIEW, 6, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageW(parent.m_hWnd, WM_MEASUREITEM, 6, reinterpret_cast<LPARAM>(&measure)),
              TRUE);
    EXPECT_EQ(measure.itemHeight, 33u);
}

// The about dialog of the English module, with its first button bound and watching keys.
class ProbeDialog : public CDialog {
public:
    // The template id is a parameter so that a test can name one that does not exist.
    explicit ProbeDialog(UINT templateId = IDD_ABOUT) : CDialog(templateId) {}

    RecordingButton button;
    bool sawCreate = false;
    bool boundAtInit = false;
    HWND ownerDuringRun = nullptr;
    // The fields from here to keyToPost steer a run and are set before DoModal. Their defaults,
    // false and 0, leave the dialog to run undisturbed.
    bool failCreation = false;
    int endInInit = 0;
    UINT keyToPost = 0;
    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_ABOUT_OK, button); }
    BOOL OnInitDialog() override
    {
        // Must come first: the base class runs the data exchange that binds the button, and the
        // check and the posted key below need button.m_hWnd.
        CDialog::OnInitDialog();
        boundAtInit = button.m_hWnd == GetDlgItem(IDC_ABOUT_OK) && button.m_hWnd != nullptr;
        // Noted during the run because the window no longer exists when DoModal returns.
        ownerDuringRun = ::GetWindow(m_hWnd, GW_OWNER);
        if (endInInit != 0) {
            EndDialog(endInInit);
        }
        // Posted and not sent, so that the key waits in the queue until the modal loop fetches it
        // and offers it to the button's PreTranslateMessage.
        if (keyToPost != 0) {
            ::PostMessageW(button.m_hWnd, WM_KEYDOWN, keyToPost, 0);
        }
        return TRUE;
    }
    bool OnCreate(WPARAM, LPARAM, LRESULT& result)
    {
        sawCreate = true;
        // A result of -1 for WM_CREATE makes the platform abandon the window. It only counts when
        // the handler returns true, so both follow the same flag; otherwise the default creation
        // goes on.
        result = failCreation ? -1 : 0;
        return failCreation;
    }
};
const WndMessageEntry ProbeDialog::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CREATE, ProbeDialog, OnCreate),
};
const WndMessageMap ProbeDialog::kMessageMap = WND_MESSAGE_MAP(CDialog, ProbeDialog::kMessageEntries);

class DialogTest : public ::testing::Test {
protected:
    // A member of the fixture, so it exists before the test body starts and outlives the dialogs
    // declared there.
    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
};

TEST_F(DialogTest, ModalRunOffersKeysToTheControlFirstAndEscapeCancels)
{
    ASSERT_NE(module.Get(), nullptr);
    ProbeDialog dialog;
    dialog.keyToPost = VK_ESCAPE;
    // Declared after the dialog and so destroyed before it, which keeps the reference it was given
    // valid.
    ModalTimeout timeout(dialog, 10000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.sawCreate) << "bound before WM_CREATE";
    EXPECT_TRUE(dialog.boundAtInit) << "data exchange bound the button in OnInitDialog";
    // An assertion and not an expectation, because the lines after it read element 0.
    ASSERT_FALSE(dialog.button.preTranslated.empty());
    EXPECT_EQ(dialog.button.preTranslated[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(dialog.button.preTranslated[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after the run";
    EXPECT_EQ(dialog.button.m_hWnd, nullptr);
}

TEST_F(DialogTest, ModalRunWithoutParentIsOwnedByTheMainWindowWhichItDisables)
{
    DerivedWnd main;
    ASSERT_TRUE(main.CreateEx(0, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWinApp::SetMainWindow(main.m_hWnd);
    ProbeDialog dialog;
    // A number that is no standard button id, so it can only be the one passed to EndDialog in
    // OnInitDialog.
    dialog.endInInit = 77;
    EXPECT_EQ(dialog.DoModal(), 77) << "a dialog ended during initialisation runs no loop";
    CWinApp::SetMainWindow(nullptr);
    EXPECT_EQ(dialog.ownerDuringRun, main.m_hWnd);
    EXPECT_TRUE(IsWindowEnabled(main.m_hWnd)) << "enabled again after the run";

    ProbeDialog escaped;
    escaped.keyToPost = VK_ESCAPE;
    {
        ModalTimeout timeout(escaped, 10000);
        EXPECT_EQ(escaped.DoModal(), IDCANCEL);
    }
    CWinApp::SetMainWindow(nullptr);
    ASSERT_FALSE(escaped.button.preTranslated.empty());
    EXPECT_FALSE(escaped.button.ownerEnabledAtKey) << "the owner is disabled while it runs";
    EXPECT_TRUE(IsWindowEnabled(main.m_hWnd));
}

TEST_F(DialogTest, MissingTemplateOrFailedCreationEndsTheRunAtOnce)
{
    // No template has this id, so the run ends before there is a window. The second case gets
    // further and fails inside WM_CREATE; sawCreate tells the two apart, although both give -1.
    ProbeDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);

    ProbeDialog failing;
    failing.failCreation = true;
    EXPECT_EQ(failing.DoModal(), -1);
    EXPECT_TRUE(failing.sawCreate);
    EXPECT_EQ(failing.m_hWnd, nullptr);
}

// The monitor window's template names a class of its own (registered by the application as a
// global copy of the dialog class): such a dialog is bound from its creation on as well.
class OwnClassDialog : public CDialog {
public:
    OwnClassDialog() : CDialog(IDD_STATUS_MONITOR) { m_bShowWhenRun = false; }
    bool sawCreate = false;
    // Starts as true, so that the false the test expects can only come from OnPosted having run.
    bool shownAfterInit = true;
    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ::PostMessageW(m_hWnd, WM_USER + 5, 0, 0);
        return TRUE;
    }
    bool OnCreate(WPARAM, LPARAM, LRESULT&)
    {
        sawCreate = true;
        return false;
    }
    // Runs from the modal loop, after OnInitDialog has returned, which is when a dialog would be
    // on the screen if the run had shown it. It then ends the dialog, since a hidden one gets no
    // input that could.
    bool OnPosted(WPARAM, LPARAM, LRESULT&)
    {
        shownAfterInit = IsWindowVisible(m_hWnd) != FALSE;
        EndDialog(IDCANCEL);
        return true;
    }
};
const WndMessageEntry OwnClassDialog::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CREATE, OwnClassDialog, OnCreate),
    ON_WND_MESSAGE(WM_USER + 5, OwnClassDialog, OnPosted),
};
const WndMessageMap OwnClassDialog::kMessageMap =
    WND_MESSAGE_MAP(CDialog, OwnClassDialog::kMessageEntries);

TEST_F(DialogTest, DialogOfItsOwnClassIsBoundAndCanStayHidden)
{
    WNDCLASSEXW dialogClass = {};
    dialogClass.cbSize = sizeof dialogClass;
    // Copies the platform's own dialog class, so that the new class keeps its window procedure and
    // extra bytes, which a dialog window needs. Only the name, the owner and the style are then
    // changed.
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"#32770", &dialogClass));
    dialogClass.lpszClassName = L"StatusMonitor";
    dialogClass.hInstance = GetModuleHandleW(nullptr);
    // Without this flag a class is found only by windows created for the module that registered
    // it, here the test program, and the dialog's template comes from the language module.
    dialogClass.style |= CS_GLOBALCLASS;
    RegisterClassExW(&dialogClass);

    OwnClassDialog dialog;
    ModalTimeout timeout(dialog, 10000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.sawCreate);
    EXPECT_FALSE(dialog.shownAfterInit) << "m_bShowWhenRun cleared: the run does not show it";
}

}  // namespace
