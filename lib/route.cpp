/*
 * Shares one list of steps among several holders by a count that starts at 1; the release that
 * takes it to 0 frees both allocations.
 */
#include "lib/route.h"

#include <cstring>

#include "lib/memory.h"

route *route_new(int len) {
    if (len < 0) len = 0;
    route *r = static_cast<route *>(safe_malloc(sizeof(route)));
    r->refs = 1;
    r->len = len;
    r->steps = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(len) + 1));
    std::memset(r->steps, 0, static_cast<size_t>(len) + 1);
    return r;
}

route *route_ref(route *r) {
    if (r) r->refs++;
    return r;
}

void route_release(route *r) {
    if (!r || --r->refs > 0) return;
    safe_free(r->steps);
    safe_free(r);
}
