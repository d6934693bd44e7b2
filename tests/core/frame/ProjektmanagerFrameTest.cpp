// The frame's project controls follow whether the project manager holds a project.
#include <gtest/gtest.h>

#include "tests/core/ProjektTestSupport.h"
#include "core/frame/Frame.h"

namespace {

using ProjektFrameControls = ProjektDir;

TEST_F(ProjektFrameControls, TheFiveProjectControlsAreDisabledWithoutAProject)
{
    HeadlessDriver driver;
    driver.Start(Main);
    int f = driver.Window("Varn 4");
    // FindWindow gives 0 when the welcome window is absent, so it is closed only if it came up,
    // before the frame's controls are checked.
    if (int welcome = driver.FindWindow("Willkommen bei Varn-4")) driver.Close(welcome);
    const char* controls[] = {"?SAVE", "?FILESAVE", "?FILESAVEAS", "?FILECLOSE", "?PROJECT"};
    auto expectEnabled = [&](bool enabled) {
        // Each control's enabled state must equal the expected flag; the streamed name tells which
        // of the five failed.
        for (const char* c : controls) EXPECT_EQ(!driver.Disabled(f, driver.Control(f, c)), enabled) << c;
    };
    expectEnabled(false);

    // A new project opens the project manager window, which turns all five controls on.
    driver.ChooseMenu(f, "&Datei|Neu (AZP)");
    ASSERT_NE(driver.FindWindow("Projektmanager"), 0);
    expectEnabled(true);

    driver.ChooseMenu(f, "&Datei|Schließen");   // nothing changed: nothing is asked
    // An unchanged project closes without a message box, the project manager window goes, and the
    // controls are off again.
    EXPECT_FALSE(driver.HasMessage());
    EXPECT_EQ(driver.FindWindow("Projektmanager"), 0);
    expectEnabled(false);

    driver.Close(f);
    driver.WaitEnd();
}

} // namespace
