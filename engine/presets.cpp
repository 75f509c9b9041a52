// Preset menus, the settings form, and the seed and game-ID forms with the
// game references they apply.
#include "engine/presets.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/controller_internal.h"
#include "lib/memory.h"
#include "lib/misc.h"

namespace {

// Returns a blank slot at the end of list. The pointer is good only until the next append to the
// same list, because growing may move the whole array. Nested preset_list objects are allocated on
// their own and do not move, so parse_env_presets can keep pointers to them on its stack.
preset_entry *append(preset_list *list) {
    if (list->count >= list->capacity) {
        // Reached when the array is full: capacity goes 0, 10, 22, 37, growing by about a quarter
        // plus ten so that small menus need few reallocations.
        list->capacity = list->count * 5 / 4 + 10;
        list->entries = static_cast<preset_entry *>(
            safe_realloc(list->entries, sizeof(preset_entry) * static_cast<size_t>(list->capacity)));
    }
    preset_entry *e = &list->entries[list->count++];
    e->title = nullptr;
    e->params = nullptr;
    e->submenu = nullptr;
    e->id = -1;
    return e;
}

// Adds the presets of an environment text: pairs of title and parameter
// text separated by ':', with "title:#" opening a submenu and ":#" closing it.
void parse_env_presets(const controller *c, preset_list *top, const std::string &text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        if (colon == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    // Splitting an empty text still yields one empty field, which the loop below would take as an
    // untitled preset holding the default parameters.
    if (text.empty()) return;

    // The back of the stack is the menu now being filled. For "Big:#:10x10:10x10::#" the pairs are
    // (Big, #), (10x10, 10x10) and (empty, #): open Big, add one preset to it, close it. A surplus
    // close is ignored, so top stays at the bottom, and a submenu left open needs no closing step.
    std::vector<preset_list *> stack{top};
    for (size_t i = 0; i < fields.size(); i += 2) {
        const std::string &title = fields[i];
        std::string value = i + 1 < fields.size() ? fields[i + 1] : std::string();
        if (value == "#") {
            if (!title.empty())
                stack.push_back(preset_list_add_submenu(stack.back(), dup_string(title.c_str())));
            else if (stack.size() > 1)
                stack.pop_back();
            continue;
        }
        // Parsing starts from the defaults, so settings the text leaves out keep their default
        // values. A set that fails the full check is dropped without a message and the rest of the
        // text is still read.
        puzzle_params *p = c->ops->params_default();
        c->ops->params_parse(p, value.c_str());
        if (c->ops->params_check(p, true)) {
            c->ops->params_free(p);
            continue;
        }
        preset_list_add(stack.back(), dup_string(title.c_str()), p);
    }
}

// Numbers a whole list before going down into its submenus. With three top entries, the second a
// submenu of two, the top gets 0, 1, 2 and the submenu's entries 3, 4. Submenu titles use up ids
// too, so ids are dense and can index preset_texts.
void number_entries(preset_list *list, int *next) {
    for (int i = 0; i < list->count; i++) list->entries[i].id = (*next)++;
    for (int i = 0; i < list->count; i++)
        if (list->entries[i].submenu) number_entries(list->entries[i].submenu, next);
}

// Needs ids already given by number_entries, as they index texts. The full form is stored because
// controller_matching_preset compares full forms.
void store_texts(const controller *c, const preset_list *list, char **texts) {
    for (int i = 0; i < list->count; i++) {
        const preset_entry &e = list->entries[i];
        if (e.params) texts[e.id] = c->ops->params_format(e.params, true);
        if (e.submenu) store_texts(c, e.submenu, texts);
    }
}

const preset_entry *find_id(const preset_list *list, int id) {
    for (int i = 0; i < list->count; i++) {
        const preset_entry &e = list->entries[i];
        if (e.id == id) return &e;
        if (e.submenu)
            if (const preset_entry *f = find_id(e.submenu, id)) return f;
    }
    return nullptr;
}

// Builds an array of one text field and an OPT_END terminator. The text is copied but name is
// stored as passed, so it must outlive the form; the callers here pass literals.
option_item *one_text_form(const char *name, const std::string &text) {
    option_item *items = static_cast<option_item *>(safe_malloc(2 * sizeof(option_item)));
    items[0].name = name;
    items[0].type = OPT_TEXT;
    items[0].text = dup_string(text.c_str());
    items[0].value = 0;
    items[1].name = nullptr;
    items[1].type = OPT_END;
    items[1].text = nullptr;
    items[1].value = 0;
    return items;
}

std::string formatted(const controller *c, const puzzle_params *p, bool full) {
    char *s = c->ops->params_format(p, full);
    std::string out(s);
    safe_free(s);
    return out;
}

enum { REF_SEED, REF_DESC };

// Applies "params:desc", "params#seed", or a bare seed or description.
const char *apply_game_ref(controller *c, const std::string &text, int bare_kind) {
    const puzzle_ops *ops = c->ops;
    size_t colon = text.find(':'), hash = text.find('#');
    int kind;
    size_t sep = std::string::npos;
    // The separator that comes first decides, and the rest is kept whole: "5x5:a#b" is the
    // description "a#b", while "5x5#12:3" is the seed "12:3".
    if (colon != std::string::npos && (hash == std::string::npos || colon < hash)) {
        kind = REF_DESC;
        sep = colon;
    } else if (hash != std::string::npos) {
        kind = REF_SEED;
        sep = hash;
    } else {
        kind = bare_kind;
    }

    bool has_params = sep != std::string::npos;
    std::string ptext = has_params ? text.substr(0, sep) : std::string();
    std::string rest = has_params ? text.substr(sep + 1) : text;
    // A description needs only the short form of its parameters; a seed is
    // generated from them, so they must pass in full, or a set that can
    // never generate would reach the generator.
    const bool full_check = kind == REF_SEED;

    puzzle_params *parsed = nullptr, *overlaid = nullptr;
    if (has_params) {
        // Parsing over a copy of the long-term set lets a partial parameter text keep the present
        // values for whatever it omits.
        parsed = ops->params_copy(c->params);
        ops->params_parse(parsed, ptext.c_str());
        if (const char *err = ops->params_check(parsed, full_check)) {
            ops->params_free(parsed);
            return err;
        }
        // The long-term parameters keep their generation-only settings.
        overlaid = ops->params_copy(c->params);
        char *shortform = ops->params_format(parsed, false);
        ops->params_parse(overlaid, shortform);
        safe_free(shortform);
    }

    if (kind == REF_DESC) {
        // A bare description is judged against the current game's parameters, or the long-term
        // ones before any game exists.
        const puzzle_params *judge = parsed ? parsed : (c->cur_params ? c->cur_params : c->params);
        if (const char *err = ops->desc_check(judge, rest.c_str())) {
            if (parsed) ops->params_free(parsed);
            if (overlaid) ops->params_free(overlaid);
            return err;
        }
    }

    // Ownership of both sets passes to the controller here. The old c->params may be freed now
    // because parsed and overlaid are separate copies of it.
    if (parsed) {
        if (c->cur_params) ops->params_free(c->cur_params);
        c->cur_params = parsed;
        ops->params_free(c->params);
        c->params = overlaid;
    }
    safe_free(c->desc);
    safe_free(c->privdesc);
    safe_free(c->seed);
    c->desc = c->privdesc = c->seed = nullptr;
    if (kind == REF_DESC) {
        c->desc = dup_string(rest.c_str());
        safe_free(c->aux);
        c->aux = nullptr;
        c->genmode = GEN_FROM_DESC;
    } else {
        c->seed = dup_string(rest.c_str());
        c->genmode = GEN_FROM_SEED;
    }
    // A game reference before any game still needs the game's parameters.
    if (!c->cur_params) c->cur_params = ops->params_copy(c->params);
    c->can_store_undo = false;
    return nullptr;
}

}  // namespace

preset_list *preset_list_new() {
    preset_list *list = static_cast<preset_list *>(safe_malloc(sizeof(preset_list)));
    list->count = list->capacity = 0;
    list->entries = nullptr;
    return list;
}

// Takes ownership of title and p; preset_list_free releases them with the list.
preset_entry *preset_list_add(preset_list *list, char *title, puzzle_params *p) {
    preset_entry *e = append(list);
    e->title = title;
    e->params = p;
    return e;
}

// The returned list belongs to its entry and is freed along with the parent, so callers fill it
// but must not free it.
preset_list *preset_list_add_submenu(preset_list *list, char *title) {
    preset_entry *e = append(list);
    e->title = title;
    e->submenu = preset_list_new();
    return e->submenu;
}

// Accepting null ends the recursion, as entries without a submenu pass null. The parameters are
// freed through c->ops, so the controller must still have its puzzle.
void preset_list_free(const controller *c, preset_list *list) {
    if (!list) return;
    for (int i = 0; i < list->count; i++) {
        preset_entry &e = list->entries[i];
        safe_free(e.title);
        if (e.params) c->ops->params_free(e.params);
        preset_list_free(c, e.submenu);
    }
    safe_free(list->entries);
    safe_free(list);
}

// Clearing the fields makes the next controller_preset_menu call build the menu again. The texts
// go first, while npreset_ids still gives their count.
void controller_free_presets(controller *c) {
    if (c->preset_texts) {
        for (int i = 0; i < c->npreset_ids; i++) safe_free(c->preset_texts[i]);
        safe_free(c->preset_texts);
    }
    preset_list_free(c, c->presets);
    c->presets = nullptr;
    c->preset_texts = nullptr;
    c->npreset_ids = 0;
}

// Built on first use and then kept, so the environment is read once per build. The controller owns
// the list, including one that came from preset_tree, and it lasts until controller_free_presets.
preset_list *controller_preset_menu(controller *c, int *n) {
    if (c->presets) return c->presets;
    const puzzle_ops *ops = c->ops;
    preset_list *list;
    if (ops->preset_at) {
        list = preset_list_new();
        char *title;
        puzzle_params *p;
        for (int i = 0; ops->preset_at(i, &title, &p); i++) preset_list_add(list, title, p);
    } else if (ops->preset_tree) {
        list = ops->preset_tree();
    } else {
        list = preset_list_new();
    }

    // Environment presets must be added before numbering. They follow the built-in entries at the
    // top level, but are numbered ahead of entries inside built-in submenus.
    char *name = controller_env_name(ops, "%s_PRESETS", 0);
    if (const char *env = std::getenv(name)) parse_env_presets(c, list, std::string(env));
    safe_free(name);

    int ids = 0;
    number_entries(list, &ids);
    c->presets = list;
    c->npreset_ids = ids;
    c->preset_texts = static_cast<char **>(safe_malloc_array(static_cast<size_t>(ids ? ids : 1), sizeof(char *)));
    // Submenu ids get no text from store_texts, so they must start as null;
    // controller_matching_preset skips them by that.
    for (int i = 0; i < ids; i++) c->preset_texts[i] = nullptr;
    store_texts(c, list, c->preset_texts);
    if (n) *n = ids;
    return list;
}

// Matches the long-term parameters, not those of the current game. If two presets have the same
// full text the lower id wins; -1 means that none matches.
int controller_matching_preset(controller *c) {
    controller_preset_menu(c, nullptr);
    char *current = c->ops->params_format(c->params, true);
    int found = -1;
    for (int i = 0; i < c->npreset_ids; i++)
        if (c->preset_texts[i] && std::strcmp(c->preset_texts[i], current) == 0) {
            found = i;
            break;
        }
    safe_free(current);
    return found;
}

// The result still belongs to the menu: copy it to keep or change it. Null means an unknown id or
// a submenu.
puzzle_params *controller_preset_params(controller *c, int id) {
    controller_preset_menu(c, nullptr);
    const preset_entry *e = find_id(c->presets, id);
    return e && e->params ? e->params : nullptr;
}

option_item *controller_form(controller *c, int kind, char **title) {
    const char *ptitle = c->ops->title;
    if (kind == FORM_SETTINGS) {
        *title = dup_string((std::string(ptitle) + " configuration").c_str());
        return c->ops->settings_form(c->params);
    }
    // The seed and game ID forms describe the current game, so they need its parameters. On this
    // return title is left unwritten.
    if ((kind != FORM_SEED && kind != FORM_GAME_REF) || !c->cur_params) return nullptr;
    if (kind == FORM_SEED) {
        *title = dup_string((std::string(ptitle) + " random selection").c_str());
        // The seed form carries full parameters because generation depends on them, while the game
        // ID below needs just the short form. Either text can be handed back to apply_game_ref,
        // which splits it at the separator.
        return one_text_form("Game random seed",
                             formatted(c, c->cur_params, true) + "#" + (c->seed ? c->seed : ""));
    }
    *title = dup_string((std::string(ptitle) + " game selection").c_str());
    return one_text_form("Game ID", formatted(c, c->cur_params, false) + ":" + (c->desc ? c->desc : ""));
}

const char *controller_apply_form(controller *c, int kind, option_item *items) {
    if (kind == FORM_SETTINGS) {
        puzzle_params *p = c->ops->settings_apply(items);
        if (const char *err = c->ops->params_check(p, true)) {
            c->ops->params_free(p);
            return err;
        }
        // Only the long-term set changes; cur_params is left alone, so the game in play keeps the
        // parameters it was made with.
        c->ops->params_free(c->params);
        c->params = p;
        return nullptr;
    }
    if (kind == FORM_SEED || kind == FORM_GAME_REF) {
        const char *text = items && items[0].type == OPT_TEXT && items[0].text ? items[0].text : "";
        return apply_game_ref(c, text, kind == FORM_SEED ? REF_SEED : REF_DESC);
    }
    return nullptr;
}

// Unlike apply_game_ref, this does not split the text at ':' or '#'; all of it goes to
// params_parse, and omitted settings take defaults instead of present values.
const char *controller_apply_game_ref(controller *c, const char *text) {
    // A bare parameter text: parsed into a fresh default set, judged in full.
    const puzzle_ops *ops = c->ops;
    puzzle_params *p = ops->params_default();
    ops->params_parse(p, text);
    if (const char *err = ops->params_check(p, true)) {
        ops->params_free(p);
        return err;
    }
    if (c->cur_params) ops->params_free(c->cur_params);
    c->cur_params = p;
    ops->params_free(c->params);
    // Each field is freed on its own, so the second one needs its own copy.
    c->params = ops->params_copy(p);
    safe_free(c->desc);
    safe_free(c->privdesc);
    safe_free(c->seed);
    c->desc = c->privdesc = c->seed = nullptr;
    c->can_store_undo = false;
    return nullptr;
}

// Null until there are both parameters and a description; otherwise a new text that the caller
// must free.
char *controller_game_id(const controller *c) {
    if (!c->cur_params || !c->desc) return nullptr;
    return dup_string((formatted(c, c->cur_params, false) + ":" + c->desc).c_str());
}

// Also null after a description was applied, because apply_game_ref drops the seed then.
char *controller_seed_text(const controller *c) {
    if (!c->cur_params || !c->seed) return nullptr;
    return dup_string((formatted(c, c->cur_params, true) + "#" + c->seed).c_str());
}
