// The device information block's version text, on any block, text before it and capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "statusblock/DeviceInfoBlock.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Input: capacity (1 byte, at least 1), the block (172 bytes, zero-padded), then the text
    // before the version, one unit per byte.
    if (size == 0) {
        return 0;
    }
    const std::size_t capacity = 1 + data[0];
    unsigned char info[USB_DEVICE_INFO_SIZE] = {};
    const std::size_t blockBytes = size - 1 < USB_DEVICE_INFO_SIZE ? size - 1 : USB_DEVICE_INFO_SIZE;
    if (blockBytes != 0) {
        std::memcpy(info, data + 1, blockBytes);
    }
    std::wstring before;
    for (std::size_t i = 1 + blockBytes; i < size && before.size() + 1 < capacity; ++i) {
        before.push_back(static_cast<wchar_t>(data[i] == 0 ? L'?' : data[i]));
    }

    // A text buffer of exactly the capacity: a write past it is a finding.
    auto* text = static_cast<wchar_t*>(std::malloc(capacity * sizeof(wchar_t)));
    std::wmemcpy(text, before.c_str(), before.size() + 1);
    AppendDeviceVersion(info, text, capacity);

    const std::wstring version = std::to_wstring(info[152]) + L"." + std::to_wstring(info[153]) +
                                 L"." + std::to_wstring(info[154]) + L"." +
                                 std::to_wstring(info[155]);
    const std::wstring whole = before + version;
    const std::size_t length = wcsnlen(text, capacity);
    Check(length < capacity);
    Check(length == (whole.size() < capacity ? whole.size() : capacity - 1));
    Check(whole.compare(0, length, text, length) == 0);
    if (length == whole.size()) {
        // The whole version reads back as the four bytes.
        unsigned parts[4] = {};
        Check(std::swscanf(text + before.size(), L"%u.%u.%u.%u", &parts[0], &parts[1],
                           &parts[2], &parts[3]) == 4);
        for (int i = 0; i < 4; ++i) {
            Check(parts[i] == info[152 + i]);
        }
    }
    std::free(text);
    return 0;
}
