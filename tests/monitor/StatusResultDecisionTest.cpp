/*
 * Checks DecideStatusResult, the choice made for one status result, against a table of inputs and
 * expected decisions. Each row holds a new result, the values stored before it, the job's owner,
 * this computer's name and whether a dialog window exists. One loop copies a row into
 * StatusResultFacts, calls the function and compares the decision's five fields. The rows share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "monitor/StatusResultDecision.h"
#include "product/Messages.h"
#include "query/PrinterStatusRecord.h"

namespace {

// In the table's post column, 0 stands for no message.
constexpr UINT CLOSE = WM_STATUS_DIALOG_CLOSE;
constexpr UINT UPDATE = WM_STATUS_DIALOG_UPDATE;

// The rows fill this struct by position, so its field order is the column order. Two swapped int
// columns would still compile and quietly test something else.
struct Case {
    const char* what;
    // The result and what the file held before it.
    BYTE status, code;
    // The old values are int because they can exceed a byte: 384 is 256 + 128 and 640 is 512 +
    // 128, so both count as 128 and a new 128/128 is no change.
    int attention, oldStatus, oldCode, tonerLow, tonerChange, showAgain;
    // The comparison with the computer name is case-sensitive, and two empty names match.
    const wchar_t* owner;
    const wchar_t* computer;
    // Decides between the two reactions: rows with a window expect no start, rows without one
    // expect no post.
    bool window;
    // Expected: "ShowDlgAgain" written, the post, "RunMode" written with the start, the icon.
    bool changed;
    UINT post;
    // 1 in the UPDATE rows where only the toner changed, 0 where the result itself changed.
    WPARAM wParam;
    // The icon is expected where a status of 1 or 2 is a change; 126 and 128 do not set it, even
    // when new.
    bool start, icon;
};

// Neighbouring rows often differ in one input, which shows the rule. With 1/7 stored and showAgain
// 1, another 1/7 starts nothing, but 1/8 is a change, which clears the flag first, so the program
// starts.
const Case kCases[] = {
    // what                                  st   cd  at  old  oldc tl tc sa owner    computer wnd | chg post   wp start icon
    {"first ready result is a change",       128, 128, 0, 0,   0,   0, 0, 0, L"",     L"PC1",  false, true,  0,      0, false, false},
    {"first offline result",                 126, 0,   0, 0,   0,   0, 0, 0, L"",     L"PC1",  false, true,  0,      0, false, false},
    {"condition after ready, nobody's job",  2,   1,   1, 128, 128, 0, 0, 0, L"",     L"PC1",  false, true,  0,      0, false, true},
    {"same condition a cycle later",         2,   1,   1, 2,   1,   0, 0, 0, L"",     L"PC1",  false, false, 0,      0, false, false},
    {"only the low 8 bits count",            128, 128, 0, 384, 640, 0, 0, 0, L"",     L"PC1",  false, false, 0,      0, false, false},
    {"condition during this computer's job", 1,   7,   1, 128, 128, 0, 0, 0, L"PC1",  L"PC1",  false, true,  0,      0, true,  true},
    {"owner differs in letter case only",    1,   7,   1, 128, 128, 0, 0, 0, L"pc1",  L"PC1",  false, true,  0,      0, false, true},
    {"another computer's job, no window",    1,   7,   1, 128, 128, 0, 0, 0, L"PC2",  L"PC1",  false, true,  0,      0, false, true},
    {"no computer name, no owner",           1,   7,   1, 128, 128, 0, 0, 0, L"",     L"",     false, true,  0,      0, true,  true},
    {"attention 0 starts nothing",           1,   7,   0, 128, 128, 0, 0, 0, L"PC1",  L"PC1",  false, true,  0,      0, false, true},
    {"unreachable, any value code",          126, 0,   1, 128, 128, 0, 0, 0, L"",     L"PC1",  false, true,  0,      0, true,  false},
    {"paused queue",                         128, 129, 1, 128, 128, 0, 0, 0, L"",     L"PC1",  false, true,  0,      0, true,  false},
    {"ShowDlgAgain 1 blocks the start",      1,   7,   1, 1,   7,   0, 0, 1, L"PC1",  L"PC1",  false, false, 0,      0, false, false},
    {"a change resets ShowDlgAgain",         1,   8,   1, 1,   7,   0, 0, 1, L"PC1",  L"PC1",  false, true,  0,      0, true,  true},
    {"ShowDlgAgain 0 unchanged starts again", 1,  7,   1, 1,   7,   0, 0, 0, L"PC1",  L"PC1",  false, false, 0,      0, true,  false},
    {"toner low during own job",             128, 132, 0, 128, 132, 3, 0, 0, L"PC1",  L"PC1",  false, false, 0,      0, true,  false},
    {"toner low during another's job",       128, 132, 0, 128, 132, 3, 0, 0, L"PC2",  L"PC1",  false, false, 0,      0, false, false},
    {"value code 132 without toner low",     128, 132, 0, 128, 132, 0, 0, 0, L"PC1",  L"PC1",  false, false, 0,      0, false, false},
    {"toner change without a window",        128, 128, 0, 128, 128, 0, 1, 0, L"PC1",  L"PC1",  false, false, 0,      0, false, false},
    {"window, attention 0",                  128, 128, 0, 1,   7,   0, 0, 0, L"PC1",  L"PC1",  true,  true,  CLOSE,  0, false, false},
    {"window, condition, nobody's job",      2,   1,   1, 2,   1,   0, 0, 0, L"",     L"PC1",  true,  false, CLOSE,  0, false, false},
    {"window, new condition, nobody's job",  2,   1,   1, 128, 128, 0, 0, 0, L"",     L"PC1",  true,  true,  CLOSE,  0, false, true},
    {"window, another computer's job",       1,   7,   1, 128, 128, 0, 0, 0, L"PC2",  L"PC1",  true,  true,  UPDATE, 0, false, true},
    {"window, unreachable with code 0",      126, 0,   1, 128, 128, 0, 0, 0, L"",     L"PC1",  true,  true,  UPDATE, 0, false, false},
    {"window, paused, changed",              128, 129, 1, 128, 128, 0, 0, 0, L"",     L"PC1",  true,  true,  UPDATE, 0, false, false},
    {"window, paused, unchanged",            128, 129, 1, 128, 129, 0, 0, 0, L"",     L"PC1",  true,  false, 0,      0, false, false},
    {"window, paused, toner changed",        128, 129, 1, 128, 129, 0, 1, 0, L"",     L"PC1",  true,  false, UPDATE, 1, false, false},
    {"window, condition unchanged, toner",   1,   7,   1, 1,   7,   0, 1, 0, L"PC1",  L"PC1",  true,  false, UPDATE, 1, false, false},
    {"window, ShowDlgAgain plays no part",   1,   7,   1, 128, 128, 0, 0, 1, L"PC1",  L"PC1",  true,  true,  UPDATE, 0, false, true},
    {"window, toner low own job, no attn",   128, 132, 0, 128, 132, 3, 1, 0, L"PC1",  L"PC1",  true,  false, CLOSE,  0, false, false},
};

TEST(StatusResultDecisionTest, TableOfResults)
{
    for (const Case& c : kCases) {
        // Names the row in a failure message; the EXPECT checks let the remaining fields and rows
        // run.
        SCOPED_TRACE(c.what);
        // Zeroed, so a fact without a column would be 0 in each row.
        StatusResultFacts facts = {};
        facts.byStatus = c.status;
        facts.byValueCode = c.code;
        facts.attention = c.attention;
        facts.oldStatus = c.oldStatus;
        facts.oldValueCode = c.oldCode;
        facts.tonerLow = c.tonerLow;
        facts.tonerStatusChange = c.tonerChange;
        facts.showDlgAgain = c.showAgain;
        facts.jobOwner = c.owner;
        facts.computerName = c.computer;
        facts.dialogWindowExists = c.window;

        const StatusResultDecision d = DecideStatusResult(facts);
        EXPECT_EQ(d.changed, c.changed);
        EXPECT_EQ(d.postMessage, c.post);
        // Compared even when no message is expected; it must then be 0.
        EXPECT_EQ(d.postWParam, c.wParam);
        EXPECT_EQ(d.startProgram, c.start);
        EXPECT_EQ(d.setErrorIcon, c.icon);
    }
}

}  // namespace
