// The twelve language modules in dist/: each must load as an ordinary library and hold every
// resource the program asks for by number, in its own language, with dialogs that the
// program can create. A module that lacks any of them shows an empty text, no image or no
// window at run time without any error, so only a check like this one finds the fault.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "product/resource_ids.h"

namespace {

struct ModuleCase {
    const wchar_t* file;
    const char* name;  // test name suffix
    LANGID language;   // of its LANGUAGE statement
    bool rightToLeft;
    // Letters that the module's texts must use somewhere: a range of a script, or a list of
    // accented letters. Text read in the wrong code page or left in English has none.
    wchar_t scriptFirst;
    wchar_t scriptLast;
    const wchar_t* accentedLetters;
};

const ModuleCase kModules[] = {
    {L"vq7100smzhcn.dll", "zhcn", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), false,
     0x4E00, 0x9FFF, L""},
    {L"vq7100smzhtw.dll", "zhtw", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), false,
     0x4E00, 0x9FFF, L""},
    {L"vq7100smenus.dll", "enus", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), false, 0, 0, nullptr},
    {L"vq7100smru.dll", "ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), false, 0x0410, 0x044F, L""},
    {L"vq7100smar.dll", "ar", MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA), true,
     0x0621, 0x064A, L""},
    {L"vq7100smfr.dll", "fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), false, 0, 0, L"éèàçêÉ"},
    {L"vq7100smit.dll", "it", MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), false, 0, 0, L"àèéìòù"},
    {L"vq7100smesmx.dll", "esmx", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MEXICAN), false, 0, 0,
     L"áéíóúñ"},
    {L"vq7100smde.dll", "de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), false, 0, 0, L"äöüßÄÖÜ"},
    {L"vq7100smtr.dll", "tr", MAKELANGID(LANG_TURKISH, SUBLANG_DEFAULT), false, 0, 0, L"çğıöşüİ"},
    {L"vq7100smpl.dll", "pl", MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT), false, 0, 0, L"ąćęłńóśźż"},
    {L"vq7100smhe.dll", "he", MAKELANGID(LANG_HEBREW, SUBLANG_DEFAULT), true, 0x05D0, 0x05EA, L""},
};

const UINT kStrings[] = {
    IDS_ABOUT_TITLE, IDS_ABOUT_TEXT_1, IDS_ABOUT_TEXT_2, IDS_SUPPORT_PAGE,
    IDS_STATUS_DIALOG_TITLE_SUFFIX, IDS_PRODUCT_TITLE, IDS_COLUMN_0, IDS_COLUMN_1, IDS_COLUMN_2,
    IDS_MENU_SHOW, IDS_MENU_OPEN_LINK, IDS_MENU_EXIT, IDS_VERSION_LABEL,
    IDS_STATUS_CANCELLING, IDS_STATUS_OFFLINE, IDS_STATUS_SERVICE_CALL, IDS_STATUS_PRINTING,
    IDS_STATUS_PAUSED, IDS_STATUS_BUSY, IDS_STATUS_WARMING_UP, IDS_STATUS_SLEEP,
    IDS_STATUS_TONER_LOW, IDS_STATUS_READY, IDS_STATUS_TONER_MISSING, IDS_STATUS_TONER_EMPTY,
    IDS_STATUS_TRAY_1, IDS_STATUS_TRAY_2, IDS_STATUS_MANUAL_FEED, IDS_STATUS_FRONT_COVER_OPEN,
    IDS_STATUS_REAR_COVER_OPEN, IDS_STATUS_PAPER_JAM, IDS_STATUS_OUT_OF_PAPER,
    IDS_STATUS_PAPER_SIZE_MISMATCH,
    IDS_SD_TONER_LOW, IDS_SD_TONER_EMPTY, IDS_SD_NOT_KNOWN, IDS_SD_TRAY_ATTENTION,
    IDS_SD_JOB_NONE, IDS_SD_JOB_THIS_COMPUTER, IDS_SD_JOB_OTHER_COMPUTER, IDS_SD_READING,
    IDS_PRINTER_LIST_NAME, IDS_OPEN_STATUS_WINDOW, IDS_PRINTERS_NEED_ATTENTION,
    IDS_SD_FORECAST, IDS_SD_FORECAST_PAGES, IDS_SD_FORECAST_NONE, IDS_SD_TONER_CHART,
    IDS_SD_CHART_FULL, IDS_SD_CHART_NONE_LEFT, IDS_SD_CHART_PAST, IDS_SD_CHART_TODAY,
    IDS_SD_CHART_EMPTY_ON, IDS_SD_CHART_TOO_FEW,
};

