#include "app/WindowPictures.h"

#include "core/store/Files.h"
#include "core/frame/Frame.h"
#include "core/frame/MessageDialog.h"
#include "core/project/Projektmanager.h"
#include "core/frame/Startup.h"
#include "platform/fw/FwFileManager.h"
#include "platform/qt/Renderer.h"
#include "platform/records/RecordFile.h"
#include "platform/ui/MessageShow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "platform/values/Locale.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace {

// Longer than the renderer's wait before it reports a moved or sized window (120 ms).
constexpr int kPlacePauseMs = 200;

int Shown(Renderer& renderer, const char* title)
{
    Runtime::HostBaton b;
    int newest = 0;
    for (int id : WindowList()) {
        const WindowModel* m = WindowFind(id);
        if (!m || m->state != WindowState::Open || !renderer.WindowWidget(id))
            continue;
        if (title && PropertyGet(id, 0, Prop::Text, 0).Str() == title)
            return id;
        newest = std::max(newest, id);
    }
    return title ? 0 : newest;
}

// `folder` where it stands as a whole folder: followed by a '/', or by nothing that continues a name.
QRegularExpression FolderIn(const QString& folder)
{
    return QRegularExpression(QRegularExpression::escape(folder) + QStringLiteral("(?=/|[^\\w.-]|$)"),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// Calls `each` with every text `window` shows and a way to replace it.
template <class Each>
void ForEachText(QWidget* window, Each each)
{
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->windowTitle().isEmpty())
            each(w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
        if (auto* label = qobject_cast<QLabel*>(w))
            each(label->text(), [label](const QString& t) { label->setText(t); });
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            each(edit->text(), [edit](const QString& t) { edit->setText(t); });
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            each(button->text(), [button](const QString& t) { button->setText(t); });
    }
}

} // namespace

int ShowFolderAs(QWidget* window, const QString& folder, const QString& home)
{
    const QRegularExpression at = FolderIn(folder);
    int changed = 0;
    ForEachText(window, [&](const QString& text, auto set) {
        if (!text.contains(at))
            return;
        set(QString(text).replace(at, home));
        ++changed;
    });
    return changed;
}

bool ShowsFolder(QWidget* window, const QString& folder)
{
    // Any mention counts, also one that ShowFolderAs would not take for the folder.
    bool shows = false;
    ForEachText(window, [&](const QString& text, auto) { shows = shows || text.contains(folder); });
    return shows;
}

int SettledWindow(Renderer& renderer, const char* title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int window = 0;
    QRect seen;
    while (clock.elapsed() < timeoutMs) {
        // A window shows at once at a first size; its owner's answer to its placement, a scroll
        // bar or a picture may still change it. It is settled when a pause changed nothing.
        const bool idle = renderer.Settle(std::max(1, std::min<int>(2000, timeoutMs - int(clock.elapsed()))));
        const int found = idle ? Shown(renderer, title) : 0;
        const QRect place = found ? renderer.WindowWidget(found)->window()->geometry() : QRect();
        if (found && found == window && place == seen)
            return window;
        window = found;
        seen = place;
        if (found) {
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < kPlacePauseMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    return 0;
}

void UseProgramFilesHere()
{
    Locale::Load("deutsch.env");
    InitFileAccess();
    NameProgramFiles(std::filesystem::current_path().string());
    InstallMessageDialog(true);
}

void ReadDefaultRecords()
{
    for (FwFileManager* a : {Access::RBDEFAULT, Access::RBWARN, Access::RBFEHLER, Access::KRIDEFAULT}) {
        a->TryOpen();
        FileSet(*a->File());
        a->TryNext();
        a->Close();
    }
    RB.CopyFrom(RBDEFAULT);
    KRI.CopyFrom(KRIDEFAULT);
}

void EndPictureRun(std::unique_ptr<Renderer>& renderer)
{
    renderer.reset();
    if (GlobalProjektmanager.Projekt().IsOpen())
        GlobalProjektmanager.Projekt().Close();
    ProgramShutdown();
    ReleaseFileAccess();
    for (const ProgramFile& f : ProgramFiles())
        if (FileIsOpen(*f.file))
            FileClose(*f.file);
    SetMessageHook({});
    SetFrameWindows({});
}
