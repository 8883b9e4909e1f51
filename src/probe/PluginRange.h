#pragma once

// A threshold range as the Monitoring Plugins development guidelines write it: "[@]start:end".
// "10" is 0 to 10, "10:" 10 and above, "~:10" 10 and below, "10:20" 10 to 20; a value outside
// the range alerts, or with the leading "@" a value inside it. Pure parsing, no platform header.
constexpr int PLUGIN_RANGE_TEXT_CAPACITY = 64;

struct PluginRange {
    bool given = false;
    bool alertInside = false;
    bool hasStart = true;  // false: "~", minus infinity
    double start = 0;
    bool hasEnd = false;   // false: plus infinity
    double end = 0;
    char text[PLUGIN_RANGE_TEXT_CAPACITY] = {};  // as given, for the performance data
};

// The warning and critical range of one measured value; either may be left out.
struct PluginThresholds {
    PluginRange warning;
    PluginRange critical;
};

// False for text that is no range (an end below its start, a stray character, nothing).
bool ParsePluginRange(const char* text, PluginRange& range);

// True when the range is given and the value alerts by it.
bool RangeAlerts(const PluginRange& range, double value);
