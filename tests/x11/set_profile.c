/* Test helper: puts an ICC profile where the "ICC Profiles in X"
 * convention has it, as dispwin -I does, on the X display DISPLAY names.
 *
 *   set-profile root FILE      the root window's _ICC_PROFILE
 *   set-profile root:N FILE    the root window's _ICC_PROFILE_N
 *   set-profile OUTPUT FILE    the RandR output's _ICC_PROFILE
 *   set-profile TARGET -       deletes it */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <xcb/randr.h>
#include <xcb/xcb.h>

static void fail(const char* what)
{
    fprintf(stderr, "set-profile: %s\n", what);
    exit(2);
}

static xcb_randr_output_t output_named(xcb_connection_t* connection, xcb_window_t root, const char* name)
{
    xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), NULL);
    if (!resources)
        fail("no RandR resources");
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources); ++i) {
        xcb_randr_get_output_info_reply_t* info = xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), NULL);
        const int found = info && (size_t)xcb_randr_get_output_info_name_length(info) == strlen(name) &&
                          !memcmp(xcb_randr_get_output_info_name(info), name, strlen(name));
        free(info);
        if (found) {
            const xcb_randr_output_t output = outputs[i];
            free(resources);
            return output;
        }
    }
    fail("no such output");
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        fail("usage: set-profile root|root:N|OUTPUT FILE|-");
    unsigned char* bytes = NULL;
    size_t length = 0;
    if (strcmp(argv[2], "-")) {
        FILE* file = fopen(argv[2], "rb");
        if (!file)
            fail("cannot open the file");
        bytes = malloc(16 << 20);
        length = fread(bytes, 1, 16 << 20, file);
        fclose(file);
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
        fail("cannot connect");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    char name[32] = "_ICC_PROFILE";
    const int on_root = !strncmp(argv[1], "root", 4);
    if (!strncmp(argv[1], "root:", 5))
        snprintf(name, sizeof name, "_ICC_PROFILE_%d", atoi(argv[1] + 5));
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    if (!atom)
        fail("no atom");
    xcb_void_cookie_t cookie;
    if (on_root)
        cookie = bytes ? xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, root, atom->atom,
                                                     XCB_ATOM_CARDINAL, 8, (uint32_t)length, bytes)
                       : xcb_delete_property_checked(connection, root, atom->atom);
    else {
        const xcb_randr_output_t output = output_named(connection, root, argv[1]);
        cookie = bytes ? xcb_randr_change_output_property_checked(connection, output, atom->atom, XCB_ATOM_CARDINAL,
                                                                  8, XCB_PROP_MODE_REPLACE, (uint32_t)length, bytes)
                       : xcb_randr_delete_output_property_checked(connection, output, atom->atom);
    }
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    if (error)
        fail("the X server refused the property");
    free(atom);
    free(bytes);
    xcb_disconnect(connection);
    return 0;
}
