#pragma once

#include <cstddef>

// The toner forecast: how many pages and days are left before a printer's toner runs out,
// from what the printer said over time. Pure arithmetic over samples, with no platform
// header, so that every odd history can be tried on it directly.

// One reading of a printer: when (seconds since 1970, UTC), its toner level as it reported
// it (a percentage; anything above 100 is not one) and its 16-bit page counter, which wraps
// from 65535 to 0.
struct TonerSample {
    long long time;
    int toner;
    int pages;
};

constexpr int TONER_UNKNOWN = -1;

struct TonerForecast {
    int pagesLeft;  // TONER_UNKNOWN while not known
    int daysLeft;   // TONER_UNKNOWN while not known
};

// A rise of the level by this many points or more is a new cartridge.
constexpr int CARTRIDGE_CHANGE_RISE = 10;

// A fall of CARTRIDGE_CHANGE_RISE points or more at once (from levelBeforeFall to dipLevel)
// followed by a rise to level, back to closer to the level before the fall than a cartridge
// change would be: the cartridge was out for a moment (read as 0) or a reading went wrong.
// The readings of the dip tell nothing: no toner was used and no cartridge was changed.
// A fall of exactly one coarse step to a level above 0 is no dip but a step (StepsBack).
bool ReturnsFromDip(int levelBeforeFall, int dipLevel, int level);

// A rise from level to risenTo of at most one coarse step (CARTRIDGE_CHANGE_RISE points), to
// no higher than the highest level the cartridge has had (top): a printer that reports in
// coarse steps, whose sensor is on the edge between two of them and flickers. No toner came
// back and no cartridge was changed: the level stays where it fell.
bool StepsBack(int level, int risenTo, int top);

// Pages printed between two readings of the counter, across its wrap. False when the
// counter went back or jumped further than the printer could have printed in the time
// between or with the toner it used (a reset of the printer): the pages between are then
// not known.
bool PagesBetween(const TonerSample& earlier, const TonerSample& later, long long& pages);

// The forecast at time now from a printer's samples, oldest first; the last one is the
// printer's latest reading.
//
// Pages per point of toner are measured between the readings at which the level dropped:
// between two drops the printer used exactly the points between their levels, whatever
// part of a point was left at the first reading. A cartridge's first reading is used only
// when too few drops span enough points. A cartridge change or a reset counter closes the
// measure; what the closed ones measured serves a cartridge that has not measured its own
// yet. The readings of a dip (ReturnsFromDip) are left out, and a rise smaller than a
// cartridge change, or a step back (StepsBack), leaves the level where it was (a reading
// between two levels). Days come from the page rate of the last weeks that had any printing,
// in whole weeks, so that idle weekends and holidays change nothing. The pages between two
// readings far apart (the monitor did not run while others printed) are spread over the time
// between them, over no more than they take at the pace kept outside such gaps: that time is
// printing time, never pages without time.
TonerForecast EstimateToner(const TonerSample* samples, size_t count, long long now);
