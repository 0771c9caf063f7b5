# cmake -DFILE=<qmlcachegen output> -P SortQmlCacheDeclarations.cmake
#
# Sorts the register variables each compiled function of a qmlcachegen output
# declares first. Qt 6.4's qmlcachegen writes them in the order of hashes keyed
# by pointers, which changes from run to run; sorted, the same QML gives the same
# source every time, so ccache can share its object between clones. They are
# plain locals without initialisers, so their order changes nothing.
cmake_minimum_required(VERSION 3.24)
file(READ "${FILE}" content)
# Every declaration ends with a semicolon, which CMake lists split on.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" content "${content}")
set(declarations "Q_UNUSED\\(argumentsPtr\\)\n([A-Za-z_][^\n=()${semicolon}]*[ *&]r[0-9]+_[0-9]+${semicolon}\n)+")
set(sorted_content "")
while(TRUE)
    string(REGEX MATCH "${declarations}" block "${content}")
    if(block STREQUAL "")
        break()
    endif()
    string(FIND "${content}" "${block}" at)
    string(LENGTH "${block}" length)
    string(SUBSTRING "${content}" 0 ${at} before)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${content}" ${after} -1 content)
    string(REGEX REPLACE "\n$" "" block "${block}")
    string(REPLACE "\n" ";" lines "${block}")
    list(POP_FRONT lines unused)
    list(SORT lines)
    list(JOIN lines "\n" lines)
    string(APPEND sorted_content "${before}${unused}\n${lines}\n")
endwhile()
string(APPEND sorted_content "${content}")
string(REPLACE "${semicolon}" ";" sorted_content "${sorted_content}")
file(WRITE "${FILE}" "${sorted_content}")
