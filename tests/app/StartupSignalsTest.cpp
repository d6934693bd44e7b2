// A termination signal while start-up shows its messages (a program folder without its installed
// files: one message after the other before the frame) ends the program: no further message, no
// frame, the shut-down runs.
#include "app/CloseSignals.h"
#include "app/Program.h"
#include "core/frame/Startup.h"
#include "platform/qt/Renderer.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include "AppTestSupport.h"
#include "PictureRunSupport.h"

#include <QMessageBox>

#include <signal.h>

#include <filesystem>
#include <string>

namespace {

class StartupSignals : public apptest::PictureRun, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        PictureRun::SetUp();
        for (const char* file : {"varn4.cfg", "eba.cfg", "deutsch.env"})
            std::filesystem::remove(Path(file));
    }
};

bool AFrameIsOpen()
{
    Runtime::HostBaton b;
    for (int id : WindowList())
        if (const WindowModel* m = WindowFind(id); m && m->desc.kind == WindowKind::MdiFrame)
            return true;
    return false;
}

TEST_P(StartupSignals, ASignalDuringAStartupMessageEndsTheProgram)
{
    renderer = std::make_unique<Renderer>();
    CloseSignals closeSignals(*renderer);
    ASSERT_TRUE(closeSignals.Active());
    renderer->Start(ProgramMain);
    // The first message of start-up is shown and waits for its answer.
    ASSERT_TRUE(apptest::ProcessUntil([&] {
        renderer->Settle(100);
        return renderer->RequestWidget(UiRequest::Kind::Message) != nullptr;
    }, apptest::kScreenWaitMs));
    ::raise(GetParam());
    EXPECT_TRUE(apptest::ProcessUntil([&] { return renderer->Ended(); }, apptest::kScreenWaitMs));
    EXPECT_FALSE(AFrameIsOpen());
    renderer.reset();
    EXPECT_TRUE(ProgramShutdown());
    EXPECT_FALSE(StartupAbandoned());
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, StartupSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

} // namespace
