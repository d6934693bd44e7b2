/*
 * Sets up and runs the program. RegisterLayers installs the worksheet, strain, cost, shift-type
 * and definition dialogs and hands the frame its window hooks. InstallQtGerman makes German the
 * default locale and loads Qt's own German texts. RunProgram puts these together with a
 * single-instance guard keyed on the current directory, a Renderer that runs ProgramMain on its
 * own thread, and close signals. The QApplication scope closes before ProgramShutdown and the
 * guard's release.
 */
#include "app/Program.h"

#include "app/CloseSignals.h"
#include "app/SingleInstance.h"
#include "assessment/strain/BelastungDialoge.h"
#include "assessment/definitions/DefinitionsDialog.h"
#include "assessment/costs/KostenDialog.h"
#include "assessment/shifttypes/SchichttypDialoge.h"
#include "assessment/definitions/VorgabenDialoge.h"
#include "core/frame/Frame.h"
#include "core/frame/Startup.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/Renderer.h"
#include "platform/qt/Style.h"
#include "worksheets/Arbeitsblatt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

void RegisterLayers()
{
    RegisterArbeitsblatt();
    InstallBelastungDialoge();
    InstallKostenDialog();
    InstallSchichttypDialoge();
    InstallDefinitionsDialog();
    // The frame gets its windows for defaults, the strain file and costs as one set.
    FrameWindows windows;
    windows.updateVorgaben = VorgabenFrameWindow();
    windows.editBelastungsdatei = BelastungsdateiBearbeiten();
    windows.updateKosten = KostenFrameWindow();
    SetFrameWindows(std::move(windows));
}

bool InstallQtGerman(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(&app);
    // If loading fails, the translator is deleted and false is returned, but the German default
    // locale set above stays in place.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

int RunProgram(int argc, char** argv)
{
    CSingleInstance guard;
    if (guard.Acquire(CurrentDirectory()) == CSingleInstance::State::Running) {
        // A second start in the same directory: the first one shows its frame, this one ends
        // without a window.
        QCoreApplication app(argc, argv);
        AskRunningInstance(guard.SocketPath());
        return 0;
    }

    RegisterLayers();
    int code = 0;
    {
        QApplication app(argc, argv);
        // Closing windows does not end the program; only the renderer's Finished signal ends the
        // event loop with code 0.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setApplicationName(QStringLiteral("Varn 4"));
        InstallQtGerman(app);
        QIcon icon = Pictures::Icon("varn4.ico");
        if (!icon.isNull())
            QApplication::setWindowIcon(icon);
        QApplication::setFont(QtStyle::MapFont("Tahoma", 8));

        InstanceListener listener;
        // Only the guard's owner listens for second starts. If Listen fails, the program still
        // runs, but a second start gets no answer.
        if (guard.GetState() == CSingleInstance::State::Owner &&
            listener.Listen(guard.SocketPath()))
            QObject::connect(&listener, &InstanceListener::ShowRequested, [] { BringFrameToFront(); });

        Renderer renderer;
        QObject::connect(&renderer, &Renderer::Finished, &app, [] { QCoreApplication::exit(0); });
        // Made before Start, so a signal during start-up messages is already routed. Declared
        // after the renderer, so it is destroyed first and restores the default handlers.
        CloseSignals closeSignals(renderer);
        renderer.Start([] { ProgramMain(); });
        code = QApplication::exec();
    }
    // Every logical thread has ended: nothing uses what the shut-down releases.
    ProgramShutdown();
    guard.Release();
    return code;
}