const UINT kIcons[] = {IDI_MONITOR, IDI_TRAY_NORMAL, IDI_TRAY_ERROR};

// Each picture button's looks: the button takes the size of the first, the others are drawn
// into that size, so all of one button must be equally large.
const std::vector<UINT> kButtonFaces[] = {
    {IDB_HIDE_BUTTON_NORMAL, IDB_HIDE_BUTTON_PRESSED, IDB_HIDE_BUTTON_HOVER},
    {IDB_ABOUT_BUTTON_NORMAL, IDB_ABOUT_BUTTON_PRESSED, IDB_ABOUT_BUTTON_HOVER},
    {IDB_CLOSE_BUTTON_NORMAL, IDB_CLOSE_BUTTON_PRESSED_HOVER},
    {IDB_OK_BUTTON_NORMAL, IDB_OK_BUTTON_PRESSED, IDB_OK_BUTTON_HOVER},
    {IDB_MESSAGE_CLOSE_BUTTON_NORMAL, IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER},
    // The status dialog draws one state picture in one place, and the gauge's bar over its
    // track: each set must be of one size too.
    {IDB_STATE_READY, IDB_STATE_WARNING, IDB_STATE_ERROR, IDB_STATE_OFFLINE},
    {IDB_TONER_GAUGE_TRACK, IDB_TONER_GAUGE_NORMAL, IDB_TONER_GAUGE_LOW},
};
const UINT kBackgrounds[] = {IDB_MONITOR_BACKGROUND, IDB_DIALOG_BACKGROUND,
                             IDB_STATUS_DIALOG_BACKGROUND};

enum class Kind { PictureButton, Text, PrinterList, DrawnPicture, CheckBox };

struct ControlCase {
    UINT dialog;
    int control;
    Kind kind;
};

const ControlCase kControls[] = {
    {IDD_STATUS_MONITOR, IDC_HIDE_BUTTON, Kind::PictureButton},
    {IDD_STATUS_MONITOR, IDC_ABOUT_BUTTON, Kind::PictureButton},
    {IDD_STATUS_MONITOR, IDC_HIDE_BUTTON_2, Kind::PictureButton},
    {IDD_STATUS_MONITOR, IDC_PRINTER_LIST, Kind::PrinterList},
    {IDD_STATUS_MONITOR, IDC_MONITOR_TITLE, Kind::Text},
    {IDD_ABOUT, IDC_ABOUT_OK, Kind::PictureButton},
    {IDD_ABOUT, IDC_ABOUT_CLOSE, Kind::PictureButton},
    {IDD_ABOUT, IDC_ABOUT_TEXT_1, Kind::Text},
    {IDD_ABOUT, IDC_ABOUT_VERSION, Kind::Text},
    {IDD_ABOUT, IDC_ABOUT_TEXT_3, Kind::Text},
    {IDD_MESSAGE, IDC_MESSAGE_OK, Kind::PictureButton},
    {IDD_MESSAGE, IDC_MESSAGE_CLOSE, Kind::PictureButton},
    {IDD_MESSAGE, IDC_MESSAGE_TEXT, Kind::Text},
    {IDD_MESSAGE, IDC_MESSAGE_TITLE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_STATE_PICTURE, Kind::DrawnPicture},
    {IDD_STATUS_DIALOG, IDC_SD_PRINTER_NAME, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_STATUS_TEXT, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_CLOSE_2, Kind::PictureButton},
    {IDD_STATUS_DIALOG, IDC_SD_TONER_LABEL, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_TONER_GAUGE, Kind::DrawnPicture},
    {IDD_STATUS_DIALOG, IDC_SD_TONER_VALUE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_TONER_FORECAST, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_TONER_CHART, Kind::DrawnPicture},
    {IDD_STATUS_DIALOG, IDC_SD_PAPER_LABEL, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_PAPER_VALUE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_JOB_LABEL, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_JOB_VALUE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_PORT_LABEL, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_PORT_VALUE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_TRAY_LABEL, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_TRAY_VALUE, Kind::Text},
    {IDD_STATUS_DIALOG, IDC_SD_DONT_SHOW_AGAIN, Kind::CheckBox},
    {IDD_STATUS_DIALOG, IDC_SD_CLOSE, Kind::PictureButton},
};

