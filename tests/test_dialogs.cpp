// The real file dialogs of the start data: their filters, the folder they open
// in, kept between runs, and that they do not force Qt's own dialog. Each
// dialog is answered from inside its modal loop.
#include "app/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
            QTimer::singleShot(100, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->reject();
            });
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
        QCOMPARE(dialogs.startFolder(), QString());
        Seen seen;
        AnswerNextDialog(seen, saved);
        QCOMPARE(dialogs.chooseSaveFile(WindowFilter, QStringLiteral("T2012auto4.txt")), saved);
        QVERIFY(seen.opened);
        QVERIFY(seen.hidesPatterns);
        QVERIFY(!seen.forcesQtDialog);
        QCOMPARE(seen.filters, QtDialogs::qtFilter(WindowFilter).split(QStringLiteral(";;")));
        // Chosen is not saved: the folder counts once the save succeeded.
        QCOMPARE(dialogs.startFolder(), QString());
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
    QCOMPARE(dialogs.startFolder(), QString());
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

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
