#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <unistd.h>

// Shows how far a long batch is, on a terminal only and not before a second
// has passed, so short runs and redirected output stay clean. `format` takes
// the count done and the total, e.g. "%zu van %zu bestanden gecontroleerd".
class ProgressLine {
  public:
    ProgressLine(std::size_t total, const char* format)
        : m_total(total), m_format(format), m_enabled(isatty(STDERR_FILENO) == 1),
          m_nextShow(Clock::now() + std::chrono::seconds(1)) {}

    void show(std::size_t done) {
        if (!m_enabled) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now < m_nextShow) {
            return;
        }
        m_nextShow = now + std::chrono::milliseconds(100);
        std::fputc('\r', stderr);
        std::fprintf(stderr, m_format, done, m_total);
        std::fflush(stderr);
        m_shown = true;
    }

    // Before any other message, so that it does not land behind the count.
    void clear() {
        if (m_shown) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            m_shown = false;
        }
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::size_t m_total;
    const char* m_format;
    bool m_enabled;
    bool m_shown = false;
    Clock::time_point m_nextShow;
};
