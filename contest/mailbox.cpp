#include "contest/mailbox.h"

#include "base/readfile.h"
#include "base/startdata.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Enough decoded bytes to see the first two lines of any start-data file,
// even as UTF-32.
constexpr std::size_t SniffBytes = 4096;

void InitGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <typename T> class GRef {
  public:
    explicit GRef(T* object = nullptr) : m_object(object) {}
    ~GRef() { reset(); }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    T* get() const { return m_object; }
    void reset(T* object = nullptr) {
        if (m_object != nullptr) {
            g_object_unref(m_object);
        }
        m_object = object;
    }

  private:
    T* m_object;
};

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankByte(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of the first bytes with a byte-order mark removed and UTF-16 or
// UTF-32 narrowed to one byte per character ('?' beyond ASCII).
std::string NarrowedHead(std::string_view b) {
    b = b.substr(0, SniffBytes);
    const auto startsWith = [&b](std::string_view mark) {
        return b.substr(0, mark.size()) == mark;
    };
    std::size_t unit = 1;
    std::size_t low = 0; // where the character's low byte lies in its unit
    if (startsWith(std::string_view("\xFF\xFE\0\0", 4))) {
        unit = 4;
    } else if (startsWith(std::string_view("\0\0\xFE\xFF", 4))) {
        unit = 4;
        low = 3;
    } else if (startsWith("\xFF\xFE")) {
        unit = 2;
    } else if (startsWith("\xFE\xFF")) {
        unit = 2;
        low = 1;
    } else if (startsWith("\xEF\xBB\xBF")) {
        return std::string(b.substr(3));
    } else {
        return std::string(b);
    }
    std::string out;
    for (std::size_t i = unit; i + unit <= b.size(); i += unit) {
        bool ascii = true;
        for (std::size_t k = 0; k < unit; ++k) {
            ascii = ascii && (k == low || b[i + k] == '\0');
        }
        out += ascii && static_cast<unsigned char>(b[i + low]) < 0x80 ? b[i + low] : '?';
    }
    return out;
}

std::string FromGChars(gchar* text) {
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

// The first mailbox of an address list, looking into groups.
InternetAddressMailbox* FirstMailbox(InternetAddressList* list) {
    if (list == nullptr) {
        return nullptr;
    }
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            return INTERNET_ADDRESS_MAILBOX(address);
        }
        if (INTERNET_ADDRESS_IS_GROUP(address)) {
            if (InternetAddressMailbox* inner = FirstMailbox(
                    internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)))) {
                return inner;
            }
        }
    }
    return nullptr;
}

void ReadSender(GMimeMessage* message, MailOrigin& origin) {
    InternetAddressMailbox* mailbox = FirstMailbox(g_mime_message_get_from(message));
    if (mailbox == nullptr) {
        mailbox = FirstMailbox(g_mime_message_get_sender(message));
    }
    if (mailbox == nullptr) {
        mailbox = FirstMailbox(g_mime_message_get_reply_to(message));
    }
    if (mailbox == nullptr) {
        const char* raw = g_mime_object_get_header(GMIME_OBJECT(message), "From");
        origin.rawSender = std::string(Trimmed(raw != nullptr ? raw : ""));
        return;
    }
    const char* address = internet_address_mailbox_get_addr(mailbox);
    origin.address = address != nullptr ? address : "";
    const char* name = internet_address_get_name(INTERNET_ADDRESS(mailbox));
    origin.senderName = std::string(Trimmed(name != nullptr ? name : ""));
    // Many mail programs put the address itself where the name belongs; the
    // name must never carry an address onto a published page.
    if (origin.senderName.find('@') != std::string::npos) {
        origin.senderName.clear();
    }
}

void ReadDate(GMimeMessage* message, MailOrigin& origin) {
    GDateTime* date = g_mime_message_get_date(message);
    if (date == nullptr) {
        origin.date = "zonder datum";
        return;
    }
    origin.time = g_date_time_to_unix(date);
    GDateTime* local = g_date_time_to_local(date);
    origin.date = FromGChars(g_date_time_format(local != nullptr ? local : date, "%Y-%m-%d %H:%M"));
    if (local != nullptr) {
        g_date_time_unref(local);
    }
}

