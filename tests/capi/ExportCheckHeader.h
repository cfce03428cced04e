/* For the export check's own test: a header that declares one function qvstrovi.dll lacks and
 * none of those it has; a name in a comment, qvstrovi_close(Vi), declares nothing. */
ViStatus _VI_FUNC qvstrovi_NotExported(ViSession Vi);
