#pragma once

#include <QString>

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

// The real dialogs: Qt's own file dialogs and message boxes, in Dutch.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}
    bool askOkCancel(const QString& text) override;
    QString chooseSaveFile(const QString& filter, const QString& proposedName) override;
    QString chooseOpenFile(const QString& filter) override;
    void showError(const QString& text) override;
    SaveChoice askSaveChanges(const QString& text) override;

    // Turns the filter of the start-data dialogs ("name|pattern|name|pattern")
    // into Qt's form ("name (pattern);;name (pattern)").
    static QString qtFilter(const QString& pipeFilter);

  private:
    QWidget* m_parent;
};
