// The computer player of the two-player game and the tip: the controls under
// "Computer", the pause before a computer move, and the searches that
// run on their own thread and answer only for the position they were asked
// about.
#include "window/mainwindow.h"

#include "game/gamerule.h"
#include "game/gametip.h"
#include "window/searchworker.h"
#include "window/paintbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

const QString NiveauKey = QStringLiteral("spel/niveau");
const QStringList NiveauNames = {QStringLiteral("beginner"), QStringLiteral("gevorderd"),
                                 QStringLiteral("perfect")};
constexpr int DefaultNiveau = 1;
// The pause before a computer move; longer when the program plays itself, so
// that its game can be followed.
constexpr int ComputerPause = 400;
constexpr int SelfPlayPause = 600;
const char* const ThinkingText = "Tip: even rekenen...";

Strength StrengthOf(int niveau) {
    switch (niveau) {
    case 0:
        return Strength::Beginner;
    case 1:
        return Strength::Advanced;
    default:
        return Strength::Perfect;
    }
}

// The program's settings file; tests point QStandardPaths at a test folder.
std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(TF_Telm2012::SettingsOrganization(),
                                       QCoreApplication::applicationName());
}

// Runs `action` soon after a press on the watched widget, once the press has
// been handled by whatever else watches it.
class AfterPress : public QObject {
  public:
    AfterPress(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            QTimer::singleShot(0, this, m_action);
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_action;
};

} // namespace

void TF_Telm2012::createComputerControls() {
    // Between "Bezocht" and the counts (createGamePanel leaves the room),
    // each control 6 pixels from the next. "Computer speelt" is wider than
    // the panel allows, so the heading is the one word; the boxes say the rest.
    L_Computer = new QLabel(QStringLiteral("Computer"), P_Game);
    L_Computer->setGeometry(7, 327, 92, 16);
    L_Computer->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // One above the other: side by side they do not fit between the margins.
    C_ComputerRood = new QCheckBox(QStringLiteral("Rood"), P_Game);
    C_ComputerRood->setGeometry(14, 349, 80, 18);
    C_ComputerGeel = new QCheckBox(QStringLiteral("Geel"), P_Game);
    C_ComputerGeel->setGeometry(14, 373, 80, 18);
    // Their hints: describeControls.
    for (auto [box, player] : {std::pair{C_ComputerRood, QStringLiteral("Rood")},
                               std::pair{C_ComputerGeel, QStringLiteral("Geel")}})
        box->setAccessibleName(QStringLiteral("Computer speelt ") + player);

    L_Niveau = new QLabel(QStringLiteral("Niveau"), P_Game);
    L_Niveau->setGeometry(7, 397, 92, 16);
    L_Niveau->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Wide enough for "gevorderd" with its arrow, centred under the buttons.
    CB_Niveau = new QComboBox(P_Game);
    CB_Niveau->setGeometry(7, 419, 92, 22);
    CB_Niveau->addItems(NiveauNames);
    CB_Niveau->setToolTip(
        QStringLiteral("Hoe sterk de computer speelt:\nbeginner kijkt twee zetten "
                       "vooruit,\ngevorderd zes, perfect rekent alles door"));
    CB_Niveau->setAccessibleName(QStringLiteral("Niveau"));
    L_Niveau->setBuddy(CB_Niveau);
    const int stored = NiveauNames.indexOf(ProgramSettings()->value(NiveauKey).toString());
    CB_Niveau->setCurrentIndex(stored >= 0 ? stored : DefaultNiveau);

    // Beside the move buttons whose choice it explains.
    B_Tip = pushButton(P_Game, QStringLiteral("Tip"), 14, 188);
    B_Tip->setAccessibleName(QStringLiteral("Tip"));
    B_Tip->setEnabled(false);

    ComputerTimer = new QTimer(this);
    ComputerTimer->setSingleShot(true);
    m_search = std::make_unique<GameSearchWorker>();

    setTabOrder(B_Bezocht, B_Tip);
    setTabOrder(B_Tip, C_ComputerRood);
    setTabOrder(C_ComputerRood, C_ComputerGeel);
    setTabOrder(C_ComputerGeel, CB_Niveau);
}

