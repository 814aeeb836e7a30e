/*
 * The C interface of libpaperlet, for hosts in any language.
 *
 * A control is an opaque handle. Members are called by name (UTF-8, any
 * letter case), dispatch id or slot with an array of paperlet_variant, in
 * interface order with the assigned value of a property put last; an EMPTY
 * variant is an omitted optional argument. Arguments are coerced as an
 * automation server coerces them (a numeric text to a number, a number to
 * text, ...). Every function returns a status, the automation platform's
 * standard codes (0 is success); no C++ exception leaves the library.
 *
 * Threads: call everything on one thread, the one that created the first
 * control. When the process has no QApplication, paperlet_create makes one on
 * that thread; unless QT_QPA_PLATFORM names the platform, a display that is
 * unset or cannot be reached leaves it drawing offscreen, where everything
 * but paperlet_set_visible works (that answers PAPERLET_E_NOT_IMPLEMENTED).
 * The toolkit's own messages stay off stderr unless PAPERLET_QT_MESSAGES=1.
 * Calls from another thread are refused with PAPERLET_E_WRONG_THREAD.
 *
 * Two members, Start and tGridColor, process waiting window messages before
 * they return. A control destroyed while one of its calls is in progress is
 * refused further calls at once and freed when the outermost call returns.
 */
#ifndef PAPERLET_PAPERLET_H
#define PAPERLET_PAPERLET_H

#include <stddef.h>
#include <stdint.h>

#include <paperlet/version.h>

#if defined(_WIN32) && defined(PAPERLET_BUILDING)
#define PAPERLET_API __declspec(dllexport)
#elif defined(_WIN32)
#define PAPERLET_API __declspec(dllimport)
#else
#define PAPERLET_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct paperlet_control paperlet_control;
typedef uint32_t paperlet_status;

/* Status values, the automation platform's standard codes (a C enum cannot
 * hold values above INT_MAX). paperlet_status_message gives each one's short
 * message, paperlet_last_error the detail of the last failure. */
/* Success. */
#define PAPERLET_OK ((paperlet_status)0x00000000u)
/* A number out of the range of its 16- or 32-bit parameter or field, or a
 * 32,768th item, row or line. */
#define PAPERLET_E_OVERFLOW ((paperlet_status)0x8002000Au)
/* A record or stored line that does not exist: a setter of a kind before its
 * first Add..., a line beyond TransactionCount. */
#define PAPERLET_E_SUBSCRIPT ((paperlet_status)0x8002000Bu)
/* A text that does not read as the number, date or truth value asked for. */
#define PAPERLET_E_TYPE_MISMATCH ((paperlet_status)0x80020005u)
/* A value the widget does not take: a colour, size, style or code out of its
 * range. */
#define PAPERLET_E_INVALID_PROPERTY_VALUE ((paperlet_status)0x800A017Cu)
/* No member has that name. */
#define PAPERLET_E_UNKNOWN_NAME ((paperlet_status)0x80020006u)
/* A property read (nothing is read back), or a member called as what it is not. */
#define PAPERLET_E_MEMBER_NOT_FOUND ((paperlet_status)0x80020003u)
/* More arguments than the member has, or fewer than it needs. */
#define PAPERLET_E_BAD_PARAM_COUNT ((paperlet_status)0x8002000Eu)
/* An EMPTY variant for a parameter that may not be omitted. */
#define PAPERLET_E_PARAM_NOT_OPTIONAL ((paperlet_status)0x8002000Fu)
/* A variant type tag this interface does not know. */
#define PAPERLET_E_BAD_VAR_TYPE ((paperlet_status)0x80020008u)
/* Memory ran out; the control stays usable. */
#define PAPERLET_E_OUT_OF_MEMORY ((paperlet_status)0x8007000Eu)
/* What this build cannot do (printing on Windows). */
#define PAPERLET_E_NOT_IMPLEMENTED ((paperlet_status)0x80004001u)
/* A null pointer where one is needed. */
#define PAPERLET_E_POINTER ((paperlet_status)0x80004003u)
/* An argument of the C interface it cannot use: a handle that is not live, a
 * slot outside the table, a file that cannot be written, a buffer too small. */
