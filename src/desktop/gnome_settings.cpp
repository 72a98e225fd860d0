/*
 * Loads GIO at run time and reads two Night Light settings through function pointers. Each step
 * needs the one before it: the library, its eight functions, the schema source, the schema, then
 * the settings object. Where one fails, the result keeps its defaults, -1 and 0, which callers
 * take as unknown.
 */
#include "desktop_colours.h"

#include <dlfcn.h>

namespace {

// The calls of libgio-2.0.so.0 that are used, with GLib's types as
// pointers and gboolean as int: GIO's headers are not needed to build.
struct Gio {
    void* (*schema_source_get_default)();
    void* (*schema_source_lookup)(void* source, const char* id, int recursive);
    int (*schema_has_key)(void* schema, const char* key);
    void (*schema_unref)(void* schema);
    void* (*settings_new_full)(void* schema, void* backend, const char* path);
    int (*get_boolean)(void* settings, const char* key);
    unsigned (*get_uint)(void* settings, const char* key);
    void (*object_unref)(void* object);
};

// Call is deduced from the member passed in, so the cast follows the type declared in Gio. Nothing
// checks that type against the library: a wrong declaration there would still load.
template <typename Call>
bool load(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

}  // namespace

GnomeNightLight read_gnome_night_light()
{
    GnomeNightLight light;
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    Gio gio{};
    if (!library || !load(library, "g_settings_schema_source_get_default", gio.schema_source_get_default) ||
        !load(library, "g_settings_schema_source_lookup", gio.schema_source_lookup) ||
        !load(library, "g_settings_schema_has_key", gio.schema_has_key) ||
        !load(library, "g_settings_schema_unref", gio.schema_unref) ||
        !load(library, "g_settings_new_full", gio.settings_new_full) ||
        !load(library, "g_settings_get_boolean", gio.get_boolean) ||
        !load(library, "g_settings_get_uint", gio.get_uint) || !load(library, "g_object_unref", gio.object_unref))
        return light;
    // Looked up first: GIO ends the process for a schema or key that is
    // not installed.
    void* source = gio.schema_source_get_default();
    // The 1 makes the lookup search the parent sources too. The source is borrowed, but the schema
    // found is a reference to give back.
    void* schema = source ? gio.schema_source_lookup(source, "org.gnome.settings-daemon.plugins.color", 1) : nullptr;
    if (!schema)
        return light;
    if (void* settings = gio.settings_new_full(schema, nullptr, nullptr)) {
        // Comparing with 0 brings any true gboolean to 1; a missing key leaves -1.
        if (gio.schema_has_key(schema, "night-light-enabled"))
            light.enabled = gio.get_boolean(settings, "night-light-enabled") != 0;
        if (gio.schema_has_key(schema, "night-light-temperature"))
            light.kelvin = gio.get_uint(settings, "night-light-temperature");
        gio.object_unref(settings);
    }
    // Reached also when no settings object was made, so the schema is released either way.
    gio.schema_unref(schema);
    return light;
}