// Up to `limit` decoded bytes of a part, or fewer when the first of them show
// no start data (then `entry` is false and nothing more is read, however
// large the part).
std::string ReadPart(GMimePart* part, std::size_t limit, bool& entry) {
    entry = false;
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (content == nullptr) {
        return {};
    }
    GMimeStream* raw = g_mime_data_wrapper_get_stream(content);
    if (raw == nullptr) {
        return {};
    }
    g_mime_stream_reset(raw);
    GRef<GMimeStream> decoded(g_mime_stream_filter_new(raw));
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64 ||
        encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
        encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
        GRef<GMimeFilter> filter(g_mime_filter_basic_new(encoding, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(decoded.get()), filter.get());
    }
    std::string bytes;
    char chunk[SniffBytes];
    bool sniffed = false;
    while (bytes.size() < limit) {
        const ssize_t n = g_mime_stream_read(decoded.get(), chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        bytes.append(chunk, std::min(static_cast<std::size_t>(n), limit - bytes.size()));
        if (!sniffed && bytes.size() >= SniffBytes) {
            sniffed = true;
            if (!LooksLikeStartData(bytes)) {
                return {};
            }
        }
    }
    entry = LooksLikeStartData(bytes);
    return entry ? bytes : std::string();
}

std::string PartName(GMimePart* part) {
    const char* name = g_mime_part_get_filename(part);
    return name != nullptr ? name : "";
}

bool IsHeaderless(GMimeMessage* message) {
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
    return headers == nullptr || g_mime_header_list_get_count(headers) == 0;
}

// Calls `found` for every entry of the message, or once for the message when
// it holds none. Parts are visited without recursion, so deep nesting cannot
// exhaust the stack.
void ReadMessage(GMimeMessage* message, MailOrigin origin,
                 const std::function<void(MailItem&&)>& found) {
    const bool headerless = IsHeaderless(message);
    ReadSender(message, origin);
    ReadDate(message, origin);

    std::vector<GMimeObject*> pending;
    if (GMimeObject* body = g_mime_message_get_mime_part(message)) {
        pending.push_back(body);
    }
    std::vector<std::string> others;
    bool anyEntry = false;
    while (!pending.empty()) {
        GMimeObject* object = pending.back();
        pending.pop_back();
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            // Reversed onto the stack, so that parts come out in their order.
            for (int i = g_mime_multipart_get_count(multipart); i-- > 0;) {
                pending.push_back(g_mime_multipart_get_part(multipart, i));
            }
        } else if (GMIME_IS_MESSAGE_PART(object)) {
            // A forwarded message: its entries count as the sender's.
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            if (inner != nullptr && g_mime_message_get_mime_part(inner) != nullptr) {
                pending.push_back(g_mime_message_get_mime_part(inner));
            }
        } else if (GMIME_IS_PART(object)) {
            GMimePart* part = GMIME_PART(object);
            bool entry = false;
            std::string bytes = ReadPart(part, MaxStartDataBytes + 1, entry);
            std::string name = PartName(part);
            if (entry) {
                anyEntry = true;
                MailItem item{MailItemKind::Entry, origin, std::move(bytes), {}};
                item.origin.attachment = std::move(name);
                found(std::move(item));
            } else if (!name.empty()) {
                others.push_back(std::move(name));
            }
        }
    }
    if (anyEntry) {
        return;
    }
    MailItem item{MailItemKind::NoEntry, std::move(origin), {}, {}};
    if (headerless) {
        item.note = "een bericht zonder kopregels: misschien het vervolg van het vorige bericht, "
                    "afgebroken bij een regel die met 'From ' begint";
    } else if (!others.empty()) {
        constexpr std::size_t Shown = 5;
        item.note = others.size() == 1 ? "bijlage: " : "bijlagen: ";
        for (std::size_t i = 0; i < std::min(others.size(), Shown); ++i) {
            item.note += (i > 0 ? ", " : "") + others[i];
        }
        if (others.size() > Shown) {
            item.note += " en nog " + std::to_string(others.size() - Shown);
        }
    }
    found(std::move(item));
}

