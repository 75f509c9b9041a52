/*
 * Implements a counting puzzle behind the engine's table of functions and logs what the engine
 * asks of it. Input becomes move text, and c_move turns that text into a new position or refuses
 * it with null. Parameters, positions, interface state and view travel as opaque engine pointers
 * and are cast back to the local structs. The log counter_events is a single global, so entries
 * from several games pile up until it is cleared.
 */
#include "tests/counter_puzzle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/random.h"

counter_log counter_events;

namespace {

struct cparams {
    int size, level;
};
// Holds a vector, so it must be made with new and released with delete; raw memory would leave the
// vector unconstructed.
struct cstate {
    std::vector<int> cells;
    bool solved;
    // Borrowed: copies of a position share the pointer and c_state_free leaves it alone.
    controller *ctrl;  // for "D" moves, which replace the game's description
};
struct cui {
    std::string saved;
    int keys;
};
struct cview {
    int tile;
};

// Valid only for objects this puzzle made itself, since nothing checks the type behind an engine
// pointer.
cparams *P(puzzle_params *p) { return reinterpret_cast<cparams *>(p); }
const cparams *P(const puzzle_params *p) { return reinterpret_cast<const cparams *>(p); }
const cstate *S(const puzzle_state *s) { return reinterpret_cast<const cstate *>(s); }
puzzle_state *ST(cstate *s) { return reinterpret_cast<puzzle_state *>(s); }

puzzle_params *c_default() {
    cparams *p = static_cast<cparams *>(safe_malloc(sizeof(cparams)));
    p->size = 3;
    p->level = 1;
    return reinterpret_cast<puzzle_params *>(p);
}

// Indexes 0, 1 and 2 give sizes 2, 3 and 4 at the default level; past them the outputs stay
// untouched. The caller owns both title and parameters.
bool c_preset(int i, char **title, puzzle_params **params) {
    if (i > 2) return false;
    puzzle_params *p = c_default();
    P(p)->size = 2 + i;
    char buf[32];
    snprintf(buf, sizeof buf, "Size %d", 2 + i);
    *title = dup_string(buf);
    *params = p;
    return true;
}

// Overwrites only what the text names: atoi stops at the 'l', so "4l2" gives size 4 and level 2,
// while "4" keeps the level already in p.
void c_parse(puzzle_params *p, const char *text) {
    P(p)->size = atoi(text);
    const char *l = strchr(text, 'l');
    if (l) P(p)->level = atoi(l + 1);
}

char *c_format(const puzzle_params *p, bool full) {
    char buf[40];
    if (full)
        snprintf(buf, sizeof buf, "%dl%d", P(p)->size, P(p)->level);
    else
        snprintf(buf, sizeof buf, "%d", P(p)->size);
    return dup_string(buf);
}

void c_free(puzzle_params *p) { safe_free(p); }

puzzle_params *c_copy(const puzzle_params *p) {
    cparams *q = static_cast<cparams *>(safe_malloc(sizeof(cparams)));
    *q = *P(p);
    return reinterpret_cast<puzzle_params *>(q);
}

option_item *c_form(const puzzle_params *p) {
    option_item *items = static_cast<option_item *>(safe_malloc(3 * sizeof(option_item)));
    char buf[16];
    snprintf(buf, sizeof buf, "%d", P(p)->size);
    items[0] = {"Size", OPT_TEXT, dup_string(buf), 0};
    // c_apply takes the chosen value as the level directly. The list is a literal, unlike the size
    // text, and must not be freed.
    items[1] = {"Level", OPT_CHOICE, const_cast<char *>(":0:1:2:3:4:5:6"), P(p)->level};
    items[2] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *c_apply(const option_item *items) {
    puzzle_params *p = c_default();
    P(p)->size = atoi(items[0].text);
    P(p)->level = items[1].value;
    return p;
}

const char *c_check(const puzzle_params *p, bool full) {
    if (P(p)->size < 1 || P(p)->size > 50) return "Size must be from 1 to 50";
    // The level counts only in the full check: "4l6" passes the short one and is refused here.
    if (full && P(p)->level > 5) return "Level is too high";
    return nullptr;
}

char *c_generate(const puzzle_params *p, rng *r, char **aux, bool) {
    std::string d;
    for (int i = 0; i < P(p)->size; i++) {
        if (i) d += ",";
        d += std::to_string(rng_below(r, 100));
    }
    *aux = dup_string("hint");
    return dup_string(d.c_str());
}

// Commas separate, so the count starts at one: "3,14,15" has two commas and three cells. An empty
// text counts as one cell.
const char *c_desc_check(const puzzle_params *p, const char *desc) {
    int n = 1;
    for (const char *q = desc; *q; q++) {
        if (*q == ',')
            n++;
        else if (*q < '0' || *q > '9')
            return "Bad character in description";
    }
    return n == P(p)->size ? nullptr : "Wrong number of cells";
}

puzzle_state *c_create(controller *ctrl, const puzzle_params *p, const char *desc) {
    cstate *s = new cstate;
    s->ctrl = ctrl;
    // Zeros first, so cells beyond the end of a short list keep 0 when the loop breaks.
    s->cells.assign(P(p)->size, 0);
    const char *q = desc;
    for (int i = 0; i < P(p)->size; i++) {
        s->cells[i] = atoi(q);
        q = strchr(q, ',');
        if (!q) break;
        q++;
    }
    s->solved = false;
    return ST(s);
}

puzzle_state *c_state_copy(const puzzle_state *s) { return ST(new cstate(*S(s))); }
void c_state_free(puzzle_state *s) { delete reinterpret_cast<cstate *>(s); }

char *c_solve(const puzzle_state *, const puzzle_state *, const char *aux, const char **error) {
    // A null aux is accepted; a text must be the "hint" that c_generate hands out. The error is
    // written only on refusal.
    if (aux && strcmp(aux, "hint") != 0) {
        *error = "Bad hint";
        return nullptr;
    }
    return dup_string("S");
}

puzzle_ui *c_ui_create(const puzzle_state *) { return reinterpret_cast<puzzle_ui *>(new cui{"", 0}); }
void c_ui_free(puzzle_ui *ui) { delete reinterpret_cast<cui *>(ui); }
char *c_ui_save(const puzzle_ui *ui) {
    const cui *u = reinterpret_cast<const cui *>(ui);
    return dup_string(("keys" + std::to_string(u->keys)).c_str());
}
void c_ui_restore(puzzle_ui *ui, const char *text) {
    cui *u = reinterpret_cast<cui *>(ui);
    // "keys3" sets 3; null or a text with another start leaves the count alone.
    if (text && strncmp(text, "keys", 4) == 0) u->keys = atoi(text + 4);
}

key_binding *c_keys(const puzzle_params *, int *n) {
    key_binding *k = static_cast<key_binding *>(safe_malloc(3 * sizeof(key_binding)));
    k[0] = {nullptr, '1'};
    k[1] = {nullptr, 8};
    k[2] = {dup_string("Mark"), 'k'};
    *n = 3;
    return k;
}

void c_after_change(puzzle_ui *, const puzzle_state *o, const puzzle_state *n) {
    counter_events.changes.push_back(std::to_string(counter_total(o)) + ">" +
                                     std::to_string(counter_total(n)));
}

char *c_input(const puzzle_state *, puzzle_ui *ui, const puzzle_view *, int x, int, int button, bool) {
    // Logged before any test, so codes that lead to no move are recorded too.
    counter_events.buttons.push_back(button);
    // x is the cell index itself, not scaled by the tile; c_move refuses one outside the cells.
    if (button == INPUT_PRESS_PRIMARY) return dup_string(("+" + std::to_string(x)).c_str());
    if (button == 'k') {
        reinterpret_cast<cui *>(ui)->keys++;
        return ui_update();
    }
    if (button == 'z') return dup_string("=");
    if (button == 'w') return dup_string("nonsense");
    return nullptr;
}

puzzle_state *c_move(const puzzle_state *s, const char *move) {
    // The same pointer comes back, so a caller must compare before freeing the old position, as
    // puzzle_game::play does.
    if (strcmp(move, "=") == 0) return const_cast<puzzle_state *>(s);
    if (strcmp(move, "S") == 0) {
        cstate *n = new cstate(*S(s));
        n->solved = true;
        return ST(n);
    }
    // With a null controller this falls through to the refusal at the end. The position is only
    // copied; the new text goes to the controller.
    if (move[0] == 'D' && S(s)->ctrl) {
        controller_replace_desc(S(s)->ctrl, move + 1, "private");
        return ST(new cstate(*S(s)));
    }
    if (move[0] == '+') {
        char *end;
        long i = strtol(move + 1, &end, 10);
        // Refuses trailing characters ("+1x"), a bare "+" and indexes outside the cells: with
        // three cells, "+2" is the last that applies.
        if (*end || end == move + 1 || i < 0 || i >= static_cast<long>(S(s)->cells.size())) return nullptr;
        cstate *n = new cstate(*S(s));
        n->cells[i]++;
        // Counting on after the solver's move makes the position unsolved again.
        n->solved = false;
        return ST(n);
    }
    return nullptr;
}

// Size 3 at tile 32 gives 325 by 96.
void c_size(const puzzle_params *p, int tile, int *w, int *h) {
    *w = 10 * tile + 5;
    *h = P(p)->size * tile;
}

void c_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    reinterpret_cast<cview *>(v)->tile = tile;
}

float *c_colours(void *, int *n) {
    float *c = static_cast<float *>(safe_malloc(6 * sizeof(float)));
    for (int i = 0; i < 3; i++) c[i] = 1.0f, c[3 + i] = 0.0f;
    *n = 2;
    return c;
}

puzzle_view *c_view_create(canvas *, const puzzle_state *) {
    return reinterpret_cast<puzzle_view *>(new cview{0});
}
void c_view_free(canvas *, puzzle_view *v) { delete reinterpret_cast<cview *>(v); }

void c_redraw(canvas *cv, puzzle_view *, const puzzle_state *, const puzzle_state *s, int,
              const puzzle_ui *, float, float) {
    counter_events.redraws++;
    canvas_fill_rect(cv, 1, 1, 2, 2, 1);
    canvas_set_status(cv, S(s)->solved ? "Auto-solved." : "");
}

float c_zero(const puzzle_state *, const puzzle_state *, int, puzzle_ui *) { return 0; }
int c_outcome(const puzzle_state *s) { return S(s)->solved ? 1 : 0; }
bool c_timing(const puzzle_state *, puzzle_ui *) { return true; }

}  // namespace

int counter_total(const puzzle_state *s) {
    int t = 0;
    for (int v : S(s)->cells) t += v;
    return t;
}

bool counter_solved(const puzzle_state *s) { return S(s)->solved; }

int counter_cells(const puzzle_state *s) { return static_cast<int>(S(s)->cells.size()); }

// Entries are matched by position alone, so their order must follow puzzle_ops; c_zero fills two
// neighbouring slots.
const puzzle_ops counter_puzzle = {
    "Counter", nullptr, nullptr, "Count.",
    c_default, c_preset, nullptr, c_parse, c_format, c_free, c_copy,
    1, c_form, c_apply, c_check,
    c_generate, c_desc_check, c_create, c_state_copy, c_state_free,
    1, c_solve, 0, nullptr, nullptr,
    c_ui_create, c_ui_free, c_ui_save, c_ui_restore, c_keys, c_after_change,
    c_input, c_move, 32, c_size, c_set_tile, c_colours, c_view_create, c_view_free, c_redraw,
    c_zero, c_zero, nullptr, nullptr, c_outcome, 0, nullptr, nullptr,
    1, 0, c_timing, 0,
};
