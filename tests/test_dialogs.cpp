// The real file dialogs of the start data: their filters, the folder they open
// in, kept between runs, that they do not force Qt's own dialog, that they
// never open a file to show a folder, and that they refuse the kernel's
// folders. Each dialog is answered from inside its modal loop.
#include "window/dialogs.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

const QString WindowFilter = QStringLiteral(
    "TelmarisAuto 4|T2012auto4.txt|TelmarisAuto|T2012auto*.txt|platte tekst|*.txt|elk bestand|*");

// What a dialog showed when it opened.
struct Seen {
    bool opened = false;
    QString folder;
    QStringList filters;
    bool hidesPatterns = false;
    bool forcesQtDialog = true;
    QStringList listed; // files shown under the filter picked, if one was
};

// Calls `answer` with each message box that comes up while `dialog` is open,
// until none has come for three seconds, and closes it with its default button.
void AnswerNextMessageBox(QWidget* dialog, std::function<void(QMessageBox*)> answer) {
    auto* poll = new QTimer(dialog);
    auto idle = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, idle, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *idle = 0;
            answer(box);
            if (QAbstractButton* b = box->defaultButton())
                b->click();
            else
                box->accept();
        } else if (++*idle > 150) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Answers the next file dialog from inside its modal loop: records what it
// shows, optionally picks a filter and lists the files it offers under it,
// then chooses `path` (empty: cancels).
void AnswerNextDialog(Seen& seen, const QString& path, const QString& pickFilter = {}) {
    QTimer::singleShot(0, [&seen, path, pickFilter] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen.opened = true;
        seen.folder = d->directory().absolutePath();
        seen.filters = d->nameFilters();
        seen.hidesPatterns = d->testOption(QFileDialog::HideNameFilterDetails);
        seen.forcesQtDialog = d->testOption(QFileDialog::DontUseNativeDialog);
        if (!pickFilter.isEmpty()) {
            d->selectNameFilter(pickFilter);
            auto* model = d->findChild<QFileSystemModel*>();
            const QString folder = seen.folder;
            const auto list = [model, folder] {
                QStringList names;
                const QModelIndex root = model->index(folder);
                for (int r = 0; r < model->rowCount(root); ++r) {
                    const QModelIndex i = model->index(r, 0, root);
                    if (!model->isDir(i) && (model->flags(i) & Qt::ItemIsEnabled))
                        names << i.data().toString();
                }
                names.sort();
                return names;
            };
            // The folder is read in the background; what is still missing
            // after the wait shows in the comparison.
            if (model && QTest::qWaitFor([&] { return list().size() >= 3; }, 3000))
                seen.listed = list();
            else if (model)
                seen.listed = list();
        }
        if (path.isEmpty()) {
            d->reject();
        } else {
            // The dialog leaves the name field alone while it has the focus.
            if (QWidget* focus = d->focusWidget())
                focus->clearFocus();
            d->selectFile(path);
            // A refused name brings up a message box over the dialog.
            AnswerNextMessageBox(d, [](QMessageBox*) {});
            static_cast<QDialog*>(d)->accept();
            // A choice the dialog refuses ends it unanswered, not in a hang.
            if (d->isVisible())
                d->reject();
        }
    });
}

bool Touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("4\r\n") == 3;
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QtDialogs DialogsWithSettingsIn(const QTemporaryDir& dir) {
    return QtDialogs(nullptr,
                     std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat));
}

// The names of the files in a folder that were opened or read since the
// watch began, by anyone: the kernel reports each open and read.
class OpenWatch {
  public:
    explicit OpenWatch(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd < 0 ? -1
                           : inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                               IN_OPEN | IN_ACCESS)) {}
    ~OpenWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_watch >= 0; }
    // Opens of the folder itself (its listing) are left out.
    QStringList filesOpened() {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && !(e->mask & IN_ISDIR) &&
                    !names.contains(QFile::decodeName(e->name)))
                    names << QFile::decodeName(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return names;
    }

  private:
    int m_fd;
    int m_watch;
};

