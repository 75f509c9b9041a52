// Typed access to a puzzle's own records behind the opaque pointers of the
// puzzle_ops table, and the plumbing of records that are plain bytes.
//
// A puzzle names its four casts once, at the top of its unit:
//
//     constexpr record_cast<range_params, puzzle_params> P;
//     constexpr record_cast<range_state, puzzle_state> S;
//
// and then writes P(pp)->w, S(ps)->grid, and S.opaque(s) to hand a record
// back through the table.  A record without pointers inside (most parameter
// sets and interface states) needs no create, copy or free of its own:
// record_new, record_copy and record_free serve it, and the last two can
// stand in the table directly (params_copy, params_free, ui_free).
#ifndef TESSIVANE_ENGINE_RECORDS_H
#define TESSIVANE_ENGINE_RECORDS_H

#include <cstring>
#include <type_traits>

#include "engine/puzzle.h"
#include "lib/memory.h"

template <class Rec, class Opaque> struct record_cast {
    Rec *operator()(Opaque *p) const { return reinterpret_cast<Rec *>(p); }
    const Rec *operator()(const Opaque *p) const { return reinterpret_cast<const Rec *>(p); }
    Opaque *opaque(Rec *r) const { return reinterpret_cast<Opaque *>(r); }
    const Opaque *opaque(const Rec *r) const { return reinterpret_cast<const Opaque *>(r); }
};

// A new record of plain bytes, every byte zero.
template <class Rec> Rec *record_new() {
    static_assert(std::is_trivially_copyable<Rec>::value, "record_new is for plain records");
    Rec *r = static_cast<Rec *>(safe_malloc(sizeof(Rec)));
    std::memset(static_cast<void *>(r), 0, sizeof(Rec));
    return r;
}

// A byte-for-byte copy of a plain record, through its opaque pointer.
template <class Rec, class Opaque> Opaque *record_copy(const Opaque *p) {
    static_assert(std::is_trivially_copyable<Rec>::value, "record_copy is for plain records");
    Rec *r = static_cast<Rec *>(safe_malloc(sizeof(Rec)));
    std::memcpy(static_cast<void *>(r), p, sizeof(Rec));
    return reinterpret_cast<Opaque *>(r);
}

// Frees a record that owns nothing else (null is allowed).
template <class Opaque> void record_free(Opaque *p) { safe_free(p); }

#endif
