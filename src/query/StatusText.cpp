/*
 * Builds the status text a user reads from a record's class and value code, and stores it in the
 * record. Classes with one fixed text per code go through lookup tables; service calls and
 * paper-path conditions are put together from pieces. The pieces are joined in a large local
 * buffer, so byStatus and byValueCode must be set before the call.
 */
#include "query/StatusText.h"

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

namespace {

// Longer than any joined text, so only the final copy into the record cuts.
constexpr int TEXT_CAPACITY = 1024;

struct CodeText {
    BYTE code;
    UINT stringId;
};

const CodeText kNoErrorTexts[] = {
    {CODE_READY, IDS_STATUS_READY},           {CODE_PAUSED, IDS_STATUS_PAUSED},
    {CODE_WARMING_UP, IDS_STATUS_WARMING_UP}, {CODE_SLEEP, IDS_STATUS_SLEEP},
    {CODE_TONER_LOW, IDS_STATUS_TONER_LOW},   {CODE_BUSY, IDS_STATUS_BUSY},
    {CODE_PRINTING, IDS_STATUS_PRINTING},     {CODE_CANCELLING, IDS_STATUS_CANCELLING},
};
const CodeText kTonerTexts[] = {{1, IDS_STATUS_TONER_MISSING}, {2, IDS_STATUS_TONER_EMPTY}};
const CodeText kCoverTexts[] = {{1, IDS_STATUS_FRONT_COVER_OPEN},
                                {2, IDS_STATUS_REAR_COVER_OPEN}};

// Paper-path codes: bits 2-3 the group (0 source only, 1 jam, 2 out of paper, 3 size
// mismatch), bits 0-1 the paper source (none, tray 1, tray 2, manual feed).
const UINT kPaperGroups[4] = {0, IDS_STATUS_PAPER_JAM, IDS_STATUS_OUT_OF_PAPER,
                              IDS_STATUS_PAPER_SIZE_MISMATCH};
const UINT kPaperSources[4] = {0, IDS_STATUS_TRAY_1, IDS_STATUS_TRAY_2,
                               IDS_STATUS_MANUAL_FEED};

template <size_t N>
UINT FindText(const CodeText (&table)[N], BYTE code)
{
    for (const CodeText& entry : table) {
        if (entry.code == code) {
            return entry.stringId;
        }
    }
    // 0 means no entry; the caller then appends nothing, and the text stays empty for a code such
    // as 135.
    return 0;
}

void AppendString(wchar_t (&text)[TEXT_CAPACITY], UINT id)
{
    wchar_t piece[TEXT_CAPACITY];
    LoadModuleString(id, piece, TEXT_CAPACITY);
    BoundedAppend(text, piece);
}

// Appends to text, and leaves it as it was for code 0 or above 15; the same check keeps both table
// indexes within 0 to 3.
void ComposePaperText(wchar_t (&text)[TEXT_CAPACITY], BYTE code)
{
    if (code < 1 || code > 15) {
        return;
    }
    // Code 10 gives group 2 and source 2: out of paper, "--", tray 2. Code 8 has source 0 and
    // gives the group's text alone; code 3 has group 0 and gives just manual feed.
    const UINT group = kPaperGroups[code / 4];
    const UINT source = kPaperSources[code % 4];
    if (group == 0) {
        AppendString(text, source);
        return;
    }
    AppendString(text, group);
    // A jam is reported without its paper source.
    if (group != IDS_STATUS_PAPER_JAM && source != 0) {
        BoundedAppend(text, L"--");
        AppendString(text, source);
    }
}

}  // namespace

void ComposeStatusText(PrinterStatusRecord& record)
{
    wchar_t text[TEXT_CAPACITY] = L"";
    UINT single = 0;
    switch (record.byStatus) {
    case STATUS_OFFLINE: single = IDS_STATUS_OFFLINE; break;
    case STATUS_NO_ERROR: single = FindText(kNoErrorTexts, record.byValueCode); break;
    case STATUS_CONDITION_2: single = FindText(kTonerTexts, record.byValueCode); break;
    case STATUS_CONDITION_8: single = FindText(kCoverTexts, record.byValueCode); break;
    case STATUS_CONDITION_1: {
        AppendString(text, IDS_STATUS_SERVICE_CALL);
        wchar_t code[8];
        // At least three digits: code 7 becomes "(007)". A byte has at most three, so the text and
        // its end take 6 of the 8 units.
        swprintf(code, 8, L"(%.3d)", record.byValueCode);
        BoundedAppend(text, code);
        break;
    }
    case STATUS_CONDITION_4: ComposePaperText(text, record.byValueCode); break;
    default: break;
    }
    // Stays 0 for the two composed classes, whose text is already in the buffer, and for an
    // unknown class or code.
    if (single != 0) {
        AppendString(text, single);
    }
    BoundedCopy(record.szStatusText, text);
}