// What the dialog showed after a name was typed into it and Return pressed.
struct AfterTyping {
    bool opened = false;
    QString message; // the message box that came up, if one did
    QString folder;  // the folder the dialog showed afterwards
    bool stillOpen = false;
    int kernelRows = -1; // entries of the typed kernel folder the dialog would list
};

// Types `text` into the next file dialog's name field key by key, as a user
// does, and presses Return; records any message box and what the dialog
// shows then, and cancels it if it is still open.
void TypeIntoNextDialog(AfterTyping& seen, const QString& text, const QString& kernelFolder) {
    QTimer::singleShot(0, [&seen, text, kernelFolder] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen.opened = true;
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            d->reject();
            return;
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // What the dialog and its completer would list of the kernel folder,
        // once the folder has been read in the background.
        if (!kernelFolder.isEmpty()) {
            auto* model = d->findChild<QFileSystemModel*>();
            const QModelIndex source = model->index(kernelFolder);
            if (!QTest::qWaitFor([&] { return model->rowCount(source) > 0; }, 3000))
                qWarning("the kernel folder was not read");
            QAbstractItemModel* shown = d->proxyModel();
            if (!shown)
                shown = model;
            const QModelIndex index =
                d->proxyModel() ? d->proxyModel()->mapFromSource(source) : source;
            seen.kernelRows = shown->rowCount(index);
            if (QCompleter* completer = edit->completer()) {
                completer->setCompletionPrefix(kernelFolder + QLatin1Char('/'));
                seen.kernelRows = std::max(seen.kernelRows, completer->completionCount());
            }
        }
        if (QCompleter* completer = edit->completer())
            completer->popup()->hide();
        AnswerNextMessageBox(d, [&seen](QMessageBox* box) { seen.message += box->text(); });
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::qWait(50);
        seen.folder = d->directory().absolutePath();
        seen.stillOpen = d->isVisible();
        if (d->isVisible())
            d->reject();
    });
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void filterCaptions();
    void foldersRemembered();
    void everyFileListed();
    void cancelRemembersNothing();
    void unusableFolderOpensHome_data();
    void unusableFolderOpensHome();
    void noFolderRememberedOpensHome_data();
    void noFolderRememberedOpensHome();
    void noFileOpenedToShowFolder();
    void kernelFolderRefused_data();
    void kernelFolderRefused();
    void kernelFolderEnteredIsLeft();
    void restoreQuestion();
    void contestantRemembered();
};

void TestDialogs::initTestCase() {
    // Nothing here may touch the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestDialogs::filterCaptions() {
    QCOMPARE(QtDialogs::qtFilter(WindowFilter),
             QStringLiteral("TelmarisAuto 4 (T2012auto4.txt);;TelmarisAuto (T2012auto*.txt);;"
                            "platte tekst (*.txt);;elk bestand (*)"));
}