#define PAPERLET_E_INVALID_ARG ((paperlet_status)0x80070057u)
/* A call from a thread other than the user-interface thread; nothing ran. */
#define PAPERLET_E_WRONG_THREAD ((paperlet_status)0x8001010Eu)
/* An internal failure that is none of the above: a fault of the library. */
#define PAPERLET_E_UNEXPECTED ((paperlet_status)0x8000FFFFu)
/* Data for a widget-array element (an item's index) that was never added. */
#define PAPERLET_E_ELEMENT_NOT_LOADED ((paperlet_status)0x800A0154u)
/* Loading a widget-array element that exists: tDisplayLines called again. */
#define PAPERLET_E_ELEMENT_ALREADY_LOADED ((paperlet_status)0x800A0168u)

/* Variant type tags: the automation VARTYPE numbers, plus UTF-8 text. */
enum {
    PAPERLET_VT_EMPTY = 0, /* an omitted optional argument */
    PAPERLET_VT_I2 = 2,    /* value.i2 */
    PAPERLET_VT_I4 = 3,    /* value.i4 */
    PAPERLET_VT_R8 = 5,    /* value.r8 */
    PAPERLET_VT_BSTR = 8,  /* value.utf16 with length in UTF-16 code units */
    PAPERLET_VT_BOOL = 11, /* value.boolean: True -1, False 0 */
    PAPERLET_VT_UTF8 = 30  /* value.utf8 with length in bytes (the number of VT_LPSTR) */
};

/* One argument. For the two text types `length` counts code units; -1 reads
 * up to a terminating zero. A null pointer is the empty text when `length` is
 * 0 and refused otherwise. The text is copied; the caller keeps ownership. */
typedef struct paperlet_variant {
    uint16_t vt;
    uint16_t reserved; /* 0 */
    int32_t length;
    union {
        int16_t i2;
        int32_t i4;
        double r8;
        int16_t boolean;
        const uint16_t* utf16;
        const char* utf8;
    } value;
} paperlet_variant;

/* Creates a control. `parent_window` is an optional native window id
 * (an X11 window, an HWND, ...) to embed the control in; NULL makes a
 * top-level widget that stays hidden until paperlet_set_visible. */
PAPERLET_API paperlet_status paperlet_create(void* parent_window, paperlet_control** out);
PAPERLET_API paperlet_status paperlet_destroy(paperlet_control* control);

PAPERLET_API paperlet_status paperlet_invoke(paperlet_control* control, const char* name,
                                             const paperlet_variant* args, size_t count);
PAPERLET_API paperlet_status paperlet_invoke_dispid(paperlet_control* control, uint32_t dispid,
                                                    const paperlet_variant* args, size_t count);
PAPERLET_API paperlet_status paperlet_invoke_slot(paperlet_control* control, int32_t slot,
                                                  const paperlet_variant* args, size_t count);

/* The message of the last call on this thread that failed, UTF-8; the empty
 * text after a call that succeeded. Valid until the next call on the thread. */
PAPERLET_API const char* paperlet_last_error(void);
/* The short message of a status ("Overflow", ...); never NULL. */
PAPERLET_API const char* paperlet_status_message(paperlet_status status);

/* Files are written whole or not at all: into a temporary file beside the
 * target, renamed over it once every write and the close succeeded. When any
 * step fails (a full disk, a folder that cannot be written) the call fails
 * with PAPERLET_E_INVALID_ARG, paperlet_last_error says why, and the file
 * that was at the target is as it was. */

/* Saves the form as a PNG file; `scale` device pixels per surface pixel
 * (above 0, at most 16). `path` is UTF-8. */
