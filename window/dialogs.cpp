#include "window/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QStringList>
#include <QTimer>

namespace {

const QString FolderKey = QStringLiteral("startDataFolder");
// The contestant's details, under the names of the file's own lines.
const QString ContestantKeys[] = {
    QStringLiteral("deelnemer/naam"), QStringLiteral("deelnemer/leeftijd"),
    QStringLiteral("deelnemer/klas"), QStringLiteral("deelnemer/school")};
// Room for any real name; the file keeps at most 400 bytes of each.
constexpr int ContestantLength = 100;

// The kernel's own file systems: writable for root, but no place for files,
// and reading some of their files blocks for ever (/proc/kmsg).
const QStringList& KernelFileSystems() {
    static const QStringList types = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),    QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("debugfs"),  QStringLiteral("tracefs"),
        QStringLiteral("securityfs"),  QStringLiteral("cgroup"),   QStringLiteral("cgroup2"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),      QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),   QStringLiteral("hugetlbfs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"), QStringLiteral("autofs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs")};
    return types;
}

// Icons and types of files by their names and kinds alone. Qt's own provider
// guesses the type of a file whose name says nothing from its first bytes, so
// showing a folder read every such file in it, in the window's thread: as
// root, /proc/kmsg blocks that read until the kernel logs something.
class NameOnlyIconProvider : public QFileIconProvider {
  public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(mime.iconName(), icon(File));
    }

    QString type(const QFileInfo& info) const override {
        // In Dutch: Qt's own word for a folder has no translation.
        if (info.isDir())
            return QStringLiteral("Map");
        // By the name; devices, FIFOs and sockets by their kind, never opened.
        const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

  private:
    QMimeDatabase m_mimes;
};

// Hides what lies in the kernel's folders from the dialog's views and from
// the completions of a name being typed; the folders themselves still show.
class HideKernelContents : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool filterAcceptsRow(int, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !parent.isValid())
            return true;
        const QString folder = files->filePath(parent);
        auto known = m_kernel.constFind(folder);
        if (known == m_kernel.constEnd())
            known = m_kernel.insert(folder, !QtDialogs::kernelFolderOf(folder).isEmpty());
        return !known.value();
    }

  private:
    mutable QHash<QString, bool> m_kernel;
};

} // namespace

QString QtDialogs::kernelFolderMessage(const QString& path, const QString& kernelFolder) {
    const QString rest = QStringLiteral(
        " bij het systeem zelf: daar kunnen geen startgegevens staan. Kies een andere map.");
    if (QDir::cleanPath(path) == kernelFolder)
        return QStringLiteral("De map ") + kernelFolder + QStringLiteral(" hoort") + rest;
    return QDir::toNativeSeparators(path) + QStringLiteral(" ligt in de map ") + kernelFolder +
           QStringLiteral(", en die hoort") + rest;
}

namespace {

void RefuseKernelFolder(QWidget* parent, const QString& path, const QString& kernelFolder) {
    QMessageBox::warning(parent, QStringLiteral("Telmaris Prijsvraag"),
                         QtDialogs::kernelFolderMessage(path, kernelFolder));
}

// A file dialog that keeps out of the kernel's folders. Qt's own dialog
// refuses a name typed into it that lies in one, leaves such a folder at once
// when it is entered in another way (the folder list, the look-in box, back),
// lists nothing inside one, and shows folders without opening their files.
// It has no Q_OBJECT on purpose: Qt refuses the desktop's own dialog to a
// subclass with its own meta-object. `icons` must outlive the dialog, whose
// folder model uses it until the end.
class SafeFileDialog : public QFileDialog {
  public:
    SafeFileDialog(QWidget* parent, const QString& caption, QAbstractFileIconProvider& icons)
        : QFileDialog(parent, caption), m_icons(icons) {
        guardOwnWidgets();
    }

    void setVisible(bool visible) override {
        QFileDialog::setVisible(visible);
        // Qt makes its own widgets only now when the desktop's dialog failed
        // to show; the folder is read in the event loop, after this.
        if (visible)
            guardOwnWidgets();
    }