void TestDialogs::foldersRemembered() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    const QString entries = dir.filePath(QStringLiteral("entries"));
    QVERIFY(QDir().mkpath(entries));
    const QString saved = entries + QStringLiteral("/T2012auto4.txt");
    {
        QtDialogs dialogs(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
        QCOMPARE(dialogs.startFolder(), QDir::homePath());
        Seen seen;
        AnswerNextDialog(seen, saved);
        QCOMPARE(dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt")), saved);
        QVERIFY(seen.opened);
        QVERIFY(seen.hidesPatterns);
        QVERIFY(!seen.forcesQtDialog);
        QCOMPARE(seen.filters, QtDialogs::qtFilter(WindowFilter).split(QStringLiteral(";;")));
        // Chosen is not saved: the folder counts once the save succeeded.
        QCOMPARE(dialogs.startFolder(), QDir::homePath());
        dialogs.rememberFolderOf(saved);
        QCOMPARE(dialogs.startFolder(), entries);

        // The save dialog opens there too, with the proposed name.
        Seen again;
        AnswerNextDialog(again, {});
        QCOMPARE(dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt")), QString());
        QCOMPARE(again.folder, entries);
    }
    // The next run opens the load dialog in the same folder.
    QVERIFY(Touch(saved));
    QtDialogs next(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
    QCOMPARE(next.startFolder(), entries);
    Seen seen;
    AnswerNextDialog(seen, saved);
    QCOMPARE(next.chooseOpenFile(WindowFilter), saved);
    QCOMPARE(seen.folder, entries);
    QVERIFY(seen.hidesPatterns);
    QVERIFY(!seen.forcesQtDialog);

    // A folder that has gone is not opened: the home folder is.
    QVERIFY(QDir(entries).removeRecursively());
    QCOMPARE(next.startFolder(), QDir::homePath());
}

void TestDialogs::everyFileListed() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : {"T2012auto4.txt", "inzending", "oud.bak"})
        QVERIFY(Touch(dir.filePath(QLatin1String(name))));
    QTemporaryDir settingsDir;
    QVERIFY(settingsDir.isValid());
    QtDialogs dialogs(
        nullptr, std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("settings.ini")),
                                             QSettings::IniFormat));
    Seen seen;
    // Remember the folder first, so the dialog opens in it.
    AnswerNextDialog(seen, dir.filePath(QStringLiteral("T2012auto4.txt")));
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), dir.filePath(QStringLiteral("T2012auto4.txt")));
    dialogs.rememberFolderOf(dir.filePath(QStringLiteral("T2012auto4.txt")));
    AnswerNextDialog(seen, dir.filePath(QStringLiteral("inzending")),
                     QStringLiteral("elk bestand (*)"));
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), dir.filePath(QStringLiteral("inzending")));
    QCOMPARE(seen.listed, QStringList({QStringLiteral("T2012auto4.txt"),
                                       QStringLiteral("inzending"), QStringLiteral("oud.bak")}));
}

void TestDialogs::cancelRemembersNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    QtDialogs dialogs(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
    Seen seen;
    AnswerNextDialog(seen, {});
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    QVERIFY(seen.opened);
    QCOMPARE(dialogs.startFolder(), QDir::homePath());
    QVERIFY(!QFile::exists(ini));
}

void TestDialogs::unusableFolderOpensHome_data() {
    QTest::addColumn<QString>("folder"); // "gone", "file", "read-only" or an absolute path
    QTest::addRow("folder gone") << QStringLiteral("gone");
    QTest::addRow("a file, not a folder") << QStringLiteral("file");
    QTest::addRow("read-only folder") << QStringLiteral("read-only");
    QTest::addRow("/proc") << QStringLiteral("/proc");
    QTest::addRow("/sys/kernel") << QStringLiteral("/sys/kernel");
    QTest::addRow("/dev") << QStringLiteral("/dev");
}

