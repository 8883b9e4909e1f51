// The tray icon on real windows and real messages, with the shell calls recorded (and, in
// one test, made to Wine's own shell).

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TestModule.h"
#include "fixtures/WindowPump.h"
#include "framework/CWinApp.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"
#include "tray/CSystemTray.h"

namespace {

// Holds a copy of the icon data, so what a test reads back is not changed by later edits to the
// tray's own structure.
struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

// Records every shell call with the icon data as it was passed, and answers as the shell
// does: it adds an icon only when it does not show it yet, and modifies or deletes only an
// icon it shows. A shell that refuses adds stands for one that is not ready.
class RecordingShell : public TrayShell {
public:
    bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data) override
    {
        // Recorded before the answer is known, so refused calls count too.
        calls.push_back({message, *data});
        // Icons are told apart by uID alone, without the window, so two trays with the same id
        // would share an entry.
        const auto icon = shown.find(data->uID);
        switch (message) {
        case NIM_ADD:
            if (icon != shown.end() || !addSucceeds) {
                return false;
            }
            shown[data->uID] = data->hIcon;
            return true;
        case NIM_MODIFY:
            if (icon == shown.end()) {
                return false;
            }
            // A modify that lacks NIF_ICON succeeds but leaves the image as it was.
            if ((data->uFlags & NIF_ICON) != 0) {
                icon->second = data->hIcon;
            }
            return true;
        case NIM_DELETE:
            if (icon == shown.end()) {
                return false;
            }
            shown.erase(icon);
            return true;
        default:
            return false;
        }
    }
    std::vector<DWORD> Messages() const
    {
        std::vector<DWORD> out;
        for (const ShellCall& c : calls) {
            out.push_back(c.message);
        }
        return out;
    }
    // Explorer restarted: the new taskbar shows no icon until its programs add theirs again.
    void Restart() { shown.clear(); }

    bool addSucceeds = true;
    std::vector<ShellCall> calls;
    std::map<UINT, HICON> shown;  // the image of each icon the shell shows, by id
};

// What the popup looked like just before it was shown; the menu is closed at once.
struct MenuSnapshot {
    std::map<UINT, std::wstring> labels;  // by command, found in every submenu
    std::map<UINT, UINT> types;
    // The value GetMenuDefaultItem gives for a menu without a default item.
    UINT defaultItem = static_cast<UINT>(-1);
};

class InspectedTray : public CSystemTray {
public:
    using CSystemTray::CSystemTray;
    std::vector<MenuSnapshot> shown;

    // Called once the menu is retitled and has its default item, right before it is shown. The
    // cancel message is posted rather than sent because the menu's loop has not started yet.
    void AdjustTrayMenu(HMENU popup) override
    {
        MenuSnapshot snapshot;
        // Tries each id of the range; those the menu lacks make GetMenuItemInfoW fail and get no
        // entry, so comparing labels also shows surplus or lacking items within the range.
        for (UINT command = ID_TRAY_SHOW; command <= ID_TRAY_STATUS_DIALOG; ++command) {
            wchar_t text[256] = L"";
            // Built anew on each pass, since the call replaces cch with the length of the text it
            // found.
            MENUITEMINFOW item = {};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING | MIIM_FTYPE;
            item.dwTypeData = text;
            item.cch = 256;
            if (GetMenuItemInfoW(popup, command, FALSE, &item)) {
                snapshot.labels[command] = text;
                snapshot.types[command] = item.fType;
            }
        }
        // TRUE asks for a position and not a command id, so 0 means the first item.
        snapshot.defaultItem = GetMenuDefaultItem(popup, TRUE, 0);
        shown.push_back(snapshot);
        // The menu's own loop dispatches this to the owner, whose default handling ends it.
        ::PostMessageW(CWinApp::MainWindow(), WM_CANCELMODE, 0, 0);
    }
};