    void done(int result) override {
        // Qt keeps the folder a dialog ends in for the next one, also in the
        // next run: never a kernel folder, even one left just as it closed.
        if (m_guarded && !QtDialogs::kernelFolderOf(directory().absolutePath()).isEmpty())
            setDirectory(m_lastFolder);
        QFileDialog::done(result);
    }

  protected:
    void accept() override {
        if (m_guarded) {
            for (const QString& file : selectedFiles()) {
                const QString kernel = QtDialogs::kernelFolderOf(file);
                if (!kernel.isEmpty()) {
                    RefuseKernelFolder(this, file, kernel);
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

  private:
    void guardOwnWidgets() {
        auto* model = findChild<QFileSystemModel*>();
        if (m_guarded || !model)
            return;
        m_guarded = true;
        setIconProvider(&m_icons);
        setProxyModel(new HideKernelContents(this));
        // Qt keeps the folders visited between runs and opens the last one
        // before the program sets its own: a kernel folder among them is
        // dropped, so that neither "back" nor the look-in box offers it.
        QStringList kept;
        for (const QString& folder : history())
            if (QtDialogs::kernelFolderOf(folder).isEmpty())
                kept << folder;
        setHistory(kept);
        connect(model, &QFileSystemModel::rootPathChanged, this,
                [this](const QString& folder) { leaveKernelFolder(folder); });
    }

    void leaveKernelFolder(const QString& folder) {
        const QString kernel = QtDialogs::kernelFolderOf(folder);
        if (kernel.isEmpty()) {
            m_lastFolder = folder;
            return;
        }
        // Later: the dialog is still busy entering the folder.
        QTimer::singleShot(0, this, [this, folder, kernel] {
            setDirectory(m_lastFolder);
            RefuseKernelFolder(this, folder, kernel);
        });
    }

    QAbstractFileIconProvider& m_icons;
    bool m_guarded = false;
    QString m_lastFolder = QDir::homePath();
};

} // namespace

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QtDialogs::QtDialogs(QWidget* parent, std::unique_ptr<QSettings> settings)
    : m_parent(parent), m_settings(std::move(settings)) {}

QtDialogs::~QtDialogs() = default;

bool QtDialogs::askOkCancel(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Telmaris Prijsvraag"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString QtDialogs::qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

QSettings& QtDialogs::settings() {
    // Made when first needed: most runs never open a file dialog.
    if (!m_settings)
        m_settings =
            std::make_unique<QSettings>(QStringLiteral("Telmaris"), QStringLiteral("Prijsvraag"));
    return *m_settings;
}

QString QtDialogs::kernelFolderOf(const QString& path) {
    if (path.isEmpty())
        return {};
    // The nearest part of the path that exists, its links followed.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).path();
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    for (const QString& root :
         {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")}) {
        if (real == root || real.startsWith(root + QLatin1Char('/')))
            return root;
    }
    const QStorageInfo storage(real);
    if (storage.isValid() &&
        KernelFileSystems().contains(QString::fromLatin1(storage.fileSystemType())))
        return storage.rootPath();
    return {};
}

bool QtDialogs::isNormalWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable() && kernelFolderOf(folder).isEmpty();
}

QString QtDialogs::startFolder() {
    for (const QString& folder :
         {settings().value(FolderKey).toString(), QDir::homePath(), QDir::tempPath()}) {
        if (!folder.isEmpty() && isNormalWritableFolder(folder))
            return folder;
    }
    return QDir::homePath();
}

void QtDialogs::prepare(QFileDialog& dialog, const QString& filter) {
    dialog.setNameFilter(qtFilter(filter));
    // The captions alone: the patterns are the program's business.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Always set: left alone, the dialog opens where Qt last was, in this run
    // or an earlier one, or in the folder the program was started from.
    dialog.setDirectory(startFolder());
}

QString QtDialogs::run(QFileDialog& dialog) {
    for (;;) {
        const int result = dialog.exec();
        const QString chosen = chosenFile(dialog, result);
        const QString kernel = kernelFolderOf(chosen);
        if (kernel.isEmpty())
            return chosen;
        // Only the desktop's own dialog gets here: Qt's refuses such a name.
        RefuseKernelFolder(&dialog, chosen, kernel);
    }
}

QString QtDialogs::chosenFile(QFileDialog& dialog, int result) {
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void QtDialogs::rememberFolderOf(const QString& file) {
    settings().setValue(FolderKey, QFileInfo(file).absolutePath());
}

QString QtDialogs::chooseSaveFile(const QString& filter, const QString& proposedName) {
    NameOnlyIconProvider icons;
    SafeFileDialog dialog(m_parent, QStringLiteral("Startgegevens bewaren"), icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    prepare(dialog, filter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(proposedName);
    return run(dialog);
}

QString QtDialogs::chooseOpenFile(const QString& filter) {
    NameOnlyIconProvider icons;
    SafeFileDialog dialog(m_parent, QStringLiteral("Startgegevens ophalen"), icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // No default suffix here: it would turn a chosen file without one, which
    // "elk bestand" lists, into a name that does not exist.
    prepare(dialog, filter);
    return run(dialog);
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

bool QtDialogs::askChoice(const QString& text, const QString& yes, const QString& no) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Telmaris Prijsvraag"), text,
                    QMessageBox::NoButton, m_parent);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::DestructiveRole);
    box.setDefaultButton(yesButton);
    // Escape or closing the box is no answer that loses anything: it takes
    // the default.
    box.setEscapeButton(yesButton);
    box.exec();
    return box.clickedButton() != noButton;
}

ContestantChoice QtDialogs::askContestant(ContestantForm& contestant) {
    QString* const fields[] = {&contestant.naam, &contestant.leeftijd, &contestant.klas,
                               &contestant.school};
    const QString labels[] = {QStringLiteral("&Naam:"), QStringLiteral("&Leeftijd:"),
                              QStringLiteral("&Klas:"), QStringLiteral("&School:")};
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Gegevens bij de inzending"));
    auto* layout = new QFormLayout(&dialog);
    auto* intro = new QLabel(
        QStringLiteral("Vul in van wie deze inzending is; het komt onderaan in het bestand, zodat "
                       "de redactie het weet. Het programma onthoudt het voor de volgende keer.\n"
                       "Wie niets wil invullen, kiest \"Zonder gegevens\"."),
        &dialog);
    intro->setWordWrap(true);
    intro->setMinimumWidth(360);
    layout->addRow(intro);
    QLineEdit* edits[4];
    for (int i = 0; i < 4; ++i) {
        edits[i] = new QLineEdit(settings().value(ContestantKeys[i]).toString(), &dialog);
        edits[i]->setMaxLength(ContestantLength);
        edits[i]->setObjectName(ContestantKeys[i].section(QLatin1Char('/'), 1));
        layout->addRow(labels[i], edits[i]);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* save = buttons->addButton(QStringLiteral("Bewaren"), QDialogButtonBox::AcceptRole);
    QPushButton* without =
        buttons->addButton(QStringLiteral("Zonder gegevens"), QDialogButtonBox::DestructiveRole);
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    layout->addRow(buttons);
    QAbstractButton* pressed = nullptr;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog,
                     [&dialog, &pressed, buttons](QAbstractButton* b) {
                         pressed = b;
                         if (buttons->buttonRole(b) == QDialogButtonBox::RejectRole)
                             dialog.reject();
                         else
                             dialog.accept();
                     });
    if (dialog.exec() != QDialog::Accepted)
        return ContestantChoice::Cancel;
    if (pressed == without)
        return ContestantChoice::Skip;
    for (int i = 0; i < 4; ++i) {
        *fields[i] = edits[i]->text().simplified();
        settings().setValue(ContestantKeys[i], *fields[i]);
    }
    return ContestantChoice::Fill;
}