// A remembered folder that the dialogs cannot sensibly open in gives way to
// the home folder.
void TestDialogs::unusableFolderOpensHome() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    const QString place = dir.filePath(QStringLiteral("place"));
    if (folder == QLatin1String("gone")) {
        folder = place;
    } else if (folder == QLatin1String("file")) {
        QVERIFY(Touch(place));
        folder = place;
    } else if (folder == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(place));
        QVERIFY(QFile::setPermissions(place, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(place).isWritable())
            QSKIP("This user may write into a read-only folder");
        folder = place;
    } else if (!QFileInfo(folder).isDir()) {
        QSKIP("No such folder on this machine");
    }
    QtDialogs dialogs(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
    dialogs.rememberFolderOf(folder + QStringLiteral("/T2012auto4.txt"));
    QVERIFY(!QtDialogs::isNormalWritableFolder(folder));
    QVERIFY(QtDialogs::isNormalWritableFolder(QDir::homePath()));
    QCOMPARE(dialogs.startFolder(), QDir::homePath());
    Seen seen;
    AnswerNextDialog(seen, {});
    QCOMPARE(dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt")), QString());
    QCOMPARE(seen.folder, QDir::homePath());
    QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDialogs::noFolderRememberedOpensHome_data() {
    QTest::addColumn<QString>("first"); // what the first dialog chooses
    QTest::addRow("cancelled") << QString();
    QTest::addRow("a folder that does not exist") << QStringLiteral("weg/T2012auto4.txt");
    QTest::addRow("a kernel folder") << QStringLiteral("/proc/T2012auto4.txt");
}

// Without a remembered folder both dialogs open in the home folder, not in
// the folder the program was started from, also after a save that failed (a
// failed save remembers nothing).
void TestDialogs::noFolderRememberedOpensHome() {
    QFETCH(QString, first);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString startedIn = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QtDialogs dialogs = DialogsWithSettingsIn(dir);
    Seen seen;
    AnswerNextDialog(
        seen, first.isEmpty() || first.startsWith(QLatin1Char('/')) ? first : dir.filePath(first));
    dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt"));
    Seen save;
    AnswerNextDialog(save, {});
    QCOMPARE(dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt")), QString());
    Seen load;
    AnswerNextDialog(load, {});
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    QVERIFY(QDir::setCurrent(startedIn));
    QVERIFY(seen.opened);
    QCOMPARE(seen.folder, QDir::homePath());
    QCOMPARE(save.folder, QDir::homePath());
    QCOMPARE(load.folder, QDir::homePath());
}

// The kernel tells of every open and read of a file in the folder: showing
// the folder, its types and the completions of a typed name opens none. A
// file without a known extension is where a guess by content would read.
void TestDialogs::noFileOpenedToShowFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("inzending")), "%PDF-1.4\n%zonder extensie\n"));
    QVERIFY(WriteAll(dir.filePath(QStringLiteral("ontwerp")), "#!/bin/sh\necho hallo\n"));
    QVERIFY(Touch(dir.filePath(QStringLiteral("T2012auto4.txt"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("oud")));
    QTemporaryDir settingsDir;
    QVERIFY(settingsDir.isValid());
    QtDialogs dialogs = DialogsWithSettingsIn(settingsDir);
    dialogs.rememberFolderOf(dir.filePath(QStringLiteral("T2012auto4.txt")));
    OpenWatch watch(dir.path());
    QVERIFY(watch.isValid());

    QStringList types;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->selectNameFilter(QStringLiteral("elk bestand (*)"));
        auto* model = d->findChild<QFileSystemModel*>();
        const QModelIndex root = model->index(dir.path());
        if (!QTest::qWaitFor([&] { return model->rowCount(root) >= 4; }, 3000))
            qWarning("the folder was not read");
        // The detail view's type column.
        for (int r = 0; r < model->rowCount(root); ++r)
            types << model->index(r, 2, root).data().toString();
        // The completer lists the folder's names for a name being typed.
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->setFocus();
            QTest::keyClicks(edit, dir.path() + QStringLiteral("/in"));
            QTest::qWait(200);
        }
        d->reject();
    });
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    QCOMPARE(types.size(), 4);
    QVERIFY2(types.contains(QStringLiteral("Map")), qPrintable(types.join(QLatin1Char('|'))));
    QCOMPARE(watch.filesOpened(), QStringList());
}