// Stands in for the monitor window: records the commands and null messages it receives.
class RecordingMainWindow : public CWnd {
public:
    // A zero-sized popup that is never shown but can receive messages as the application's main
    // window.
    RecordingMainWindow() { CreateEx(0, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr); }
    std::vector<MSG> received;
    std::vector<MSG> Of(UINT message) const
    {
        std::vector<MSG> out;
        for (const MSG& m : received) {
            if (m.message == message) {
                out.push_back(m);
            }
        }
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The rest, WM_CANCELMODE included, is not recorded but still goes to the default handling
        // that closes the menu.
        if (message == WM_COMMAND || message == WM_NULL) {
            received.push_back({m_hWnd, message, wParam, lParam, 0, {}});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SystemTrayTest : public ::testing::Test {
protected:
    void SetUp() override { CWinApp::SetMainWindow(mainWindow.m_hWnd); }
    void TearDown() override { CWinApp::SetMainWindow(nullptr); }

    // A shared system icon: each call returns the same handle, so it can be compared and must not
    // be destroyed.
    HICON Icon() const { return LoadIconW(nullptr, IDI_APPLICATION); }
    // Delivers the mouse message as the shell would, with the icon id in wParam. Sending waits for
    // the handler and returns its answer, 1 for handled and 0 for not.
    LRESULT Callback(CSystemTray& tray, WPARAM id, UINT mouse)
    {
        return SendMessageW(tray.m_hWnd, WM_TRAY_CALLBACK, id, mouse);
    }
    // Reads from the language module loaded last, which in some tests is not the fixture's.
    std::wstring ModuleString(UINT id)
    {
        wchar_t text[256];
        LoadModuleString(id, text, 256);
        return text;
    }

    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
    // Trays use this shell and are locals of the tests, so they are destroyed before it.
    RecordingShell shell;
    RecordingMainWindow mainWindow;
};

TEST_F(SystemTrayTest, CreationAddsTheIconWithItsData)
{
    CSystemTray tray(shell);
    EXPECT_TRUE(tray.IsHidden());
    EXPECT_TRUE(tray.IsRemoved());
    // 200 characters exceed the 128 of szTip, terminator included, so 127 remain. The distinct
    // start shows that the front is kept.
    std::wstring longTip(200, L'x');
    longTip.replace(0, 3, L"abc");
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, longTip.c_str(), Icon(), IDR_TRAY_MENU), 1);
    ASSERT_EQ(shell.Messages(), std::vector<DWORD>{NIM_ADD});
    const NOTIFYICONDATAW& added = shell.calls[0].data;
    EXPECT_EQ(added.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(added.hWnd, tray.m_hWnd);
    EXPECT_EQ(added.uID, static_cast<UINT>(IDR_TRAY_MENU));
    EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(added.uCallbackMessage, WM_TRAY_CALLBACK);
    EXPECT_EQ(added.hIcon, Icon());
    EXPECT_EQ(std::wstring(added.szTip), longTip.substr(0, 127));
    EXPECT_FALSE(tray.IsHidden());
    EXPECT_FALSE(tray.IsRemoved());
}

// The shell's 127 characters end on a whole character: a pair (an emoji in a printer's name)
// that the cut would halve is left out whole, at creation and at every later change.
TEST_F(SystemTrayTest, TooltipIsCutOnAWholeCharacter)
{
    CSystemTray tray(shell);
    // With 126 characters ahead, the pair takes places 127 and 128; a cut after 127 would halve
    // it, so 126 remain.
    const std::wstring head(126, L'x');
    const std::wstring paired = head + L"\xD83D\xDDA8 and more";
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, paired.c_str(), Icon(), IDR_TRAY_MENU), 1);
    EXPECT_EQ(std::wstring(shell.calls.back().data.szTip), head);
    // One character fewer ahead: the pair takes places 126 and 127 and just fits.
    const std::wstring shorter = head.substr(1) + L"\xD83D\xDDA8 and more";
    EXPECT_EQ(tray.SetTooltip(shorter.c_str()), 1);
    EXPECT_EQ(std::wstring(shell.calls.back().data.szTip), shorter.substr(0, 127));
    // Back from 127 characters to 126, which also shows that nothing of the former tip is left at
    // the end.
    EXPECT_EQ(tray.SetTooltip(paired.c_str()), 1);
    EXPECT_EQ(std::wstring(shell.calls.back().data.szTip), head);
}

TEST_F(SystemTrayTest, TaskbarRestartAddsAgainWithTheSavedFlagsAndTheCurrentImage)
{
    CSystemTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    // An image change passes NIF_ICON alone; the add after a restart must still pass the full
    // flags.
    ASSERT_EQ(tray.SetTrayIconImage(IDI_TRAY_ERROR), 1);
    ASSERT_EQ(shell.calls.back().message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(shell.calls.back().data.uFlags, static_cast<UINT>(NIF_ICON));
    const HICON errorImage = shell.calls.back().data.hIcon;
    EXPECT_NE(errorImage, Icon());
    // GetIconInfo fails on a destroyed icon, and creates two bitmaps that the caller has to
    // delete.
    ICONINFO info = {};
    EXPECT_TRUE(GetIconInfo(errorImage, &info)) << "the current image stays valid";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // The shell announces a new taskbar to every top-level window.
    shell.Restart();
    shell.calls.clear();
    // The broadcast reaches the tray's window only if that is a top-level one. The timeout keeps
    // some other hung window from blocking the test.
    SendMessageTimeoutW(HWND_BROADCAST, g_uTaskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    // A modify comes first and is refused, since the new taskbar shows nothing; the add follows
    // it.
    ASSERT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_ADD}));
    EXPECT_EQ(shell.calls[1].data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(shell.calls[1].data.hIcon, errorImage);

    shell.calls.clear();
    SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(shell.Messages(), std::vector<DWORD>{NIM_MODIFY})
        << "only a work-area change brings the icon, still shown, up to date";

    EXPECT_EQ(tray.SetTrayIconImage(9999), 0) << "an icon the module lacks changes nothing";
    EXPECT_EQ(shell.calls.size(), 1u);
}

