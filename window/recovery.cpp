#include "window/recovery.h"

#include "base/readfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

const QString Prefix = QStringLiteral("ontwerp-");
constexpr char DesignSuffix[] = ".txt";
constexpr char LockSuffix[] = ".lock";

enum class Kind { Missing, Regular, Link, Other };

// What lies at `path`, its link not followed.
Kind KindAt(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    return Kind::Other;
}

// Takes the lock of a copy that is gone. QLockFile judges a lock by the
// process number written in it, which a new process (this one, even) may have
// been given since; what settles it is the kernel's lock on the file, which a
// running owner holds and a dead one has lost. Stale by age it never is: a
// copy may run for days.
bool TakeOver(QLockFile& lock) {
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

// The name a file of the folder belongs to ("ontwerp-12-345" for
// "ontwerp-12-345.txt", ".lock" and the ".txt.XXXXXX" a write left behind).
QString NameOf(const QString& entry) {
    const int design = entry.indexOf(QLatin1String(DesignSuffix));
    if (design > 0)
        return entry.left(design);
    if (entry.endsWith(QLatin1String(LockSuffix)))
        return entry.chopped(int(sizeof LockSuffix) - 1);
    return {};
}

QString OwnName() {
    // The process and its start tell two copies apart, also one that was
    // given the number of a copy that is gone; the count tells apart two
    // made by one process.
    static int made = 0;
    return Prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
           QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') +
           QString::number(++made);
}

} // namespace

DesignRecovery::DesignRecovery(QString folder) : m_folder(std::move(folder)), m_name(OwnName()) {}

DesignRecovery::~DesignRecovery() = default;

QString DesignRecovery::defaultFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/herstel");
}

QString DesignRecovery::pathOf(const QString& name, const char* suffix) const {
    return m_folder + QLatin1Char('/') + name + QLatin1String(suffix);
}

QString DesignRecovery::filePath() const {
    return pathOf(m_name, DesignSuffix);
}

bool DesignRecovery::prepare() {
    if (m_prepared)
        return m_lock != nullptr;
    m_prepared = true;
    if (m_folder.isEmpty()) {
        m_error = QStringLiteral("Er is geen map voor gegevens van het programma.");
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("De map ") + QDir::toNativeSeparators(m_folder) +
                  QStringLiteral(" kan niet worden gemaakt.");
        return false;
    }
    auto lock = std::make_unique<QLockFile>(pathOf(m_name, LockSuffix));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_error = QStringLiteral("In de map ") + QDir::toNativeSeparators(m_folder) +
                  QStringLiteral(" kan niet worden geschreven.");
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

bool DesignRecovery::write(const StartData& design) {
    if (!prepare())
        return false;
    const std::string bytes = StartDataFileText(
        StartDataLines(design.N, design.Board, design.InitX, design.InitY, design.InitO, /*PC=*/0));
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        m_error = QStringLiteral("Het bestand ") + QDir::toNativeSeparators(filePath()) +
                  QStringLiteral(" kan niet worden geschreven: ") + file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void DesignRecovery::remove() {
    if (m_lock)
        QFile::remove(filePath());
}

std::vector<LeftDesign> DesignRecovery::findLeftBehind() {
    std::vector<LeftDesign> found;
    if (m_folder.isEmpty())
        return found;
    const QDir folder(m_folder);
    const QStringList entries =
        folder.entryList({Prefix + QLatin1Char('*')},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> names;
    for (const QString& entry : entries) {
        const QString name = NameOf(entry);
        if (!name.isEmpty() && name != m_name && !m_held.count(name))
            names.insert(name);
    }
    for (const QString& name : names) {
        auto lock = std::make_unique<QLockFile>(pathOf(name, LockSuffix));
        if (!TakeOver(*lock))
            continue; // a running copy's, or a lock that cannot be had
        // A write cut short leaves its temporary file; the design is whole
        // in the file or not at all.
        for (const QString& entry : entries)
            if (entry.startsWith(name + QLatin1String(DesignSuffix) + QLatin1Char('.')))
                QFile::remove(folder.filePath(entry));
        const QString path = pathOf(name, DesignSuffix);
        const Kind kind = KindAt(path);
        if (kind == Kind::Link)
            QFile::remove(path);
        if (kind != Kind::Regular)
            continue; // the lock goes with `lock`
        // Read as "Ophalen" reads: should something else have taken the
        // file's place meanwhile, the read neither blocks nor goes on long.
        std::string bytes;
        if (!ReadEntryFile(QFile::encodeName(path).toStdString(),
                           std::size_t(MaxStartDataBytes) + 1, bytes)
                 .empty())
            continue;
        const StartDataReadResult r = ReadStartData(bytes);
        if (!r.ok) {
            // Not offered now, nor ever again.
            QFile::remove(path);
            continue;
        }
        found.push_back({name, r.data, QFileInfo(path).lastModified()});
        m_held[name] = std::move(lock);
    }
    std::sort(found.begin(), found.end(), [](const LeftDesign& a, const LeftDesign& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    });
    return found;
}

void DesignRecovery::discard(const LeftDesign& left) {
    const auto held = m_held.find(left.name);
    if (held == m_held.end())
        return;
    QFile::remove(pathOf(left.name, DesignSuffix));
    m_held.erase(held);
}

void DesignRecovery::releaseLeftBehind() {
    m_held.clear();
}
