#pragma once

#include <string>

// Where a file name leads when symbolic links are followed only as the Linux kernel follows
// them in shared folders (fs.protected_symlinks): in a folder that others than its owner
// may write to, a link is followed only when it belongs to the running user or to the
// folder's owner. Anyone who may write to such a folder can plant a link there under
// our file's name, and our writes would then go wherever that link points.
struct TrustedPath {
    std::string Path;    // the file the name leads to; it need not exist (a dangling link)
    std::string Refusal; // empty, or why a link on the way is not followed, for the operator
};

TrustedPath followTrustedLinks(const std::string& path);
