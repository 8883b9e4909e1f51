#include "probe/PluginRange.h"

#include <cstdlib>
#include <cstring>

namespace {

// A plain decimal number and nothing else: an optional minus, digits, an optional fraction
// ("-5", "20", "0.5"); the performance data's numbers have no other characters. The range text goes into the performance data as given, so what a
// graphing tool could not read (spaces, "0x5A", "1e2", "inf") is refused here.
bool ParseNumber(const char* text, size_t length, double& value)
{
    if (length == 0 || length >= PLUGIN_RANGE_TEXT_CAPACITY) {
        return false;
    }
    size_t at = text[0] == '-' ? 1 : 0;
    const size_t wholeStart = at;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    if (at == wholeStart) {
        return false;
    }
    if (at < length && text[at] == '.') {
        const size_t fractionStart = ++at;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        if (at == fractionStart) {
            return false;
        }
    }
    if (at != length) {
        return false;
    }
    char number[PLUGIN_RANGE_TEXT_CAPACITY];
    memcpy(number, text, length);
    number[length] = '\0';
    value = strtod(number, nullptr);
    return true;
}

}  // namespace

bool ParsePluginRange(const char* text, PluginRange& range)
{
    PluginRange parsed;
    const size_t length = strlen(text);
    if (length == 0 || length >= PLUGIN_RANGE_TEXT_CAPACITY) {
        return false;
    }
    memcpy(parsed.text, text, length + 1);
    const char* p = text;
    if (*p == '@') {
        parsed.alertInside = true;
        ++p;
    }
    const char* colon = strchr(p, ':');
    if (colon == nullptr) {
        // "end" alone: 0 to end.
        if (!ParseNumber(p, strlen(p), parsed.end)) {
            return false;
        }
        parsed.hasEnd = true;
    } else {
        const size_t startLength = static_cast<size_t>(colon - p);
        if (startLength == 1 && *p == '~') {
            parsed.hasStart = false;
        } else if (startLength > 0 && !ParseNumber(p, startLength, parsed.start)) {
            return false;
        }
        const char* endText = colon + 1;
        if (*endText != '\0') {
            if (!ParseNumber(endText, strlen(endText), parsed.end)) {
                return false;
            }
            parsed.hasEnd = true;
        }
    }
    if (parsed.hasStart && parsed.hasEnd && parsed.end < parsed.start) {
        return false;
    }
    parsed.given = true;
    range = parsed;
    return true;
}

bool RangeAlerts(const PluginRange& range, double value)
{
    if (!range.given) {
        return false;
    }
    const bool inside = (!range.hasStart || value >= range.start) &&
                        (!range.hasEnd || value <= range.end);
    return range.alertInside ? inside : !inside;
}