TEST_F(SystemTrayTest, ImageTheShellShowsIsNotHandedOverAgain)
{
    CSystemTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    shell.calls.clear();
    // A cycle in which three printers fail asks for the error image three times.
    for (int printer = 0; printer < 3; ++printer) {
        EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_ERROR), 1);
    }
    // One modify for three requests: the second and third find the image already shown and still
    // return 1.
    EXPECT_EQ(shell.Messages(), std::vector<DWORD>{NIM_MODIFY});
    // Alternating images differ from what is shown each time, which makes three modifies in all.
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_NORMAL), 1);
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_ERROR), 1);
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_MODIFY, NIM_MODIFY}));

    // A modify the shell refused is tried again at the next request for the same image.
    shell.Restart();
    // The shell has forgotten the icon and refuses, so the normal image must not be remembered as
    // shown. Otherwise the request after the new taskbar would be skipped.
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_NORMAL), 0);
    SendMessageTimeoutW(HWND_BROADCAST, g_uTaskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    shell.calls.clear();
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_NORMAL), 1);
    EXPECT_EQ(shell.Messages(), std::vector<DWORD>{NIM_MODIFY});

    // A removed icon hands its image over again once it is back.
    ASSERT_EQ(tray.RemoveTrayIcon(), 1);
    // The icon comes back with the image passed here, so what was shown before the removal no
    // longer holds.
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    shell.calls.clear();
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_NORMAL), 1);
    EXPECT_EQ(shell.Messages(), std::vector<DWORD>{NIM_MODIFY});
}

TEST_F(SystemTrayTest, IconIsShownAfterAnySequenceOfWorkAreaChangesAndTaskbarRestarts)
{
    enum Event { WorkArea, Restart, RefusingRestart };
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"work area, restart", {WorkArea, Restart}},
        {"work area twice, restart twice", {WorkArea, WorkArea, Restart, Restart}},
        {"restart, work area", {Restart, WorkArea}},
        {"shell not ready at a restart, then ready", {RefusingRestart, WorkArea, Restart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingShell desktop;
        CSystemTray tray(desktop);
        ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
        ASSERT_EQ(tray.SetTrayIconImage(IDI_TRAY_ERROR), 1);
        const HICON current = desktop.shown[IDR_TRAY_MENU];
        for (Event event : c.events) {
            if (event == WorkArea) {
                SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
                continue;
            }
            desktop.Restart();
            // RefusingRestart refuses adds for this one message; its case relies on the later
            // Restart to bring the icon back.
            desktop.addSucceeds = event != RefusingRestart;
            // Sending is synchronous, so the tray has finished with the restart before adds are
            // allowed again below.
            SendMessageW(tray.m_hWnd, g_uTaskbarCreated, 0, 0);
            desktop.addSucceeds = true;
        }
        // count comes before operator[], which would insert a null entry for a lacking id.
        ASSERT_EQ(desktop.shown.count(IDR_TRAY_MENU), 1u) << "the icon is in the notification area";
        EXPECT_EQ(desktop.shown[IDR_TRAY_MENU], current);
        EXPECT_FALSE(tray.IsHidden());
    }
}

