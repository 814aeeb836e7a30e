#pragma once
// What a PDF says of itself, written into a file a PDF writer has made: the
// document information dictionary's author and date. The toolkits' writers
// stamp every file with the time it was made and some cannot name an
// author; this edits their output in place and moves the cross-reference
// table's offsets past the edit, so the file stays whole. No toolkit header
// may be included here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paperlet {

// A PDF date, "D:20270105040248Z", for `seconds` since 1970 UTC.
std::string pdfDate(int64_t seconds);
// An XMP date, "2027-01-05T04:02:48Z".
std::string xmpDate(int64_t seconds);
// A text as a PDF string, UTF-16 with its byte-order mark in hexadecimal,
// which needs no escapes: <FEFF0050...>.
std::string pdfText(std::string_view utf8);

// In `pdf`, a file with one cross-reference table (as Qt's writer makes):
// sets the information dictionary's /CreationDate to `created`, or takes it
// out without one; adds /Author `author` unless it is empty. False, with
// `pdf` as it was, when the file is not laid out as expected.
bool setPdfInfo(std::string& pdf, std::optional<int64_t> created, std::string_view author);

}  // namespace paperlet
