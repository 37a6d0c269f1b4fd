# The media types the player takes have one home, the desktop entry's
# MimeType= line; the desktop link (MPRIS) reads them from a header made here.
set(desktop_entry ${CMAKE_SOURCE_DIR}/resources/desktop/zantor-player.desktop)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desktop_entry})
file(READ ${desktop_entry} entry_text)
string(REGEX MATCH "\nMimeType=([^\n]*)" mime_line "${entry_text}")
set(mime_types "${CMAKE_MATCH_1}") # "a/b;c/d;": a list as it stands
set(mime_items "")
foreach(type ${mime_types})
    string(APPEND mime_items "    QStringLiteral(\"${type}\"),\n")
endforeach()
if(NOT mime_items)
    message(FATAL_ERROR "${desktop_entry} names no media types (MimeType=)")
endif()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/desktopmimetypes.h CONTENT
"// Made by the build from resources/desktop/zantor-player.desktop (MimeType=).
#pragma once

#include <QStringList>

namespace shell {

inline const QStringList kDesktopMimeTypes = {
@mime_items@};

} // namespace shell
" @ONLY)
target_include_directories(zantor_shell PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
