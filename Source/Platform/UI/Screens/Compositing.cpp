/*
 * Asks the X server, afresh on each call, whether a client owns the compositing selection of the
 * program's screen.
 */
#include "Platform/UI/Screens/Compositing.h"

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace vg {

bool displayComposites() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return true;
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // Just the screen number is wanted: a display of ":0.1" gives screen 1 and the name
  // "_NET_WM_CM_S1". The host string is allocated by xcb, so it is freed here.
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  // The 1 asks for an existing atom only, so the question does not create the name on the server.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;  // never interned: nobody ever owned it
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return owned;
}

}  // namespace vg
