#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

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

QString QtDialogs::chooseSaveFile(const QString& filter, const QString& proposedName) {
    QFileDialog dialog(m_parent, QStringLiteral("Startgegevens bewaren"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFilter(filter));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::chooseOpenFile(const QString& filter) {
    QFileDialog dialog(m_parent, QStringLiteral("Startgegevens ophalen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qtFilter(filter));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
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