// Counts the header fields GMime meets in one message and, past the limit,
// ends the stream where the parser stands: GMime then finishes the message as
// if the file ended there.
struct FieldLimit {
    GMimeStream* stream = nullptr;
    std::size_t fields = 0;
    bool cut = false;
};

void CountField(GMimeParser*, const char*, const char*, gint64, gpointer data) {
    auto* limit = static_cast<FieldLimit*>(data);
    if (++limit->fields > MaxMailHeaderFields && !limit->cut) {
        limit->cut = true;
        g_mime_stream_set_bounds(limit->stream, limit->stream->bound_start,
                                 limit->stream->position);
    }
}

// Where the lines that start with "--" lie in the file, looked up ahead of
// the parser: every MIME part begins with such a line (even one without any
// header), so a message may not reach past the MaxMailParts-th of them. Only
// counts bytes; the parsing is GMime's.
class DashLines {
  public:
    explicit DashLines(int fd) : m_fd(fd) {}

    // The offset of the line starting with "--" that is the (count + 1)-th
    // at or after `from`; -1 when the file holds no more.
    gint64 limitAfter(gint64 from, std::size_t count) {
        while (!m_offsets.empty() && m_offsets.front() < from) {
            m_offsets.pop_front();
        }
        while (m_offsets.size() <= count && scanMore()) {
        }
        return m_offsets.size() > count ? m_offsets[count] : -1;
    }

  private:
    bool scanMore() {
        char chunk[65536];
        const ssize_t n = pread(m_fd, chunk, sizeof chunk, m_scanned);
        if (n <= 0) {
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (m_column == 0 && c == '-') {
                m_column = 1;
            } else if (m_column == 1 && c == '-') {
                m_offsets.push_back(m_scanned + i - 1);
                m_column = 2;
            } else {
                m_column = c == '\n' ? 0 : 2;
            }
            if (m_column == 2) {
                const void* eol = std::memchr(chunk + i + 1, '\n', std::size_t(n - i - 1));
                if (eol == nullptr) {
                    break;
                }
                i = static_cast<const char*>(eol) - chunk;
                m_column = 0;
            }
        }
        m_scanned += n;
        return true;
    }

    int m_fd;
    gint64 m_scanned = 0;
    int m_column = 0; // 0 at a line start, 1 after a first '-', 2 further on
    std::deque<gint64> m_offsets;
};

GMimeParserOptions* MailParserOptions() {
    static GMimeParserOptions* options = [] {
        GMimeParserOptions* o = g_mime_parser_options_new();
        // Raw 8-bit names in headers: UTF-8 when they are, otherwise what
        // older Windows mail programs write.
        static const char* charsets[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, charsets);
        return o;
    }();
    return options;
}

// Reads the messages of an open file, one by one; takes `fd` over.
class MailStreamReader {
  public:
    MailStreamReader(int fd, MailFormat format, std::size_t firstMessage,
                     const std::function<void(MailItem&&)>& found)
        : m_stream(g_mime_stream_fs_new(fd)), m_parser(g_mime_parser_new()), m_dashes(fd),
          m_format(format), m_next(firstMessage), m_found(found) {
        m_limit.stream = m_stream.get();
    }

    std::size_t readAll() {
        startParser(0);
        for (;;) {
            const gint64 begin = g_mime_parser_tell(m_parser.get());
            // The window this message must end in.
            const gint64 end = m_dashes.limitAfter(begin, MaxMailParts);
            g_mime_stream_set_bounds(m_stream.get(), 0, end);
            m_limit.fields = 0;
            m_limit.cut = false;
            GRef<GMimeMessage> message(
                g_mime_parser_construct_message(m_parser.get(), MailParserOptions()));
            const gint64 reached = g_mime_parser_tell(m_parser.get());
            const bool cut = m_limit.cut || (end >= 0 && reached >= end);
            if (message.get() != nullptr) {
                take(std::move(message), g_mime_parser_get_headers_begin(m_parser.get()), reached,
                     cut);
            }
            if (m_format != MailFormat::Mbox) {
                break;
            }
            if (reached <= begin) {
                // Nothing was consumed: going on could not end.
                break;
            }
            if ((end >= 0 || cut) && g_mime_parser_eos(m_parser.get())) {
                // The window ended, not the file: on from where the parser
                // stands; in mbox mode it skips to the next "From " line.
                startParser(reached);
                continue;
            }
            if (message.get() == nullptr || g_mime_parser_eos(m_parser.get())) {
                break;
            }
        }
        flush();
        return m_next - m_first;
    }

