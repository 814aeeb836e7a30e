/* A C host built against an installed tree with pkg-config:
 *   cc host.c $(pkg-config --cflags --libs paperlet)
 */
#include <paperlet/paperlet.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static paperlet_status set_int(paperlet_control* form, const char* member, int32_t value) {
    paperlet_variant arg = {PAPERLET_VT_I4, 0, 0, {0}};
    arg.value.i4 = value;
    return paperlet_invoke(form, member, &arg, 1);
}

int main(void) {
    paperlet_control* form = NULL;
    if (paperlet_create(NULL, &form) != PAPERLET_OK) {
        fprintf(stderr, "create: %s\n", paperlet_last_error());
        return 1;
    }
    set_int(form, "Width", 200);
    set_int(form, "Height", 100);
    set_int(form, "BackColor", 0x00FF0000); /* blue, as 0x00BBGGRR */

    /* A member by its dispatch id, found by name. */
    uint32_t dispid = 0;
    paperlet_variant type = {PAPERLET_VT_UTF8, 0, -1, {0}};
    type.value.utf8 = "1";
    if (paperlet_find_member("formtype", NULL, &dispid) != PAPERLET_OK ||
        paperlet_invoke_dispid(form, dispid, &type, 1) != PAPERLET_OK) {
        fprintf(stderr, "FormType: %s\n", paperlet_last_error());
        return 1;
    }

    /* Ask for the size, then draw into a buffer of that size. */
    int32_t width = 0, height = 0;
    paperlet_render_rgba(form, 1.0, NULL, 0, &width, &height);
    size_t size = (size_t)width * (size_t)height * 4;
    uint8_t* pixels = malloc(size);
    if (!pixels || paperlet_render_rgba(form, 1.0, pixels, size, &width, &height) != PAPERLET_OK) {
        fprintf(stderr, "render: %s\n", paperlet_last_error());
        return 1;
    }
    const uint8_t* p = pixels + (10 * width + 10) * 4;
    if (width != 200 || height != 100 || p[0] != 0 || p[1] != 0 || p[2] != 255 || p[3] != 255) {
        fprintf(stderr, "pixel (10, 10) of %dx%d is %d %d %d %d\n", width, height, p[0], p[1], p[2], p[3]);
        return 1;
    }
    free(pixels);

    char* dump = NULL;
    if (paperlet_dump_json(form, &dump) != PAPERLET_OK || !strstr(dump, "\"surface\"")) return 1;
    paperlet_free_string(dump);
    paperlet_destroy(form);
    printf("c consumer %s: ok\n", paperlet_version(NULL, NULL, NULL));
    return 0;
}