PAPERLET_API paperlet_status paperlet_render_png(paperlet_control* control, const char* path, double scale);
/* Saves the form as an SVG file, drawn as the screen draws it: shapes as
 * paths, texts as text in their fonts by name, in the form's own pixels.
 * `path` is UTF-8. */
PAPERLET_API paperlet_status paperlet_render_svg(paperlet_control* control, const char* path);
/* Prints the form as a PDF file at `path` (UTF-8), portrait: a page for every
 * page of the grid's stored lines, the totals on the last, each page
 * numbered; only the items the host marked for printing; texts stay text.
 * `page_size` is "A4", "Letter", "Legal" or "A5" in any letter case, or NULL
 * for the paper of the user's regional settings. PAPERLET_E_INVALID_ARG for
 * another size, a form without area or a file that cannot be written;
 * PAPERLET_E_NOT_IMPLEMENTED on a backend that cannot print. */
PAPERLET_API paperlet_status paperlet_print_pdf(paperlet_control* control, const char* path, const char* page_size);
/* What a printed PDF says of itself besides its pages, for
 * paperlet_print_pdf_ex. Set `struct_size` to sizeof(paperlet_pdf_options):
 * later versions add fields only at the end, and a host built against an
 * older header gets the defaults for the fields it does not know. A
 * zero-filled struct with only `struct_size` set asks for what
 * paperlet_print_pdf gives. */
#define PAPERLET_PDF_DATE_NONE 0 /* no date, or SOURCE_DATE_EPOCH's when it is set */
#define PAPERLET_PDF_DATE_GIVEN 1 /* the date in `created` */
typedef struct paperlet_pdf_options {
    size_t struct_size;
    /* As for paperlet_print_pdf; NULL: the paper of the regional settings. */
    const char* page_size;
    /* UTF-8. A NULL title is the file's name without its extension, as
     * paperlet_print_pdf titles it; an empty one leaves the title out. A NULL
     * or empty author leaves the author out. */
    const char* title;
    const char* author;
    /* Nonzero: a PDF/A-1b file, with the XMP metadata archives check. */
    int32_t archival;
    /* PAPERLET_PDF_DATE_NONE or PAPERLET_PDF_DATE_GIVEN. Without a date the
     * same form gives the same bytes, so an archive can de-duplicate. */
    int32_t date;
    /* With PAPERLET_PDF_DATE_GIVEN: seconds since 1970-01-01 UTC. */
    int64_t created;
} paperlet_pdf_options;
/* paperlet_print_pdf as `options` say; NULL options are the defaults. A
 * `struct_size` smaller than the first version's or a `date` this version
 * does not know is refused with PAPERLET_E_INVALID_ARG, and so is a date
 * before 1970 or after 9999. */
PAPERLET_API paperlet_status paperlet_print_pdf_ex(paperlet_control* control, const char* path,
                                                   const paperlet_pdf_options* options);
/* Saves the form as an image file in `format`: "png", "jpeg", "bmp" or
 * "tiff", in any letter case; `scale` as for paperlet_render_png, `path`
 * UTF-8. PAPERLET_E_INVALID_ARG for another format name,
 * PAPERLET_E_NOT_IMPLEMENTED for one this build cannot write (the Windows
 * build writes PNG only). */
PAPERLET_API paperlet_status paperlet_render_image(paperlet_control* control, const char* path, const char* format,
                                                   double scale);
/* The widget dump as a UTF-8 JSON text, to be freed with paperlet_free_string.
 * schema/dump.schema.json in the source tree describes it. */
PAPERLET_API paperlet_status paperlet_dump_json(paperlet_control* control, char** out_json);
PAPERLET_API void paperlet_free_string(char* text);