  private:
    void startParser(gint64 at) {
        g_mime_stream_set_bounds(m_stream.get(), 0, -1);
        g_mime_stream_seek(m_stream.get(), at, GMIME_STREAM_SEEK_SET);
        g_mime_parser_init_with_stream(m_parser.get(), m_stream.get());
        g_mime_parser_set_format(m_parser.get(), m_format == MailFormat::Mbox
                                                     ? GMIME_FORMAT_MBOX
                                                     : GMIME_FORMAT_MESSAGE);
        g_mime_parser_set_header_regex(m_parser.get(), "^", CountField, &m_limit);
    }

    // A message is held back until the next one is known: a next "message"
    // without any header is the rest of this one, cut at a body line that
    // starts with "From " by a program that did not quote it, and the two
    // are read again as one.
    void take(GRef<GMimeMessage>&& message, gint64 begin, gint64 end, bool cut) {
        if (!cut && m_pending.get() != nullptr && IsHeaderless(message.get())) {
            GRef<GMimeMessage> joined(readJoined(m_pendingBegin, end));
            if (joined.get() != nullptr) {
                m_pending.reset(static_cast<GMimeMessage*>(g_object_ref(joined.get())));
                return;
            }
        }
        flush();
        MailOrigin origin;
        origin.message = m_next++;
        if (cut) {
            MailItem item{MailItemKind::Refused, std::move(origin), {}, {}};
            ReadSender(message.get(), item.origin);
            ReadDate(message.get(), item.origin);
            item.note = "het bericht heeft meer dan " + std::to_string(MaxMailParts) +
                        " delen of " + std::to_string(MaxMailHeaderFields) +
                        " kopregels; het is niet gelezen.";
            m_found(std::move(item));
            return;
        }
        m_pending.reset(static_cast<GMimeMessage*>(g_object_ref(message.get())));
        m_pendingBegin = begin;
        m_pendingNumber = origin.message;
    }

    GMimeMessage* readJoined(gint64 begin, gint64 end) {
        GRef<GMimeStream> part(g_mime_stream_substream(m_stream.get(), begin, end));
        GRef<GMimeParser> parser(g_mime_parser_new_with_stream(part.get()));
        g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
        FieldLimit limit{part.get()};
        g_mime_parser_set_header_regex(parser.get(), "^", CountField, &limit);
        GMimeMessage* message = g_mime_parser_construct_message(parser.get(), MailParserOptions());
        if (limit.cut && message != nullptr) {
            g_object_unref(message);
            return nullptr;
        }
        return message;
    }

    void flush() {
        if (m_pending.get() == nullptr) {
            return;
        }
        MailOrigin origin;
        origin.message = m_pendingNumber;
        ReadMessage(m_pending.get(), std::move(origin), m_found);
        m_pending.reset();
    }

    GRef<GMimeStream> m_stream;
    GRef<GMimeParser> m_parser;
    DashLines m_dashes;
    FieldLimit m_limit;
    MailFormat m_format;
    std::size_t m_next;
    const std::size_t m_first = m_next;
    const std::function<void(MailItem&&)>& m_found;
    GRef<GMimeMessage> m_pending;
    gint64 m_pendingBegin = 0;
    std::size_t m_pendingNumber = 0;
};