void TestDialogs::kernelFolderRefused_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kernelFolder"); // the folder the message names
    for (const bool save : {true, false}) {
        const char* dialog = save ? "Bewaren" : "Ophalen";
        QTest::addRow("%s: /proc", dialog) << save << "/proc"
                                           << "/proc";
        QTest::addRow("%s: /proc/", dialog) << save << "/proc/"
                                            << "/proc";
        QTest::addRow("%s: /sys/kernel", dialog) << save << "/sys/kernel"
                                                 << "/sys";
        QTest::addRow("%s: /dev", dialog) << save << "/dev"
                                          << "/dev";
        QTest::addRow("%s: /dev/shm/x.txt", dialog) << save << "/dev/shm/x.txt"
                                                    << "/dev";
        QTest::addRow("%s: a link to /proc", dialog) << save << "link"
                                                     << "/proc";
    }
    QTest::addRow("Bewaren: /proc/x.txt") << true << "/proc/x.txt"
                                          << "/proc";
    QTest::addRow("Bewaren: /proc/nieuw/x.txt") << true << "/proc/nieuw/x.txt"
                                                << "/proc";
    QTest::addRow("Ophalen: /proc/cpuinfo") << false << "/proc/cpuinfo"
                                            << "/proc";
}

// A kernel folder typed into either dialog is refused with a message naming
// it; the dialog stays where it was and lists nothing of it.
void TestDialogs::kernelFolderRefused() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, kernelFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (typed == QLatin1String("link")) {
        typed = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(QStringLiteral("/proc"), typed));
    }
    if (!QFileInfo(kernelFolder).isDir())
        QSKIP("No such folder on this machine");
    const QString start = dir.filePath(QStringLiteral("start"));
    QVERIFY(QDir().mkpath(start));
    QtDialogs dialogs = DialogsWithSettingsIn(dir);
    dialogs.rememberFolderOf(start + QStringLiteral("/T2012auto4.txt"));
    AfterTyping seen;
    const bool lists = typed.endsWith(QLatin1Char('/'));
    TypeIntoNextDialog(seen, typed, lists ? kernelFolder : QString());
    const QString chosen =
        save ? dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt"))
             : dialogs.chooseOpenFile(WindowFilter);
    QVERIFY(seen.opened);
    QCOMPARE(chosen, QString());
    QVERIFY(seen.stillOpen);
    QVERIFY2(seen.message.contains(kernelFolder),
             qPrintable(seen.message + QStringLiteral(" in ") + seen.folder));
    QVERIFY2(seen.message.contains(QStringLiteral("Kies een andere map")),
             qPrintable(seen.message));
    QCOMPARE(seen.folder, start);
    if (lists)
        QCOMPARE(seen.kernelRows, 0);
}

// Entering a kernel folder by other ways than typing its name (the folder
// list, the look-in box, back and forward) leads back to where the dialog was.
void TestDialogs::kernelFolderEnteredIsLeft() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QtDialogs dialogs = DialogsWithSettingsIn(dir);
    dialogs.rememberFolderOf(dir.filePath(QStringLiteral("T2012auto4.txt")));
    QString message;
    QString folder;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        AnswerNextMessageBox(d, [&message](QMessageBox* box) { message += box->text(); });
        d->setDirectory(QStringLiteral("/sys"));
        if (!QTest::qWaitFor([&] { return !message.isEmpty(); }, 3000))
            qWarning("no message came up");
        QTest::qWait(50);
        folder = d->directory().absolutePath();
        d->reject();
    });
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    QVERIFY2(message.contains(QStringLiteral("/sys")), qPrintable(message));
    QCOMPARE(folder, dir.path());

    // A dialog closed the moment it entered one keeps no kernel folder for
    // the next dialog or the next run.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        AnswerNextMessageBox(d, [](QMessageBox*) {});
        d->setDirectory(QStringLiteral("/proc"));
        d->reject();
    });
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    const QSettings qtKept(QSettings::UserScope, QStringLiteral("QtProject"));
    const QString lastVisited =
        qtKept.value(QStringLiteral("FileDialog/lastVisited")).toUrl().toLocalFile();
    QStringList history;
    QTimer::singleShot(0, [&history] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        history = d->history();
        d->reject();
    });
    QCOMPARE(dialogs.chooseOpenFile(WindowFilter), QString());
    QVERIFY(!history.isEmpty());
    for (const QString& visited : history)
        QCOMPARE(QtDialogs::kernelFolderOf(visited), QString());
    QVERIFY(!lastVisited.isEmpty());
    QCOMPARE(QtDialogs::kernelFolderOf(lastVisited), QString());
}

