#pragma once

#include <string>
#include <string_view>
#include <vector>

// Entries as text editors and mail programs leave them. "Ophalen" reads plain
// ASCII only, and the jury refuses what it refuses; but a refused file whose
// only fault is one of the changes below still tells the jury what its board
// gives once the change is undone, and a file that is no text at all says
// what it is.

struct UndoneChanges {
    std::string text;                 // the file with the changes undone
    std::vector<std::string> changes; // in Dutch, one per change; empty: none found
};

// Undoes what editors and mail programs do to a plain text file: a UTF-8
// byte-order mark, UTF-16 or UTF-32 with a byte-order mark (decoded and
// written as UTF-8), every line end doubled (CR CR LF) and blanks after the
// numbers on lines 1 to N + 4.
UndoneChanges UndoEditorChanges(std::string_view bytes);

// What a file that is no text is, judged by its content ("een PDF-bestand",
// "een Word-document", "een afbeelding (PNG)"); empty when it may be text.
// Only the first bytes are needed.
std::string NonTextKind(std::string_view bytes);
