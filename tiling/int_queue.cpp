/*
 * Allocates, frees and fills the ring and marks that the inline queue operations work on.
 */
#include "tiling/int_queue.h"

#include <cstring>

#include "lib/memory.h"

int_queue *intqueue_new(int n) {
    if (n < 0) n = 0;
    int_queue *q = static_cast<int_queue *>(safe_malloc(sizeof(int_queue)));
    q->n = n;
    q->ring = safe_array<int>(static_cast<size_t>(n));
    q->queued = safe_array<unsigned char>(static_cast<size_t>(n));
    // The cleared ring and marks make a new queue read as empty: ring[0] is 0 and queued[0] is 0.
    std::memset(q->ring, 0, sizeof(int) * static_cast<size_t>(n));
    std::memset(q->queued, 0, static_cast<size_t>(n));
    q->head = q->tail = 0;
    return q;
}

void intqueue_free(int_queue *q) {
    if (!q) return;
    safe_free(q->ring);
    safe_free(q->queued);
    safe_free(q);
}

void intqueue_add_all(int_queue *q) {
    for (int i = 0; i < q->n; i++) intqueue_add(q, i);
}
