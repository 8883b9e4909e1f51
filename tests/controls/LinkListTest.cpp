// The printer list on a real list-view control: where a click activates a link, the keys,
// header clicks, the row height and what a row shows.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "controls/CListCtrlLink.h"
#include "controls/PrinterRowData.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "framework/CWnd.h"
#include "product/Messages.h"

namespace {

// Creating the control, subclassing it and the notification entry all go by this id and have to
// agree.
constexpr int kListId = 1002;
// Pixels are compared with this exact value, so a blended edge pixel does not count as link blue.
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

// The monitor window's part: owns the rows' records and hears the list.
class ListOwner : public CWnd {
public:
    static const WndMessageMap kMessageMap;
    std::vector<WPARAM> opened;     // rows of WM_OPEN_STATUS_DIALOG
    int columnClicks = 0;
    // Position of a press to send from within OnOpen, packed as for WM_LBUTTONDOWN; 0 means none.
    LPARAM nestedPress = 0;
    // The list items hold pointers to these records, so they must stay in place as long as the
    // list exists. Drawing fills in each rcLink.
    PrinterRowData rows[3] = {};

    bool Create(DWORD exStyle, HFONT font)
    {
        if (!CreateEx(exStyle, L"", WS_POPUP | WS_VISIBLE, 100, 100, 460, 200, nullptr, nullptr)) {
            return false;
        }
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                        LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                    10, 10, 440, 150, m_hWnd, reinterpret_cast<HMENU>(kListId),
                                    nullptr, nullptr);
        // The local window handle hides the member of the same name, hence this->. Subclassing
        // comes before the font and the rows so that CListCtrlLink receives those messages too.
        if (list == nullptr || !this->list.SubclassDlgItem(kListId, this)) {
            return false;
        }
        this->list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        this->list.InsertColumn(0, L"Printer", LVCFMT_LEFT, 155);
        this->list.InsertColumn(1, L"Status", LVCFMT_LEFT, 170);
        this->list.InsertColumn(2, L"Port", LVCFMT_LEFT, 95);
        const wchar_t* names[] = {L"Printer A", L"Printer B", L"Printer C"};
        for (int i = 0; i < 3; ++i) {
            BoundedCopy(rows[i].szPrinterName, names[i]);
            // Rows 0 and 2 are links and row 1 is not, which gives the tests a row of each kind.
            rows[i].bLink = i == 1 ? 0 : 1;
            this->list.InsertItem(i, names[i]);
            this->list.SetItemText(i, 1, L"Ready");
            this->list.SetItemText(i, 2, L"USB001");
            this->list.SetItemData(i, reinterpret_cast<DWORD_PTR>(&rows[i]));
        }
        // Tests read rcLink right after Create, and it is drawing that sets it.
        Draw();
        return true;
    }
    // RDW_UPDATENOW paints before the call returns, so link rectangles and pixels are current
    // afterwards; RDW_ALLCHILDREN is needed because the list is a child window.
    void Draw() const { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

    CListCtrlLink list;

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    bool OnOpen(WPARAM wParam, LPARAM, LRESULT&)
    {
        opened.push_back(wParam);
        if (nestedPress != 0) {
            // A second press reaches the list while this message is still being handled.
            const LPARAM point = nestedPress;
            // Cleared before the press is sent: if the list did accept it, the nested OnOpen would
            // otherwise send the press again without end.
            nestedPress = 0;
            list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        }
        return true;
    }
    bool OnColumnClick(WPARAM, LPARAM, LRESULT&)
    {
        ++columnClicks;
        return true;
    }
};
const WndMessageEntry ListOwner::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_OPEN_STATUS_DIALOG, ListOwner, OnOpen),
    ON_WND_NOTIFY(LVN_COLUMNCLICK, kListId, ListOwner, OnColumnClick),
};
const WndMessageMap ListOwner::kMessageMap = WND_MESSAGE_MAP(CWnd, ListOwner::kMessageEntries);

// A negative height asks for the height of the characters, a positive one for that of the whole
// cell. The caller deletes the font.
HFONT ListFont(int height)
{
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                       0, L"Tahoma");
}

class LinkListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create(0, font)); }
    void TearDown() override
    {
        // The window goes first, because a control does not own the font set by WM_SETFONT and may
        // use it until it is destroyed.
        owner.DestroyWindow();
        DeleteObject(font);
    }

    void Click(int x, int y)
    {
        // Sent, not posted, so the press has been handled completely when this returns. The point
        // is in the list's client coordinates.
        owner.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        owner.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    int RowMiddle(int row) const
    {
        // LVM_GETITEMRECT reads the wanted part from the left field before it overwrites the
        // rectangle.
        RECT rect = {LVIR_BOUNDS, 0, 0, 0};
        owner.list.SendMessage(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
        return (rect.top + rect.bottom) / 2;
    }
    // Returns a list instead of one index, so that no focus, or focus on several rows at once,
    // shows up as a difference.
    std::vector<int> FocusedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < owner.list.GetItemCount(); ++i) {
            if (owner.list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) {
                rows.push_back(i);
            }
        }
        return rows;
    }
    int RowHeight() const
    {
        RECT rect = {LVIR_BOUNDS, 0, 0, 0};
        owner.list.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect.bottom - rect.top;
    }

    HFONT font = ListFont(-12);
    ListOwner owner;
};

TEST_F(LinkListTest, DrawingPlacesTheLinkOverItsText)
{
    const RECT& link = owner.rows[0].rcLink;
    EXPECT_GT(link.right - link.left, 20) << "as wide as the text";
    // Column 0 is 155 pixels wide.
    EXPECT_LT(link.right, 155) << "and not the whole column";
    // Neighbouring rows lie one row height apart: with the fixture's font of -12 that is 16
    // pixels.
    EXPECT_EQ(owner.rows[0].rcLink.top, owner.rows[1].rcLink.top - RowHeight());
}

struct ClickCase {
    const char* name;
    int row;        // row whose link rectangle the point is taken from; -1 below the rows
    int xFromLeft;  // x relative to that rectangle's left edge; a large value is its right edge
    std::vector<WPARAM> opened;
    std::vector<int> focused;
};

TEST_F(LinkListTest, OnlyAClickStrictlyInsideALinkOpensItsRow)
{
    // Both values lie far beyond any offset within the 155-pixel column, so they cannot be
    // mistaken for a real one.
    constexpr int kRightEdge = 10000;
    constexpr int kPastRight = 10005;
    const ClickCase cases[] = {
        {"inside row 0's link", 0, 3, {0}, {0}},
        // The link starts at the list's own left edge, where the platform's hit test finds
        // no row: the click only takes the focus away.
        {"on the left edge", 0, 0, {}, {}},
        {"on the right edge", 0, kRightEdge, {}, {0}},
        {"right of the link, still column 0", 0, kPastRight, {}, {0}},
        {"inside row 2's link", 2, 3, {2}, {2}},
        {"on a row without the link flag", 1, 3, {}, {1}},
        {"below the last row", -1, 3, {}, {}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner.opened.clear();
        // Focus starts on row 1, so an empty result shows that the click removed it, and {0} or
        // {2} that the click moved it.
        owner.list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);  // some earlier focus
        // Brings rcLink up to date before it is read.
        owner.Draw();
        // The case below the rows has no rectangle of its own and borrows row 2's for x.
        const RECT link = owner.rows[c.row < 0 ? 2 : c.row].rcLink;
        int x = link.left + c.xFromLeft;
        if (c.xFromLeft == kRightEdge) {
            x = link.right;
        } else if (c.xFromLeft == kPastRight) {
            x = link.right + 5;
        }
        // With rows of 16 pixels the case below the rows lands 48 pixels under the middle of row
        // 2, where there is no item.
        const int y = c.row < 0 ? RowMiddle(2) + 3 * RowHeight() : RowMiddle(c.row);
        Click(x, y);
        EXPECT_EQ(owner.opened, c.opened) << "sent, so already handled when the click returns";
        EXPECT_EQ(FocusedRows(), c.focused);
        EXPECT_EQ(owner.list.GetItemState(0, LVIS_SELECTED) | owner.list.GetItemState(2, LVIS_SELECTED),
                  0u)
            << "a click never selects";
    }
}

