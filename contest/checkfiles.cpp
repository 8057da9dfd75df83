/*
 * Turns command-line arguments into a list of sources, judges each source into result rows, and
 * tells whether an output path would hit an input. GatherSources runs first and settles what can
 * be known without reading file contents; whatever it finds unusable travels on as a source with
 * its refusal filled in. CheckSources then walks that list in order, sending mailboxes through
 * MailRows and other files straight to JudgeEntry, with one checker and one result vector shared
 * by both routes. InputFiles works from the same list, but compares files by identity instead of
 * by name.
 */
#include "contest/checkfiles.h"

#include "base/readfile.h"
#include "base/startdata.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a name that stat() refused cannot be checked.
std::string StatFailure(const std::string& path, int error) {
    struct stat link {};
    // lstat looks at the name itself and stat at what it leads to, so a name that fails with
    // ENOENT there but succeeds here is a link without a target.
    if (error == ENOENT && lstat(path.c_str(), &link) == 0) {
        return "het bestand kan niet worden geopend: de symbolische koppeling wijst naar iets "
               "dat niet bestaat.";
    }
    return CannotOpenText(error);
}

std::string JoinPath(const std::string& folder, const char* name) {
    // "map/" and "a.txt" give "map/a.txt", not "map//a.txt"; these paths end up in the rows and
    // messages.
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// Adds the entries of one folder in byte order of their names. Returns false
// when the folder itself cannot be read; `error` then holds errno.
bool AddFolder(const std::string& folder, std::vector<EntrySource>& out, int& error,
               std::size_t& subfolders) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        error = errno;
        return false;
    }
    std::vector<EntrySource> found;
    // readdir returns null both at the end and on an error, and only errno tells the two apart, so
    // it has to be zero beforehand.
    errno = 0;
    while (const dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) {
            continue;
        }
        EntrySource source{JoinPath(folder, e->d_name), {}};
        // Most entries say what they are; links and file systems that do not
        // say are asked, following links as opening the file would.
        if (e->d_type == DT_DIR) {
            ++subfolders;
            continue;
        }
        // A link to a regular file passes this block without a refusal and keeps the link's own
        // path.
        if (e->d_type != DT_REG) {
            struct stat st {};
            if (stat(source.path.c_str(), &st) != 0) {
                source.refusal = StatFailure(source.path, errno);
            } else if (S_ISDIR(st.st_mode)) {
                ++subfolders;
                continue;
            } else if (!S_ISREG(st.st_mode)) {
                source.refusal = NotRegularFileText(st.st_mode);
            }
        }
        found.push_back(std::move(source));
        // A failed stat above leaves errno set; without this reset the end of the folder would
        // look like a read error.
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    error = errno;
    closedir(dir);
    // Entries found so far are dropped, so a folder that fails halfway adds nothing to `out` and
    // the caller can report it as one refused source.
    if (error != 0) {
        return false;
    }
    // All paths share the same folder prefix, so comparing them whole orders by name: "B.txt"
    // comes before "a.txt".
    std::sort(found.begin(), found.end(),
              [](const EntrySource& a, const EntrySource& b) { return a.path < b.path; });
    out.insert(out.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
    return true;
}

} // namespace

GatheredSources GatherSources(const std::vector<std::string>& arguments) {
    GatheredSources g;
    for (const std::string& argument : arguments) {
        struct stat st {};
        if (stat(argument.c_str(), &st) != 0) {
            // Copied at once, because the lstat below can overwrite errno.
            const int error = errno;
            // A name that leads nowhere is a mistake on the command line; a
            // file that exists but cannot be reached is an entry refused.
            struct stat link {};
            const bool dangling = lstat(argument.c_str(), &link) == 0 && error == ENOENT;
            // One such argument ends the whole run of arguments; a dangling link does not, and
            // becomes a refused source below.
            if ((error == ENOENT || error == ENOTDIR) && !dangling) {
                g.usageError = "'" + argument + "' bestaat niet.";
                return g;
            }
            g.sources.push_back({argument, StatFailure(argument, error)});
            continue;
        }
        // Must come before the plain folder case, which would skip the folders holding the
        // messages as subfolders.
        if (S_ISDIR(st.st_mode) && IsMaildir(argument)) {
            g.sources.push_back({argument, {}, true});
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            int error = 0;
            std::size_t subfolders = 0;
            if (!AddFolder(argument, g.sources, error, subfolders)) {
                g.sources.push_back(
                    {argument, "de map kan niet worden gelezen: " + FileErrorText(error) + "."});
            } else if (subfolders > 0) {
                g.notes.push_back(
                    std::to_string(subfolders) + (subfolders == 1 ? " submap" : " submappen") +
                    " in '" + argument + "' overgeslagen; geef die apart op om ze mee te nemen.");
            }
            continue;
        }
        // An empty refusal is what marks a source as still to be read.
        g.sources.push_back(
            {argument, S_ISREG(st.st_mode) ? std::string() : NotRegularFileText(st.st_mode)});
    }
    return g;
}

namespace {

// The rows of one mailbox (an mbox file, a saved message or a Maildir).
class MailRows {
  public:
    // Only references are kept, so everything passed here must outlive this object.
    MailRows(EntryChecker& checker, std::vector<CheckedEntry>& entries, const JudgeOptions& options,
             const std::function<void(const MailItem&)>& mailEntry)
        : m_checker(checker), m_entries(entries), m_options(options), m_mailEntry(mailEntry) {}

