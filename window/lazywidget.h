#pragma once

#include <functional>
#include <utility>
#include <vector>

// A control of the window that is made the first time it is used, and read
// like a plain pointer to it (`Memo_C2_P->show()`). The text views and the
// about window cost the start-up more than the rest of the window, and a run
// may never open them. Code that would only hide a control that was never
// made calls hideIfMade(), so nothing is made just to stay hidden.
template <class W> class LazyWidget {
  public:
    LazyWidget() = default;
    LazyWidget(const LazyWidget&) = delete;
    LazyWidget& operator=(const LazyWidget&) = delete;

    // How to make the control (hidden, with its parent as owner); set once,
    // before the first use.
    void setMaker(std::function<W*()> make) { m_make = std::move(make); }
    // Runs `action` on the control as soon as it is made (at once if it
    // already is); actions run in the order they were given.
    void whenMade(std::function<void(W*)> action) {
        if (m_widget)
            action(m_widget);
        else
            m_whenMade.push_back(std::move(action));
    }

    W* get() const {
        if (!m_widget) {
            m_widget = m_make();
            for (auto& action : m_whenMade)
                action(m_widget);
            m_whenMade.clear();
        }
        return m_widget;
    }
    W* operator->() const { return get(); }
    operator W*() const { return get(); }

    bool made() const { return m_widget != nullptr; }
    void hideIfMade() const {
        if (m_widget)
            m_widget->hide();
    }

  private:
    std::function<W*()> m_make;
    mutable std::vector<std::function<void(W*)>> m_whenMade;
    mutable W* m_widget = nullptr; // owned by its parent widget
};
