/*
 * Checks that the status window's title joins the printer name and a suffix loaded from the
 * English language module, and that a title too long for its buffer is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/LoadedLanguageModule.h"
#include "product/LanguageModule.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"

namespace {

TEST(StatusDialogWindowTest, TitleIsCutToItsCapacity)
{
    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
    wchar_t suffix[64] = L"";
    LoadModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix, 64);
    ASSERT_STREQ(suffix, L" - Printer Status");

    const std::wstring longName(300, L'N');
    wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
    ComposeStatusDialogTitle(longName.c_str(), title);
    // The name alone overruns the buffer; 259 counts characters without the terminator.
    EXPECT_EQ(wcslen(title), 259u);
    ComposeStatusDialogTitle(L"P", title);
    EXPECT_EQ(std::wstring(title), std::wstring(L"P") + suffix);
}

}  // namespace
