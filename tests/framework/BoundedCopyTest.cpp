// Every cut of text ends on a whole character: a character of two UTF-16 units (U+1F5A8, the
// printer emoji, here) is kept whole or left out whole, never halved; what fits is kept as
// it is.
#include <gtest/gtest.h>

#include <string>

#include "framework/BoundedCopy.h"

namespace {

// "ab" then the printer emoji as its two units, then "c".
const std::wstring kText = L"ab\xD83D\xDDA8" L"c";

TEST(BoundedCopyTest, CopiesEndOnWholeCharacters)
{
    struct Case {
        size_t capacity;
        std::wstring copied;
    };
    const Case cases[] = {
        {1, L""},
        {3, L"ab"},
        {4, L"ab"},  // room for one unit of the pair: it goes whole
        {5, L"ab\xD83D\xDDA8"},
        {6, kText},
        {16, kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        wchar_t out[16];
        BoundedCopy(out, c.capacity, kText.c_str());
        EXPECT_EQ(std::wstring(out), c.copied);
        // Control characters dropped first, then the same cut.
        const std::wstring withControls = L"\r\na\tb\xD83D\n\xDDA8" L"c";
        BoundedCopyPrintable(out, c.capacity, withControls.c_str());
        EXPECT_EQ(std::wstring(out), c.copied);
        // Appended after "x": one unit less room.
        if (c.capacity > 1) {
            wchar_t appended[17] = L"x";
            BoundedAppend(appended, c.capacity + 1, kText.c_str());
            EXPECT_EQ(std::wstring(appended), L"x" + c.copied);
        }
    }
}

TEST(BoundedCopyTest, LengthsForCutsEndOnWholeCharacters)
{
    EXPECT_EQ(WholeCharacterLength(kText.c_str(), kText.size(), 10), kText.size());
    EXPECT_EQ(WholeCharacterLength(kText.c_str(), kText.size(), 3), 2u);
    EXPECT_EQ(WholeCharacterLength(kText.c_str(), kText.size(), 4), 4u);
    EXPECT_EQ(WholeCharacterLength(kText.c_str(), kText.size(), 0), 0u);

    // What a platform call cut after the pair's first unit.
    wchar_t cut[] = L"ab\xD83D";
    EndOnWholeCharacter(cut, 3);
    EXPECT_EQ(std::wstring(cut), L"ab");
    wchar_t whole[] = L"ab\xD83D\xDDA8";
    EndOnWholeCharacter(whole, 4);
    EXPECT_EQ(std::wstring(whole), L"ab\xD83D\xDDA8");
}

// A combining mark is a character of its own: a cut between it and its base leaves whole
// text, the base without its mark ("e" of "e" + U+0301).
TEST(BoundedCopyTest, CombiningMarkIsACharacterOfItsOwn)
{
    wchar_t out[3];
    BoundedCopy(out, L"ae\x0301");
    EXPECT_EQ(std::wstring(out), L"ae");
}

}  // namespace