const UINT kDialogs[] = {IDD_STATUS_MONITOR, IDD_ABOUT, IDD_MESSAGE, IDD_STATUS_DIALOG};

// Dialogs whose template names a class of its own, which the program registers.
struct NamedClass {
    UINT dialog;
    const wchar_t* className;
};
const NamedClass kNamedClasses[] = {{IDD_STATUS_MONITOR, L"StatusMonitor"},
                                    {IDD_STATUS_DIALOG, L"ShowDlg"}};

// The status dialog's labels and the texts the program builds them from.
const int kStatusDialogLabels[] = {IDC_SD_TONER_LABEL, IDC_SD_PAPER_LABEL, IDC_SD_JOB_LABEL,
                                   IDC_SD_PORT_LABEL, IDC_SD_TRAY_LABEL,
                                   IDC_SD_DONT_SHOW_AGAIN};
const UINT kStatusDialogStrings[] = {IDS_SD_TONER_LOW, IDS_SD_TONER_EMPTY, IDS_SD_NOT_KNOWN,
                                     IDS_SD_TRAY_ATTENTION, IDS_SD_JOB_NONE,
                                     IDS_SD_JOB_THIS_COMPUTER, IDS_SD_JOB_OTHER_COMPUTER,
                                     IDS_SD_READING};

INT_PTR CALLBACK IgnoringDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

class LanguageModuleTest : public ::testing::TestWithParam<ModuleCase> {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void SetUp() override {
        m_path = std::wstring(DIST_DIR_WIN) + L"\\" + GetParam().file;
        // Loaded the way the program loads it: as an ordinary library, not as a data file.
        m_module = LoadLibraryExW(m_path.c_str(), nullptr, 0);
        ASSERT_NE(m_module, nullptr) << GetParam().name << ": cannot load, error " << GetLastError();

        // The monitor window's and the status dialog's templates name their own classes,
        // copies of the system dialog class. A dialog created from the module looks the
        // class up for the module's instance, so the copies are registered for that instance
        // (a class of the test program itself would not be found).
        for (const NamedClass& named : kNamedClasses) {
            WNDCLASSEXW dialogClass = {};
            dialogClass.cbSize = sizeof(dialogClass);
            ASSERT_TRUE(GetClassInfoExW(nullptr, L"#32770", &dialogClass));
            dialogClass.cbSize = sizeof(dialogClass);
            dialogClass.hInstance = m_module;
            dialogClass.lpszClassName = named.className;
            ASSERT_NE(RegisterClassExW(&dialogClass), 0) << "error " << GetLastError();
            ++m_classesRegistered;
        }
    }

    void TearDown() override {
        for (int i = 0; i < m_classesRegistered; ++i)
            UnregisterClassW(kNamedClasses[i].className, m_module);
        if (m_module)
            FreeLibrary(m_module);
    }

    std::wstring String(UINT id) const {
        wchar_t text[512] = {};
        int length = LoadStringW(m_module, id, text, 512);
        return std::wstring(text, length > 0 ? length : 0);
    }

    HWND CreateFromTemplate(UINT dialog) const {
        return CreateDialogParamW(m_module, MAKEINTRESOURCEW(dialog), nullptr, IgnoringDialogProc, 0);
    }

    std::wstring m_path;
    HMODULE m_module = nullptr;
    int m_classesRegistered = 0;
};

