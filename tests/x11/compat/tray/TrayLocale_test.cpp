// Starting the tray kit leaves the process in the C locale, whatever the user's locale: the UI
// library writes "1.5px", not "1,5px", after the tray exists.
#include <clocale>
#include <cstdlib>
#include <string>

#include <langinfo.h>
#include <locale.h>

#include <gtest/gtest.h>

#include <RmlUi/Core/Property.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TrayHost.h"
#include "tray/Tray.h"

namespace {

// A German locale of the test's own, built from the system's locale sources (the machine need
// not have it installed).
bool makeCommaLocale(const testsupport::TempDir& dir)
{
    std::string output;
    testsupport::runCommand({"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()}, &output);
    setenv("LOCPATH", dir.path().c_str(), 1);
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (!german)
        return false;
    const std::string radix = nl_langinfo_l(RADIXCHAR, german);
    freelocale(german);
    return radix == ",";
}

TEST(TrayLocale, TheProcessKeepsTheCLocaleWhenTheTrayStarts)
{
    const testsupport::TempDir locales;
    ASSERT_TRUE(makeCommaLocale(locales)) << "the comma locale the test needs";
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    traytest::TrayHost host;

    Tray::Tray tray("TrayLocaleTest", nullptr);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    Rml::Property width;
    width.unit = Rml::Property::Unit::Px;
    width.number = 1.5f;
    EXPECT_EQ(width.ToString(), "1.5px");
}

} // namespace
