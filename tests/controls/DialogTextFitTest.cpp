// Every text of the about and message dialogs fits its control in every language module: a
// text that needs more lines than its control has is cut off without any error.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LanguageModule.h"
#include "app/resource_ids.h"
#include "controls/CAboutDlg.h"
#include "controls/CMsgDlg.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "framework/SelectObjectScope.h"

namespace {

const wchar_t* const kModules[] = {
    L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
    L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
    L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
};

// The texts that do not fit, as "control: text".
std::vector<std::wstring> TextsThatDoNotFit(HWND dialog, std::initializer_list<int> controls)
{
    std::vector<std::wstring> out;
    for (int id : controls) {
        HWND control = GetDlgItem(dialog, id);
        wchar_t text[512] = L"";
        GetWindowTextW(control, text, 512);
        RECT client = {};
        GetClientRect(control, &client);
        RECT needed = client;
        HDC dc = GetDC(control);
        {
            SelectObjectScope font(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
            DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        }
        ReleaseDC(control, dc);
        if (needed.bottom > client.bottom || needed.right > client.right) {
            out.push_back(std::to_wstring(id) + L": " + text);
        }
    }
    return out;
}

template <typename Dialog>
class Measured : public Dialog {
public:
    template <typename... Args>
    explicit Measured(std::initializer_list<int> controls, Args... args)
        : Dialog(args...), m_controls(controls)
    {
    }
    std::vector<std::wstring> cutOff;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = Dialog::OnInitDialog();
        cutOff = TextsThatDoNotFit(this->m_hWnd, m_controls);
        this->EndDialog(IDOK);
        return result;
    }

private:
    std::initializer_list<int> m_controls;
};

std::string Narrow(const std::vector<std::wstring>& texts)
{
    std::string out;
    for (const std::wstring& t : texts) {
        for (wchar_t c : t) {
            out += c < 128 ? static_cast<char>(c) : '?';
        }
        out += "\n";
    }
    return out;
}

TEST(DialogTextFitTest, EveryTextFitsItsControlInEveryLanguage)
{
    for (const wchar_t* file : kModules) {
        LoadedLanguageModule module(DistFile(file));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({file}));

        Measured<CAboutDlg> about({IDC_ABOUT_TEXT_1, IDC_ABOUT_VERSION, IDC_ABOUT_TEXT_3});
        EXPECT_EQ(about.DoModal(), IDOK);
        EXPECT_TRUE(about.cutOff.empty()) << Narrow(about.cutOff);

        // The longest device text the monitor composes: the label and four three-digit parts.
        wchar_t deviceText[DEVICE_TEXT_CAPACITY];
        LoadModuleString(IDS_VERSION_LABEL, deviceText, DEVICE_TEXT_CAPACITY);
        BoundedAppend(deviceText, L"255.255.255.255");
        Measured<CMsgDlg> message({IDC_MESSAGE_TITLE, IDC_MESSAGE_TEXT}, deviceText);
        EXPECT_EQ(message.DoModal(), IDOK);
        EXPECT_TRUE(message.cutOff.empty()) << Narrow(message.cutOff);
    }
}

}  // namespace