TEST_P(LanguageModuleTest, HoldsEveryStringInItsOwnLanguage) {
    const ModuleCase& module = GetParam();
    std::wstring all;
    for (UINT id : kStrings) {
        std::wstring text = String(id);
        EXPECT_FALSE(text.empty()) << module.name << " lacks string " << id;
        // The program looks strings up without naming a language; a block tagged with
        // another language than the module's means a wrong LANGUAGE statement.
        EXPECT_NE(FindResourceExW(m_module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1),
                                  module.language),
                  nullptr)
            << module.name << ": string " << id << " is not in language " << module.language;
        all += text;
    }

    bool scriptSeen = false;
    for (wchar_t c : all) {
        if (module.accentedLetters == nullptr) {
            EXPECT_LT(c, 0x80) << module.name << ": unexpected character " << static_cast<int>(c);
        } else if ((c >= module.scriptFirst && c <= module.scriptLast && module.scriptFirst != 0) ||
                   (c != 0 && std::wstring(module.accentedLetters).find(c) != std::wstring::npos)) {
            scriptSeen = true;
        }
    }
    if (module.accentedLetters != nullptr) {
        EXPECT_TRUE(scriptSeen) << module.name << ": no text is written in the module's language";
    }
}

TEST_P(LanguageModuleTest, TextsThatTheProgramJoinsOrOpensHaveTheirFixedForm) {
    const char* name = GetParam().name;
    // Appended directly to a printer name for the status dialog's title.
    EXPECT_EQ(String(IDS_STATUS_DIALOG_TITLE_SUFFIX).rfind(L" - ", 0), 0u)
        << name << ": string " << IDS_STATUS_DIALOG_TITLE_SUFFIX << " must start with \" - \"";
    // The error number follows directly, as in "(007)".
    std::wstring serviceCall = String(IDS_STATUS_SERVICE_CALL);
    EXPECT_TRUE(!serviceCall.empty() && serviceCall.back() == L' ')
        << name << ": string " << IDS_STATUS_SERVICE_CALL << " must end with a space";
    // The tray's tooltip puts the number of printers in place of the one "%d".
    const std::wstring needAttention = String(IDS_PRINTERS_NEED_ATTENTION);
    EXPECT_NE(needAttention.find(L"%d"), std::wstring::npos) << name;
    EXPECT_EQ(needAttention.find(L'%'), needAttention.rfind(L'%')) << name;
    // The chart puts the empty day's date in place of the one "%1".
    const std::wstring emptyOn = String(IDS_SD_CHART_EMPTY_ON);
    EXPECT_NE(emptyOn.find(L"%1"), std::wstring::npos) << name;
    EXPECT_EQ(emptyOn.find(L'%'), emptyOn.rfind(L'%')) << name;
    // The shell opens this; every language leads to the same page.
    EXPECT_EQ(String(IDS_SUPPORT_PAGE), L"https://www.velmar.com/support") << name;
}

TEST_P(LanguageModuleTest, HoldsEveryIconAndBitmap) {
    const char* name = GetParam().name;
    for (UINT id : kIcons) {
        for (int size : {16, 32}) {
            HANDLE icon = LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0);
            EXPECT_NE(icon, nullptr) << name << " lacks icon " << id << " at " << size << " pixels";
            if (icon)
                DestroyIcon(static_cast<HICON>(icon));
        }
    }

    auto sizeOf = [&](UINT id) {
        SIZE size = {};
        HANDLE bitmap = LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
        EXPECT_NE(bitmap, nullptr) << name << " lacks bitmap " << id;
        if (bitmap) {
            BITMAP info = {};
            GetObjectW(bitmap, sizeof(info), &info);
            size = {info.bmWidth, info.bmHeight};
            DeleteObject(bitmap);
        }
        return size;
    };
    for (UINT id : kBackgrounds)
        sizeOf(id);
    for (const std::vector<UINT>& faces : kButtonFaces) {
        SIZE first = sizeOf(faces[0]);
        for (size_t i = 1; i < faces.size(); ++i) {
            SIZE other = sizeOf(faces[i]);
            EXPECT_TRUE(other.cx == first.cx && other.cy == first.cy)
                << name << ": bitmap " << faces[i] << " differs in size from bitmap " << faces[0];
        }
    }
}

