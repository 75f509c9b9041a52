// Where the reader's storage is.  On the reader it is /mnt/ext1; on the
// desktop host (built with TESSIVANE_HOST) it is a folder of the user's, so
// that the application writes nothing outside it.  Every path the front end
// keeps on the storage is made from this root.
#ifndef TESSIVANE_PLATFORM_STORAGE_H
#define TESSIVANE_PLATFORM_STORAGE_H

#ifdef TESSIVANE_HOST
#include "platform/host/host.h"
#endif

inline const char *storage_root() {
#ifdef TESSIVANE_HOST
    return host_storage_root();
#else
    return "/mnt/ext1";
#endif
}

#endif
