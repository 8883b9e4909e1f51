// The about and message dialogs run modally from the language module: how each ends, what
// they show, and their surface.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CAboutDlg.h"
#include "controls/CMsgDlg.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TestModule.h"
#include "fixtures/WindowPump.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {

enum class Action { FirstButton, SecondButton, Escape };

std::wstring WindowText(HWND hWnd)
{
    wchar_t text[512] = L"";
    GetWindowTextW(hWnd, text, 512);
    return text;
}

// The text comes from the module loaded at the time of the call, so a test that changes modules
// has to read the strings of the earlier one first.
std::wstring ModuleString(UINT id)
{
    wchar_t text[256];
    LoadModuleString(id, text, 256);
    return text;
}

// Runs a dialog and, once it is initialised, records what it shows and acts like the user.
template <typename Dialog>
class Driven : public Dialog {
public:
    // The arguments are taken by value, so an array such as deviceText arrives as a pointer to the
    // caller's buffer.
    template <typename... Args>
    explicit Driven(Action action, Args... args) : Dialog(args...), m_action(action)
    {
    }

    std::wstring title;
    // The about dialog fills the first three entries and the message dialog the first two; the
    // others stay empty.
    std::wstring texts[4];
    LRESULT helpResult = 0;
    LRESULT surfaceHit = 0;
    LRESULT buttonHit = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first, because the title and the control texts are read right after
        // it.
        const BOOL result = Dialog::OnInitDialog();
        HWND self = this->m_hWnd;
        title = WindowText(self);
        const int ids[] = {IDC_ABOUT_TEXT_1, IDC_ABOUT_VERSION, IDC_ABOUT_TEXT_3, 0};
        const int messageIds[] = {IDC_MESSAGE_TITLE, IDC_MESSAGE_TEXT, 0, 0};
        for (int i = 0; i < 4; ++i) {
            // One template serves both dialogs, so the kind is told by whether the version control
            // exists. An id of 0 marks an unused entry.
            const int id = this->GetDlgItem(IDC_ABOUT_VERSION) != nullptr ? ids[i] : messageIds[i];
            texts[i] = id != 0 ? WindowText(this->GetDlgItem(id)) : L"";
        }
        helpResult = SendMessageW(self, WM_HELP, 0, 0);
        RECT client = {};
        ::GetClientRect(self, &client);
        // Two pixels inside the right edge at half height, away from the controls: a client area
        // of 300 by 200 gives (298, 100). WM_NCHITTEST expects screen coordinates, hence the
        // conversion.
        POINT corner = {client.right - 2, client.bottom / 2};
        ClientToScreen(self, &corner);
        surfaceHit = SendMessageW(self, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y));
        // The test must set m_firstId before DoModal, or there is no control to ask or click.
        HWND first = ::GetDlgItem(self, m_firstId);
        RECT button = {};
        ::GetWindowRect(first, &button);
        buttonHit = SendMessageW(first, WM_NCHITTEST, 0,
                                 MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2));
        // The input is posted, not sent, so that it is handled by the modal loop after this method
        // has returned. Escape goes to the button, as a key press goes to the focused control, and
        // the dialog's keyboard handling turns it into a cancel.
        switch (m_action) {
        case Action::FirstButton:
            ::PostMessageW(first, BM_CLICK, 0, 0);
            break;
        case Action::SecondButton:
            ::PostMessageW(::GetDlgItem(self, m_secondId), BM_CLICK, 0, 0);
            break;
        case Action::Escape:
            ::PostMessageW(first, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        }
        return result;
    }

public:
    int m_firstId = 0;
    int m_secondId = 0;

private:
    Action m_action;
};

struct EndCase {
    const char* name;
    Action action;
    INT_PTR result;
};
// Both buttons give IDOK, the close button included; only Escape gives IDCANCEL.
const EndCase kEndCases[] = {
    {"first picture button", Action::FirstButton, IDOK},
    {"second picture button", Action::SecondButton, IDOK},
    {"Escape", Action::Escape, IDCANCEL},
};

class BitmapDialogsTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so each starts with the English module, and one
    // that needs another loads it on top.
    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
};

TEST_F(BitmapDialogsTest, AboutDialogEndsByEitherButtonOrEscapeAndShowsItsTexts)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.name);
        Driven<CAboutDlg> about(c.action);
        about.m_firstId = IDC_ABOUT_OK;
        about.m_secondId = IDC_ABOUT_CLOSE;
        ModalTimeout timeout(about, 10000);
        EXPECT_EQ(about.DoModal(), c.result);
        EXPECT_EQ(about.title, ModuleString(IDS_ABOUT_TITLE));
        EXPECT_EQ(about.texts[0], ModuleString(IDS_ABOUT_TEXT_1));
        EXPECT_EQ(about.texts[1], L"7.1.3.1");
        EXPECT_EQ(about.texts[2], ModuleString(IDS_ABOUT_TEXT_2));
        EXPECT_EQ(about.helpResult, TRUE) << "F1 is taken and does nothing";
        EXPECT_EQ(about.surfaceHit, HTCAPTION) << "the surface drags the dialog";
        EXPECT_EQ(about.buttonHit, HTCLIENT) << "a button is still a button";
    }
}

