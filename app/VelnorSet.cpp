/*
 * Starts the program either as a command line tool or as the settings window. Process-wide
 * protections come first, then the arguments are looked at, and only without a command line result
 * is the GUI built and its event loop run.
 */
#include "app/look/AppTitle.h"
#include "app/program/CommandLine.h"
#include "app/forms/DM1.h"
#include "app/look/FormStyle.h"
#include "platform/NoCoreDumps.h"
#include "platform/ProgramStart.h"
#include "site/SiteFiles.h"
#include "app/forms/formAyarMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    loadLibrariesFromSystemFolderOnly();
    disableCoreDumps();
    ProgramArguments arguments(argc, argv);
    // Decided before QApplication exists, which would need a display.
    if (arguments.count() > 1) {
        attachParentConsole();
        // An empty result means the arguments asked for no command line work, and the window opens
        // as usual.
        if (std::optional<int> exitCode = runCommandLine(arguments.count(), arguments.values(),
                                                         commandLineOutput(), commandLineErrors()))
            return *exitCode;
    }
    skipHopelessSessionBusLookup();
    QApplication Application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));
    installApplicationStyle();
    // Needs the QApplication above, since Qt works out the executable's path through it.
    setApplicationTitle(titleFromExecutableName(QCoreApplication::applicationFilePath()));

    TfrmAyarMain frmAyarMain(SiteFiles::ofThisProgram());
    TDataModule1 DataModule1;
    frmAyarMain.show();
    return Application.exec();
}
