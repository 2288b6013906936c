# MORROWPAD_FUZZ=ON (clang only) builds the libFuzzer targets under fuzz/. Every target gets the
# fuzzer's coverage instrumentation, and the sanitizers (Sanitizers.cmake) come with it.
option(MORROWPAD_FUZZ "Build the libFuzzer targets under fuzz/ (clang only)" OFF)

if(MORROWPAD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MORROWPAD_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
