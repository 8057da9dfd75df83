// The path puzzle's handlers: the run on the timer, the restore, the size
// change, the set-up buttons and patterns, presses on the path board, and
// saving and loading the start data.
#include "window/mainwindow.h"

#include "base/orientation.h"
#include "base/readfile.h"
#include "path/pathstep.h"
#include "base/startdata.h"
#include "render/boardpainter.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QToolButton>

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <limits>
#include <string>
#include <string_view>

namespace {

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void TF_Telm2012::connectPathHandlers() {
    createDesignHistory();
    connectPanelButton(B_Step, &QPushButton::clicked, &TF_Telm2012::B_StepClick);
    connectPanelButton(B_Start, &QPushButton::clicked, &TF_Telm2012::B_StartClick);
    connectPanelButton(B_StepBack, &QPushButton::clicked, &TF_Telm2012::B_StepBackClick);
    connectPanelButton(B_End, &QPushButton::clicked, &TF_Telm2012::B_EndClick);
    connectRunKeys();
    connectPanelButton(B_Opnieuw_P, &QPushButton::clicked, &TF_Telm2012::B_Opnieuw_PClick);
    connectPanelButton(B_Save, &QPushButton::clicked, &TF_Telm2012::B_SaveClick);
    connectPanelButton(B_Load, &QPushButton::clicked, &TF_Telm2012::B_LoadClick);
    connectPanelButton(RadioGroup1Items, &QButtonGroup::idClicked, &TF_Telm2012::RadioGroup1Click);
    connectPanelButton(SpinEdit, &QSpinBox::valueChanged, &TF_Telm2012::SpinEditChange);
    connectPanelButton(S_Auto_Yellow_P, &QToolButton::clicked, &TF_Telm2012::S_Auto_Yellow_PClick);
    connectPanelButton(S_Road_P, &QToolButton::clicked, &TF_Telm2012::S_Road_PClick);
    connectPanelButton(S_make_Pink, &QToolButton::clicked, &TF_Telm2012::S_make_PinkClick);
    connectPanelButton(S_make_Red, &QToolButton::clicked, &TF_Telm2012::S_make_RedClick);
    connectPanelButton(S_make_Random, &QToolButton::clicked, &TF_Telm2012::S_make_RandomClick);
    connectPanelButton(S_make_Chess, &QToolButton::clicked, &TF_Telm2012::S_make_ChessClick);
    connectPanelButton(S_make_StripesH, &QToolButton::clicked, &TF_Telm2012::S_make_StripesHClick);
    connectPanelButton(S_make_StripesV, &QToolButton::clicked, &TF_Telm2012::S_make_StripesVClick);
}

void TF_Telm2012::TimerTimer() {
    ProgramState& s = *m_state;
    if (s.GameStatus < G20) {
        // Ends the game set-up's highlight of a half, or a run left behind on
        // another screen.
        Timer->setEnabled(false);
        Timer->setInterval(300);
        B_Start->setText(QStringLiteral("Start"));
        PaintBoxPaint();
        return;
    }
    const int32_t N = s.GameNSize;
    if (PathStep(s) == StepResult::Moved) {
        DrawPathCell(s.OldX, s.OldY);
        DrawPathCellWithCar(s.NewX, s.NewY, s.NewO, S_Geel);
        showRunLines();
        updateRunButtons();
        return;
    }
    setTekst(PathLengthText(s.PC) + " De auto is aan de rand van het speelbord gekomen");
    DrawPathCellWithCar(s.OldX, s.OldY, s.NewO, S_Zwart);
    setTekst1Color(My_Colors[K2]);
    B_Step->setEnabled(false);
    B_Start->setEnabled(false);
    B_Start->setText(QStringLiteral("Start"));
    Timer->setEnabled(false);
    setTekst1(PathPositionText(s.NewX, s.NewY, s.NewO, N));
    updateRunButtons();
}

namespace {

// The eight set-up buttons in the order in which they are shown and hidden.
template <class W> void SetUpButtonsVisible(W& w, bool visible) {
    for (QToolButton* b : {w.S_Auto_Yellow_P, w.S_Road_P, w.S_make_Pink, w.S_make_Red,
                           w.S_make_Random, w.S_make_Chess, w.S_make_StripesH, w.S_make_StripesV})
        b->setVisible(visible);
}

// The common first part of Step and Start: the first of them since the last
// restore hides the set-up buttons and puts the car on its start.
void PrepareStart(TF_Telm2012& w) {
    ProgramState& s = w.state();
    s.GameStatus = G23;
    if (!w.S_Auto_Yellow_P->isHidden()) {
        SetUpButtonsVisible(w, false);
        s.OldX = s.NewX = s.InitX;
        s.OldY = s.NewY = s.InitY;
        s.OldO = s.NewO = s.InitO;
    }
}

} // namespace

void TF_Telm2012::B_StepClick() {
    // A step from where a long "Naar einde" got to.
    stopEndRun();
    PrepareStart(*this);
    TimerTimer();
}

void TF_Telm2012::B_StartClick() {
    // "Stop" of a long "Naar einde".
    if (m_endRun) {
        stopEndRun();
        return;
    }
    PrepareStart(*this);
    if (B_Start->text() == QStringLiteral("Stop")) {
        Timer->setEnabled(false);
        B_Start->setText(QStringLiteral("Start"));
    } else {
        // The game's highlight leaves its own interval behind: a run always
        // goes at the speed shown.
        RadioGroup1Click();
        Timer->setEnabled(true);
        setTekst1Color(clDefault);
        B_Step->setEnabled(true);
        B_Start->setText(QStringLiteral("Stop"));
    }
    updateRunButtons();
}

void TF_Telm2012::B_EndClick() {
    ProgramState& s = *m_state;
    if (m_endRun || s.GameStatus < G21 || s.GameStatus > G23)
        return;
    PrepareStart(*this);
    runToEnd();
}

void TF_Telm2012::DrawPathCellWithCar(int32_t x, int32_t y, int32_t Orientation, int32_t CarColor) {
    ::DrawPathCellWithCar(*m_state, *boardCanvas(), x, y, Orientation, CarColor);
}

void TF_Telm2012::RadioGroup1Click() {
    switch (RadioGroup1Items->checkedId()) {
    case 0:
        Timer->setInterval(1000);
        break;
    case 1:
        Timer->setInterval(100);
        break;
    default:
        Timer->setInterval(10);
        break;
    }
}

void TF_Telm2012::B_Opnieuw_PClick() {
    ProgramState& s = *m_state;
    cancelEndRun();
    m_runNeverEnds = false;
    m_endRunAt = -1;
    s.GameStatus = G21;
    SetUpButtonsVisible(*this, true);
    Timer->setEnabled(false);
    s.PC = 0;
    m_runFloor = RunFloor{};
    s.GameNSize = SpinEdit->value();
    // Off the board the run board is purple, as after loading a file: a car
    // that starts on the border ring (placed on a larger board) then runs as
    // its saved entry does. The start board keeps those cells for a larger N.
    const int32_t N = s.GameNSize;
    for (int32_t x = 0; x <= LargeSize + 1; ++x) {
        for (int32_t y = 0; y <= LargeSize + 1; ++y) {
            const bool onBoard = x >= 1 && x <= N && y >= 1 && y <= N;
            s.PixellArray[x][y] = onBoard ? s.InitPixellArray[x][y] : 0;
            s.BezoekCountArray[x][y] = 0;
        }
    }
    s.OldX = s.NewX = s.InitX;
    s.OldY = s.NewY = s.InitY;
    s.OldO = s.NewO = s.InitO;
    PaintBoxPaint();
    setTekst(PathLengthText(s.PC));
    setTekst1(PathPositionText(s.OldX, s.OldY, s.OldO, N));
    setTekst1Color(clDefault);
    B_Step->setEnabled(true);
    B_Start->setEnabled(true);
    B_Start->setText(QStringLiteral("Start"));
    updateRunButtons();
}

void TF_Telm2012::SpinEditChange() {
    PathDesignHistory::Step step(*m_designHistory);
    ProgramState& s = *m_state;
    s.GameNSize = SpinEdit->value();
    s.CelNSize = DisplaySize / s.GameNSize;
    {
        auto c = wholeBoardCanvas();
        c->SetPenColor(clSilver);
        c->SetBrushColor(clSilver);
        c->Rectangle(0, 0, DisplaySize, DisplaySize);
    }
    B_Opnieuw_PClick();
    Timer->setEnabled(false);
    step.commit(QStringLiteral("Afmeting %1").arg(s.GameNSize));
}

void TF_Telm2012::S_Auto_Yellow_PClick() {
    m_state->GameStatus = G22;
}

void TF_Telm2012::S_Road_PClick() {
    if (m_state->GameStatus < G23)
        m_state->GameStatus = G21;
}

namespace {

// Fills the start board over 0..25 with a pattern and restores the start.
// `counter`, when given, is the pattern's phase counter, raised within the step
// so that an undo lowers it again.
template <class F>
void LayPattern(TF_Telm2012& w, const QString& name, F value, int32_t* counter = nullptr) {
    PathDesignHistory::Step step(w.designHistory());
    ProgramState& s = w.state();
    w.Timer->setEnabled(false);
    s.PC = 0;
    for (int32_t i = 0; i <= LargeSize; ++i)
        for (int32_t j = 0; j <= LargeSize; ++j)
            s.InitPixellArray[i][j] = value(i, j);
    if (counter)
        *counter += 1;
    w.B_Opnieuw_PClick();
    step.commit(name);
}

} // namespace

void TF_Telm2012::S_make_PinkClick() {
    LayPattern(*this, QStringLiteral("Gehele bord paars"), [](int32_t, int32_t) { return 0; });
}

void TF_Telm2012::S_make_RedClick() {
    LayPattern(*this, QStringLiteral("Gehele bord rood"), [](int32_t, int32_t) { return 1; });
}

void TF_Telm2012::S_make_RandomClick() {
    m_random.seed(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    LayPattern(*this, QStringLiteral("Willekeurig rood/paars"),
               [this](int32_t, int32_t) { return int32_t(m_random() & 1u); });
}

void TF_Telm2012::S_make_ChessClick() {
    const int32_t phase = m_state->Chess;
    LayPattern(
        *this, QStringLiteral("Schaakbord patroon"),
        [phase](int32_t i, int32_t j) { return (i + j + phase) % 2; }, &m_state->Chess);
}

void TF_Telm2012::S_make_StripesHClick() {
    const int32_t phase = m_state->StripesH;
    LayPattern(
        *this, QStringLiteral("Horizontale strepen"),
        [phase](int32_t, int32_t j) { return (j + phase) % 2; }, &m_state->StripesH);
}

void TF_Telm2012::S_make_StripesVClick() {
    const int32_t phase = m_state->StripesV;
    LayPattern(
        *this, QStringLiteral("Verticale strepen"),
        [phase](int32_t i, int32_t) { return (i + phase) % 2; }, &m_state->StripesV);
}

void TF_Telm2012::PathMouseDown(int32_t I, int32_t J, int32_t PX, int32_t PY) {
    ProgramState& s = *m_state;
    // A press acts on the run where a long "Naar einde" got to.
    stopEndRun();
    PathDesignHistory::Step step(*m_designHistory);
    const QString stepText = PressStepText(s, I, J);
    const int32_t N = s.GameNSize;
    if (s.GameStatus == G24) {
        B_Opnieuw_PClick();
        return;
    }
    // The strip beside a board whose side does not divide 600 is no cell.
    if (I > N || J > N)
        return;
    switch (s.GameStatus) {
    case G21:
        s.PixellArray[I][J] = (s.PixellArray[I][J] + 1) % s.Mode;
        s.InitPixellArray[I][J] = (s.InitPixellArray[I][J] + 1) % s.Mode;
        if (I == s.InitX && J == s.InitY)
            DrawPathCellWithCar(I, J, s.InitO, S_Geel);
        else
            DrawPathCell(I, J);
        break;
    case G22: {
        // A press exactly on a diagonal names no direction; the car keeps its own.
        const int32_t o = GetOrientation(PX, PY, s.CelNSize, s.CelNSize, 2);
        if (o != 5)
            s.InitO = o;
        if (s.InitX >= 1 && s.InitX <= N && s.InitY >= 1 && s.InitY <= N)
            DrawPathCell(s.InitX, s.InitY);
        s.InitX = I;
        s.InitY = J;
        DrawPathCellWithCar(s.InitX, s.InitY, s.InitO, S_Geel);
        setTekst(PathLengthText(s.PC));
        setTekst1(PathPositionText(s.InitX, s.InitY, s.InitO, N));
        s.OldX = s.NewX = s.InitX;
        s.OldY = s.NewY = s.InitY;
        s.OldO = s.NewO = s.InitO;
        break;
    }
    case G23:
        s.PixellArray[I][J] = (s.PixellArray[I][J] + 1) % s.Mode;
        if (I == s.NewX && J == s.NewY)
            DrawPathCellWithCar(I, J, s.NewO, S_Geel);
        else
            DrawPathCell(I, J);
        // The moves made so far were made on another board: the way back ends
        // here, and the run may end now.
        m_runFloor = FloorOf(s);
        m_runNeverEnds = false;
        // The cell under the car may have changed the way it turns next.
        showRunLines();
        updateRunButtons();
        break;
    default:
        break;
    }
    step.commit(stepText);
}

QString TF_Telm2012::startDataFilter() const {
    const QString n = QString::number(m_state->GameNSize);
    return QStringLiteral("TelmarisAuto ") + n + QStringLiteral("|T2012auto") + n +
           QStringLiteral(".txt|TelmarisAuto|T2012auto*.txt|platte tekst|*.txt|elk bestand|*");
}

void TF_Telm2012::B_SaveClick() {
    // A long "Naar einde" stops where it got to, which is what is saved.
    stopEndRunToSave();
    const ProgramState& s = *m_state;
    const QString proposed = QStringLiteral("T2012auto%1.txt").arg(s.GameNSize);
    const QString path = m_dialogs->chooseSaveFile(startDataFilter(), proposed);
    if (path.isEmpty())
        return;
    // The kernel's folders, a FIFO or a device are refused as "Ophalen"
    // refuses them: the save would put a regular file in their place.
    if (const QString kernel = QtDialogs::kernelFolderOf(path); !kernel.isEmpty()) {
        m_dialogs->showError(QtDialogs::kernelFolderMessage(path, kernel));
        return;
    }
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        QString why = FromStd(NotRegularFileText(st.st_mode));
        why[0] = why[0].toUpper();
        m_dialogs->showError(QStringLiteral("Het bestand ") + path +
                             QStringLiteral(" kan niet worden geschreven.\n") + why);
        return;
    }
    if (QFileInfo::exists(path) &&
        !m_dialogs->askOkCancel(QStringLiteral("Wilt u het bestand ") + path +
                                QStringLiteral(" overschrijven?")))
        return;
    // Whose entry it is goes into the trailer lines, so that nobody needs an
    // editor to send it in.
    ContestantForm contestant;
    const ContestantChoice choice = m_dialogs->askContestant(contestant);
    if (choice == ContestantChoice::Cancel)
        return;
    // A run shown never to end has no length to claim.
    std::vector<std::string> lines =
        StartDataLines(s.GameNSize, s.InitPixellArray, s.InitX, s.InitY, s.InitO,
                       m_runNeverEnds ? std::nullopt : std::optional<int32_t>(s.PC));
    if (choice == ContestantChoice::Fill)
        FillContestantLines(lines,
                            {contestant.naam.toStdString(), contestant.leeftijd.toStdString(),
                             contestant.klas.toStdString(), contestant.school.toStdString()});
    QStringList shown;
    for (const std::string& line : lines)
        shown << FromStd(line);
    Memo_C4_Save->setPlainText(shown.join(QLatin1Char('\n')));
    const std::string bytes = StartDataFileText(lines);
    // Written to a temporary file and renamed, so a failed save never leaves a
    // half-written or emptied entry behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        m_dialogs->showError(QStringLiteral("Het bestand ") + path +
                             QStringLiteral(" kan niet worden geschreven: ") + file.errorString());
        return;
    }
    m_designHistory->markSaved();
    m_dialogs->rememberFolderOf(path);
}

