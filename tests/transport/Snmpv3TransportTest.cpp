/*
 * Runs the worker's query cycle against a real snmpd and checks that SNMP version 3 gives the same
 * result as version 1, or a counted failure. A test writes the settings first and builds
 * Snmpv3Cycle afterwards, because the cycle's options are read in its constructor. Run then
 * triggers one query, pumps the messages and gathers the posted record and the status file's
 * values in a HallSeen for the tests to compare. The last test needs no snmpd and uses a simulator
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/MessageSink.h"
#include "fixtures/PolicyValue.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpdPeer.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "metrics/SnmpFailureCounter.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "transport/PrinterTransports.h"

namespace {

// The v3 policies of one test, removed again afterwards.
struct V3Policies {
    PolicyValue version{HKEY_LOCAL_MACHINE, L"SnmpVersion"};
    PolicyValue user{HKEY_LOCAL_MACHINE, L"SnmpUser"};
    PolicyValue level{HKEY_LOCAL_MACHINE, L"SnmpSecurityLevel"};
    PolicyValue auth{HKEY_LOCAL_MACHINE, L"SnmpAuthProtocol"};
    PolicyValue authPassphrase{HKEY_LOCAL_MACHINE, L"SnmpAuthPassphrase"};
    PolicyValue privPassphrase{HKEY_LOCAL_MACHINE, L"SnmpPrivPassphrase"};

    // The texts must not be null. An ASSERT that fails here ends Set alone, not the calling test,
    // which goes on with the values written so far.
    void Set(const wchar_t* name, const wchar_t* levelText, const wchar_t* protocol,
             const wchar_t* authText, const wchar_t* privText)
    {
        ASSERT_TRUE(version.SetNumber(3));
        ASSERT_TRUE(user.SetText(name));
        ASSERT_TRUE(level.SetText(levelText));
        ASSERT_TRUE(auth.SetText(protocol));
        ASSERT_TRUE(authPassphrase.SetText(authText));
        // An empty privacy passphrase removes the value rather than storing an empty text, so that
        // the one set for the previous user does not linger: v3md5 comes right after v3sha1 in the
        // same test.
        if (privText[0] != L'\0') {
            ASSERT_TRUE(privPassphrase.SetText(privText));
        } else {
            privPassphrase.Remove();
        }
    }
};

// What a cycle posted about the one network printer "Hall" and wrote of it.
struct HallSeen {
    // These defaults are what Run returns when it did not find exactly one new result, so check
    // posted before relying on the rest.
    bool posted = false;
    BYTE status = 0;
    BYTE valueCode = 0;
    LPARAM report = -1;
    int toner = -1;
    std::wstring owner;

    bool operator==(const HallSeen& other) const
    {
        return posted == other.posted && status == other.status &&
               valueCode == other.valueCode && report == other.report &&
               toner == other.toner && owner == other.owner;
    }
};

// The product's transports and worker asking one network printer at 127.0.0.1:port, with the
// community and SNMP settings of each cycle read from the policies.
struct Snmpv3Cycle {
    // Members are built in the order they are declared below, not in the order of this list:
    // spooler, usb and options have to exist before transports and worker take them.
    explicit Snmpv3Cycle(USHORT port)
        : options(Options(port)), transports(usb, options), worker(spooler, transports)
    {
        spooler.ports = {{L"IP_1", L"TCPMON.DLL"}};
        spooler.addresses[L"IP_1"] = L"127.0.0.1";
        FakeQueue queue;
        queue.name = L"Hall";
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = L"IP_1";
        spooler.queues = {queue};
        sink.Serve(worker);
    }

    // Keeps what the settings say and replaces just the port, so that the test's own peer is
    // asked.
    static NetworkExchangeOptions Options(USHORT port)
    {
        NetworkExchangeOptions options = NetworkExchangeOptions::FromSettings();
        options.port = port;
        return options;
    }

    HallSeen Run()
    {
        // The sink keeps the messages of earlier cycles, so a second Run on the same object has to
        // count from here.
        const size_t before = sink.Of(WM_STATUS_RESULT).size();
        const size_t traysBefore = sink.Of(WM_UPDATE_TRAY).size();
        worker.OnQueryStatus(0, 0);
        sink.Pump();
        HallSeen seen;
        const auto results = sink.Of(WM_STATUS_RESULT);
        if (results.size() != before + 1) {
            return seen;
        }
        const auto& hall = *reinterpret_cast<const PrinterStatusRecord*>(results.back().wParam);
        seen.posted = true;
        seen.status = hall.byStatus;
        seen.valueCode = hall.byValueCode;
        seen.report = results.back().lParam;
        seen.toner = ReadStatusInt(L"Hall", L"TonerRemain");
        wchar_t owner[JOB_OWNER_KEY_CAPACITY] = {};
        ReadStatusText(L"Hall", L"JobOwner", owner, JOB_OWNER_KEY_CAPACITY);
        seen.owner = owner;
        const auto trays = sink.Of(WM_UPDATE_TRAY);
        // Starts at this run's first tray message, so that a record an earlier run released is not
        // released again.
        for (size_t i = traysBefore; i < trays.size(); ++i) {
            ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(trays[i].wParam));
        }
        return seen;
    }

    FakeSpooler spooler;
    FakeUsbPlatform usb;
    NetworkExchangeOptions options;
    PrinterTransports transports;
    MessageSink sink;
    CThreadQueryStatus worker;
};

unsigned long long FailuresOf(const char* reason)
{
    SnmpFailureCount counts[SNMP_FAILURE_REASONS_MAX];
    const size_t reasons = SnmpFailureCounts(counts);
    // Compares the text and not the pointer. A reason that is not in the list counts as 0, so
    // before + 1 also holds for its first failure.
    for (size_t i = 0; i < reasons; ++i) {
        if (std::string(counts[i].reason) == reason) {
            return counts[i].count;
        }
    }
    return 0;
}

class Snmpv3Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp keeps the test body from running, so bodies can rely on port being
        // filled in.
        if (!SnmpdPort(port)) {
            GTEST_SKIP() << "snmpd runs only under CTest (VQ_SNMPD_PORT_FILE not set)";
        }
    }

    USHORT port = 0;
    TempStatusFile file;
    V3Policies policies;
};

struct User {
    const wchar_t* name;
    const wchar_t* level;
    const wchar_t* protocol;
    const wchar_t* authPassphrase;
    const wchar_t* privPassphrase;
};

// Every v3 user of snmpd puts the same status into the record and the status file as
// version 1 does, through the worker's own cycle.
TEST_F(Snmpv3Transport, EveryUserAnswersWhatVersion1Answers)
{
    HallSeen v1;
    {
        // Runs before this test sets a policy, and the scope ends the version 1 cycle before the
        // version 3 ones begin.
        Snmpv3Cycle cycle(port);
        v1 = cycle.Run();
    }
    // Without these two checks, two unanswered cycles could compare equal and the test would still
    // pass.
    ASSERT_TRUE(v1.posted);
    ASSERT_EQ(1, v1.report) << "snmpd answered version 1";
    const User users[] = {
        {L"v3sha256", L"authPriv", L"SHA-256", L"sha256-auth-pass", L"sha256-priv-pass"},
        {L"v3sha512", L"authPriv", L"sha-512", L"sha512-auth-pass", L"sha512-priv-pass"},
        {L"v3sha1", L"authPriv", L"SHA", L"sha1-auth-pass", L"sha1-priv-pass"},
        {L"v3md5", L"authNoPriv", L"MD5", L"md5-auth-pass", L""},
    };
    for (const User& user : users) {
        policies.Set(user.name, user.level, user.protocol, user.authPassphrase,
                     user.privPassphrase);
        // A new cycle for each user, since the options are fixed at construction; the second Run
        // then repeats the query on the same transports and worker.
        Snmpv3Cycle cycle(port);
        EXPECT_EQ(v1, cycle.Run()) << "first cycle, " << testing::PrintToString(std::wstring(user.name));
        EXPECT_EQ(v1, cycle.Run()) << "second cycle, " << testing::PrintToString(std::wstring(user.name));
    }
}

// Credentials snmpd refuses leave the printer not reachable, with the reason counted.
TEST_F(Snmpv3Transport, RefusedCredentialsLeaveThePrinterNotReachableWithTheirReason)
{
    struct Case {
        User user;
        const char* reason;
    };
    const Case cases[] = {
        {{L"v3sha256", L"authPriv", L"SHA-256", L"wrong-auth-pass", L"sha256-priv-pass"},
         "wrong_digest"},
        {{L"nobody-here", L"authPriv", L"SHA-256", L"sha256-auth-pass", L"sha256-priv-pass"},
         "unknown_user_name"},
        {{L"v3authonly", L"authPriv", L"SHA-256", L"authonly-pass", L"authonly-priv-pass"},
         "unsupported_security_level"},
    };
    for (const Case& c : cases) {
        policies.Set(c.user.name, c.user.level, c.user.protocol, c.user.authPassphrase,
                     c.user.privPassphrase);
        // The counts carry over from case to case, so the check is for a rise of exactly one.
        const unsigned long long before = FailuresOf(c.reason);
        Snmpv3Cycle cycle(port);
        const HallSeen seen = cycle.Run();
        ASSERT_TRUE(seen.posted) << c.reason;
        EXPECT_EQ(0, seen.report) << c.reason;
        EXPECT_EQ(STATUS_OFFLINE, seen.status) << c.reason;
        EXPECT_EQ(before + 1, FailuresOf(c.reason)) << c.reason;
    }
}

// A wrong privacy passphrase: snmpd cannot decrypt the request and gives no answer the
// exchange believes, so the printer stays not reachable until its time is up.
TEST_F(Snmpv3Transport, AWrongPrivacyPassphraseIsNotReachable)
{
    // The authentication passphrase is the right one here, so privacy alone fails.
    policies.Set(L"v3sha256", L"authPriv", L"SHA-256", L"sha256-auth-pass", L"wrong-priv-pass");
    Snmpv3Cycle cycle(port);
    const HallSeen seen = cycle.Run();
    ASSERT_TRUE(seen.posted);
    EXPECT_EQ(0, seen.report);
    EXPECT_EQ(STATUS_OFFLINE, seen.status);
}

}  // namespace

// Version 3 with a setting missing never falls back to version 1: the printer (a v1
// simulator) gets no datagram at all and shows as not reachable, counted as "settings".
TEST(Snmpv3TransportSettings, UnusableSettingsAskNothingOverVersion1)
{
    TempStatusFile file;
    StatusBlockBuilder ready;
    // A healthy answer, so a fallback to version 1 would show as a reachable printer.
    ready.Category(1).Toner(80, 0);
    PrinterSimulator printer(AF_INET, ready.bytes, {});
    ASSERT_TRUE(printer.Running());
    PolicyValue version(HKEY_LOCAL_MACHINE, L"SnmpVersion");
    ASSERT_TRUE(version.SetNumber(3));
    const unsigned long long before = FailuresOf("settings");
    Snmpv3Cycle cycle(printer.Port());
    const HallSeen seen = cycle.Run();
    ASSERT_TRUE(seen.posted);
    EXPECT_EQ(0, seen.report);
    EXPECT_EQ(STATUS_OFFLINE, seen.status);
    EXPECT_TRUE(printer.Requests().empty());
    EXPECT_EQ(before + 1, FailuresOf("settings"));
}
