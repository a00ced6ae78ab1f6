# Runs last at install time: writes the installer list "_install_dat.idata"
# into the prefix, one Windows-style path a line, relative to the prefix, for
# every file this install put there. The installer itself is not listed: it
# stays in the source. Files that the installed programs made later (logs,
# status files) are not in the install manifest, so they are never listed.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(list_file "${prefix}/_install_dat.idata")
set(lines "")
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH relative "${prefix}" "${installed}")
  if(relative MATCHES "^\\.\\./" OR relative STREQUAL "_install_dat.idata" OR relative STREQUAL "${HM_INSTALLER_NAME}")
    continue()
  endif()
  string(REPLACE "/" "\\" relative "${relative}")
  list(APPEND lines "${relative}")
endforeach()
list(REMOVE_DUPLICATES lines)
list(SORT lines)
string(REPLACE ";" "\r\n" text "${lines}")
file(WRITE "${list_file}" "${text}\r\n")
list(LENGTH lines count)
message(STATUS "Installer list: ${list_file} (${count} files)")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list_file}")
