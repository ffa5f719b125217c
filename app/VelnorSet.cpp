#include "app/look/AppTitle.h"
#include "app/program/CommandLine.h"
#include "app/forms/DM1.h"
#include "app/look/FormStyle.h"
#include "platform/NoCoreDumps.h"
#include "app/forms/formAyarMain.h"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    disableCoreDumps();
    // Decided before QApplication exists, which would need a display.
    if (std::optional<int> exitCode = runCommandLine(argc, argv, std::cout, std::cerr))
        return *exitCode;
    QApplication Application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELNOR_APP_ID));
    installApplicationStyle();
    setApplicationTitle(titleFromExecutableName(QCoreApplication::applicationFilePath()));

    TfrmAyarMain frmAyarMain(settingsFilePath());
    TDataModule1 DataModule1;
    frmAyarMain.show();
    return Application.exec();
}
