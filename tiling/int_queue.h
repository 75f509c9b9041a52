// A queue of distinct integers 0 .. n - 1: each integer is held at most
// once, so the ring never needs more than n entries.  Adding and taking are
// inline: the loop generator's scoring calls them thousands of times a game.
#ifndef TESSIVANE_TILING_INT_QUEUE_H
#define TESSIVANE_TILING_INT_QUEUE_H

struct int_queue {
    int n;
    int *ring;
    int head, tail;         // next read and next write positions, wrapping at n
    unsigned char *queued;  // 1 while the integer is in the queue
};

// An empty queue for 0 .. n - 1.
int_queue *intqueue_new(int n);
void intqueue_free(int_queue *q);

// Adds i unless it is already queued; integers outside 0 .. n - 1 are
// ignored.
inline void intqueue_add(int_queue *q, int i) {
    if (i < 0 || i >= q->n || q->queued[i]) return;
    q->ring[q->tail] = i;
    q->queued[i] = 1;
    if (++q->tail == q->n) q->tail = 0;
}

// The integer at the head, or -1 when the queue is empty.  The queue is
// empty exactly when the entry at the head is not queued: a full ring holds
// every integer once, and an entry that has been read has lost its mark.
inline int intqueue_next(int_queue *q) {
    if (q->n == 0) return -1;
    const int i = q->ring[q->head];
    if (!q->queued[i]) return -1;
    q->queued[i] = 0;
    if (++q->head == q->n) q->head = 0;
    return i;
}

// Adds 0, 1, ..., n - 1 in that order.
void intqueue_add_all(int_queue *q);

#endif
