#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Entries as they arrive by e-mail: an mbox file (what mail programs export),
// one saved message, or a Maildir folder. Messages are read with GMime; every
// attachment or inline part whose content is a start-data file (whatever its
// name) is one entry, and a message without one is still reported, so no
// e-mail goes unnoticed. GMime stays inside this file's implementation.

// What a file holds, judged by its first bytes.
enum class MailFormat {
    None,    // not mail: a start-data file or anything else
    Mbox,    // messages each after a "From " line
    Message, // one message, starting with its header
};

// `head` is the start of the file (a few hundred bytes are enough).
MailFormat SniffMailFormat(std::string_view head);

// True when `folder` is a Maildir: it holds the subfolders cur and new.
bool IsMaildir(const std::string& folder);

// A message holding more header fields than this (every part has at least
// one) is refused, so that a message of countless tiny parts cannot fill the
// memory: GMime keeps about 2 kB per part.
constexpr std::size_t MaxMailHeaderFields = 10000;
// Likewise for parts: a message may not reach past this many lines that start
// with "--" (every part starts with one, even a part without headers).
constexpr std::size_t MaxMailParts = 10000;

// Where one row of a mailbox came from.
struct MailOrigin {
    std::string senderName; // as the sender wrote it, decoded; may be empty
    std::string address;    // the sender's e-mail address; may be empty
    // The From field as written when it names no address that can be read,
    // so the jury still sees who it was; it may hold an address.
    std::string rawSender;
    std::string date;        // local time "JJJJ-MM-DD UU:MM", or "zonder datum"
    int64_t time = 0;        // seconds since 1970, 0 without a date
    std::string attachment;  // the part's own file name, decoded; may be empty
    std::size_t message = 0; // 1, 2, ... in the order the messages were read
};

enum class MailItemKind {
    Entry,   // a part that is a start-data file: `bytes` holds it
    NoEntry, // a message without such a part: `note` names its attachments
    Refused, // a message that could not be read: `note` says why
};

struct MailItem {
    MailItemKind kind = MailItemKind::NoEntry;
    MailOrigin origin;
    std::string bytes; // an entry's content, decoded, at most MaxStartDataBytes + 1
    std::string note;
};

// The label of a row: "afzender, datum, bijlage" (the sender's name, or the
// address when the message gives no name). `withAddress` false leaves the
// address out, for pages that are published.
std::string MailLabel(const MailItem& item, bool withAddress);

// The label without the sender: "bericht 7, datum, bijlage".
std::string AnonymousMailLabel(const MailItem& item);

// Reads the mail file at `path` (already known to be `format`) and calls
// `found` for every entry and for every message without one, in the order of
// the file. `firstMessage` numbers the first message. Returns the number of
// messages read; `error` gets a Dutch reason when the file cannot be opened.
std::size_t ReadMailFile(const std::string& path, MailFormat format, std::size_t firstMessage,
                         const std::function<void(MailItem&&)>& found, std::string& error);

// The same for every message in the Maildir `folder` (cur and new, in byte
// order of the file names; tmp holds deliveries not yet finished).
std::size_t ReadMaildir(const std::string& folder, std::size_t firstMessage,
                        const std::function<void(MailItem&&)>& found, std::string& error);

// Whether a part's content is a start-data file, perhaps one that an editor
// or mail program changed (a byte-order mark, UTF-16 or UTF-32, doubled line
// ends, trailing blanks): its first line is a number and its next non-empty
// line starts with a digit. Such a part is an entry even if the reader refuses
// it, so the jury sees why.
bool LooksLikeStartData(std::string_view bytes);
