# The window test: the program under Xvfb in both themes, checked by its
# panel colours, its memory and startup time reported. The helper grabs the
# screen with Xlib; the test skips (exit 77) when Xvfb is not installed.
pkg_check_modules(X11 IMPORTED_TARGET x11)
if(X11_FOUND)
  add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.c)
  target_link_libraries(window_probe PRIVATE PkgConfig::X11 PkgConfig::LIBPNG m)
  add_test(NAME desktop.window_themes
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_test.sh
                   $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-test)
  # The window tests wait for frames and colours, each wait up to two
  # minutes: a busy machine makes them slow, not wrong. Each run has an Xvfb
  # server of its own (window_probe_run.sh), so they run beside each other
  # and the other tests; the longest first (COST), so that they do not run
  # on alone at the end.
  set_tests_properties(desktop.window_themes PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 3000 COST 300)
  # The braking page shows its typeset formula in both themes.
  add_test(NAME desktop.window_formula
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/formula_window_test.sh
                   $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-test)
  set_tests_properties(desktop.window_formula PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 COST 100)
  # A value typed with its own unit, and an empty required box, on the
  # stopping-sight-distance page in both themes.
  add_test(NAME desktop.window_inputs
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/input_window_test.sh
                   $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-test)
  set_tests_properties(desktop.window_inputs PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 COST 200)
  # A figure shown at less than half its raster's size keeps the underscore
  # of its summary line.
  add_test(NAME desktop.window_figure_text
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/figure_window_test.sh
                   $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-test)
  set_tests_properties(desktop.window_figure_text PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 COST 100)
  # What the window shows at 1320 x 860 and 1920 x 1080 in both themes, read
  # back from the frames the program reports and from the screen's pixels.
  add_executable(drawn_text_check ${CMAKE_CURRENT_LIST_DIR}/drawn_text_check.cpp)
  target_link_libraries(drawn_text_check PRIVATE desktop)
  # One test for each theme and size, so that they run side by side rather
  # than one after another at the end of the run.
  foreach(theme dark light)
    foreach(width 1320 1920)
      add_test(NAME desktop.window_layout.${theme}-${width}
               COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_layout_test.sh
                       $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                       $<TARGET_FILE:drawn_text_check> ${CMAKE_CURRENT_BINARY_DIR}/window-layout/${theme}-${width}
                       ${theme} ${width})
      set_tests_properties(desktop.window_layout.${theme}-${width} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 COST 400)
    endforeach()
  endforeach()
  # A question asked: the asked result leads and is in view, the card echoes
  # the question read, no box keeps the keyboard, an unplaced value's inputs
  # stay empty with the note.
  add_test(NAME desktop.window_question
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/question_window_test.sh
                   $<TARGET_FILE:ostrel-transportation> $<TARGET_FILE:window_probe>
                   $<TARGET_FILE:drawn_text_check> ${CMAKE_CURRENT_BINARY_DIR}/window-question)
  set_tests_properties(desktop.window_question PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800 COST 200)
endif()