TEST_F(BitmapDialogsTest, MessageDialogShowsTheTextItsOwnerSet)
{
    wchar_t deviceText[DEVICE_TEXT_CAPACITY] = L"Firmware version: 1.2.3.4";
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.name);
        Driven<CMsgDlg> message(c.action, deviceText);
        message.m_firstId = IDC_MESSAGE_OK;
        message.m_secondId = IDC_MESSAGE_CLOSE;
        ModalTimeout timeout(message, 10000);
        EXPECT_EQ(message.DoModal(), c.result);
        EXPECT_EQ(message.texts[0], ModuleString(IDS_PRODUCT_TITLE));
        EXPECT_EQ(message.texts[1], deviceText);
        EXPECT_EQ(message.helpResult, FALSE) << "F1 is left to the default";
        EXPECT_EQ(message.surfaceHit, HTCAPTION);
    }
}

TEST_F(BitmapDialogsTest, TemplatesAndTextsComeFromTheModule)
{
    // Read before the German module is loaded, since afterwards the same ids give German texts.
    const std::wstring englishTitle = ModuleString(IDS_ABOUT_TITLE);
    const std::wstring englishProduct = ModuleString(IDS_PRODUCT_TITLE);
    LoadedLanguageModule german(DistFile(L"vq7100smde.dll"));
    ASSERT_NE(german.Get(), nullptr);

    Driven<CAboutDlg> about(Action::Escape);
    about.m_firstId = IDC_ABOUT_OK;
    ModalTimeout aboutTimeout(about, 10000);
    EXPECT_EQ(about.DoModal(), IDCANCEL);
    // The literal title shows that the German text was really found; comparing with ModuleString
    // alone would also pass if both sides fell back to the same text.
    EXPECT_EQ(about.title, L"Info");
    EXPECT_NE(about.title, englishTitle);
    EXPECT_EQ(about.texts[1], L"7.1.3.1") << "whatever the module holds";

    wchar_t deviceText[DEVICE_TEXT_CAPACITY] = L"";
    Driven<CMsgDlg> message(Action::Escape, deviceText);
    message.m_firstId = IDC_MESSAGE_OK;
    ModalTimeout messageTimeout(message, 10000);
    EXPECT_EQ(message.DoModal(), IDCANCEL);
    EXPECT_EQ(message.texts[0], L"Druckerstatusmonitor");
    EXPECT_NE(message.texts[0], englishProduct);
}

TEST_F(BitmapDialogsTest, MissingTemplateFailsTheRunAtOnce)
{
    LoadedLanguageModule noDialogs(BesideTestProgram(L"status_strings.dll"));
    CAboutDlg about;
    // No modal loop starts when the template is missing, so no timeout is needed, and -1 cannot be
    // confused with IDOK or IDCANCEL.
    EXPECT_EQ(about.DoModal(), -1);
    wchar_t deviceText[DEVICE_TEXT_CAPACITY] = L"";
    CMsgDlg message(deviceText);
    EXPECT_EQ(message.DoModal(), -1);
}

TEST(BitmapDialogsScaleTest, RoundButtonsShowTheBackgroundAroundTheirShapeAtEveryScale)
{
    // The corners of the round close button are its picture's key colour: on the screen they
    // must show the background, as the pixel beside the button on the same row does (the
    // background changes from top to bottom only), while the face shows the picture.
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    std::vector<std::string> wrong;
    OnceShown<CAboutDlg> about([&](HWND hWnd) {
        // The same window goes through the scales one after another, so the button is also checked
        // after being resized.
        for (UINT dpi : kCheckedDpis) {
            ChangeDpi(hWnd, dpi);
            RECT button = {};
            GetWindowRect(GetDlgItem(hWnd, IDC_ABOUT_CLOSE), &button);
            // GetWindowRect gives screen coordinates, while GetPixel on this window's DC counts
            // from its client area.
            MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&button), 2);
            HDC dc = GetDC(hWnd);
            // A low corner: near the top the background has the key colour itself.
            const int y = button.bottom - 2;
            // For a button from x 100 to 124 with its bottom at 40, the corner is (101, 38), the
            // pixel beside it (98, 38) and the face (112, 36).
            const COLORREF corner = GetPixel(dc, button.left + 1, y);
            const COLORREF beside = GetPixel(dc, button.left - 2, y);
            const COLORREF face = GetPixel(dc, (button.left + button.right) / 2, y - 2);
            ReleaseDC(hWnd, dc);
            // The second condition is needed because a button that was not drawn at all would pass
            // the corner comparison.
            if (corner != beside || face == beside) {
                // Failures are collected, so that one run reports each scale that is wrong.
                wrong.push_back("at " + std::to_string(dpi) + " dpi: corner " +
                                std::to_string(corner) + ", beside " + std::to_string(beside) +
                                ", face " + std::to_string(face));
            }
        }
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    // The message is evaluated only when the expectation fails, so front() is not reached on an
    // empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

}  // namespace