// At logon the shell is often too busy for the first add, and no taskbar announces itself
// afterwards: the add is tried again until the shell takes the icon, for a bounded time.
TEST_F(SystemTrayTest, FirstAddThatTheShellRefusesIsTriedAgainForABoundedTime)
{
    // A period of 10 ms keeps the retries quick; the 30 s are an upper limit that a passing run
    // does not wait out.
    constexpr UINT kPeriodMs = 10;
    constexpr DWORD kPatienceMs = 30000;
    enum class Then { ShellReady, NeverReady, Removed };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {
        {"the shell takes it after a few tries", Then::ShellReady},
        {"the shell never takes it", Then::NeverReady},
        {"the icon is removed before the shell is ready", Then::Removed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingShell busy;
        busy.addSucceeds = false;
        CSystemTray tray(busy, kPeriodMs);
        // Creation reports 1 although the shell refused the add: the icon counts as created and
        // the retries take over.
        ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
        auto adds = [&] {
            const std::vector<DWORD> messages = busy.Messages();
            return std::count(messages.begin(), messages.end(), DWORD(NIM_ADD));
        };
        // Three adds are the first one and two retries, so retrying has begun before the cases
        // part ways.
        ASSERT_TRUE(PumpUntil([&] { return adds() >= 3; }, kPatienceMs, kPeriodMs));
        switch (c.then) {
        case Then::ShellReady:
            busy.addSucceeds = true;
            // The next retry succeeds and must carry the full flags, like a first add.
            ASSERT_TRUE(PumpUntil([&] { return busy.shown.count(IDR_TRAY_MENU) == 1; },
                                  kPatienceMs, kPeriodMs));
            EXPECT_EQ(busy.shown[IDR_TRAY_MENU], Icon());
            EXPECT_EQ(busy.calls.back().data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
            break;
        case Then::NeverReady:
            ASSERT_TRUE(PumpUntil([&] { return adds() >= 1 + CSystemTray::ADD_RETRY_ATTEMPTS; },
                                  kPatienceMs, kPeriodMs));
            break;
        case Then::Removed:
            // Removal has to end the retries, though the shell never showed the icon.
            tray.RemoveTrayIcon();
            break;
        }
        const size_t calls = busy.calls.size();
        // The condition is never true, so this pumps for the whole 200 ms, 20 periods in which a
        // further retry would show in the count.
        PumpUntil([] { return false; }, 20 * kPeriodMs, kPeriodMs);
        EXPECT_EQ(busy.calls.size(), calls) << "no more tries";
        EXPECT_LE(adds(), 1 + CSystemTray::ADD_RETRY_ATTEMPTS);
    }
}

TEST_F(SystemTrayTest, RemovedIconStaysRemovedAndRemovingTwiceAsksOnce)
{
    CSystemTray shown(shell);
    ASSERT_EQ(shown.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    shell.calls.clear();
    EXPECT_EQ(shown.RemoveTrayIcon(), 1);
    // Returns 1 again but reaches the shell no more: one NIM_DELETE is recorded for both calls.
    EXPECT_EQ(shown.RemoveTrayIcon(), 1);
    ASSERT_EQ(shell.Messages(), std::vector<DWORD>{NIM_DELETE});
    EXPECT_EQ(shell.calls[0].data.uFlags, 0u);
    EXPECT_TRUE(shown.IsHidden());
    EXPECT_TRUE(shown.IsRemoved());

    shell.calls.clear();
    SendMessageW(shown.m_hWnd, g_uTaskbarCreated, 0, 0);
    SendMessageW(shown.m_hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_TRUE(shell.calls.empty()) << "a removed icon is not brought back";
}

TEST_F(SystemTrayTest, CallbackOfAnotherIconIsNotHandled)
{
    InspectedTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    // An id that is not the tray's own is answered 0, neither showing a menu nor posting a
    // command.
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU + 1, WM_RBUTTONUP), 0);
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU + 1, WM_LBUTTONDBLCLK), 0);
    EXPECT_TRUE(tray.shown.empty());
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_MOUSEMOVE), 1) << "other mouse messages: handled";
    // A command would be posted and not sent, so the queue is emptied before the check.
    PumpWindowMessages();
    EXPECT_TRUE(mainWindow.received.empty());
}

TEST_F(SystemTrayTest, RightButtonShowsTheModuleMenuRetitledWithItsFirstItemDefault)
{
    LoadedLanguageModule fixture(BesideTestProgram(L"tray_menu.dll"));
    InspectedTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    // Returns after the menu's loop has ended, which the posted WM_CANCELMODE brings about.
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_RBUTTONUP), 1);
    ASSERT_EQ(tray.shown.size(), 1u);
    // Four items have been given new titles; the device and status items keep the menu's own.
    const std::map<UINT, std::wstring> expected = {
        {ID_TRAY_SHOW, L"Table show"},          {ID_TRAY_OPEN_LINK, L"Table link"},
        {ID_TRAY_ABOUT, L"Table about"},        {ID_TRAY_EXIT, L"Table exit"},
        {ID_TRAY_DEVICE_INFO, L"Menu device"},  {ID_TRAY_STATUS_DIALOG, L"Menu status"},
    };
    EXPECT_EQ(tray.shown[0].labels, expected);
    EXPECT_EQ(tray.shown[0].defaultItem, 0u) << "position 0 is the default";

    mainWindow.received.clear();
    PumpWindowMessages();
    EXPECT_EQ(mainWindow.Of(WM_NULL).size(), 1u) << "a null message follows the closed menu";
    EXPECT_TRUE(mainWindow.Of(WM_COMMAND).empty());
}

