#include "app/look/AppTitle.h"
#include "app/program/CommandLine.h"
#include "app/forms/DM1.h"
#include "app/look/FormStyle.h"
#include "platform/NoCoreDumps.h"
#include "platform/ProgramStart.h"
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
        if (std::optional<int> exitCode = runCommandLine(arguments.count(), arguments.values(),
                                                         commandLineOutput(), commandLineErrors()))
            return *exitCode;
    }
    skipHopelessSessionBusLookup();
    QApplication Application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));
    installApplicationStyle();
    setApplicationTitle(titleFromExecutableName(QCoreApplication::applicationFilePath()));

#ifdef VELNOR_DATA_DIR
    // The installed program: its own folder is root's alone, the shared data are elsewhere.
    TfrmAyarMain frmAyarMain(QStringLiteral(VELNOR_DATA_DIR "/VelnorSet.ini"));
#else
    TfrmAyarMain frmAyarMain(settingsFilePath());
#endif
    TDataModule1 DataModule1;
    frmAyarMain.show();
    return Application.exec();
}
