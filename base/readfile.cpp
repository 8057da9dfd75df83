/*
 * Reads a file or standard input into a buffer up to a byte limit, and puts errno values and file
 * modes into Dutch words. Both readers count the bytes in `used`, double the buffer when it is
 * full and finally cut it to that count. Their outcome is a text: empty for success, otherwise a
 * reason built from FileErrorText or FileKindText.
 */
#include "base/readfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Dutch words for the failures a jury can meet; the rest keep the system's text.
std::string FileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "geen toestemming";
    case ENOENT:
        return "het bestaat niet (meer)";
    case ELOOP:
        return "te veel symbolische koppelingen achter elkaar (een kringverwijzing?)";
    case ENAMETOOLONG:
        return "de naam is te lang";
    case ENOTDIR:
        return "een deel van het pad is geen map";
    case EISDIR:
        return "het is een map";
    case EMFILE:
    case ENFILE:
        return "te veel geopende bestanden";
    case EIO:
        return "leesfout van het apparaat";
    // Arises when a descriptor is non-blocking and has no data yet, which can be so for standard
    // input.
    case EAGAIN:
        return "er is nu niets te lezen (het is geen gewoon bestand met tekst)";
    case ENOMEM:
        return "te weinig geheugen";
    default:
        return std::strerror(error);
    }
}

// Kept apart from FileErrorText because the same code can need other words: ENOENT is about the
// folder here, about the file itself there.
std::string WriteErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return "de schijf is vol";
    case EDQUOT:
        return "het schijfquotum is op";
    case EFBIG:
        return "het bestand wordt groter dan is toegestaan (ulimit -f)";
    case EIO:
        return "schrijffout van het apparaat";
    case EACCES:
    case EPERM:
        return "geen toestemming (mag je in die map schrijven?)";
    case EROFS:
        return "het bestandssysteem is alleen-lezen";
    case ENOENT:
        return "de map bestaat niet";
    case ENOTDIR:
        return "een deel van het pad is geen map";
    case EISDIR:
        return "dit is een map";
    case ELOOP:
        return "te veel symbolische koppelingen achter elkaar (een kringverwijzing?)";
    case ENAMETOOLONG:
        return "de naam is te lang";
    case EBADF:
        return "de standaarduitvoer is gesloten";
    case EPIPE:
        return "de lezer aan de andere kant is gestopt";
    default:
        return std::strerror(error);
    }
}

std::string FileKindText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "een map";
    }
    if (S_ISFIFO(mode)) {
        return "een pijp (FIFO)";
    }
    if (S_ISSOCK(mode)) {
        return "een socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "een apparaat";
    }
    // A regular file would end up here as well, so test S_ISREG before asking for this text.
    return "iets anders";
}

std::string NotRegularFileText(mode_t mode) {
    return "dit is geen gewoon bestand maar " + FileKindText(mode) + ".";
}

std::string CannotOpenText(int error) {
    return "het bestand kan niet worden geopend: " + FileErrorText(error) + ".";
}

std::string ReadEntryFile(const std::string& path, std::size_t limit, std::string& buffer) {
    buffer.clear();
    // Non-blocking, so that a FIFO that slipped in after the listing cannot
    // make the open wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return CannotOpenText(errno);
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file tested is the very file read below, even
    // if the name is replaced meanwhile. The error is saved first because close may change errno.
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return CannotOpenText(error);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return NotRegularFileText(st.st_mode);
    }
    // The reported size is only a first guess: a file may grow, or report 0 and still have
    // content. The buffer therefore starts at 4096 bytes or more, unless the limit is lower. With
    // a limit of 1 MB, a 100-byte file gets 4096 bytes and is done after one full read; a
    // 10000-byte file fills its buffer exactly, so it is doubled and a second read finds the end.
    const std::size_t expected =
        std::min(limit, st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : std::size_t{0});
    buffer.resize(std::max<std::size_t>(expected, std::min<std::size_t>(limit, 4096)));
    std::size_t used = 0;
    std::string reason;
    while (used < limit) {
        // There must be room left here: a read of 0 bytes returns 0, which would look like the end
        // of the file.
        if (used == buffer.size()) {
            buffer.resize(std::min(limit, buffer.size() * 2));
        }
        const ssize_t n = read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            // A signal came before any byte was read; nothing is lost by trying again.
            if (errno == EINTR) {
                continue;
            }
            reason = "het bestand kan niet worden gelezen: " + FileErrorText(errno) + ".";
            break;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
        // A regular file that gave less than asked, and all its size, is at its
        // end; this spares most files a second read.
        if (used < buffer.size() && used == expected && expected < limit) {
            break;
        }
    }
    close(fd);
    // Drops the unused zero bytes. After a read error the bytes read so far stay in the buffer, so
    // callers must go by the returned text.
    buffer.resize(used);
    return reason;
}

// A pipe or terminal may give less than asked long before its end, so only a read of 0 bytes or
// the limit stops the loop. With a limit of 100000 the buffer goes from 65536 to 100000 bytes, not
// to 131072.
std::string ReadStandardInput(std::size_t limit, std::string& buffer) {
    buffer.assign(std::min<std::size_t>(limit, 65536), '\0');
    std::size_t used = 0;
    while (used < limit) {
        if (used == buffer.size())
            buffer.resize(std::min(limit, buffer.size() * 2));
        const ssize_t n = read(STDIN_FILENO, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Unlike ReadEntryFile, a failure here leaves no partial input behind.
            buffer.clear();
            return "de standaardinvoer kan niet worden gelezen: " + FileErrorText(error) + ".";
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    buffer.resize(used);
    return {};
}
