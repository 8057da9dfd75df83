/*
 * Requests travel from submit() through a queue to the run() loop on the worker thread, which
 * solves them outside the lock and posts the surviving answers back as queued calls. The mutex
 * guards the queue and the search function, the cancel flag cuts a running search short, and the
 * round number sifts out answers that a cancel overtook.
 */
#include "window/searchworker.h"

#include <exception>

GameSearchWorker::GameSearchWorker(SearchFunction search, QObject* parent)
    : QObject(parent), m_search(std::move(search)) {}

GameSearchWorker::~GameSearchWorker() {
    // Must come before request_stop(): the wait in run() returns the predicate's value on a stop,
    // so a filled queue would keep the loop working and delay the join.
    cancelAll();
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void GameSearchWorker::setSearchFunction(SearchFunction search) {
    std::lock_guard lock(m_mutex);
    m_search = std::move(search);
}

void GameSearchWorker::submit(const SearchRequest& request) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(request);
        ++m_unanswered;
    }
    // m_thread is tested and set without the mutex, so calls to submit() must not overlap.
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    m_wake.notify_one();
}

void GameSearchWorker::cancelAll() {
    std::lock_guard lock(m_mutex);
    // Only waiting questions are settled here. With one running and two queued, the count goes
    // from 3 to 1, and run() or the delivery takes off the last.
    m_unanswered -= static_cast<int>(m_queue.size());
    m_queue.clear();
    m_cancel = true;
    ++m_round;
}

SearchAnswer GameSearchWorker::solve(const SearchRequest& r) {
    SearchFunction search;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the lock is free during the search; otherwise submit() and cancelAll()
        // would block until it ended.
        search = m_search;
    }
    if (search)
        return search(r, m_cancel);
    if (!m_solver)
        m_solver = std::make_unique<GameSolver>();
    SearchAnswer a;
    a.kind = r.kind;
    a.generation = r.generation;
    if (r.kind == SearchKind::Analyse) {
        a.analysis = m_solver->Analyse(r.position, r.toMove, r.gc, &m_cancel);
        a.move = a.analysis.best;
    } else {
        a.move = m_solver->ChooseMove(r.position, r.toMove, r.gc, r.strength, r.seed, &m_cancel);
    }
    return a;
}

void GameSearchWorker::run(std::stop_token stop) {
    for (;;) {
        SearchRequest request;
        std::uint64_t round = 0;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty(); }))
                return;
            request = m_queue.front();
            m_queue.pop_front();
            // Set under the lock, so a cancel that follows the pop reaches this search.
            m_cancel = false;
            round = m_round;
        }
        SearchAnswer answer;
        try {
            answer = solve(request);
        } catch (const std::exception& e) {
            answer.error = e.what();
        } catch (...) {
            answer.error = "onbekende fout";
        }
        // Set again because a search that threw leaves the defaults, and a replacement search may
        // not fill them in.
        answer.kind = request.kind;
        answer.generation = request.generation;
        if (m_cancel || answer.analysis.cancelled || round != m_round) {
            --m_unanswered;
            continue;
        }
        // Delivered on the owner's thread; Qt drops the call if the owner is
        // gone by then, and the destructor joins this thread before that. A
        // cancel between here and the delivery still keeps the answer back.
        QMetaObject::invokeMethod(
            this,
            [this, answer, round] {
                // Lowered before the signal, so a slot that asks idle() no longer counts this
                // answer.
                --m_unanswered;
                if (round == m_round)
                    Q_EMIT answered(answer);
            },
            Qt::QueuedConnection);
    }
}
