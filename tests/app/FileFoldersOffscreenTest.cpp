// Where the real program's file dialogs open, reached as a planner reaches them (clicks on the
// welcome window and the frame's menu through the top-level window): in the home folder on a
// fresh start, then in the folder last used for the same kind of file, also after a new start.
#include "RealProgramSupport.h"
#include "TopWindowInput.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

class FileFolders : public RealProgramTest {
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME"))
            oldHome = home;
        RealProgramTest::SetUp();
        home = dir + "/home";
        plans = dir + "/Dienstpläne";
        fs::create_directories(home);
        fs::create_directories(plans);
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        RealProgramTest::TearDown();
        if (oldHome)
            ::setenv("HOME", oldHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    // The program ended and started again in the same program folder (its settings file stays);
    // a chosen project has made its folder the current one meanwhile.
    void StartAgain()
    {
        renderer.reset();
        ASSERT_TRUE(ProgramShutdown());
        fs::current_path(dir);
        renderer = std::make_unique<Renderer>();
        renderer->Start(ProgramMain);
        ASSERT_TRUE(renderer->Settle());
    }

    QWidget* Top(int window) { return window ? renderer->WindowWidget(window)->window() : nullptr; }

    void ClickButton(int window, const QString& text)
    {
        QAbstractButton* b = Button(window, text);
        ASSERT_NE(b, nullptr) << text.toStdString();
        ClickAt(b, b->rect().center());
        ASSERT_TRUE(renderer->Settle());
    }

    // "Datei", then the entry `entry`, each clicked where the frame's window shows it.
    void ChooseFrameEntry(const QString& entry)
    {
        const int frame = WindowTitled("Varn 4");
        ASSERT_NE(frame, 0);
        QMenuBar* bar = Top(frame)->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* datei = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("&Datei"))
                datei = a;
        ASSERT_TRUE(datei && datei->menu());
        ClickAt(bar, bar->actionGeometry(datei).center());
        QMenu* menu = datei->menu();
        ASSERT_TRUE(ProcessUntil([&] { return menu->isVisible(); }));
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == entry)
                item = a;
        ASSERT_TRUE(item && item->isEnabled()) << entry.toStdString();
        ClickAt(menu, menu->actionGeometry(item).center());
        ASSERT_TRUE(renderer->Settle());
    }

    // The folder the file dialog that opened shows; "" when none opened.
    std::string DialogFolder()
    {
        if (!ProcessUntil([&] { return renderer->RequestWidget(UiRequest::Kind::FileDialog) != nullptr; }))
            return {};
        auto* dialog = qobject_cast<QFileDialog*>(renderer->RequestWidget(UiRequest::Kind::FileDialog));
        return dialog ? dialog->directory().canonicalPath().toStdString() : std::string();
    }

    void CancelDialog()
    {
        auto* dialog = qobject_cast<QFileDialog*>(renderer->RequestWidget(UiRequest::Kind::FileDialog));
        ASSERT_NE(dialog, nullptr);
        QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        ClickAt(cancel, cancel->rect().center());
        ASSERT_TRUE(ProcessUntil([&] { return renderer->Settle(100) && !renderer->RequestWidget(UiRequest::Kind::FileDialog); }));
    }

    static std::string Canonical(const std::string& path) { return fs::canonical(path).string(); }

    std::optional<std::string> oldHome;
    std::string home, plans;
};

TEST_F(FileFolders, OpenInTheHomeFolderFirstThenInTheFolderLastUsedForTheirKind)
{
    const std::string broken = plans + "/kaputt.prj";
    std::ofstream(broken) << "keine Projektdatei\n";

    // A fresh start: the welcome window's "open" asks in the home folder.
    int welcome = WaitFor("Willkommen bei Varn-4");
    ASSERT_NE(welcome, 0);
    ClickButton(welcome, QStringLiteral("eine bestehende Varn-4 Datei öffnen"));
    EXPECT_EQ(DialogFolder(), Canonical(home));
    ChooseFile(broken);
    const int failed = WaitFor("Datei kann nicht geöffnet werden");
    ASSERT_NE(failed, 0) << OpenTitles();
    ClickButton(failed, QStringLiteral("OK"));

    // The next project dialog opens where the last project was chosen; a file of another kind
    // still in the home folder.
    ChooseFrameEntry(QStringLiteral("Öffnen..."));
    EXPECT_EQ(DialogFolder(), Canonical(plans));
    CancelDialog();
    ChooseFrameEntry(QStringLiteral("Belastungseinschätzung bearbeiten"));
    EXPECT_EQ(DialogFolder(), Canonical(home));
    CancelDialog();

    // Kept for the next start.
    StartAgain();
    welcome = WaitFor("Willkommen bei Varn-4");
    ASSERT_NE(welcome, 0) << OpenTitles();
    ClickButton(welcome, QStringLiteral("eine bestehende Varn-4 Datei öffnen"));
    EXPECT_EQ(DialogFolder(), Canonical(plans));
    CancelDialog();
}

} // namespace