TEST_P(LanguageModuleTest, TrayMenuHoldsTheCommandsInOrder) {
    const char* name = GetParam().name;
    HMENU menu = LoadMenuW(m_module, MAKEINTRESOURCEW(IDR_TRAY_MENU));
    ASSERT_NE(menu, nullptr) << name << " lacks menu " << IDR_TRAY_MENU;
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr) << name << ": menu " << IDR_TRAY_MENU << " has no first submenu";

    // 0 marks a separator. The first item is also what a double click on the icon runs.
    const UINT expected[] = {ID_TRAY_SHOW, ID_TRAY_OPEN_LINK, ID_TRAY_ABOUT, 0,
                             ID_TRAY_DEVICE_INFO, ID_TRAY_STATUS_DIALOG, 0, ID_TRAY_EXIT};
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(std::size(expected))) << name;
    for (UINT position = 0; position < std::size(expected); ++position) {
        MENUITEMINFOW item = {};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID;
        ASSERT_TRUE(GetMenuItemInfoW(popup, position, TRUE, &item)) << name;
        if (expected[position] == 0) {
            EXPECT_TRUE(item.fType & MFT_SEPARATOR) << name << ": no separator at " << position;
            continue;
        }
        EXPECT_EQ(item.wID, expected[position]) << name << ": command at position " << position;
        // The program retitles four items from the string table; the other two show the
        // menu's own labels.
        wchar_t label[128] = {};
        EXPECT_GT(GetMenuStringW(popup, position, label, 128, MF_BYPOSITION), 0)
            << name << ": menu item " << expected[position] << " has no label";
    }
    DestroyMenu(menu);
}

TEST_P(LanguageModuleTest, DialogsCanBeCreatedWithTheirControls) {
    const ModuleCase& module = GetParam();
    for (UINT dialog : kDialogs) {
        HWND window = CreateFromTemplate(dialog);
        EXPECT_NE(window, nullptr) << module.name << ": dialog " << dialog << " cannot be created, error "
                                   << GetLastError();
        if (!window)
            continue;
        for (const NamedClass& named : kNamedClasses) {
            // Other programs find these windows by their class.
            if (named.dialog == dialog) {
                EXPECT_EQ(ClassOf(window), named.className) << module.name << ": dialog " << dialog;
            }
        }
        bool rightToLeft = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        EXPECT_EQ(rightToLeft, module.rightToLeft) << module.name << ": layout of dialog " << dialog;

        for (const ControlCase& expected : kControls) {
            if (expected.dialog != dialog)
                continue;
            HWND control = GetDlgItem(window, expected.control);
            EXPECT_NE(control, nullptr) << module.name << ": dialog " << dialog << " lacks control "
                                        << expected.control;
            if (!control)
                continue;
            LONG style = GetWindowLongW(control, GWL_STYLE);
            std::wstring className = ClassOf(control);
            switch (expected.kind) {
            case Kind::PictureButton:
                EXPECT_EQ(_wcsicmp(className.c_str(), L"Button"), 0)
                    << module.name << ": control " << expected.control;
                EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW)
                    << module.name << ": control " << expected.control << " is not owner-drawn";
                break;
            case Kind::Text:
                EXPECT_EQ(_wcsicmp(className.c_str(), L"Static"), 0)
                    << module.name << ": control " << expected.control;
                break;
            case Kind::DrawnPicture:
                EXPECT_EQ(_wcsicmp(className.c_str(), L"Static"), 0)
                    << module.name << ": control " << expected.control;
                EXPECT_EQ(style & SS_TYPEMASK, SS_OWNERDRAW)
                    << module.name << ": control " << expected.control << " is not drawn by the program";
                break;
            case Kind::CheckBox:
                EXPECT_EQ(_wcsicmp(className.c_str(), L"Button"), 0)
                    << module.name << ": control " << expected.control;
                EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX)
                    << module.name << ": control " << expected.control << " is no check box";
                break;
            case Kind::PrinterList: {
                EXPECT_EQ(_wcsicmp(className.c_str(), WC_LISTVIEWW), 0)
                    << module.name << ": control " << expected.control;
                EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT) << module.name;
                const LONG rows = LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
                EXPECT_EQ(style & rows, rows) << module.name << ": list rows are not owner-drawn, single";
                break;
            }
            }
        }
        DestroyWindow(window);
    }
}

