/*
 * Checks the metrics text that ComposeMetricsText writes and the escaping that AppendLabelValue
 * gives to label values. Compose runs the composer with a fixed user, version and cycle time over
 * fixed printer series, and Lines splits the result for tests that look at order or at whole
 * sample lines. The three series stand for an answering printer with every value, an answering one
 * without a forecast or answer time, and a silent one. SNMP failure counts do not come in with the
 * arguments: CountSnmpFailure keeps them for the whole process, so a count made by one test is
 * still there for those that run after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "metrics/MetricsText.h"
#include "metrics/SnmpFailureCounter.h"

namespace {

std::string Escaped(const char* value)
{
    // The text is copied out by its length before the buffer goes out of scope.
    TextBuffer out;
    AppendLabelValue(out, value);
    return std::string(out.Data(), out.Size());
}

TEST(MetricsLabelValue, EscapesWhatTheFormatAsksAndNothingElse)
{
    struct Case {
        const char* value;
        const char* escaped;
    };
    // Backslashes are doubled here once for C++ and once more by the escaping: the queue path
    // holds three real ones and its escaped form six. A line feed becomes a backslash and an n, so
    // that a value cannot break its sample line in two.
    const Case cases[] = {
        {"Office", "Office"},
        {"Q \"7100\"", "Q \\\"7100\\\""},
        {"\\\\server\\queue", "\\\\\\\\server\\\\queue"},
        {"two\nlines", "two\\nlines"},
        // Hebrew letters and other UTF-8 pass unchanged.
        {"\xd7\x9e\xd7\x93\xd7\xa4\xd7\xa1\xd7\xaa", "\xd7\x9e\xd7\x93\xd7\xa4\xd7\xa1\xd7\xaa"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escaped(c.value), c.escaped) << c.value;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line feed, and one at the very end gives no extra empty line. An empty
    // line in the middle is kept and would fail as a sample without a metric name.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Compose(const std::vector<PrinterSeries>& printers, bool hasCycle = true,
                    const char* session = "2")
{
    TextBuffer out;
    ComposeMetricsText({"alice", session, "7.1.3.1", hasCycle, 0.25}, printers.data(),
                       printers.size(), out);
    // An EXPECT, as the fatal ASSERT forms can only stand in functions that return void.
    EXPECT_FALSE(out.Failed());
    return std::string(out.Data(), out.Size());
}

// The quotes in the name take the escaping through a whole sample line. The numbers differ where
// they can, so a value printed under the wrong metric shows: 61 percent toner, 10000 pages, 2300
// pages and 12 days left.
const PrinterSeries kReady = {"Front \"desk\"", "USB001", "usb", true, 128, 128, false,
                              61, 0, 10000, 2300, 12, 1800000000};
// Answered, with no forecast yet (and, as a series may come without it, no answer time).
const PrinterSeries kJam = {"Back", "::1", "network", true, 4, 5, true, 20, 3, 77, -1, -1, 0};
// A forecast is only given with an answer of the last cycle, as the toner values are; the
// time of an earlier answer still tells how old that is.
const PrinterSeries kSilent = {"File", "FILE:", "other", false, 126, 0, false, 0, 0, 0, 500, 3,
                               1700000000};

TEST(MetricsText, EveryMetricHasHelpAndTypeBeforeItsSamplesAndLinesEndInLineFeeds)
{
    const std::string text = Compose({kReady, kJam, kSilent});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The first three bytes must not be a UTF-8 byte order mark, which would come before the first
    // comment sign.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.back(), '\n');

    std::set<std::string> helped;
    std::set<std::string> typed;
    std::set<std::string> sampled;
    // The metric named by the last HELP line. TYPE and sample lines that follow must carry the
    // same name, which proves that each metric stays in one block.
    std::string current;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("# HELP ", 0) == 0) {
            // The prefix is 7 characters long, so the name runs from there to the next space.
            current = line.substr(7, line.find(' ', 7) - 7);
            EXPECT_TRUE(helped.insert(current).second) << "one HELP per metric: " << current;
            EXPECT_EQ(sampled.count(current), 0u) << "samples of " << current << " are grouped";
        } else if (line.rfind("# TYPE ", 0) == 0) {
            const std::string name = line.substr(7, line.find(' ', 7) - 7);
            EXPECT_EQ(name, current);
            typed.insert(name);
            // Skips the 7 characters of the prefix, the name and the space after it, which leaves
            // the type alone.
            const std::string type = line.substr(8 + name.size());
            EXPECT_TRUE(type == "gauge" || type == "counter") << line;
            // Holds in both directions: a counter must end in _total and a gauge must not. The
            // length check comes first because the subtraction would wrap round for a name shorter
            // than 6 characters.
            EXPECT_EQ(type == "counter", name.size() > 6 && name.substr(name.size() - 6) == "_total");
        } else {
            const std::string name = line.substr(0, line.find('{'));
            EXPECT_EQ(name, current) << "sample under its own HELP and TYPE: " << line;
            EXPECT_EQ(typed.count(name), 1u) << line;
            EXPECT_NE(line.find("user=\"alice\""), std::string::npos) << line;
        }
    }
    const std::set<std::string> expected = {
        "vq7100_monitor_info",
        "vq7100_monitor_cycle_duration_seconds",
        "vq7100_printer_up",
        "vq7100_printer_status_code",
        "vq7100_printer_value_code",
        "vq7100_printer_status",
        "vq7100_printer_attention",
        "vq7100_printer_toner_remaining_percent",
        "vq7100_printer_toner_low_level",
        "vq7100_printer_pages_total",
        "vq7100_printer_toner_pages_left",
        "vq7100_printer_toner_days_left",
        "vq7100_printer_last_answer_timestamp_seconds",
        "vq7100_printer_snmp_failures_total",
    };
    // Compares whole sets, so a metric added to or dropped from the composer needs the same change
    // in this list. The SNMP failure metric is expected although this test counts no failure
    // itself.
    EXPECT_EQ(helped, expected);
}

TEST(MetricsText, PrinterSeriesCarryTheirValues)
{
    const std::string text = Compose({kReady, kJam, kSilent});
    // The label prefixes are left without a closing brace, so the status label can be added behind
    // them and a search can match a sample whatever its value.
    const std::string owner = "{user=\"alice\",session=\"2\",";
    const std::string ready =
        owner + "printer=\"Front \\\"desk\\\"\",port=\"USB001\",port_type=\"usb\"";
    const std::string jam = owner + "printer=\"Back\",port=\"::1\",port_type=\"network\"";
    const std::string silent = owner + "printer=\"File\",port=\"FILE:\",port_type=\"other\"";
    const std::vector<std::string> present = {
        "vq7100_monitor_info{user=\"alice\",session=\"2\",version=\"7.1.3.1\"} 1",
        "vq7100_monitor_cycle_duration_seconds{user=\"alice\",session=\"2\"} 0.250000",
        "vq7100_printer_up" + ready + "} 1",
        "vq7100_printer_up" + silent + "} 0",
        "vq7100_printer_status_code" + jam + "} 4",
        "vq7100_printer_value_code" + jam + "} 5",
        "vq7100_printer_attention" + jam + "} 1",
        "vq7100_printer_attention" + ready + "} 0",
        "vq7100_printer_toner_remaining_percent" + ready + "} 61",
        "vq7100_printer_toner_low_level" + jam + "} 3",
        "vq7100_printer_pages_total" + ready + "} 10000",
        "vq7100_printer_toner_pages_left" + ready + "} 2300",
        "vq7100_printer_toner_days_left" + ready + "} 12",
        "vq7100_printer_status" + ready + ",status=\"ready\"} 1",
        "vq7100_printer_status" + ready + ",status=\"error\"} 0",
        "vq7100_printer_status" + jam + ",status=\"error\"} 1",
        "vq7100_printer_status" + jam + ",status=\"ready\"} 0",
        "vq7100_printer_status" + silent + ",status=\"offline\"} 1",
        "vq7100_printer_status" + silent + ",status=\"warning\"} 0",
        "vq7100_printer_last_answer_timestamp_seconds" + ready + "} 1800000000",
        "vq7100_printer_last_answer_timestamp_seconds" + silent + "} 1700000000",
    };
    const std::vector<std::string> lines = Lines(text);
    // Whole lines are looked up, so label order, escaping and number format must all match
    // exactly.
    const std::set<std::string> all(lines.begin(), lines.end());
    for (const std::string& line : present) {
        EXPECT_EQ(all.count(line), 1u) << line;
    }
    // A printer that did not answer has no toner or page values rather than stale ones.
    for (const char* metric : {"vq7100_printer_toner_remaining_percent",
                               "vq7100_printer_toner_low_level", "vq7100_printer_pages_total",
                               "vq7100_printer_toner_pages_left",
                               "vq7100_printer_toner_days_left"}) {
        // kSilent does carry a forecast of 500 pages and 3 days; it must be left out because the
        // printer did not answer the last cycle.
        EXPECT_EQ(text.find(metric + silent), std::string::npos) << metric;
    }
    // A printer that never answered has no answer time rather than 1970.
    EXPECT_EQ(text.find("vq7100_printer_last_answer_timestamp_seconds" + jam), std::string::npos);
    // A forecast not known has no series rather than -1.
    for (const char* metric :
         {"vq7100_printer_toner_pages_left", "vq7100_printer_toner_days_left"}) {
        EXPECT_EQ(text.find(metric + jam), std::string::npos) << metric;
    }
    // Exactly one status kind is 1 for each printer.
    std::map<std::string, int> ones;
    for (const std::string& line : lines) {
        // The brace keeps vq7100_printer_status_code out. Cutting the line before the status label
        // gives one key per printer, so the count is that of its kinds set to 1.
        if (line.rfind("vq7100_printer_status{", 0) == 0 && line.back() == '1') {
            ++ones[line.substr(0, line.find(",status="))];
        }
    }
    // A printer with no kind at 1 would have no entry at all, which the loop below could not
    // notice.
    EXPECT_EQ(ones.size(), 3u);
    for (const auto& printer : ones) {
        EXPECT_EQ(printer.second, 1) << printer.first;
    }
}

TEST(MetricsText, WithoutACycleOrASessionTheirSeriesAndLabelAreLeftOut)
{
    const std::string text = Compose({kReady}, false, nullptr);
    EXPECT_EQ(text.find("vq7100_monitor_cycle_duration_seconds"), std::string::npos);
    EXPECT_EQ(text.find("session="), std::string::npos);
    // The printer label follows the user directly, so the session label takes its comma with it
    // when it is left out.
    EXPECT_NE(text.find("vq7100_printer_up{user=\"alice\",printer="), std::string::npos);
    EXPECT_EQ(text.find("vq7100_printer_snmp_failures_total"), std::string::npos);
}

// The monitor's SNMPv3 failures since it started, a sample per reason counted so far.
TEST(MetricsText, SnmpFailuresAreCountedPerReason)
{
    // Counts only grow, so the exact 2 and 1 below need reasons that nothing else in the process
    // counts.
    CountSnmpFailure("metrics_test_reason");
    CountSnmpFailure("metrics_test_reason");
    CountSnmpFailure("metrics_test_other");
    const std::string text = Compose({kReady});
    EXPECT_NE(text.find("# TYPE vq7100_printer_snmp_failures_total counter\n"), std::string::npos);
    EXPECT_NE(text.find("vq7100_printer_snmp_failures_total{user=\"alice\",session=\"2\","
                        "reason=\"metrics_test_reason\"} 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("vq7100_printer_snmp_failures_total{user=\"alice\",session=\"2\","
                        "reason=\"metrics_test_other\"} 1\n"),
              std::string::npos);
}

}  // namespace
