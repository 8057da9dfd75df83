/*
 * Puts questions to the user with Qt's modal message boxes and file dialogs, and turns each
 * outcome into a plain value: a bool, a path or a SaveChoice. Both file dialogs take the same
 * route: the mode is set, prepare adds the filter and the start folder, exec waits for the user,
 * and chosenFile reads the result. The start folder comes from the user settings behind settings()
 * and is tested again before each dialog gets it.
 */
#include "app/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStorageInfo>
#include <QStringList>

namespace {
// The settings key of the start folder; with another name, folders already stored would no longer
// be found.
const QString FolderKey = QStringLiteral("startDataFolder");
}

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QtDialogs::QtDialogs(QWidget* parent, std::unique_ptr<QSettings> settings)
    : m_parent(parent), m_settings(std::move(settings)) {}

// Defined here, where QSettings is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
QtDialogs::~QtDialogs() = default;

bool QtDialogs::askOkCancel(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Telmaris Prijsvraag"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    // Enter confirms; Escape or closing the box counts as Cancel and so gives false.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString QtDialogs::qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs: "a|*.txt|b|*" becomes "a (*.txt);;b (*)". A last part without a
    // partner is dropped, and an empty filter gives an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

// Settings handed to the constructor are used as they are; a null pointer there ends up with the
// default ones too. The reference stays valid as long as this object lives.
QSettings& QtDialogs::settings() {
    // Made when first needed: most runs never open a file dialog.
    if (!m_settings)
        m_settings =
            std::make_unique<QSettings>(QStringLiteral("Telmaris"), QStringLiteral("Prijsvraag"));
    return *m_settings;
}

bool QtDialogs::isNormalWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    // The kernel's own file systems: writable for root, but no place for
    // files, and a file dialog may block on reading what they list.
    static const QStringList kernelViews = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),    QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("debugfs"),  QStringLiteral("tracefs"),
        QStringLiteral("securityfs"),  QStringLiteral("cgroup"),   QStringLiteral("cgroup2"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),      QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),   QStringLiteral("hugetlbfs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"), QStringLiteral("autofs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs")};
    // Permissions alone cannot tell a kernel view from a disk, so the type of the file system
    // holding this path decides.
    const QStorageInfo storage(info.absoluteFilePath());
    return storage.isValid() &&
           !kernelViews.contains(QString::fromLatin1(storage.fileSystemType()));
}

QString QtDialogs::startFolder() {
    const QString folder = settings().value(FolderKey).toString();
    if (folder.isEmpty())
        return {};
    // The stored folder may have gone or become read-only since it was saved. The home folder must
    // pass the same test, and an empty result makes prepare leave the dialog's directory alone.
    if (isNormalWritableFolder(folder))
        return folder;
    const QString home = QDir::homePath();
    return isNormalWritableFolder(home) ? home : QString();
}

void QtDialogs::prepare(QFileDialog& dialog, const QString& filter) {
    dialog.setNameFilter(qtFilter(filter));
    // The captions alone: the patterns are the program's business.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QString folder = startFolder();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}

QString QtDialogs::chosenFile(QFileDialog& dialog, int result) {
    // An accepted dialog with nothing selected is treated like a cancelled one, so first() is not
    // called on an empty list.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void QtDialogs::rememberFolderOf(const QString& file) {
    settings().setValue(FolderKey, QFileInfo(file).absolutePath());
}

QString QtDialogs::chooseSaveFile(const QString& filter, const QString& proposedName) {
    QFileDialog dialog(m_parent, QStringLiteral("Startgegevens bewaren"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog, filter);
    // A name typed without a suffix gets this one: "bord" comes back as "bord.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Comes after prepare, so the name is proposed when the start folder is already set.
    dialog.selectFile(proposedName);
    const int result = dialog.exec();
    return chosenFile(dialog, result);
}

QString QtDialogs::chooseOpenFile(const QString& filter) {
    QFileDialog dialog(m_parent, QStringLiteral("Startgegevens ophalen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // No default suffix here: it would turn a chosen file without one, which
    // "elk bestand" lists, into a name that does not exist.
    prepare(dialog, filter);
    const int result = dialog.exec();
    return chosenFile(dialog, result);
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Telmaris Prijsvraag"), text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

SaveChoice QtDialogs::askSaveChanges(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Telmaris Prijsvraag"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_parent);
    // Qt's translation says "Opslaan"; the program's own button says "Bewaren".
    box.button(QMessageBox::Save)->setText(QStringLiteral("Bewaren"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Niet bewaren"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the box must not lose work: they end in the default branch below as
    // Cancel, not as Discard.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}