TEST_P(LanguageModuleTest, StatusDialogIsWrittenInTheModulesLanguage) {
    const ModuleCase& module = GetParam();
    HWND window = CreateFromTemplate(IDD_STATUS_DIALOG);
    ASSERT_NE(window, nullptr) << module.name;
    std::wstring all;
    for (int label : kStatusDialogLabels) {
        wchar_t text[256] = {};
        GetDlgItemTextW(window, label, text, 256);
        EXPECT_NE(text[0], L'\0') << module.name << ": label " << label << " is empty";
        all += text;
    }
    DestroyWindow(window);
    for (UINT id : kStatusDialogStrings)
        all += String(id);

    if (module.accentedLetters == nullptr)
        return;  // English: plain letters, checked with every string above
    bool scriptSeen = false;
    for (wchar_t c : all) {
        if ((module.scriptFirst != 0 && c >= module.scriptFirst && c <= module.scriptLast) ||
            (c != 0 && std::wstring(module.accentedLetters).find(c) != std::wstring::npos))
            scriptSeen = true;
    }
    EXPECT_TRUE(scriptSeen) << module.name << ": the status dialog is not in the module's language";
}

TEST(LanguageModuleGermanTest, StatusDialogShowsGerman) {
    HMODULE module = LoadLibraryExW((std::wstring(DIST_DIR_WIN) + L"\\vq7100smde.dll").c_str(), nullptr, 0);
    ASSERT_NE(module, nullptr);
    WNDCLASSEXW dialogClass = {};
    dialogClass.cbSize = sizeof(dialogClass);
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"#32770", &dialogClass));
    dialogClass.hInstance = module;
    dialogClass.lpszClassName = L"ShowDlg";
    ASSERT_NE(RegisterClassExW(&dialogClass), 0);
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_STATUS_DIALOG), nullptr,
                                     IgnoringDialogProc, 0);
    ASSERT_NE(window, nullptr);
    wchar_t text[256] = {};
    GetDlgItemTextW(window, IDC_SD_PAPER_LABEL, text, 256);
    EXPECT_STREQ(text, L"Seitenzähler:");
    GetDlgItemTextW(window, IDC_SD_DONT_SHOW_AGAIN, text, 256);
    EXPECT_STREQ(text, L"&Nicht mehr anzeigen");
    DestroyWindow(window);
    UnregisterClassW(L"ShowDlg", module);
    LoadStringW(module, IDS_SD_JOB_THIS_COMPUTER, text, 256);
    EXPECT_STREQ(text, L"dieser Computer");
    LoadStringW(module, IDS_SD_TONER_LOW, text, 256);
    EXPECT_STREQ(text, L"Niedrig");
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageModuleTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// Every button and the check box of a window can be reached with Alt and a letter of its
// text, and no two controls of one window share a letter, in every language.
TEST_P(LanguageModuleTest, ButtonsAndTheCheckBoxHaveAccessKeysUniqueInTheirWindow) {
    const char* name = GetParam().name;
    for (UINT dialog : {IDD_STATUS_MONITOR, IDD_ABOUT, IDD_MESSAGE, IDD_STATUS_DIALOG}) {
        HWND window = CreateFromTemplate(dialog);
        ASSERT_NE(window, nullptr) << name << ": dialog " << dialog;
        std::vector<wchar_t> keys;
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) != L"Button") {
                continue;
            }
            wchar_t text[256] = {};
            GetWindowTextW(child, text, 256);
            wchar_t key = 0;
            for (const wchar_t* c = text; *c != L'\0' && c[1] != L'\0'; ++c) {
                if (*c == L'&' && c[1] != L'&') {
                    key = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
                        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c[1])))));
                    break;
                }
                c += *c == L'&' ? 1 : 0;
            }
            const int id = GetDlgCtrlID(child);
            EXPECT_NE(key, 0) << name << ": control " << id << " of dialog " << dialog
                              << " has no access key";
            EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0)
                << name << ": control " << id << " of dialog " << dialog
                << " shares its access key with another control";
            keys.push_back(key);
        }
        EXPECT_GE(keys.size(), 2u) << name << ": dialog " << dialog;
        DestroyWindow(window);
    }
}
