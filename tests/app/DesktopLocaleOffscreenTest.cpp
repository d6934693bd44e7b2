// A decimal and a time typed into the definitions dialog on the real renderer keep their value
// whatever the desktop's locale: German (decimal comma), English and C. Each locale runs in a
// program of its own (this test program again), started with the locale in its environment as a
// desktop starts it, so that the toolkit sets the process locale from it as it does at start-up.
#include "AppTestSupport.h"

#include "../assessment/InstalledDefaultsSupport.h"
#include "../platform/qt/QtTestSupport.h"
#include "../platform/values/DesktopLocales.h"

#include "assessment/definitions/DefinitionsDialog.h"
#include "assessment/definitions/Definitionspool.h"
#include "assessment/constraints/Rahmenbedingungen.h"
#include "core/store/Files.h"
#include "platform/fw/FwFileManager.h"
#include "platform/fw/FwWindow.h"
#include "platform/qt/Renderer.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/Input.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int32_t T(int hours, int minutes = 0) { return hours * 360'000 + minutes * 6'000 + 1; }

// Only as the program of one locale (see DesktopLocale.TypedValuesAreKept).
class DesktopLocaleRun : public apptest::ScratchProgramDir {
protected:
    void SetUp() override
    {
        locale = std::getenv("VARN_DESKTOP_LOCALE") ? std::getenv("VARN_DESKTOP_LOCALE") : "";
        if (locale.empty())
            GTEST_SKIP() << "only as the program of one desktop locale";
        ScratchProgramDir::SetUp();
        apptest::App();
        InitFileAccess();
        NameProgramFiles(dir);
        ASSERT_NO_FATAL_FAILURE(ReadInstalledDefaults());
        renderer = std::make_unique<Renderer>();
        renderer->Start([this] { response = UpdateDefinitionsmanager(DEFINITIONS_AZP | DEFINITIONS_SCHICHTEN, 0, nullptr); });
        ASSERT_TRUE(apptest::ProcessUntil([&] { return renderer->Settle(100) && (win = Window("Definitionspool")) != 0; }));
    }
    void TearDown() override
    {
        if (locale.empty())
            return;
        renderer.reset();
        ReleaseFileAccess();
        for (const ProgramFile& f : ProgramFiles())
            if (FileIsOpen(*f.file))
                FileClose(*f.file);
        ScratchProgramDir::TearDown();
    }
    static int Window(const std::string& title)
    {
        Runtime::HostBaton b;
        for (int id : WindowList())
            if (const WindowModel* m = WindowFind(id); m && m->state == WindowState::Open &&
                                                       PropertyGet(id, 0, Prop::Text, 0).Str() == title)
                return id;
        return 0;
    }
    QLineEdit* Field(const std::string& name)
    {
        int id = 0;
        {
            Runtime::HostBaton b;
            if (ControlModel* c = WindowFind(win)->FindByName(name))
                id = c->id;
        }
        return qobject_cast<QLineEdit*>(renderer->ControlWidget(win, id));
    }
    void TypeInto(QLineEdit* field, const QString& text)
    {
        QWidget* top = field->window();
        top->activateWindow();
        ASSERT_TRUE(apptest::ProcessUntil([&] { return QApplication::activeWindow() == top; }));
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(renderer->Settle());
        field->selectAll();
        for (QChar ch : text)
            qttest::Press(field, ch.unicode(), Qt::NoModifier, QString(ch));
        qttest::Press(field, Qt::Key_Tab);
        ASSERT_TRUE(renderer->Settle());
    }
    // The caption of a message box that came up (answered), "" when none came.
    std::string Message()
    {
        renderer->Settle(100);
        auto* box = qobject_cast<QMessageBox*>(renderer->RequestWidget(UiRequest::Kind::Message));
        if (!box)
            return {};
        const std::string caption = box->windowTitle().toStdString() + ": " + box->text().toStdString();
        box->buttons().front()->click();
        renderer->Settle();
        return caption;
    }

    std::string locale;
    std::unique_ptr<Renderer> renderer;
    std::atomic<int> response{0};
    int win = 0;
};

TEST_F(DesktopLocaleRun, TypedDecimalAndTimeAreKept)
{
    // The toolkit took the desktop's locale: the C library now writes numbers its way.
    const char* numeric = ::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(std::string(numeric), locale);

    QLineEdit* waz = Field("?WAZ");
    QLineEdit* daily = Field("?WTAZ_OHNE_AUSGLEICH");
    ASSERT_TRUE(waz && daily);

    TypeInto(waz, QStringLiteral("38,50"));
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(waz->text().toStdString(), "38,50");
    TypeInto(daily, QStringLiteral("07:30"));
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(daily->text().toStdString(), "07:30");

    // OK keeps what the fields show.
    {
        Runtime::HostBaton b;
        ASSERT_EQ(InputPress(win, WindowFind(win)->FindByName("?OK")->id), "");
    }
    ASSERT_TRUE(apptest::ProcessUntil([&] { return renderer->Settle(100) && response != 0; }));
    EXPECT_EQ(response, RESPONSE_COMPLETED);
    Runtime::HostBaton b;
    EXPECT_EQ(RB.GetDecimal("WAZ").Cents(), 3850);
    EXPECT_EQ(RB.GetInt("WTAZ_OHNE_AUSGLEICH"), T(7, 30));
}

// Each desktop locale in a program of its own, started with the locale in its environment.
TEST(DesktopLocale, TypedValuesAreKept)
{
    for (const std::string name : {"de_DE.UTF-8", "en_US.UTF-8", "C"}) {
        SCOPED_TRACE(name);
        if (name != "C") {
            ASSERT_EQ(desktop_locales::Make(name), "");
        }
        const std::string output = (std::filesystem::temp_directory_path() /
                                    ("varn-locale-run-" + std::to_string(::getpid()) + ".txt")).string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            desktop_locales::SetEnvironment(name);
            ::setenv("VARN_DESKTOP_LOCALE", name.c_str(), 1);
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl("/proc/self/exe", "varn-desktop", "--gtest_filter=DesktopLocaleRun.*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream in(output);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(output);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
    }
}

} // namespace
