/*
 * Sorts the Winsock error of a failed connect into a ConnectError.
 */
#include "platform/ConnectError.h"

#include <winsock2.h>

ConnectError connectError(long systemError)
{
    switch (systemError) {
    // The WSA constants are needed: the C runtime's ECONNREFUSED has another value, so matching it
    // would leave refusals under Other.
    case WSAECONNREFUSED:
        return ConnectError::Refused;
    case WSAETIMEDOUT:
        return ConnectError::TimedOut;
    case WSAEHOSTUNREACH:
    case WSAEHOSTDOWN:
        return ConnectError::HostUnreachable;
    case WSAENETUNREACH:
    case WSAENETDOWN:
        return ConnectError::NetworkUnreachable;
    default:
        return ConnectError::Other;
    }
}
