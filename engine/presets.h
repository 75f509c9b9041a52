// Nested preset menus.
#ifndef TESSIVANE_ENGINE_PRESETS_H
#define TESSIVANE_ENGINE_PRESETS_H

struct puzzle_params;
struct controller;
struct preset_list;

struct preset_entry {
    char *title;            // owned by the entry
    puzzle_params *params;  // owned by the entry; null for a submenu entry
    preset_list *submenu;   // owned by the entry, or null
    int id;                 // given when the menu is built
};

struct preset_list {
    int count;
    int capacity;
    preset_entry *entries;
};

preset_list *preset_list_new();
// Appends an entry holding title and p themselves.
preset_entry *preset_list_add(preset_list *list, char *title, puzzle_params *p);
// Appends a submenu entry and returns its new, empty list.
preset_list *preset_list_add_submenu(preset_list *list, char *title);
// Frees the whole menu, the parameter sets through c's puzzle.
void preset_list_free(const controller *c, preset_list *list);

#endif
