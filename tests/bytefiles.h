#pragma once

// Files named by bytes, for the tests of names that are no UTF-8: a QString
// would turn such bytes into U+FFFD and name another file.
#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The bytes of a file, or "(missing)".
inline QByteArray ReadBytes(const QByteArray& path) {
    QByteArray bytes;
    const int fd = open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "(missing)";
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    close(fd);
    return bytes;
}

inline bool WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && ok;
}

// Writes `bytes` to `folder`/`name`, making the folders the name holds.
inline bool PlaceFile(const QByteArray& folder, const QByteArray& name, const QByteArray& bytes) {
    for (qsizetype slash = name.indexOf('/'); slash >= 0; slash = name.indexOf('/', slash + 1)) {
        const QByteArray part = folder + "/" + name.left(slash);
        if (mkdir(part.constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return WriteBytes(folder + "/" + name, bytes);
}

// Every name in a folder, as bytes, hidden ones included.
inline QList<QByteArray> NamesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* dir = opendir(folder.constData())) {
        while (const dirent* e = readdir(dir))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names.append(QByteArray(e->d_name));
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}