    void read(const EntrySource& source, MailFormat format) {
        const auto found = [this](MailItem&& item) { add(std::move(item)); };
        std::string error;
        // Numbering runs on across mailboxes: after a first one that returns 3, the next starts at
        // 4.
        m_messages += source.maildir
                          ? ReadMaildir(source.path, m_messages + 1, found, error)
                          : ReadMailFile(source.path, format, m_messages + 1, found, error);
        // The error gets a row of its own, after the rows of any items already handed over.
        if (!error.empty()) {
            m_entries.push_back({source.path, RefusedEntry(std::move(error)), {}});
        }
    }

  private:
    void add(MailItem&& item) {
        CheckedEntry entry{m_options.senderNames ? MailLabel(item, true) : AnonymousMailLabel(item),
                           {}, {}};
        if (item.kind == MailItemKind::Entry) {
            // Replaces the whole entry, which is why the sender's fields are filled in only after
            // these branches.
            entry = JudgeEntry(m_checker, std::move(entry.name), item.bytes, m_options);
            // Called for real entries only, not for messages without one or refused items; an
            // empty function would throw when called.
            if (m_mailEntry) {
                m_mailEntry(item);
            }
        } else if (item.kind == MailItemKind::NoEntry) {
            entry.check.verdict = Verdict::NoEntry;
            entry.check.refusal = item.note;
        } else {
            entry.check = RefusedEntry(item.note);
        }
        entry.email = item.origin.address;
        entry.sentAt = item.origin.time;
        entry.publicName = m_options.senderNames ? MailLabel(item, false) : entry.name;
        m_entries.push_back(std::move(entry));
    }

    EntryChecker& m_checker;
    std::vector<CheckedEntry>& m_entries;
    const JudgeOptions& m_options;
    const std::function<void(const MailItem&)>& m_mailEntry;
    std::size_t m_messages = 0;
};

} // namespace

std::vector<CheckedEntry> CheckSources(const std::vector<EntrySource>& sources,
                                       const std::function<void(std::size_t done)>& progress,
                                       const JudgeOptions& options,
                                       const std::function<void(const MailItem&)>& mailEntry) {
    std::vector<CheckedEntry> entries;
    // Only a lower estimate, since one mailbox can add many rows.
    entries.reserve(sources.size());
    EntryChecker checker;
    MailRows mail(checker, entries, options, mailEntry);
    std::string buffer;
    // One byte past the reader's limit is all it needs to refuse a large file.
    const std::size_t limit = MaxStartDataBytes + 1;
    std::size_t done = 0;
    for (const EntrySource& source : sources) {
        // Tested first because a Maildir is a folder and cannot be read as a file; `read` ignores
        // the format for it.
        if (source.maildir) {
            mail.read(source, MailFormat::Message);
        } else if (!source.refusal.empty()) {
            entries.push_back({source.path, RefusedEntry(source.refusal), {}});
        } else if (std::string reason = ReadEntryFile(source.path, limit, buffer);
                   !reason.empty()) {
            // An empty reason means the read succeeded, and the branches below then work on the
            // filled buffer.
            entries.push_back({source.path, RefusedEntry(std::move(reason)), {}});
        } else if (const MailFormat format = SniffMailFormat(buffer); format != MailFormat::None) {
            // The buffer served only to recognise the format; the mailbox is read through its
            // path.
            mail.read(source, format);
        } else {
            entries.push_back(JudgeEntry(checker, source.path, buffer, options));
        }
        // Counts sources, not rows: a mailbox with five entries moves it by one.
        if (progress) {
            progress(++done);
        }
    }
    return entries;
}

std::string CompactStartData(const StartData& data) {
    std::vector<std::string> lines =
        StartDataLines(data.N, data.Board, data.InitX, data.InitY, data.InitO, 0);
    // For N = 5 this keeps 8 lines. The cast relies on N not being negative.
    lines.resize(static_cast<std::size_t>(data.N) + 3);
    return StartDataFileText(lines);
}

// Identities are taken once, here; a file replaced by another afterwards is still known by its old
// inode.
InputFiles::InputFiles(const std::vector<EntrySource>& sources) {
    for (const EntrySource& source : sources) {
        struct stat st {};
        // Only a regular file can be replaced by an output.
        if (stat(source.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // emplace keeps the first path when two sources are the same file, so messages name
            // the one listed first.
            m_files.emplace(std::pair{st.st_dev, st.st_ino}, source.path);
        }
    }
}

std::string InputFiles::refusal(const std::string& target) const {
    struct stat st {};
    // A target that does not exist yet cannot be an input.
    if (stat(target.c_str(), &st) != 0) {
        return {};
    }
    const auto found = m_files.find(std::pair{st.st_dev, st.st_ino});
    if (found == m_files.end()) {
        return {};
    }
    const std::string choose = "; kies een andere naam voor de uitvoer.";
    // With input "a.txt", the target "a.txt" gets the short message, while "./a.txt" gets the one
    // naming both paths.
    if (found->second == target) {
        return "'" + target + "' is ook een invoerbestand" + choose;
    }
    return "'" + target + "' is hetzelfde bestand als de invoer '" + found->second + "'" + choose;
}
