#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QSettings;
class QWidget;

// The answers to the question whether to save before closing.
enum class SaveChoice { Save, Discard, Cancel };

// What a contestant writes at the foot of an entry, so that the jury knows
// whose it is.
struct ContestantForm {
    QString naam;
    QString leeftijd;
    QString klas;
    QString school;
    bool operator==(const ContestantForm&) const = default;
};

// The answers when "Bewaren" asks for the contestant: save with the details,
// save without them, or do not save.
enum class ContestantChoice { Fill, Skip, Cancel };

// The modal questions the program asks, behind one seam so that tests can
// answer them without a modal loop.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A message box without icon, with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString& text) = 0;
    // The chosen path, or an empty string when the user cancelled.
    virtual QString chooseSaveFile(const QString& filter, const QString& proposedName) = 0;
    virtual QString chooseOpenFile(const QString& filter) = 0;
    // A start-data file was saved or loaded: the next file dialog opens in its
    // folder. A failed save or load remembers nothing.
    virtual void rememberFolderOf(const QString& file) = 0;
    virtual void showError(const QString& text) = 0;
    // A message box with "Bewaren", "Niet bewaren" and "Annuleren".
    virtual SaveChoice askSaveChanges(const QString& text) = 0;
    // A question with two buttons, `yes` the default (Return takes it); false
    // only when `no` was pressed. By default answered as askOkCancel.
    virtual bool askChoice(const QString& text, const QString& yes, const QString& no) {
        (void)yes;
        (void)no;
        return askOkCancel(text);
    }
    // Asks for the contestant's name, age, class and school before an entry
    // is saved, offering those given last time; `contestant` holds what is
    // to be written when the answer is Fill. By default skipped.
    virtual ContestantChoice askContestant(ContestantForm& contestant) {
        (void)contestant;
        return ContestantChoice::Skip;
    }
};

// The real dialogs: the platform's own file dialogs where the desktop offers
// them (Qt's own otherwise) and message boxes, in Dutch. Both file dialogs open
// in the folder of the last start-data file saved or loaded, kept between runs.
// They never open a file to show a folder, and refuse the kernel's folders.
class QtDialogs : public Dialogs {
  public:
    // The folder is kept in this program's user settings, or in `settings`.
    explicit QtDialogs(QWidget* parent);
    QtDialogs(QWidget* parent, std::unique_ptr<QSettings> settings);
    ~QtDialogs() override;
    bool askOkCancel(const QString& text) override;
    QString chooseSaveFile(const QString& filter, const QString& proposedName) override;
    QString chooseOpenFile(const QString& filter) override;
    void rememberFolderOf(const QString& file) override;
    void showError(const QString& text) override;
    SaveChoice askSaveChanges(const QString& text) override;
    bool askChoice(const QString& text, const QString& yes, const QString& no) override;
    // The details given are kept in the settings and offered the next time,
    // also in a later run; skipping keeps them for then.
    ContestantChoice askContestant(ContestantForm& contestant) override;

    // Turns the filter of the start-data dialogs ("name|pattern|name|pattern")
    // into Qt's form ("name (pattern);;name (pattern)").
    static QString qtFilter(const QString& pipeFilter);

    // Where the file dialogs open: the folder of the last start-data file
    // saved or loaded; the home folder when nothing was remembered or that
    // folder has gone or is no normal writable folder (never the folder the
    // program was started from); the temporary folder when home is no such
    // folder either.
    QString startFolder();

    // A folder that exists, may be written and lies on a file system that
    // holds files, not on one of the kernel's views such as /proc or /sys.
    static bool isNormalWritableFolder(const QString& folder);

    // The kernel's folder that `path` names or lies in, its links followed
    // ("/proc", "/sys", "/dev", or the mount point of another of the kernel's
    // file systems); empty for every other path, existing or not.
    static QString kernelFolderOf(const QString& path);
    // Why a file in such a folder is refused, in the user's words.
    static QString kernelFolderMessage(const QString& path, const QString& kernelFolder);

  private:
    void prepare(QFileDialog& dialog, const QString& filter);
    // Runs the dialog until it is cancelled or a file outside the kernel's
    // folders is chosen; the chosen path, or empty.
    static QString run(QFileDialog& dialog);
    // The file chosen in a finished dialog (empty when cancelled).
    static QString chosenFile(QFileDialog& dialog, int result);
    QSettings& settings();

    QWidget* m_parent;
    std::unique_ptr<QSettings> m_settings;
};