/* Plays a form description on the control, as the `paperlet` command plays
 * a form file: `text` is `length` bytes of UTF-8 JSON (no terminating zero
 * needed), an array of calls, each the member name and its arguments in
 * interface order (["Width", 640], ["AddTrans", "A-1", null, ...]), user
 * actions ("@focus", "@key", ...) included. Every call is made, in order,
 * also after one fails. PAPERLET_OK when every call succeeded; else the
 * status of the first call that failed, with paperlet_last_error naming it
 * ("paperlet_play_json: call 3 (Widht): 0x80020006 Unknown name") and
 * counting the others. A text that is no form description (malformed JSON,
 * no array, larger than 64 MiB) plays nothing and gives
 * PAPERLET_E_INVALID_ARG with the parser's reason; a NULL text
 * PAPERLET_E_POINTER. */
PAPERLET_API paperlet_status paperlet_play_json(paperlet_control* control, const char* text, size_t length);

/* paperlet_play_json, and then `handler` (when not NULL) told of every call
 * that failed, in order: its number counting from 1 (0 for a text that is no
 * form description), the member's name as the form writes it ("" when the
 * call has none), its status and its message as paperlet_last_error words
 * it. The texts are valid during the handler only; the handler may not call
 * the library. The status is paperlet_play_json's. */
typedef void (*paperlet_play_failure_handler)(void* context, size_t number, const char* member, paperlet_status status,
                                              const char* message);
PAPERLET_API paperlet_status paperlet_play_json_each(paperlet_control* control, const char* text, size_t length,
                                                     paperlet_play_failure_handler handler, void* context);

/* The control's QWidget*, for Qt hosts.
 *
 * Ownership: the control owns the widget until the host gives it a parent
 * (adds it to a layout or a window); from then on the parent deletes it with
 * itself, as Qt's parents do, and the host may also delete it outright.
 * Either order is safe. paperlet_destroy deletes the widget when it is still
 * there, which takes it out of the host's layout. Once the host has deleted
 * it, the handler hears no more events, every call on the control fails with
 * PAPERLET_E_INVALID_ARG ("the host deleted the control's widget"), and
 * paperlet_destroy frees the rest of the control without touching it. */
PAPERLET_API paperlet_status paperlet_qwidget(paperlet_control* control, void** out_widget);
/* Shows or hides a control that has no parent window; showing it without a
 * display is refused with PAPERLET_E_NOT_IMPLEMENTED. */
PAPERLET_API paperlet_status paperlet_set_visible(paperlet_control* control, int visible);
/* Lays the form out right to left (nonzero) or left to right (0): mirrored
 * about its width, the grid's first column at the right and its scroll bar
 * at the left. A control under a parent window that is laid out right to
 * left starts mirrored; this overrides it. */
PAPERLET_API paperlet_status paperlet_set_right_to_left(paperlet_control* control, int right_to_left);
/* Processes the waiting window messages, for hosts without a Qt event loop.
 * Before the first paperlet_create there are none, and it succeeds. */
PAPERLET_API paperlet_status paperlet_process_events(void);

/* The member table: slots run from 1 to paperlet_member_count(). */
PAPERLET_API int32_t paperlet_member_count(void);
/* NULL for a slot outside the table. */
PAPERLET_API const char* paperlet_member_name(int32_t slot);
/* 0 for a slot outside the table. */
PAPERLET_API uint32_t paperlet_member_dispid(int32_t slot);

/* The kind of a member, as automation's invoke kinds number them; 0 for a
 * slot outside the table. */
#define PAPERLET_KIND_METHOD 1
#define PAPERLET_KIND_PROPERTY_PUT 4
PAPERLET_API int32_t paperlet_member_kind(int32_t slot);
/* The number of parameters, the assigned value of a property put included
 * (it is the last); -1 for a slot outside the table. */
PAPERLET_API int32_t paperlet_member_param_count(int32_t slot);
/* A parameter's name, `index` counting from 0; NULL outside the table. */
PAPERLET_API const char* paperlet_member_param_name(int32_t slot, int32_t index);
/* A parameter's type as the variant tag its argument is coerced to:
 * PAPERLET_VT_I2, _I4, _R8, _BOOL, or _BSTR for a text; PAPERLET_VT_EMPTY
 * outside the table. */
