#pragma once

#include "gateways/GatewayCheck.h"

class TVelnorSettings;

// The check's request from the settings as they stand (loaded from the file, or the
// window's boxes with their unsaved edits): the five addresses, the port, both remote
// directories. No user: the caller adds one for a login.
GatewayCheckRequest gatewayRequest(const TVelnorSettings& settings);