std::size_t ReadMailStream(int fd, MailFormat format, std::size_t firstMessage,
                           const std::function<void(MailItem&&)>& found) {
    InitGMime();
    return MailStreamReader(fd, format, firstMessage, found).readAll();
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenForReading(const std::string& path, std::string& error) {
    // O_NONBLOCK: a FIFO put in place of a message must not hang the check.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = CannotOpenText(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = CannotOpenText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = NotRegularFileText(st.st_mode);
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

} // namespace

MailFormat SniffMailFormat(std::string_view head) {
    if (head.substr(0, 5) == "From ") {
        return MailFormat::Mbox;
    }
    // A saved message starts with a header field that every mail program
    // writes; a start-data file starts with a number.
    static const char* const firstFields[] = {"return-path:",  "received:",
                                              "from:",         "sender:",
                                              "reply-to:",     "date:",
                                              "message-id:",   "mime-version:",
                                              "content-type:", "subject:",
                                              "to:",           "cc:",
                                              "delivered-to:", "envelope-to:",
                                              "in-reply-to:",  "references:",
                                              "user-agent:",   "x-",
                                              "list-",         "dkim-signature:",
                                              "arc-",          "authentication-results:"};
    std::string start(head.substr(0, 32));
    std::transform(start.begin(), start.end(), start.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    for (const char* field : firstFields) {
        if (start.compare(0, std::strlen(field), field) == 0) {
            return MailFormat::Message;
        }
    }
    return MailFormat::None;
}

bool IsMaildir(const std::string& folder) {
    return IsFolder(folder + "/cur") && IsFolder(folder + "/new");
}

bool LooksLikeStartData(std::string_view bytes) {
    const std::string text = NarrowedHead(bytes);
    std::string_view rest = text;
    std::vector<std::string_view> lines;
    while (!rest.empty() && lines.size() < 2) {
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        const std::string_view line = Trimmed(rest.substr(0, end));
        // Empty lines between rows are what doubled line ends leave.
        if (!line.empty() || lines.empty()) {
            lines.push_back(line);
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // A damaged row still starts with a digit; the reader then says what is wrong.
    return lines.size() == 2 && AllDigits(lines[0]) && lines[0].size() <= 3 && !lines[1].empty() &&
           lines[1].front() >= '0' && lines[1].front() <= '9';
}

std::string MailLabel(const MailItem& item, bool withAddress) {
    const MailOrigin& o = item.origin;
    std::string sender = o.senderName;
    if (sender.empty()) {
        sender = !withAddress           ? "afzender zonder naam"
                 : !o.address.empty()   ? o.address
                 : !o.rawSender.empty() ? o.rawSender
                                        : "onbekende afzender";
    }
    std::string label = sender + ", " + o.date;
    if (item.kind == MailItemKind::Entry) {
        label += ", " + (o.attachment.empty() ? std::string("tekst in het bericht") : o.attachment);
    }
    return label;
}

std::string AnonymousMailLabel(const MailItem& item) {
    std::string label = "bericht " + std::to_string(item.origin.message) + ", " + item.origin.date;
    if (item.kind == MailItemKind::Entry) {
        label += ", " + (item.origin.attachment.empty() ? std::string("tekst in het bericht")
                                                        : item.origin.attachment);
    }
    return label;
}

std::size_t ReadMailFile(const std::string& path, MailFormat format, std::size_t firstMessage,
                         const std::function<void(MailItem&&)>& found, std::string& error) {
    const int fd = OpenForReading(path, error);
    if (fd < 0) {
        return 0;
    }
    return ReadMailStream(fd, format, firstMessage, found);
}

std::size_t ReadMaildir(const std::string& folder, std::size_t firstMessage,
                        const std::function<void(MailItem&&)>& found, std::string& error) {
    std::vector<std::pair<std::string, std::string>> files; // name, path
    for (const char* sub : {"/cur", "/new"}) {
        const std::string dirPath = folder + sub;
        DIR* dir = opendir(dirPath.c_str());
        if (dir == nullptr) {
            error =
                "de map '" + dirPath + "' kan niet worden gelezen: " + FileErrorText(errno) + ".";
            return 0;
        }
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] != '.') {
                files.emplace_back(e->d_name, dirPath + "/" + e->d_name);
            }
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    std::size_t count = 0;
    for (const auto& [name, path] : files) {
        std::string reason;
        const int fd = OpenForReading(path, reason);
        if (fd < 0) {
            MailItem item{MailItemKind::Refused, {}, {}, "'" + path + "': " + reason};
            item.origin.message = firstMessage + count;
            item.origin.date = "zonder datum";
            found(std::move(item));
            ++count;
            continue;
        }
        count += ReadMailStream(fd, MailFormat::Message, firstMessage + count, found);
    }
    return count;
}
