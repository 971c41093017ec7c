/* minizip's stdio file functions (ioapi.c) as the Windows build compiles them for the workbook
   writer: the zip container is opened by its UTF-8 name through _wfopen, so a workbook in a
   folder or under a name outside the ANSI code page (a Japanese one) can be written. The file
   is ioapi.c itself, with its fopen64 replaced. */
#include <windows.h>

#include <stdio.h>

#include "ioapi.h"

static FILE* OpenUtf8Name(const char* name, const char* mode) {
  static wchar_t wideName[32768];
  wchar_t wideMode[8];
  if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wideName, 32768) ||
      !MultiByteToWideChar(CP_UTF8, 0, mode, -1, wideMode, 8))
    return NULL;
  return _wfopen(wideName, wideMode);
}

#undef fopen64
#define fopen64 OpenUtf8Name
#include "ioapi.c"
