/*
 * Checks how the printer name is taken from the raw command line: the program path is skipped,
 * then one separating blank or tab, and what remains is the name, unchanged. With nothing left the
 * result is false and the name is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "statusdialog/PrinterNameArgument.h"

namespace {

TEST(PrinterNameArgumentTest, WholeParameterTextIsThePrinterName)
{
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* name;  // nullptr: no printer, the program ends
    };
    const Case cases[] = {
        {L"vq7100sd.exe Laser", L"Laser"},
        {L"\"C:\\Program Files\\Velmar\\vq7100sd.exe\" Laser", L"Laser"},
        {L"\"C:\\Program Files\\Velmar\\vq7100sd.exe\" Velmar Q7100 Series PCL6",
         L"Velmar Q7100 Series PCL6"},
        {L"vq7100sd.exe Office  2nd floor", L"Office  2nd floor"},
        // Only the one separating blank goes; the others belong to the name.
        {L"vq7100sd.exe  Laser ", L" Laser "},
        {L"vq7100sd.exe Laser   ", L"Laser   "},
        {L"vq7100sd.exe\tLaser", L"Laser"},
        // Quotes are part of the name: the monitor never quotes it.
        {L"vq7100sd.exe \"Laser\"", L"\"Laser\""},
        {L"vq7100sd.exe Bob's \"big\" printer", L"Bob's \"big\" printer"},
        {L"\"C:\\My Tools\\vq7100sd.exe\"Laser", L"Laser"},
        {L"C:\\Velmar\\vq7100sd.exe \\\\server\\Laser", L"\\\\server\\Laser"},
        {L"\"C:\\My Tools\\vq7100sd.exe\"", nullptr},
        {L"\"C:\\My Tools\\vq7100sd.exe\" ", nullptr},
        {L"vq7100sd.exe", nullptr},
        {L"vq7100sd.exe ", nullptr},
        {L"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The old text in the buffer shows that a failed call empties it rather than leaving it
        // alone.
        wchar_t name[PRINTER_NAME_CAPACITY] = L"stale";
        const bool found = PrinterNameFromCommandLine(c.commandLine, name);
        // A std::wstring can't be built from a null pointer, and one case passes null.
        const std::wstring shown = c.commandLine ? c.commandLine : L"(null)";
        EXPECT_EQ(found, c.name != nullptr) << shown.c_str();
        EXPECT_STREQ(name, c.name ? c.name : L"") << shown.c_str();
    }
}

TEST(PrinterNameArgumentTest, OverlongNameIsCut)
{
    // 400 must stay above PRINTER_NAME_CAPACITY - 1, or nothing is cut and the test passes without
    // trying it. A cut name still counts as found.
    const std::wstring longName(400, L'P');
    const std::wstring commandLine = L"vq7100sd.exe " + longName;
    wchar_t name[PRINTER_NAME_CAPACITY];
    ASSERT_TRUE(PrinterNameFromCommandLine(commandLine.c_str(), name));
    EXPECT_EQ(std::wstring(name), longName.substr(0, PRINTER_NAME_CAPACITY - 1));
}

}  // namespace
