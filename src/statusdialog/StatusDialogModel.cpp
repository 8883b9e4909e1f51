#include "statusdialog/StatusDialogModel.h"

#include <algorithm>
#include <cwchar>

#include "framework/BoundedCopy.h"
#include "query/StatusText.h"

namespace {

constexpr int TONER_FULL_PERCENT = 100;
constexpr int TONER_LOW_LEVEL_MAX = 15;
constexpr int PAPER_COUNT_MAX = 65535;
constexpr int TRAY_WARNING_MAX = 15;
// Enough for any decimal number the file holds for these keys.
constexpr DWORD NUMBER_TEXT_CAPACITY = 16;

bool HasKey(const wchar_t* section, const wchar_t* key)
{
    wchar_t text[NUMBER_TEXT_CAPACITY];
    ReadStatusText(section, key, text, NUMBER_TEXT_CAPACITY);
    return text[0] != L'\0';
}

// Values of the file are outside input: each is held to the range its writer can produce.
int ReadBounded(const wchar_t* section, const wchar_t* key, int most)
{
    return std::clamp(ReadStatusInt(section, key), 0, most);
}

TonerLook TonerLookOf(const StatusDialogModel& model)
{
    if (!model.answered) {
        return TonerLook::Unknown;
    }
    if (model.tonerPercent == 0) {
        return TonerLook::Empty;
    }
    return model.tonerLowLevel != 0 ? TonerLook::Low : TonerLook::Normal;
}

}  // namespace

void ReadStatusDialogModel(const wchar_t* printerName, const wchar_t* computerName,
                           StatusDialogModel& model)
{
    model = StatusDialogModel{};

    PrinterStatusRecord record = {};
    if (HasKey(printerName, L"Status")) {
        // The monitor compares and keeps only the low 8 bits as well.
        record.byStatus = static_cast<BYTE>(ReadStatusInt(printerName, L"Status"));
        record.byValueCode = static_cast<BYTE>(ReadStatusInt(printerName, L"ValueCode"));
    } else {
        SetOffline(record);
    }
    ComposeStatusText(record);
    model.byStatus = record.byStatus;
    model.byValueCode = record.byValueCode;
    model.state = PrinterStateOf(record.byStatus, record.byValueCode);
    BoundedCopy(model.szStatusText, record.szStatusText);

    model.answered = HasKey(printerName, L"TonerRemain");
    model.tonerPercent = ReadBounded(printerName, L"TonerRemain", TONER_FULL_PERCENT);
    model.tonerLowLevel = ReadBounded(printerName, L"TonerLow", TONER_LOW_LEVEL_MAX);
    model.tonerLook = TonerLookOf(model);
    model.paperCount = ReadBounded(printerName, L"PaperNum", PAPER_COUNT_MAX);
    model.trayWarning = ReadBounded(printerName, L"TrayWarning", TRAY_WARNING_MAX);

    ReadStatusText(printerName, L"JobOwner", model.szJobOwner, JOB_OWNER_KEY_CAPACITY);
    model.jobIsThisComputers = model.szJobOwner[0] != L'\0' && computerName != nullptr &&
                               wcscmp(model.szJobOwner, computerName) == 0;
    ReadStatusText(printerName, L"PortName", model.szPortName, PORT_NAME_KEY_CAPACITY);
}
