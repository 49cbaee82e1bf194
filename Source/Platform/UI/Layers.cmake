# The inner order of the interface layer, top first. A folder includes only folders on its
# own line and on the lines below it; the files at the layer's root (logging, whether a
# widget application exists) are below every folder. Tests/Platform/UI/CheckLayers.cmake
# keeps the order (ctest PlatformUILayers).
set(VG_UI_LAYERS
  # The tag of an action's sender; print and page set-up panels; forms and interface files.
  "Actions Printing InterfaceFiles"
  "Text"          # the text view (it drives the font panel)
  "Containers"    # scroll, split, tab, stack, collection and outline views, toolbars
  "Panels"        # alerts, sheets, save and font panels, popovers
  "Colors"        # the colour panel and colour wells
  "Controls"      # buttons, fields, sliders, pop-ups
  "Menus"         # menus, items, key equivalents
  "Pasteboard"    # the clipboard and drag and drop
  "Bindings"      # control bindings
  # The core, one concept: the application object (window list, key window, action
  # dispatch, current event), responders, events, views, windows with their modal runs
  # and sheets, their controllers, and the screens they are on.
  "Application Responder Events Views Windows Controllers Screens"
  "Images Fonts Cursors Sound"  # pictures and fonts as Qt's, cursors, sounds
)