void TF_Telm2012::connectComputerHandlers() {
    connect(ComputerTimer, &QTimer::timeout, this, &TF_Telm2012::ComputerTimerTimer);
    connect(m_search.get(), &GameSearchWorker::answered, this, &TF_Telm2012::receiveSearchAnswer);
    connectPanelButton(B_Tip, &QPushButton::clicked, &TF_Telm2012::B_TipClick);
    // A box ticked lets the computer play on from the position shown, also
    // where it waits after a step through the history.
    for (QCheckBox* box : {C_ComputerRood, C_ComputerGeel})
        connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
            if (ticked)
                letComputerPlayOn();
        });
    connectPanelButton(C_ComputerRood, &QCheckBox::toggled, &TF_Telm2012::C_ComputerClick);
    connectPanelButton(C_ComputerGeel, &QCheckBox::toggled, &TF_Telm2012::C_ComputerClick);
    connect(CB_Niveau, &QComboBox::currentIndexChanged, this, &TF_Telm2012::CB_NiveauChange);

    // These run after the game's own handlers of the same signals, which were
    // connected first: the computer then sees the position they left.
    connect(S_Back, &QToolButton::clicked, this, &TF_Telm2012::computerUndo);
    connect(S_Forward, &QToolButton::clicked, this, &TF_Telm2012::computerRedo);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{S_Straight, S_Curved, B_Spel, B_Opnieuw_G,
                                                 B_Bezocht, B_HelpG, B_Hoofdmenu, B_Naar_Spel})
        connect(b, &QAbstractButton::clicked, this, &TF_Telm2012::SyncComputer);
    auto press = std::move(PaintBox->onMouseDown);
    PaintBox->onMouseDown = [this, press](int x, int y) {
        press(x, y);
        SyncComputer();
    };
    // A press on the help text closes it through its own filter.
    Memo_C3_G.whenMade([this](QPlainTextEdit* memo) {
        memo->viewport()->installEventFilter(new AfterPress(this, [this] { SyncComputer(); }));
    });
}

bool TF_Telm2012::computerPlays(int32_t status) const {
    return (status == G15 && C_ComputerRood->isChecked()) ||
           (status == G16 && C_ComputerGeel->isChecked());
}

void TF_Telm2012::SyncComputer() {
    const ProgramState& s = *m_state;
    const ComputerView view{s.GameStatus, s.GC, s.GCMax, s.AGA[s.GC]};
    const bool turn = s.GameStatus == G15 || s.GameStatus == G16;
    if (!(view == m_computerView)) {
        m_computerView = view;
        ++m_generation;
        m_search->cancelAll();
        m_moveGeneration = 0;
        ComputerTimer->stop();
        // A tip given up where nothing wrote a new status line (the help, the
        // main menu) would otherwise leave "rekenen" behind.
        if (m_tipGeneration != 0 && L_Tekst->text() == QLatin1String(ThinkingText))
            L_Tekst->setText(m_textBeforeTip);
        m_tipGeneration = 0;
    }
    const bool computerTurn = computerPlays(s.GameStatus);
    if (turn) {
        S_Straight->setEnabled(!computerTurn);
        S_Curved->setEnabled(!computerTurn);
        showComputerWaiting(computerTurn);
    }
    B_Tip->setEnabled(turn && !computerTurn);
    if (s.GameStatus >= G15 && s.GameStatus <= G19) {
        // Against a computer that plays Red, a step back from Yellow's first
        // turn would only give the computer its first move again.
        const bool nothingToUndo =
            C_ComputerRood->isChecked() && !C_ComputerGeel->isChecked() && s.GC <= 1;
        S_Back->setEnabled(s.GC > 0 && !nothingToUndo);
        // Where the game has ended or the visits are shown, ▶ only steps.
        if (!turn) {
            S_Forward->setEnabled(s.GC < s.GCMax);
            hintForward(false);
        }
    }
    if (!computerTurn || m_computerWaits) {
        ComputerTimer->stop();
        m_moveGeneration = 0;
        return;
    }
    if (m_moveGeneration == m_generation)
        return;
    m_moveGeneration = m_generation;
    m_moveDelayOver = false;
    m_computerMove = 0;
    const bool selfPlay = C_ComputerRood->isChecked() && C_ComputerGeel->isChecked();
    ComputerTimer->start(selfPlay ? SelfPlayPause : ComputerPause);
    SearchRequest r;
    r.kind = SearchKind::ChooseMove;
    r.position = s.AGA[s.GC];
    r.toMove = MoverOf(s.GameStatus);
    r.gc = s.GC;
    r.strength = StrengthOf(CB_Niveau->currentIndex());
    r.seed = (std::uint64_t(m_random()) << 32) | m_random();
    r.generation = m_generation;
    m_search->submit(r);
}

void TF_Telm2012::letComputerPlayOn() {
    m_computerWaits = false;
}

