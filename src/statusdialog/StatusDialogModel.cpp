#include "statusdialog/StatusDialogModel.h"

#include <algorithm>
#include <cwchar>

#include "framework/BoundedCopy.h"
#include "query/StatusText.h"
#include "toner/TonerForecastKeys.h"

namespace {

constexpr int TONER_FULL_PERCENT = 100;
constexpr int TONER_LOW_LEVEL_MAX = 15;
constexpr int PAPER_COUNT_MAX = 65535;
constexpr int TRAY_WARNING_MAX = 15;
// Enough for any decimal number the file holds for these keys.
constexpr DWORD NUMBER_TEXT_CAPACITY = 16;

// Every read of one model: what could not take the status-file lock in time is remembered,
// so that a busy file is not shown as a printer without values. After the first such read
// the rest are not tried: each would keep the window waiting for the lock again.
class ModelReader {
public:
    explicit ModelReader(const wchar_t* section) : m_section(section) {}

    bool HasKey(const wchar_t* key)
    {
        wchar_t text[NUMBER_TEXT_CAPACITY];
        Text(key, text, NUMBER_TEXT_CAPACITY);
        return text[0] != L'\0';
    }
    int Number(const wchar_t* key)
    {
        int value = 0;
        m_complete = m_complete && TryReadStatusInt(m_section, key, value);
        return value;
    }
    // Values of the file are outside input: each is held to the range its writer can produce.
    int Bounded(const wchar_t* key, int most) { return std::clamp(Number(key), 0, most); }
    void Text(const wchar_t* key, wchar_t* out, DWORD capacity)
    {
        if (capacity != 0) {
            out[0] = L'\0';
        }
        m_complete = m_complete && TryReadStatusText(m_section, key, out, capacity);
    }
    bool Complete() const { return m_complete; }

private:
    const wchar_t* m_section;
    bool m_complete = true;
};

TonerLook TonerLookOf(const StatusDialogModel& model)
{
    if (model.tonerPercent < 0) {
        return TonerLook::Unknown;
    }
    if (model.tonerPercent == 0) {
        return TonerLook::Empty;
    }
    return model.tonerLowLevel != 0 ? TonerLook::Low : TonerLook::Normal;
}

}  // namespace

bool operator==(const StatusDialogModel& a, const StatusDialogModel& b)
{
    return a.state == b.state && a.byStatus == b.byStatus && a.byValueCode == b.byValueCode &&
           wcscmp(a.szStatusText, b.szStatusText) == 0 && a.answered == b.answered &&
           a.tonerLook == b.tonerLook && a.tonerPercent == b.tonerPercent &&
           a.tonerLowLevel == b.tonerLowLevel && a.paperCount == b.paperCount &&
           a.trayWarning == b.trayWarning && wcscmp(a.szJobOwner, b.szJobOwner) == 0 &&
           a.jobIsThisComputers == b.jobIsThisComputers &&
           wcscmp(a.szPortName, b.szPortName) == 0 &&
           a.forecast.pagesLeft == b.forecast.pagesLeft &&
           a.forecast.daysLeft == b.forecast.daysLeft;
}

bool ReadStatusDialogModel(const wchar_t* printerName, const wchar_t* computerName,
                           StatusDialogModel& model)
{
    model = StatusDialogModel{};
    ModelReader read(printerName);

    PrinterStatusRecord record = {};
    if (read.HasKey(L"Status")) {
        // The monitor compares and keeps only the low 8 bits as well.
        record.byStatus = static_cast<BYTE>(read.Number(L"Status"));
        record.byValueCode = static_cast<BYTE>(read.Number(L"ValueCode"));
    } else {
        SetOffline(record);
    }
    ComposeStatusText(record);
    model.byStatus = record.byStatus;
    model.byValueCode = record.byValueCode;
    model.state = PrinterStateOf(record.byStatus, record.byValueCode);
    BoundedCopy(model.szStatusText, record.szStatusText);

    model.answered = read.HasKey(L"TonerRemain");
    // A level the file cannot hold (below 0) is read as empty.
    const int remain = std::max(read.Number(L"TonerRemain"), 0);
    model.tonerPercent = model.answered && remain <= TONER_FULL_PERCENT ? remain : -1;
    model.tonerLowLevel = read.Bounded(L"TonerLow", TONER_LOW_LEVEL_MAX);
    model.tonerLook = TonerLookOf(model);
    model.paperCount = read.Bounded(L"PaperNum", PAPER_COUNT_MAX);
    model.trayWarning = read.Bounded(L"TrayWarning", TRAY_WARNING_MAX);

    read.Text(L"JobOwner", model.szJobOwner, JOB_OWNER_KEY_CAPACITY);
    model.jobIsThisComputers = model.szJobOwner[0] != L'\0' && computerName != nullptr &&
                               wcscmp(model.szJobOwner, computerName) == 0;
    read.Text(L"PortName", model.szPortName, PORT_NAME_KEY_CAPACITY);
    model.forecast = {TONER_UNKNOWN, TONER_UNKNOWN};
    return read.Complete() && ReadTonerForecast(printerName, model.forecast);
}
