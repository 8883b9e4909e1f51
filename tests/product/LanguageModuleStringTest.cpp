// A string of the language module is cut to its buffer less one unit, on a whole character,
// and always terminated; a string the module lacks is the empty text.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "fixtures/LoadedLanguageModule.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {

TEST(LanguageModuleStringTest, StringIsCutToItsBufferLessOne)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    const struct {
        UINT id;
        int capacity;
        const wchar_t* loaded;
    } cases[] = {
        {IDS_PRODUCT_TITLE, 64, L"Printer Status Monitor"},
        {IDS_PRODUCT_TITLE, 23, L"Printer Status Monitor"},
        {IDS_PRODUCT_TITLE, 8, L"Printer"},
        {IDS_PRODUCT_TITLE, 1, L""},
        {9999, 64, L""},
    };
    for (const auto& c : cases) {
        wchar_t out[64];
        wmemset(out, L'#', 64);
        LoadModuleString(c.id, out, c.capacity);
        EXPECT_EQ(std::wstring(out), c.loaded) << c.id << " into " << c.capacity;
    }
}

}  // namespace
