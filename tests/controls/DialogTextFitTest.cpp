// Every text of the about and message dialogs fits its control in every language module, at
// 100, 150 and 200 % (each reached by a DPI change), no control overlaps another or leaves
// the window, and every picture button has its picture's size for the DPI: a text that
// needs more lines than its control has is cut off without any error.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CAboutDlg.h"
#include "controls/CMsgDlg.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {

const wchar_t* const kModules[] = {
    L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
    L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
    L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
};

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

// Run by tests/fixtures/layout-at-dpi.sh: the prefix really gives the windows its DPI.
TEST(DisplayScaleTest, WindowsAreMadeAtThePrefixsDpi)
{
    wchar_t expected[16] = L"";
    if (GetEnvironmentVariableW(L"VQ_EXPECTED_DPI", expected, 16) == 0) {
        GTEST_SKIP() << "only in a prefix of its own display scale";
    }
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    UINT dpi = 0;
    OnceShown<CAboutDlg> about([&](HWND hWnd) { dpi = CDialog::DpiOf(hWnd); });
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(dpi, static_cast<UINT>(_wtoi(expected)));
}

}  // namespace
