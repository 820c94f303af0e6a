# Run by CPack on the package it has made. CPack gives the members of the
# package's ar archive the modes of the files it made them from, which follow
# the umask; they get the 100644 that dpkg-deb writes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE ${package} size)
    # Each member: a 60-byte header, whose mode is its bytes 40 to 47 and
    # whose length its bytes 48 to 57, then its data, padded to an even length.
    set(offset 8)
    while(offset LESS size)
        file(READ ${package} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 length)
        string(STRIP "${length}" length)
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc status=none"
            ${package} ${mode_offset} COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
    endwhile()
endforeach()
