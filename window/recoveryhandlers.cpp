// The recovery file of the path design: written a moment after each change of
// an unsaved design, removed once it is saved or given up, and offered back at
// start-up when a copy of the program ended without either (window/recovery.h).
#include "window/mainwindow.h"

#include "window/recovery.h"
#include "base/startdata.h"

#include <QTimer>
#include <QUndoStack>

namespace {

QString RestoreQuestion(const LeftDesign& left) {
    const QString side = QString::number(left.design.N);
    return QStringLiteral(
               "Het programma is eerder niet netjes afgesloten. Er is een ontwerp van ") +
           side + QStringLiteral(" × ") + side +
           QStringLiteral(" gevonden dat niet bewaard was (laatst gewijzigd op ") +
           left.written.toString(QStringLiteral("dd-MM-yyyy 'om' HH:mm")) +
           QStringLiteral(").\n\nWilt u het terughalen? Anders gaat het verloren.");
}

} // namespace

void TF_Telm2012::startRecovery(const QString& folder, bool offerLeft) {
    m_recovery = std::make_unique<DesignRecovery>(folder);
    m_recoveryTimer = std::make_unique<QTimer>();
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(RecoveryDelay);
    connect(m_recoveryTimer.get(), &QTimer::timeout, this, [this] { writeRecovery(); });
    // The timer is the connections' context: they end with it, before the
    // history that sends them goes.
    const QUndoStack* stack = &m_designHistory->stack();
    connect(stack, &QUndoStack::indexChanged, m_recoveryTimer.get(),
            [this] { scheduleRecovery(); });
    connect(stack, &QUndoStack::cleanChanged, m_recoveryTimer.get(), [this](bool saved) {
        if (!saved) {
            scheduleRecovery();
        } else if (m_recovery) {
            // Saved: at once, so that a crash right after offers nothing.
            m_recoveryTimer->stop();
            m_recovery->remove();
        }
    });
    if (offerLeft)
        offerLeftDesigns();
    if (!m_designHistory->isSaved())
        scheduleRecovery();
}

void TF_Telm2012::scheduleRecovery() {
    // Not restarted by every change: a player clicking on and on still has
    // the design written a moment after the first click.
    if (m_recovery && !m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

bool TF_Telm2012::writeRecovery() {
    if (!m_recovery)
        return false;
    if (m_designHistory->isSaved()) {
        m_recovery->remove();
        return true;
    }
    if (m_recovery->write(DesignStartData(*m_state)))
        return true;
    if (!m_recoveryWarned) {
        // Once: the program goes on as before, only without the safety net.
        m_recoveryWarned = true;
        m_dialogs->showError(
            QStringLiteral("Uw ontwerp kan niet tussentijds worden veiliggesteld.\n") +
            m_recovery->errorString() +
            QStringLiteral("\nBewaar het zelf met \"Bewaren\" voordat u stopt."));
    }
    return false;
}

void TF_Telm2012::offerLeftDesigns() {
    for (const LeftDesign& left : m_recovery->findLeftBehind()) {
        if (!m_dialogs->askChoice(RestoreQuestion(left), QStringLiteral("Terughalen"),
                                  QStringLiteral("Weggooien"))) {
            m_recovery->discard(left);
            continue;
        }
        const int32_t status = m_state->GameStatus;
        if (status < G21 || status > G24)
            SearchPath();
        showStartData(left.design);
        m_designHistory->restartUnsaved();
        // The old file goes only once this copy's own holds the design.
        if (writeRecovery())
            m_recovery->discard(left);
        break;
    }
    m_recovery->releaseLeftBehind();
}

void TF_Telm2012::endRecovery() {
    if (!m_recovery)
        return;
    m_recoveryTimer->stop();
    m_recovery->remove();
    m_recovery.reset();
}
