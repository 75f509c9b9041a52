// A queue of distinct integers 0 .. n - 1: each integer is held at most
// once, so the ring never needs more than n entries.
#ifndef TESSIVANE_TILING_INT_QUEUE_H
#define TESSIVANE_TILING_INT_QUEUE_H

struct int_queue {
    int n;
    int *ring;
    int head, tail;  // next read and next write positions, wrapping at n
    unsigned char *queued;  // 1 while the integer is in the queue
};

// An empty queue for 0 .. n - 1.
int_queue *intqueue_new(int n);
void intqueue_free(int_queue *q);
// Adds i unless it is already queued; integers outside 0 .. n - 1 are
// ignored.
void intqueue_add(int_queue *q, int i);
// The integer at the head, or -1 when the queue is empty.
int intqueue_next(int_queue *q);
// Adds 0, 1, ..., n - 1 in that order.
void intqueue_add_all(int_queue *q);

#endif
