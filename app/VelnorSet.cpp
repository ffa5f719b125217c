#include "AppTitle.h"
#include "DM1.h"
#include "FormStyle.h"
#include "formAyarMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    InstallApplicationStyle();
    SetApplicationTitle(TitleFromExecutableName(QCoreApplication::applicationFilePath()));

    TfrmAyarMain frmAyarMain(SettingsFilePath());
    TDataModule1 DataModule1;
    frmAyarMain.show();
    return Application.exec();
}
