# Run by CPack on the staged files, after stripping: the .comment section holds only the names of the
# compilers that built the programs, which Debian's own packages leave out too.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no programs staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_SHOPRANK_OBJCOPY}" --remove-section=.comment "${program}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