void TF_Telm2012::showComputerWaiting(bool computerTurn) {
    const ProgramState& s = *m_state;
    const bool waiting = computerTurn && m_computerWaits;
    const bool playOn = waiting && s.GC == s.GCMax;
    // ▶ steps forward through the history; at its end, where the computer
    // waits, it lets the computer play on.
    S_Forward->setEnabled(s.GC < s.GCMax || playOn);
    hintForward(playOn);
    if (!waiting) {
        if (!m_waitingText.isEmpty() && L_Tekst->text() == m_waitingText)
            setTekst(TurnText(s.GameStatus));
        m_waitingText.clear();
        return;
    }
    const QString player = s.GameStatus == G15 ? QStringLiteral("Rood") : QStringLiteral("Geel");
    m_waitingText =
        QString::fromStdString(TurnText(s.GameStatus)) +
        (playOn ? QStringLiteral("; de computer wacht: klik \u25B6 en hij speelt verder")
                : QStringLiteral("; de computer wacht: vink %1 uit en weer aan en hij "
                                 "speelt vanaf hier")
                      .arg(player));
    L_Tekst->setText(m_waitingText);
}

void TF_Telm2012::hintForward(bool playOn) {
    const QString name = playOn ? QStringLiteral("Laat de computer verder spelen")
                                : QStringLiteral("Een zet vooruit");
    S_Forward->setAccessibleName(name);
    S_Forward->setToolTip(
        playOn ? name
               : name + QStringLiteral("\nAan het eind, als de computer wacht: laat hem verder "
                                       "spelen"));
}

void TF_Telm2012::ComputerTimerTimer() {
    ComputerTimer->stop();
    const std::uint64_t scheduled = m_moveGeneration;
    SyncComputer();
    if (scheduled == 0 || scheduled != m_moveGeneration)
        return;
    m_moveDelayOver = true;
    makeComputerMoveWhenReady();
}

void TF_Telm2012::makeComputerMoveWhenReady() {
    if (m_moveGeneration == 0 || m_moveGeneration != m_generation || !m_moveDelayOver ||
        m_computerMove == 0 || !computerPlays(m_state->GameStatus))
        return;
    // No move while a question waits for an answer ("Opnieuw"): it could
    // throw the game away. The computer tries again after another pause.
    if (QApplication::activeModalWidget()) {
        m_moveDelayOver = false;
        ComputerTimer->start(ComputerPause);
        return;
    }
    m_moveGeneration = 0;
    m_state->CarAction = m_computerMove;
    GameStep();
    SyncComputer();
}

void TF_Telm2012::receiveSearchAnswer(const SearchAnswer& a) {
    const std::uint64_t before = m_generation;
    SyncComputer();
    if (a.generation != m_generation || before != m_generation)
        return;
    if (a.kind == SearchKind::ChooseMove) {
        if (a.generation != m_moveGeneration)
            return;
        if (!a.error.empty()) {
            setTekst("De computer kan geen zet kiezen: " + a.error);
            return;
        }
        m_computerMove = a.move == _Curved ? _Curved : _Straight;
        makeComputerMoveWhenReady();
        return;
    }
    if (a.generation != m_tipGeneration)
        return;
    m_tipGeneration = 0;
    if (!a.error.empty())
        setTekst("Tip: de berekening is mislukt: " + a.error);
    else
        setTekst(TipText(a.analysis, MoverOf(m_state->GameStatus), m_state->GC));
}

void TF_Telm2012::B_TipClick() {
    SyncComputer();
    const ProgramState& s = *m_state;
    if ((s.GameStatus != G15 && s.GameStatus != G16) || computerPlays(s.GameStatus))
        return;
    if (m_tipGeneration == m_generation)
        return;
    m_tipGeneration = m_generation;
    m_textBeforeTip = L_Tekst->text();
    setTekst(ThinkingText);
    SearchRequest r;
    r.kind = SearchKind::Analyse;
    r.position = s.AGA[s.GC];
    r.toMove = MoverOf(s.GameStatus);
    r.gc = s.GC;
    r.generation = m_generation;
    m_search->submit(r);
}

void TF_Telm2012::C_ComputerClick() {
    SyncComputer();
}

void TF_Telm2012::CB_NiveauChange() {
    const int niveau = CB_Niveau->currentIndex();
    if (niveau >= 0)
        ProgramSettings()->setValue(NiveauKey, NiveauNames[niveau]);
}

void TF_Telm2012::computerUndo() {
    // Against the computer a step back returns to the human's own turn.
    const bool oneComputer = C_ComputerRood->isChecked() != C_ComputerGeel->isChecked();
    while (oneComputer && computerPlays(m_state->GameStatus) && m_state->GC > 0)
        S_BackClick();
    SyncComputer();
}

void TF_Telm2012::computerRedo() {
    // And a step forward replays the computer's answer with the human's move.
    const bool oneComputer = C_ComputerRood->isChecked() != C_ComputerGeel->isChecked();
    while (oneComputer && computerPlays(m_state->GameStatus) && m_state->GC < m_state->GCMax)
        S_ForwardClick();
    SyncComputer();
}