TEST_F(SystemTrayTest, RetitledItemsKeepTheirRightToLeftOrder)
{
    LoadedLanguageModule hebrew(DistFile(L"vq7100smhe.dll"));
    InspectedTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_RBUTTONUP), 1);
    ASSERT_EQ(tray.shown.size(), 1u);
    // Shows that the item was really retitled; a retitle that rewrote the type would lose
    // MFT_RIGHTORDER.
    EXPECT_EQ(tray.shown[0].labels[ID_TRAY_SHOW], ModuleString(IDS_MENU_SHOW));
    EXPECT_NE(ModuleString(IDS_MENU_SHOW).find(L'\x05D2'), std::wstring::npos) << "Hebrew text";
    EXPECT_TRUE(tray.shown[0].types[ID_TRAY_SHOW] & MFT_RIGHTORDER);
}

TEST_F(SystemTrayTest, MissingMenuMakesTheMouseCommandANoOp)
{
    LoadedLanguageModule noMenu(BesideTestProgram(L"status_strings.dll"));
    InspectedTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    // Without a menu there is nothing to show and no first item whose command could be posted.
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_RBUTTONUP), 0);
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_LBUTTONDBLCLK), 0);
    PumpWindowMessages();
    EXPECT_TRUE(tray.shown.empty());
    EXPECT_TRUE(mainWindow.Of(WM_COMMAND).empty());
}

TEST_F(SystemTrayTest, DoubleClickPostsTheFirstItemsCommandToTheMainWindow)
{
    // The first item differs between the modules, so the command must be read from the menu and
    // not be fixed.
    struct Case {
        const wchar_t* module;
        WPARAM command;
    };
    const Case cases[] = {
        {L"tray_menu.dll", ID_TRAY_STATUS_DIALOG},
        {nullptr, ID_TRAY_SHOW},  // the English module
    };
    for (const Case& c : cases) {
        LoadedLanguageModule module(c.module != nullptr ? BesideTestProgram(c.module)
                                                        : DistFile(L"vq7100smenus.dll"));
        CSystemTray tray(shell);
        ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
        mainWindow.received.clear();
        EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_LBUTTONDBLCLK), 1);
        ASSERT_TRUE(PumpUntil([&] { return !mainWindow.Of(WM_COMMAND).empty(); }, 5000));
        const auto commands = mainWindow.Of(WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].wParam, c.command);
        EXPECT_EQ(commands[0].lParam, 0);
    }

    CSystemTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"tip", Icon(), IDR_TRAY_MENU), 1);
    // Cleared after creation, so the double click alone meets the lack of a main window.
    CWinApp::SetMainWindow(nullptr);
    EXPECT_EQ(Callback(tray, IDR_TRAY_MENU, WM_LBUTTONDBLCLK), 0) << "no main window: not handled";
}

TEST_F(SystemTrayTest, WorksWithTheRealShell)
{
    HICON icon = LoadIconW(module.Get(), MAKEINTRESOURCEW(IDI_TRAY_NORMAL));
    ASSERT_NE(icon, nullptr);
    CSystemTray tray;
    ASSERT_EQ(tray.CreateTrayIcon(WM_TRAY_CALLBACK, L"Printer Status Monitor", icon, IDR_TRAY_MENU), 1);
    EXPECT_FALSE(tray.IsHidden()) << "Wine's shell took the icon";
    // The taskbar moved: Wine's shell still shows the icon and refuses to add it twice.
    SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_FALSE(tray.IsHidden());
    // Explorer restarted: the new taskbar has no icon until the monitor adds it again.
    NOTIFYICONDATAW gone = tray.IconData();
    // Window and id are enough to name the icon. Deleting it here behind the tray's back leaves
    // the tray believing that it is shown.
    gone.uFlags = 0;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    SendMessageW(tray.m_hWnd, g_uTaskbarCreated, 0, 0);
    NOTIFYICONDATAW probe = tray.IconData();
    // A modify without flags changes nothing and succeeds just for an icon that the shell shows,
    // which makes it a query.
    probe.uFlags = 0;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the shell shows the icon again";
    EXPECT_EQ(tray.SetTrayIconImage(IDI_TRAY_ERROR), 1);
    EXPECT_EQ(tray.RemoveTrayIcon(), 1);
    EXPECT_TRUE(tray.IsRemoved());
    DestroyIcon(icon);
}

}  // namespace
