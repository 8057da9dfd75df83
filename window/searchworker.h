#pragma once

#include "game/gamerule.h"
#include "game/gamesearch.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

enum class SearchKind { Analyse, ChooseMove };

// One question for the game search. `generation` names the position the
// window showed when it asked; the answer carries it back unchanged.
struct SearchRequest {
    SearchKind kind = SearchKind::Analyse;
    TRAutoGame position;
    Player toMove = Player::Red;
    int32_t gc = 0;
    Strength strength = Strength::Perfect;
    std::uint64_t seed = 0;
    std::uint64_t generation = 0;
};

struct SearchAnswer {
    SearchKind kind = SearchKind::Analyse;
    std::uint64_t generation = 0;
    GameAnalysis analysis; // for Analyse
    int32_t move = _Straight;
    std::string error; // not empty when the search failed
};

// Runs the game search on a thread of its own so the window stays responsive.
// The one solver it owns answers one question at a time, in the order asked.
// Answers arrive through `answered` on the thread that owns this object; a
// cancelled question gives no answer.
class GameSearchWorker : public QObject {
    Q_OBJECT
  public:
    using SearchFunction =
        std::function<SearchAnswer(const SearchRequest&, const std::atomic<bool>& cancel)>;

    // `search` replaces the solver (tests use it to control timing); empty
    // means a GameSolver, made on the worker thread when first needed.
    explicit GameSearchWorker(SearchFunction search = {}, QObject* parent = nullptr);
    // Cancels what runs and waits for the thread: no answer comes afterwards.
    ~GameSearchWorker() override;

    // Replaces the search for the questions still to come; tests use it to
    // hold a search open or to see what was asked.
    void setSearchFunction(SearchFunction search);

    void submit(const SearchRequest& request);
    // Cancels the search that runs and drops the questions still waiting.
    void cancelAll();
    // Nothing waiting, running or on its way back.
    bool idle() const { return m_unanswered.load() == 0; }

  Q_SIGNALS:
    void answered(const SearchAnswer& answer);

  private:
    void run(std::stop_token stop);
    SearchAnswer solve(const SearchRequest& request);

    SearchFunction m_search;              // guarded by m_mutex
    std::unique_ptr<GameSolver> m_solver; // used on the worker thread only
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<SearchRequest> m_queue; // guarded by m_mutex
    std::atomic<bool> m_cancel{false}; // the running search's flag
    // Raised by every cancelAll(): an answer of a question asked in an older
    // round is dropped, also when it was already on its way back.
    std::atomic<std::uint64_t> m_round{0};
    std::atomic<int> m_unanswered{0}; // submitted, not yet delivered or dropped
    std::jthread m_thread;            // started at the first question
};
