// The monitor window's parts that follow the display scale: the list's column widths and the
// window's icons. Everything else follows the template (CDialog), the list's rows follow
// its font.
#include "monitor/CStatusMonitorDlg.h"

#include "framework/Dpi.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {

struct ListColumn {
    UINT title;
    int share;  // of the list's width, out of kShares
};
const ListColumn kColumns[] = {{IDS_COLUMN_0, 155}, {IDS_COLUMN_1, 170}, {IDS_COLUMN_2, 95}};
constexpr int kShares = 155 + 170 + 95;
constexpr int COLUMN_TITLE_CAPACITY = 260;

// The columns share the list's whole width (less room for a vertical scroll bar, so that
// many printers never add a horizontal one): fixed pixel widths would leave a network
// address or a long status text cut in one language or at one scale and the list half
// empty in another.
int ColumnWidth(HWND list, int column, UINT dpi)
{
    RECT client = {};
    GetClientRect(list, &client);
    const int room = client.right - SystemMetricForDpi(SM_CXVSCROLL, dpi);
    return MulDiv(room > 0 ? room : 0, kColumns[column].share, kShares);
}

}  // namespace

void CStatusMonitorDlg::InsertListColumns()
{
    for (int i = 0; i < 3; ++i) {
        wchar_t title[COLUMN_TITLE_CAPACITY];
        LoadModuleString(kColumns[i].title, title, COLUMN_TITLE_CAPACITY);
        m_list.InsertColumn(i, title, LVCFMT_LEFT, ColumnWidth(m_list.m_hWnd, i, Dpi()));
    }
}

void CStatusMonitorDlg::SetWindowIcons()
{
    m_bigIcon.Reset(LoadIconForDpi(g_hLanguageModule, IDI_MONITOR, false, Dpi()));
    m_smallIcon.Reset(LoadIconForDpi(g_hLanguageModule, IDI_MONITOR, true, Dpi()));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon ? m_bigIcon.Get() : m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL,
                reinterpret_cast<LPARAM>(m_smallIcon ? m_smallIcon.Get() : m_hIcon));
}

void CStatusMonitorDlg::OnDpiChanged()
{
    for (int i = 0; i < 3; ++i) {
        ListView_SetColumnWidth(m_list.m_hWnd, i, ColumnWidth(m_list.m_hWnd, i, Dpi()));
    }
    SetWindowIcons();
    // A window not shown yet takes the template's size at its first show.
    m_templateSize = TemplateWindowSize();
}
