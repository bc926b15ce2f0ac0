# Run by CTest before testing (a TEST_INCLUDE_FILES script): adds one test per GoogleTest suite of
# one executable. Each test starts the executable, a QML engine and often a stand-in server, which
# costs more than most of the checks themselves; one process per suite pays for that once.
# Inputs: exe (the test executable), prefix (prepended to suite names), out (the generated test
# list, remade when the executable is newer), props (properties of every test, key/value list).
if(NOT EXISTS "${out}" OR "${exe}" IS_NEWER_THAN "${out}")
  if(NOT EXISTS "${exe}")
    add_test("${prefix}NOT_BUILT" "${exe}")
    return()
  endif()
  execute_process(COMMAND "${exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    # A test that fails with the reason, rather than tests that silently vanish.
    file(WRITE "${out}" "add_test([==[${prefix}LIST_TESTS]==] [==[${exe}]==] --gtest_list_tests)\n")
    include("${out}")
    file(REMOVE "${out}")
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # Suite lines start at the first column and end with a dot (a typed suite adds a comment).
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${prefix}${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${prefix}${suite}]==] PROPERTIES ${props})\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${script}")
endif()
include("${out}")
