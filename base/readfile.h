#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Reading a file named by the user without ever blocking or flooding: what
// "Ophalen", the recovery file and `telmaris check` share. Plain POSIX, so
// that names are taken byte for byte.

// Dutch words for the failures a reader can meet; the rest keep the system's text.
std::string FileErrorText(int error);

// The same for a file being written, in the words a writer needs (a full
// disk, a read-only file system, a folder one may not write in).
std::string WriteErrorText(int error);
// What a file that is not a regular file is: "een map", "een pijp (FIFO)",
// "een socket", "een apparaat" or "iets anders".
std::string FileKindText(mode_t mode);

// "dit is geen gewoon bestand maar een pijp (FIFO)." and the like.
std::string NotRegularFileText(mode_t mode);
// "het bestand kan niet worden geopend: <reason>."
std::string CannotOpenText(int error);

// Reads at most `limit` bytes of the regular file at `path` into `buffer`.
// Returns an empty string on success, otherwise a Dutch reason ("het bestand
// kan niet worden geopend: geen leesrechten.").
std::string ReadEntryFile(const std::string& path, std::size_t limit, std::string& buffer);

// Reads standard input up to its end, keeping at most `limit` bytes in
// `buffer` (what is beyond is read no further). Returns an empty string on
// success, otherwise a Dutch reason.
std::string ReadStandardInput(std::size_t limit, std::string& buffer);