TEST_F(LinkListTest, PressWhileTheParentHandlesALinkIsIgnored)
{
    const RECT& second = owner.rows[2].rcLink;
    // This point is inside row 2's link and would open that row at any other time.
    owner.nestedPress = MAKELPARAM(second.left + 3, RowMiddle(2));
    Click(owner.rows[0].rcLink.left + 3, RowMiddle(0));
    EXPECT_EQ(owner.opened, std::vector<WPARAM>{0});
    EXPECT_EQ(FocusedRows(), std::vector<int>{0});
    // The same point now opens row 2, so the earlier press was dropped for its timing and not for
    // its position.
    Click(second.left + 3, RowMiddle(2));
    EXPECT_EQ(owner.opened, (std::vector<WPARAM>{0, 2})) << "afterwards presses count again";
}

TEST_F(LinkListTest, EnterAndSpaceOpenTheFocusedLinkRow)
{
    struct KeyCase {
        const char* name;
        int focusedRow;  // -1: none
        WPARAM key;
        std::vector<WPARAM> opened;
    };
    const KeyCase cases[] = {
        {"Enter without a focused row", -1, VK_RETURN, {}},
        {"Space without a focused row", -1, VK_SPACE, {}},
        {"Enter on a link row", 2, VK_RETURN, {2}},
        {"Space on a link row", 0, VK_SPACE, {0}},
        {"Enter on a row without the link flag", 1, VK_RETURN, {}},
        {"another key", 0, VK_DOWN, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Index -1 addresses all items, so focus left by the previous case is cleared everywhere.
        owner.list.SetItemState(-1, 0, LVIS_FOCUSED);
        if (c.focusedRow >= 0) {
            owner.list.SetItemState(c.focusedRow, LVIS_FOCUSED, LVIS_FOCUSED);
        }
        owner.opened.clear();
        owner.list.SetFocus();
        // Posted, so the key takes its way through the message loop; the result is there only
        // after the pump has run.
        owner.list.PostMessage(WM_KEYDOWN, c.key, 0);
        PumpWindowMessages();
        EXPECT_EQ(owner.opened, c.opened);
    }
}

TEST_F(LinkListTest, HeaderClicksChangeNothingAndNotifyNobody)
{
    HWND header = owner.list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    RECT item = {};
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    // The rectangle is already in the header's client coordinates, as the mouse messages need it.
    const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(header, WM_LBUTTONUP, 0, point);
    PumpWindowMessages();
    EXPECT_EQ(owner.columnClicks, 0);
    wchar_t first[64];
    owner.list.GetItemText(0, 0, first, 64);
    EXPECT_STREQ(first, L"Printer A");
    EXPECT_TRUE(owner.opened.empty());
}

TEST_F(LinkListTest, RowsAreFourPixelsTallerThanTheFont)
{
    // Expected heights are 16 for -12, 16 for 12 and 24 for -20: the sign of the font height makes
    // no difference.
    for (int height : {-12, 12, -20}) {
        SCOPED_TRACE(height);
        HFONT other = ListFont(height);
        owner.list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(other), TRUE);
        EXPECT_EQ(RowHeight(), (height < 0 ? -height : height) + 4);
        // The list gets the fixture's font back before the other one is deleted, or it would be
        // left with a dead handle.
        owner.list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        DeleteObject(other);
    }
}

// Colours of a row's pixels on the screen, in screen order from the left.
std::vector<COLORREF> ScreenRow(int y, int x0, int x1)
{
    std::vector<COLORREF> out;
    // The screen's DC is not mirrored, so x runs from left to right even over a right-to-left
    // list; x1 itself is not read.
    HDC screen = GetDC(nullptr);
    for (int x = x0; x < x1; ++x) {
        out.push_back(GetPixel(screen, x, y));
    }
    ReleaseDC(nullptr, screen);
    return out;
}

int CountOf(const std::vector<COLORREF>& pixels, COLORREF colour)
{
    int n = 0;
    for (COLORREF c : pixels) {
        n += c == colour;
    }
    return n;
}

