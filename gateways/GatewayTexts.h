#pragma once

#include "gateways/FtpSession.h"
#include "gateways/ShownReply.h"

#include <string>

// The check's words for the operator, in Turkish and UTF-8, and what may be shown of the
// text a server sends. Every text that carries a server's reply passes the password, so a
// server that repeats it cannot put it on the screen.

// A settings value (Windows-1254 bytes) as the operator typed it.
std::string shownSetting(const std::string& bytes);

// A reply of the server, the password masked: gateways/ShownReply.h.

// Which step of connect, greeting, TLS and login failed, and why.
std::string openFailure(const FtpSession::Outcome& outcome, const std::string& password);

// Why the directory (its box's name, its path as shown) could not be changed into.
std::string directoryFailure(const char* box, const std::string& path, const FtpSession::Outcome& outcome,
                             const std::string& password);
