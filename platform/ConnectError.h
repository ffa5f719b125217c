#pragma once

// Why a connection to a server was not made, from the system's own error number for a
// failed connect (errno on POSIX, the Winsock error on Windows).
enum class ConnectError { Refused, TimedOut, HostUnreachable, NetworkUnreachable, Other };

ConnectError connectError(long systemError);
