#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QSettings;
class QWidget;

// The answers to the question whether to save before closing.
enum class SaveChoice { Save, Discard, Cancel };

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
    virtual void showError(const QString& text) = 0;
    // A message box with "Bewaren", "Niet bewaren" and "Annuleren".
    virtual SaveChoice askSaveChanges(const QString& text) = 0;
};

// The real dialogs: the platform's own file dialogs where the desktop offers
// them (Qt's own otherwise) and message boxes, in Dutch. Both file dialogs open
// in the folder of the last start-data file chosen, kept between runs.
class QtDialogs : public Dialogs {
  public:
    // The folder is kept in this program's user settings, or in `settings`.
    explicit QtDialogs(QWidget* parent);
    QtDialogs(QWidget* parent, std::unique_ptr<QSettings> settings);
    ~QtDialogs() override;
    bool askOkCancel(const QString& text) override;
    QString chooseSaveFile(const QString& filter, const QString& proposedName) override;
    QString chooseOpenFile(const QString& filter) override;
    void showError(const QString& text) override;
    SaveChoice askSaveChanges(const QString& text) override;

    // Turns the filter of the start-data dialogs ("name|pattern|name|pattern")
    // into Qt's form ("name (pattern);;name (pattern)").
    static QString qtFilter(const QString& pipeFilter);

    // The folder of the last start-data file chosen, or empty when there is
    // none or it no longer exists.
    QString startFolder();

  private:
    void prepare(QFileDialog& dialog, const QString& filter);
    // The file chosen in a finished dialog (empty when cancelled); its folder
    // is remembered.
    QString chosenFile(QFileDialog& dialog, int result);
    QSettings& settings();

    QWidget* m_parent;
    std::unique_ptr<QSettings> m_settings;
};