// Wine copies a window's drawing to the screen a little after it was drawn, later still on a
// busy machine: waits (bounded) until the screen row shows link blue. Once it does, the whole
// list has reached the screen and its other rows can be read at once.
bool ScreenRowTurnsBlue(int y, int x0, int x1)
{
    return PumpUntil([&] { return CountOf(ScreenRow(y, x0, x1), kLinkBlue) > 0; }, 5000, 20);
}

TEST_F(LinkListTest, OnlyLinkRowsAreBlueAndNarrowCellsStayWhite)
{
    RECT list = {};
    GetWindowRect(owner.list.m_hWnd, &list);
    POINT row0 = {0, RowMiddle(0)};
    POINT row1 = {0, RowMiddle(1)};
    ClientToScreen(owner.list.m_hWnd, &row0);
    ClientToScreen(owner.list.m_hWnd, &row1);
    // Waiting for row 0 comes first: a list that has not reached the screen yet would have no blue
    // in row 1 either, and the next check would pass for nothing.
    EXPECT_TRUE(ScreenRowTurnsBlue(row0.y, list.left, list.left + 155));
    EXPECT_EQ(CountOf(ScreenRow(row1.y, list.left, list.left + 155), kLinkBlue), 0);

    // Column 2 narrower than "USB001" stays white; column 1 still shows some of "Ready".
    ListView_SetColumnWidth(owner.list.m_hWnd, 2, 12);
    ListView_SetColumnWidth(owner.list.m_hWnd, 1, 20);
    owner.Draw();
    RECT cell1 = {};
    RECT cell2 = {};
    // Read after the widths were changed, since both cells have moved.
    owner.list.GetSubItemRect(0, 1, LVIR_BOUNDS, &cell1);
    owner.list.GetSubItemRect(0, 2, LVIR_BOUNDS, &cell2);
    HDC dc = GetDC(owner.list.m_hWnd);
    int dark1 = 0;
    int dark2 = 0;
    for (int y = cell1.top; y < cell1.bottom; ++y) {
        for (int x = cell1.left; x < cell1.right; ++x) {
            // Counts the pixels that are not pure white, so any trace of text is noticed.
            dark1 += GetPixel(dc, x, y) != RGB(255, 255, 255);
        }
        for (int x = cell2.left; x < cell2.right; ++x) {
            dark2 += GetPixel(dc, x, y) != RGB(255, 255, 255);
        }
    }
    ReleaseDC(owner.list.m_hWnd, dc);
    // Some drawing in the 20-pixel cell shows that the row was painted, which gives the empty
    // 12-pixel cell its meaning.
    EXPECT_GT(dark1, 0);
    EXPECT_EQ(dark2, 0);
}

TEST(LinkListRightToLeftTest, MirroredListDrawsTheLinkAtTheRightAndClicksFindIt)
{
    HFONT font = ListFont(-12);
    {
        ListOwner owner;
        // Child windows take over the layout of a mirrored parent, so the list is mirrored
        // although it is created without the style.
        ASSERT_TRUE(owner.Create(WS_EX_LAYOUTRTL, font));
        RECT list = {};
        GetWindowRect(owner.list.m_hWnd, &list);
        POINT row0 = {0, 0};
        RECT item = {LVIR_BOUNDS, 0, 0, 0};
        owner.list.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        row0.y = (item.top + item.bottom) / 2;
        ClientToScreen(owner.list.m_hWnd, &row0);
        // Column 0 is the rightmost 155 pixels of a mirrored list.
        EXPECT_TRUE(ScreenRowTurnsBlue(row0.y, list.right - 160, list.right));
        // The split at 160 leaves 5 pixels of room beyond the column's 155; the remaining 280 of
        // the list's 440 must show no link.
        EXPECT_EQ(CountOf(ScreenRow(row0.y, list.left, list.right - 160), kLinkBlue), 0);

        const RECT link = owner.rows[0].rcLink;
        // In a mirrored window client x grows from the right edge to the left, so left + 3 is
        // again just inside the link, near the list's right side on the screen.
        owner.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link.left + 3, (item.top + item.bottom) / 2));
        EXPECT_EQ(owner.opened, std::vector<WPARAM>{0});
        // The window is destroyed and owner leaves its scope before the font is deleted.
        owner.DestroyWindow();
    }
    DeleteObject(font);
}

}  // namespace