void TF_Telm2012::B_LoadClick() {
    const QString path = m_dialogs->chooseOpenFile(startDataFilter());
    if (!path.isEmpty())
        openStartDataFile(QFile::encodeName(path), false);
}

bool TF_Telm2012::openStartDataFile(const QByteArray& path, bool asNew) {
    // The file opens on the path screen, as after "Naar Pad" and "Ophalen",
    // also when it is named on the command line and the main menu shows.
    closeHelp();
    if (m_state->GameStatus < G21 || m_state->GameStatus > G24)
        SearchPath();
    const QString name = QFile::decodeName(path);
    // The dialog of "Ophalen" keeps out of the kernel's folders; a name given
    // otherwise gets the same answer. Reading there may block or fail oddly.
    if (const QString kernel = QtDialogs::kernelFolderOf(name); !kernel.isEmpty()) {
        m_dialogs->showError(QtDialogs::kernelFolderMessage(name, kernel));
        return false;
    }
    // Read without blocking: a FIFO or a device chosen in the dialog, or
    // named on the command line, must not freeze the window.
    std::string bytes;
    const std::string reason =
        ReadEntryFile(path.toStdString(), std::size_t(MaxStartDataBytes) + 1, bytes);
    if (!reason.empty()) {
        QString why = FromStd(reason);
        why[0] = why[0].toUpper();
        m_dialogs->showError(QStringLiteral("Het bestand ") + name +
                             QStringLiteral(" kan niet worden gelezen.\n") + why);
        return false;
    }
    const StartDataReadResult r = ReadStartData(bytes);
    if (!r.ok) {
        m_dialogs->showError(QStringLiteral("Het bestand ") + name +
                             QStringLiteral(" bevat geen geldige startgegevens.\n") +
                             FromStd(r.message));
        return false;
    }
    PathDesignHistory::Step step(*m_designHistory);
    const std::string_view shown =
        std::string_view(bytes).substr(std::string_view(bytes).starts_with("\xEF\xBB\xBF") ? 3 : 0);
    Memo_C4_Save->setPlainText(QString::fromLatin1(shown.data(), qsizetype(shown.size())));
    showStartData(r.data);
    step.commit(QStringLiteral("Ophalen van ") + QFileInfo(name).fileName());
    if (asNew) {
        m_designHistory->restartUnsaved();
        return true;
    }
    m_designHistory->markSaved();
    m_dialogs->rememberFolderOf(name);
    return true;
}

void TF_Telm2012::showStartData(const StartData& start) {
    ProgramState& s = *m_state;
    s.GameNSize = start.N;
    SpinEdit->setValue(start.N); // runs the size change when N differs
    s.InitPixellArray = start.Board;
    s.PixellArray = start.Board;
    s.InitX = start.InitX;
    s.InitY = start.InitY;
    s.InitO = start.InitO;
    s.CelNSize = DisplaySize / s.GameNSize;
    Timer->setEnabled(false);
    s.PC = 0;
    B_Opnieuw_PClick();
}
