// The prompt and the report as GTK 3 windows. This plugin is the only code
// that links GTK: the POSIX platform layer opens it at run time when a window
// is wanted, so the programs start and work where GTK is missing.
//
// The windows are plain toplevels with the dialog type hint rather than
// GtkDialog, which logs a complaint on every dialog that has no parent window,
// and neither window has one.
#include "frontend/posix/gtk/gtk_windows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Whether a display could be opened; GTK is set up once per process. The
// program's own name names its windows to the window manager and to
// accessibility tools.
bool displayOpened() {
  static const bool opened = [] {
    g_set_prgname(program_invocation_short_name);
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return opened;
}

// Byte strings as GTK shows them: lone CR bytes become line breaks, and bytes
// that are not UTF-8 (a name in another encoding) each show as U+FFFD.
std::string shown(const char* bytes) {
  std::string text = bytes;
  std::replace(text.begin(), text.end(), '\r', '\n');
  gchar* valid = g_utf8_make_valid(text.c_str(), -1);
  text = valid;
  g_free(valid);
  return text;
}

// How a modal window ended: OK (a click, or Enter on the default button or in
// the field) or any way of leaving it (CANCEL, Esc, the close box).
struct Answer {
  bool ended = false;
  bool confirmed = false;
};

void confirm(GtkWidget*, gpointer answer) {
  static_cast<Answer*>(answer)->confirmed = true;
  static_cast<Answer*>(answer)->ended = true;
}

void leave(GtkWidget*, gpointer answer) { static_cast<Answer*>(answer)->ended = true; }

gboolean closeRequested(GtkWidget* window, GdkEvent*, gpointer answer) {
  leave(window, answer);
  return TRUE;  // destroyed by closeWindow, once the answer has been read
}

gboolean keyPressed(GtkWidget* window, GdkEventKey* event, gpointer answer) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  leave(window, answer);
  return TRUE;
}

// A modal toplevel window, returned, with the vertical box inside it in
// `box`; centred unless x and y are both non-negative.
GtkWidget* newWindow(const char* caption, int x, int y, Answer& answer, GtkWidget*& box) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), shown(caption).c_str());
  gtk_window_set_modal(GTK_WINDOW(window), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  if (x >= 0 && y >= 0) {
    gtk_window_move(GTK_WINDOW(window), x, y);
  } else {
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(closeRequested), &answer);
  g_signal_connect(window, "key-press-event", G_CALLBACK(keyPressed), &answer);
  box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  gtk_widget_set_size_request(box, 320, -1);
  gtk_container_add(GTK_CONTAINER(window), box);
  return window;
}

// A row of buttons at the bottom right of the box.
GtkWidget* newButtonRow(GtkWidget* box) {
  GtkWidget* row = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(row), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(row), 6);
  gtk_box_pack_end(GTK_BOX(box), row, FALSE, FALSE, 0);
  return row;
}

GtkWidget* addButton(GtkWidget* row, const char* text, GCallback clicked, Answer& answer) {
  GtkWidget* button = gtk_button_new_with_label(text);
  g_signal_connect(button, "clicked", clicked, &answer);
  gtk_container_add(GTK_CONTAINER(row), button);
  return button;
}

// Shows the window with the focus on `focus` and the default on `button`,
// and runs its events until it is answered.
void runModal(GtkWidget* window, GtkWidget* focus, GtkWidget* button, const Answer& answer) {
  gtk_widget_set_can_default(button, TRUE);
  gtk_widget_grab_default(button);
  gtk_widget_grab_focus(focus);
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  while (!answer.ended) gtk_main_iteration();
}

// Takes the window off the screen before the program goes on with its files.
void closeWindow(GtkWidget* window) {
  gtk_widget_destroy(window);
  while (gtk_events_pending()) gtk_main_iteration();
}

// The work area of the primary monitor, or of the first one.
GdkRectangle workArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 800, 600};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

extern "C" int unmarkifyPromptWindow(const char* caption, const char* prompt,
                                     const char* defaultText, int x, int y, char* typed,
                                     size_t size) {
  if (size > 0) typed[0] = '\0';
  if (!displayOpened()) return 0;
  Answer answer;
  GtkWidget* box = nullptr;
  GtkWidget* window = newWindow(caption, x, y, answer, box);

  GtkWidget* label = gtk_label_new(shown(prompt).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);

  GtkWidget* field = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(field), shown(defaultText).c_str());
  gtk_entry_set_activates_default(GTK_ENTRY(field), TRUE);
  gtk_box_pack_start(GTK_BOX(box), field, FALSE, FALSE, 0);

  GtkWidget* row = newButtonRow(box);
  addButton(row, "CANCEL", G_CALLBACK(leave), answer);
  GtkWidget* ok = addButton(row, "OK", G_CALLBACK(confirm), answer);

  runModal(window, field, ok, answer);  // the focus selects the whole default text
  if (answer.confirmed && size > 0) {
    const char* text = gtk_entry_get_text(GTK_ENTRY(field));
    const size_t kept = strnlen(text, size - 1);
    std::memcpy(typed, text, kept);
    typed[kept] = '\0';
  }
  closeWindow(window);
  return 1;
}

extern "C" int unmarkifyReportWindow(const char* caption, const char* text) {
  if (!displayOpened()) return 0;
  Answer answer;
  GtkWidget* box = nullptr;
  GtkWidget* window = newWindow(caption, -1, -1, answer, box);

  // A long report scrolls inside at most two thirds of the screen.
  const GdkRectangle area = workArea();
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scrolled), TRUE);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
  gtk_scrolled_window_set_max_content_width(GTK_SCROLLED_WINDOW(scrolled), area.width * 2 / 3);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled), area.height * 2 / 3);
  gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);

  GtkWidget* label = gtk_label_new(shown(text).c_str());
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  gtk_container_add(GTK_CONTAINER(scrolled), label);

  GtkWidget* ok = addButton(newButtonRow(box), "OK", G_CALLBACK(leave), answer);
  // On the button, not the label: a selectable label given the focus selects
  // all its text, and Enter would not close the window.
  runModal(window, ok, ok, answer);
  closeWindow(window);
  return 1;
}