// The question whether to bring back a design: its own two buttons, the first
// the default, taken with Return; only the second says no.
void TestDialogs::restoreQuestion() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QtDialogs dialogs = DialogsWithSettingsIn(dir);
    for (const bool pressReturn : {true, false}) {
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            buttons.sort();
            if (pressReturn) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QLatin1String("Weggooien"))
                    b->click();
        });
        QCOMPARE(dialogs.askChoice(QStringLiteral("Terughalen?"), QStringLiteral("Terughalen"),
                                   QStringLiteral("Weggooien")),
                 pressReturn);
        QCOMPARE(buttons, QStringList({QStringLiteral("Terughalen"), QStringLiteral("Weggooien")}));
    }
}

namespace {

// Answers the next contestant question: types `typed` (naam, leeftijd, klas,
// school; a null string leaves a field as offered) and presses the button
// captioned `button`, or Escape when it is empty. `offered` gets what the
// fields held when the question opened.
void AnswerContestant(QStringList& offered, const QStringList& typed, const QString& button) {
    QTimer::singleShot(0, [&offered, typed, button] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        const char* const names[] = {"naam", "leeftijd", "klas", "school"};
        for (int i = 0; i < 4; ++i) {
            auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(names[i]));
            if (!edit)
                return;
            offered << edit->text();
            if (!typed.value(i).isNull()) {
                edit->clear();
                edit->insert(typed[i]);
            }
        }
        if (button.isEmpty()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == button)
                b->click();
    });
}

} // namespace

// The contestant fills in name, age, class and school once: the next question,
// in this run or a later one, offers them again. Skipping writes nothing and
// forgets nothing; Escape cancels the save.
void TestDialogs::contestantRemembered() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    const QStringList empty{QString(), QString(), QString(), QString()};
    const QStringList chloe{QStringLiteral("Chlo\u00eb Smit"), QStringLiteral("12"),
                            QStringLiteral("2b"), QStringLiteral("Lyceum Oost")};
    {
        QtDialogs dialogs(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
        QStringList offered;
        ContestantForm c;
        AnswerContestant(offered, chloe, QStringLiteral("Bewaren"));
        QCOMPARE(dialogs.askContestant(c), ContestantChoice::Fill);
        QCOMPARE(offered, QStringList({QString(), QString(), QString(), QString()}));
        QCOMPARE(QStringList({c.naam, c.leeftijd, c.klas, c.school}), chloe);
    }
    QtDialogs next(nullptr, std::make_unique<QSettings>(ini, QSettings::IniFormat));
    QStringList offered;
    ContestantForm c;
    AnswerContestant(offered, empty, QStringLiteral("Zonder gegevens"));
    QCOMPARE(next.askContestant(c), ContestantChoice::Skip);
    QCOMPARE(offered, chloe);
    offered.clear();
    AnswerContestant(offered, empty, QString());
    QCOMPARE(next.askContestant(c), ContestantChoice::Cancel);
    QCOMPARE(offered, chloe);
    // Return takes the details offered; spaces around them go.
    offered.clear();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        auto* klas = d->findChild<QLineEdit*>(QStringLiteral("klas"));
        klas->setText(QStringLiteral("  3c "));
        QTest::keyClick(klas, Qt::Key_Return);
    });
    QCOMPARE(next.askContestant(c), ContestantChoice::Fill);
    QCOMPARE(QStringList({c.naam, c.leeftijd, c.klas, c.school}),
             QStringList({chloe[0], chloe[1], QStringLiteral("3c"), chloe[3]}));
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
