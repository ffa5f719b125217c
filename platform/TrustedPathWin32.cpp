#include "platform/TrustedPath.h"

// On Windows a symbolic link takes a privilege that ordinary users lack (outside developer
// mode), and folders have no sticky bit for another user to use: the name is taken as it is.
TrustedPath followTrustedLinks(const std::string& path) { return {path, {}}; }
