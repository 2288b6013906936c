# One warning set for every target of the project: call morrowpad_warnings(<target>).
function(morrowpad_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
        # designated initialisers leave the other members at their defaults on purpose
        -Wno-missing-field-initializers)
    if(MORROWPAD_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