PAPERLET_API uint16_t paperlet_member_param_type(int32_t slot, int32_t index);
/* 1 when the parameter may be omitted, 0 when not, -1 outside the table. */
PAPERLET_API int32_t paperlet_member_param_optional(int32_t slot, int32_t index);
/* The member of a name (UTF-8, any letter case): its slot and dispatch id,
 * each pointer may be NULL. PAPERLET_E_UNKNOWN_NAME when none has it. */
PAPERLET_API paperlet_status paperlet_find_member(const char* name, int32_t* out_slot, uint32_t* out_dispid);

/* The library's version, "MAJOR.MINOR.PATCH"; each part also through its
 * pointer when that is not NULL. A host compares it with the
 * PAPERLET_VERSION_* macros of the headers it was built with. */
PAPERLET_API const char* paperlet_version(int32_t* major, int32_t* minor, int32_t* patch);

/* The form drawn as 8-bit red, green, blue and alpha per pixel, not
 * premultiplied, rows from the top, `width` * 4 bytes a row with nothing
 * between rows. `scale` as for paperlet_render_png.
 *
 * paperlet_render_rgba copies the pixels into the caller's `buffer` of
 * `buffer_size` bytes. The size of the image comes back in `out_width` and
 * `out_height` (either may be NULL) whether or not it fits: a buffer that is
 * too small gets nothing and the call fails with PAPERLET_E_INVALID_ARG. A
 * NULL buffer with a size of 0 asks for the size only, and succeeds; the form
 * is drawn for that too, so a host that draws often keeps its buffer. */
PAPERLET_API paperlet_status paperlet_render_rgba(paperlet_control* control, double scale, uint8_t* buffer,
                                                  size_t buffer_size, int32_t* out_width, int32_t* out_height);
/* The same into a buffer of the library's, to be freed with
 * paperlet_free_image; `out_width` and `out_height` may be NULL. */
PAPERLET_API paperlet_status paperlet_render_rgba_alloc(paperlet_control* control, double scale,
                                                        uint8_t** out_pixels, int32_t* out_width,
                                                        int32_t* out_height);
PAPERLET_API void paperlet_free_image(uint8_t* pixels);

/* What a user does on the finished form, through the widgets' own event
 * path, as the form player's @focus, @key, @tab and @scroll do. A widget is
 * named as the dump names it without its index ("Qty", "TotalTotal",
 * "Texts"); `index` is the element of an array, 0 for a single widget.
 *
 * paperlet_user_focus clicks the widget: it takes the focus if it can. A
 * widget that does not exist gives PAPERLET_E_ELEMENT_NOT_LOADED, a hidden
 * one PAPERLET_E_INVALID_ARG. */
PAPERLET_API paperlet_status paperlet_user_focus(paperlet_control* control, const char* widget, int32_t index);
/* A key pressed and released in the widget, which is clicked first when it
 * has not the focus. `key` is a virtual-key code; `modifiers` 0 or
 * PAPERLET_MODIFIER_SHIFT. */
#define PAPERLET_KEY_TAB 9
#define PAPERLET_KEY_LEFT 37
#define PAPERLET_KEY_UP 38
#define PAPERLET_KEY_RIGHT 39
#define PAPERLET_KEY_DOWN 40
#define PAPERLET_MODIFIER_SHIFT 1u
PAPERLET_API paperlet_status paperlet_user_key(paperlet_control* control, const char* widget, int32_t index,
                                               int32_t key, uint32_t modifiers);
/* The Tab key (Shift+Tab with PAPERLET_MODIFIER_SHIFT) wherever the focus is. */
PAPERLET_API paperlet_status paperlet_user_tab(paperlet_control* control, uint32_t modifiers);
/* The grid's scroll bar dragged to `value`; it stops at the ends. */
PAPERLET_API paperlet_status paperlet_user_scroll(paperlet_control* control, int32_t value);
/* A double click on a cell of the grid ("Qty", row `index`); a widget that
 * is no cell gives PAPERLET_E_INVALID_ARG. */
