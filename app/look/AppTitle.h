#pragma once

#include <QString>

// The application's title: the executable's file name up to its first ".", every
// letter after the first in lower case ("VELNORSET.EXE" -> "Velnorset").
QString titleFromExecutableName(const QString& path);

// The title the boxes show; set once at start-up from the executable.
QString applicationTitle();
void setApplicationTitle(const QString& title);

