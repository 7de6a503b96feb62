# The icons of the stroke icon set that the application draws. Only these are bundled into the
# resources, as :/icons/<name>.svg; an icon a view starts using is added here by its tabler name.
set(KORVANE_ICONS
  # alert dialogs
  device-desktop        # several monitors: a monitor on its stand
  alert-square-rounded  # first violation: an exclamation mark in a rounded square
  shield-off            # exam terminated
  hourglass-off         # time is up
  door-exit             # leaving the exam
  circle-check          # exam submitted
  alert-triangle        # errors
  info-circle           # neutral information
  # the exam screen
  clock                 # time left
  check                 # finishing the exam
  # results
  hourglass             # grading under way
  eye-off               # grades not released yet
  # question views
  circle-x              # a choice that does not affirm
  code                  # code editor
  eye                   # code to read
  # sign-in and registration
  user
  mail
  circle-key            # password field
  wifi-off              # no connection
  # hub modules and the class badge
  book                  # courses and exercises
  file-check            # projects
  list-check            # evaluations
  bulb                  # resources
  list                  # settings
  refresh               # checking for updates, refreshing lists
  arrow-left            # back
  chevron-right         # settings rows
  logout                # signing out
  device-usb            # where to save a rescue copy
  # window buttons, when the Windows icon font is missing
  square
  x
)

set(KORVANE_ICON_SET_DIR "${PROJECT_SOURCE_DIR}/node_modules/@tabler/icons/icons/outline")

# Adds the listed icons to <target>'s resources, failing the configuration when one is missing:
# the set is installed by scripts/setup, not kept in the repository.
function(korvane_bundle_icons target)
  set(files)
  set(missing)
  foreach(name IN LISTS KORVANE_ICONS)
    set(file "${KORVANE_ICON_SET_DIR}/${name}.svg")
    if(EXISTS "${file}")
      list(APPEND files "${file}")
    else()
      list(APPEND missing "${name}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing_text)
    message(FATAL_ERROR
      "Icons not found in ${KORVANE_ICON_SET_DIR}: ${missing_text}.\n"
      "The icon set is installed by scripts/setup (npm ci); run it, then configure again. "
      "If the icon set is installed, check the names in src/widgets/icons/icons.cmake.")
  endif()
  qt_add_resources(${target} "korvane_icons"
    PREFIX /icons
    BASE "${KORVANE_ICON_SET_DIR}"
    FILES ${files}
  )
  # Our own drawings in the set's style, for what the set has no icon of.
  set(drawn_dir "${PROJECT_SOURCE_DIR}/src/widgets/icons/drawn")
  qt_add_resources(${target} "korvane_drawn_icons"
    PREFIX /icons
    BASE "${drawn_dir}"
    FILES "${drawn_dir}/bulb-question.svg"   # nothing to show: a light bulb holding a question mark
          "${drawn_dir}/window-minimize.svg" # the minimise button: the set's minus, lowered onto a pixel row
  )
endfunction()