PAPERLET_API paperlet_status paperlet_user_double_click(paperlet_control* control, const char* widget, int32_t index);
#define PAPERLET_KEY_ENTER 13

/* Events: what the user does on the form, told to the host (the list is
 * include/paperlet/events.def). A field of -1 means none: no row, no stored
 * line. A stored line is its slot in the store, from 1 (the n-th AddTrans).
 *
 * Thread and timing: a handler runs on the user-interface thread, never
 * inside a member call. An event raised during a call (a user action, a
 * member that processes window messages) is told when the outermost call
 * returns; one raised by the user in the event loop once that input is
 * handled, from the loop (paperlet_process_events or the host's own loop).
 * Events come in the order raised: a Down key in the last row tells
 * PAPERLET_EVENT_SCROLLED, then PAPERLET_EVENT_FOCUS_MOVED for the line that
 * came into the focused cell.
 *
 * Ownership: the event and its texts are the library's, valid until the
 * handler returns; copy what is kept. A handler may call any function on the
 * control, paperlet_destroy included: the control is then freed when the
 * handler returns and the events still waiting are dropped. */
#define PAPERLET_EVENT_FOCUS_MOVED 1
#define PAPERLET_EVENT_FOCUS_LEFT 2
#define PAPERLET_EVENT_LINE_ACTIVATED 3
#define PAPERLET_EVENT_SCROLLED 4

/* The focus moved to a widget of the form: a cell (`widget` the column,
 * `index` its displayed row, `line` the stored line it shows or -1 for an
 * empty row), a total box or the scroll bar (`index` and `line` -1), or a
 * placed item (`widget` its array, "Texts", `index` its element). Also told
 * when a scroll brings another line into the focused cell. */
typedef struct paperlet_focus_moved {
    const char* widget;
    int32_t index;
    int32_t line;
} paperlet_focus_moved;

/* Enter or a double click on a cell of a row that shows a stored line. */
typedef struct paperlet_line_activated {
    const char* column;
    int32_t row;
    int32_t line;
} paperlet_line_activated;

/* The grid's scroll bar took `value` and the rows were refilled;
 * `first_line` is the stored line the first row shows, or -1. */
typedef struct paperlet_scrolled {
    int32_t value;
    int32_t first_line;
} paperlet_scrolled;

/* One event: `kind` says which member of `data` holds it (none for
 * PAPERLET_EVENT_FOCUS_LEFT, which has no fields). */
typedef struct paperlet_event {
    int32_t kind;
    union {
        paperlet_focus_moved focus_moved;
        paperlet_line_activated line_activated;
        paperlet_scrolled scrolled;
    } data;
} paperlet_event;

typedef void (*paperlet_event_handler)(paperlet_control* control, const paperlet_event* event, void* user_data);

/* Sets the control's one handler (NULL: none). `user_data` is passed back as
 * given. The Qt widget of paperlet_qwidget signals the events either way. */
PAPERLET_API paperlet_status paperlet_set_event_handler(paperlet_control* control, paperlet_event_handler handler,
                                                        void* user_data);
/* "focus_moved" for PAPERLET_EVENT_FOCUS_MOVED, and so on; NULL for a kind
 * that is none. */
PAPERLET_API const char* paperlet_event_name(int32_t kind);

/* The header a screen reader says for grid column `column` (0 to 8, in the
 * order Item, Description, Unit, Quantity, Price, Discount, Subtotal, Tax,
 * Total), as UTF-8; NULL or "" gives the column its own header back.
 * PAPERLET_E_INVALIDARG for another column. */
PAPERLET_API paperlet_status paperlet_set_column_header(paperlet_control* control, int32_t column,
                                                        const char* header);

#ifdef __cplusplus
}
#endif

#endif /* PAPERLET_PAPERLET_H */
