#pragma once

#include <QString>

#include <string>

// Text crosses between the settings file's Windows-1254 bytes and the edit boxes here.
QString fromAnsi(const std::string& bytes);

// Throws with a message naming the box (boxName) when the text holds a character
// that the code page cannot store, a line break or a NUL, so nothing is silently altered.
std::string toAnsi(const QString& text, const QString& boxName);
