# Read by CTest each time it runs, once kill_resume_test is declared (this folder's tests come
# after its parent's): more kills than the twenty of a plain run (KORVANE_KILLS, as scripts/fuzz
# --kills sets it) get 45 s each instead of the 900 s in all, so that a run at scale goes
# through CTest with the test's own environment and is not cut short.
if("$ENV{KORVANE_KILLS}" MATCHES "^[0-9]+$" AND "$ENV{KORVANE_KILLS}" GREATER 20)
  math(EXPR _korvane_kill_timeout "$ENV{KORVANE_KILLS} * 45")
  set_tests_properties(kill_resume_test PROPERTIES TIMEOUT ${_korvane_kill_timeout})
endif()
