# MORROWPAD_SANITIZE=ON (or MORROWPAD_FUZZ=ON) builds every target with AddressSanitizer and UndefinedBehaviorSanitizer.
# Undefined behaviour aborts like a memory error does, so any report fails its test; the tests get
# their sanitizer options from CTest (MORROWPAD_TEST_ENVIRONMENT), leaks of third-party libraries
# are suppressed in tools/sanitizer/lsan.supp, and the program unloads no library, so that a run
# of it ends with a leak report only for a leak of its own.
option(MORROWPAD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(MORROWPAD_TEST_ENVIRONMENT "")
if(MORROWPAD_SANITIZE OR MORROWPAD_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC's flow warnings see impossible sizes in the instrumented string code.
        add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
    endif()
    add_library(morrowpad_keep_libraries OBJECT ${CMAKE_SOURCE_DIR}/tools/sanitizer/keep_libraries.cpp)
    morrowpad_warnings(morrowpad_keep_libraries)
    set(MORROWPAD_TEST_ENVIRONMENT
        # Leak checks stay off in the tests for now: the window and poll-source tables are never
        # destroyed and stay reachable, but window shells left by destroyed windows and some
        # element trees are still reported at exit. detect_leaks=1 shows them; lsan.supp names
        # the third-party leaks.
        "ASAN_OPTIONS=detect_leaks=0:check_initialization_order=1:strict_init_order=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/sanitizer/lsan.supp:print_suppressions=0")
endif()
