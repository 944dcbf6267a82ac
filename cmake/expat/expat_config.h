/* expat's settings for the Windows and web builds (cmake/WorkbookReader.cmake):
   what its configure finds on either, little-endian both.  The reader sets
   each parser's hash salt, so the poor entropy source is never used. */
#ifndef EXPAT_CONFIG_H
#define EXPAT_CONFIG_H 1

#define BYTEORDER 1234
#define HAVE_FCNTL_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_MEMORY_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRINGS_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define PACKAGE "expat"
#define PACKAGE_NAME "expat"
#define PACKAGE_URL ""
#define STDC_HEADERS 1
#define XML_CONTEXT_BYTES 1024
/* No parts of a workbook have a document type, and namespaces are matched
   by their local names: the parser is built without either, smaller for the
   web page. */
#if !defined(_WIN32)
#define XML_POOR_ENTROPY 1
#endif

#endif
